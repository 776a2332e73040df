#pragma once

// File attributes beyond what the folder layer lists.

// Clears the read-only attribute, keeping the others. True on success.
bool ClearReadOnly(const char* path);

// The path names something: a file, a folder, or anything else that cannot be
// opened as a file.
bool PathNamesEntry(const char* path);

// The path names a link or junction (a reparse point) itself.
bool IsLink(const char* path);

// The path names an existing folder (a drive root included).
bool IsFolder(const char* path);
