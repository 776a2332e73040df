#pragma once

// The checks "実行する" makes before it hands the typed folder and group to
// the install job, which runs with an administrator's rights.

// A full path (a drive letter the machine has, or a network share) that Windows resolves without
// dropping a component (no "..", no component of only blanks and dots), that
// is neither a drive root nor exactly one of the machine's own folders, and
// that holds no control bytes nor characters a Windows path cannot hold.
bool IsInstallFolderAcceptable(const char* folder);

// Empty (the programs folder itself), or sub-folders of the programs folder:
// no drive, no leading backslash, no "..", no component of only blanks and
// dots, no control bytes nor characters a folder name cannot hold.
bool IsGroupNameAcceptable(const char* group);
