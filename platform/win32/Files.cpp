#include "platform/Files.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/Encoding.h"

namespace platform {

using platform::win32::ToWide;

std::FILE* FileOpen(const char* path, const char* mode)
{
    std::wstring widePath, wideMode;
    if (path == nullptr || *path == '\0' || !ToWide(path, widePath) || !ToWide(mode, wideMode))
        return nullptr;
    return _wfopen(widePath.c_str(), wideMode.c_str());
}

bool FileDelete(const char* path)
{
    std::wstring wide;
    return path != nullptr && *path != '\0' && ToWide(path, wide) && DeleteFileW(wide.c_str()) != 0;
}

bool FileReplace(const char* from, const char* to)
{
    std::wstring wideFrom, wideTo;
    if (!ToWide(from, wideFrom) || !ToWide(to, wideTo) || wideFrom.empty() || wideTo.empty())
        return false;
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace platform
