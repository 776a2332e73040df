#pragma once

#include "foundation/FString.h"

// Resolves a path as Windows does before it touches the disk: '/' separates
// like '\', and each component loses its trailing blanks and dots ("a. " names
// "a"). Separators inside double-byte characters (a second byte of 0x5C) are
// not separators.
//
// False (and resolved left empty) when a component is empty or made only of
// dots and blanks, so "C:\ \x", "C:\a\\b", "." and ".." are refused rather
// than silently read as another folder; likewise a double-byte character cut
// short (a first byte followed by no possible second byte). The drive ("C:") and a network path's
// server and share are kept as written; one trailing backslash is allowed and
// kept. A drive without a root ("C:a") stays one: "C:..\a" is refused like
// "..\a". Device paths ("\\?\", "\\.\") are not resolved by the system and are
// refused. (ParsedPath does the reading; this is its text.)
bool ResolveWindowsPath(const char* path, FString& resolved);

// A path the jobs built by joining, read as Windows reads it: repeated
// separators after a network path's leading pair count as one (a folder that
// ends in a backslash joined with another one and a name), then resolved as
// above.
bool ResolveJoinedPath(const char* path, FString& resolved);
