#pragma once

// True when target is a plain file (no link) with the same last-write time
// and the same bytes as source, so that copying source onto it would change
// nothing. False when either cannot be read.
bool SameFileContent(const char* source, const char* target);
