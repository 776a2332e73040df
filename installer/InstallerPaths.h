#pragma once

#include <cstring>

#include "foundation/FString.h"

// Windows' path limit (MAX_PATH, terminator included). A path the engine builds
// that does not fit is an error of the step that built it, never a path cut short.
inline constexpr std::size_t kMaxPath = 260;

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
