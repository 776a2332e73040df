#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/FString.h"
#include "foundation/ParsedPath.h"

// A path the engine builds that does not fit Windows' limit (kMaxPath, in
// bytes here, which is stricter than characters) is an error of the step that
// built it, never a path cut short.
inline bool FitsMaxPath(const char* path)
{
    return std::strlen(path) < kMaxPath;
}

// folder, a backslash unless its last byte already is one, and name. The raw
// last byte is tested, as Windows' own joins do.
inline void JoinName(FString& path, const char* folder, const char* name)
{
    path.Assign(folder);
    if (path.LastChar() != '\\')
        path.Append("\\");
    path.Append(name);
}

// The folders of path that do not exist yet, outermost first, path itself
// excepted: making path makes them too (InstallerRecord.cpp).
std::vector<std::string> MissingFoldersAbove(const char* path);
