#pragma once

// File attributes beyond what the folder layer lists.

// Clears the read-only attribute, keeping the others. True on success.
bool ClearReadOnly(const char* path);

// The path names a link or junction (a reparse point) itself.
bool IsLink(const char* path);

// Some folder on the way to path (or path itself) is a link or junction.
bool PathPassesThroughLink(const char* path);
