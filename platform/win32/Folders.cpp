#include "platform/Folders.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Encoding.h"

namespace platform {

using platform::win32::FromWide;
using platform::win32::ToWide;

namespace {

// The wide form of a path; false for an empty path or bytes that are not CP932.
bool Wide(const char* path, std::wstring& wide)
{
    return path != nullptr && *path != '\0' && ToWide(path, wide);
}

}  // namespace

bool FolderCreate(const char* path)
{
    std::wstring wide;
    return Wide(path, wide) && CreateDirectoryW(wide.c_str(), nullptr) != 0;
}

bool FolderRemove(const char* path)
{
    std::wstring wide;
    return Wide(path, wide) && RemoveDirectoryW(wide.c_str()) != 0;
}

bool CurrentFolderGet(std::string& path)
{
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return false;
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size())
        return false;
    return FromWide(buffer.data(), static_cast<int>(length), path);
}

bool CurrentFolderSet(const char* path)
{
    std::wstring wide;
    return Wide(path, wide) && SetCurrentDirectoryW(wide.c_str()) != 0;
}

bool FileCopy(const char* from, const char* to, bool failIfExists)
{
    std::wstring wideFrom, wideTo;
    return Wide(from, wideFrom) && Wide(to, wideTo) &&
           CopyFileW(wideFrom.c_str(), wideTo.c_str(), failIfExists ? TRUE : FALSE) != 0;
}

uint32_t FileAttributesGet(const char* path)
{
    std::wstring wide;
    if (!Wide(path, wide))
        return AttrInvalid;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? AttrInvalid : attributes;
}

bool FileAttributesSet(const char* path, uint32_t attributes)
{
    std::wstring wide;
    DWORD kept = attributes & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive | AttrNormal);
    return Wide(path, wide) && SetFileAttributesW(wide.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL) != 0;
}

bool ShortPathGet(const char* path, std::string& shortPath)
{
    std::wstring wide;
    if (!Wide(path, wide))
        return false;
    DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return false;
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return false;
    return FromWide(buffer.data(), static_cast<int>(length), shortPath);
}

}  // namespace platform
