#pragma once

#include "foundation/FString.h"

// File and folder operations beyond reading and writing text. Paths are CP932.

// Copies a file (CopyFile); with overwrite clear an existing target fails.
bool CopyFileTo(const char* source, const char* destination, bool overwrite);

// How CopyNewFile ended.
enum class NewFileCopy { Copied, TargetExists, Failed };
// Copies a file onto a name that is not taken yet (CopyFile failing if the
// target exists), telling a target that is there already from other failures.
NewFileCopy CopyNewFile(const char* source, const char* destination);

// The product and file versions of a file's version resource as "a.b.c.d"
// (decimal). False, with both targets untouched, when the file has none.
bool GetFileVersion(const char* path, FString& productVersion, FString& fileVersion);
// The company name of the file's version resource; false (name untouched) without one.
bool GetFileCompanyName(const char* path, FString& name);

// The current folder; false (target untouched) when it cannot be fetched or
// does not fit the 260-byte buffer of the ANSI call.
bool GetCurrentDir(FString& folder);
bool SetCurrentDir(const char* path);

// True when the path can be made the current folder. The current folder is
// changed for the moment of the test and put back.
bool DirExists(const char* path);

// Removes one empty folder, or a link to a folder itself (RemoveDirectory).
bool RemoveFolder(const char* path);

// Creates every missing folder of a path from the root down; true when all of
// them exist at the end. A path without a drive or network root is taken from
// the root of the current drive.
bool CreatePath(const char* path);

// The part of a path that CreatePath never creates, and what follows it:
// "C:" for a drive path; "\\server\share" for a network path, whose server and
// share are passed over so that folders are made on the share; else empty (the
// rest is then taken from the root). The rest has no leading backslash.
void SplitCreateRoot(const char* path, FString& root, FString& rest);
