#pragma once

#include <cstdio>

namespace platform {

// Opens a file by Windows path with a C library mode ("rb", "wb", ...).
// Null when the file cannot be opened; a path the machine cannot map fails
// like a missing file. Only a regular file opens (no folder, device or pipe:
// ERROR_ACCESS_DENIED), and opening never waits.
std::FILE* FileOpen(const char* path, const char* mode);

// Deletes one file (DeleteFile). True when the file was deleted.
bool FileDelete(const char* path);

// Moves a file onto another name in the same folder, replacing an existing
// target in one step (MoveFileEx with MOVEFILE_REPLACE_EXISTING). True on success;
// on failure both files are as they were.
bool FileReplace(const char* from, const char* to);

}  // namespace platform
