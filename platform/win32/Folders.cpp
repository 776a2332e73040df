/*
 * Carries out folder, file copy, attribute and short path operations through the wide Windows
 * calls, taking and giving CP932 text. Each path first passes Wide, which refuses it with an error
 * code before the system is asked; texts coming back pass Narrow. Failures end in Failed or
 * FailedWith, so the last error tells the reason when a function returns false or AttrInvalid.
 */
#include "platform/Folders.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

using platform::win32::Failed;
using platform::win32::FailedWith;
using platform::win32::FromWide;
using platform::win32::ToWide;

namespace {

// The wide form of a path; on failure the last error says why (an empty path
// names nothing; bytes that are not CP932 are no name Windows can hold).
bool Wide(const char* function, const char* path, std::wstring& wide)
{
    if (path == nullptr || *path == '\0')
        return FailedWith(function, path, ERROR_PATH_NOT_FOUND);
    return ToWide(path, wide) || FailedWith(function, path, ERROR_INVALID_NAME);
}

// A wide text of the system as CP932; a character without a CP932 form fails.
bool Narrow(const char* function, const wchar_t* wide, int length, std::string& text)
{
    // The output text is already cleared when this fails, so a caller's earlier path is not kept.
    return FromWide(wide, length, text) || FailedWith(function, nullptr, ERROR_NO_UNICODE_TRANSLATION);
}

}  // namespace

bool FolderCreate(const char* path)
{
    std::wstring wide;
    // The order matters: a refused path stops at Wide with its own error, and Failed runs directly
    // after the system call, while that call's error is still the last one.
    return Wide("FolderCreate", path, wide) &&
           (CreateDirectoryW(wide.c_str(), nullptr) != 0 || Failed("FolderCreate", path));
}

bool FolderRemove(const char* path)
{
    std::wstring wide;
    return Wide("FolderRemove", path, wide) &&
           (RemoveDirectoryW(wide.c_str()) != 0 || Failed("FolderRemove", path));
}

bool CurrentFolderGet(std::string& path)
{
    // With no buffer the call returns the size including the terminator, while the second call
    // returns the length without it. For "C:\Temp" that is 8, then 7, in a buffer of 9.
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return Failed("CurrentFolderGet", nullptr);
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0)
        return Failed("CurrentFolderGet", nullptr);
    // A buffer that is too small makes the call return the size it needs, so a length at or above
    // the buffer's size means nothing was copied.
    if (length >= buffer.size())
        return FailedWith("CurrentFolderGet", nullptr, ERROR_INSUFFICIENT_BUFFER);  // changed meanwhile
    return Narrow("CurrentFolderGet", buffer.data(), static_cast<int>(length), path);
}

bool CurrentFolderSet(const char* path)
{
    std::wstring wide;
    return Wide("CurrentFolderSet", path, wide) &&
           (SetCurrentDirectoryW(wide.c_str()) != 0 || Failed("CurrentFolderSet", path));
}

bool FileCopy(const char* from, const char* to, ExistingTarget existing)
{
    std::wstring wideFrom, wideTo;
    if (!Wide("FileCopy", from, wideFrom) || !Wide("FileCopy", to, wideTo))
        return false;
    const BOOL failIfExists = existing == ExistingTarget::Keep ? TRUE : FALSE;
    // A failure is traced under the target's name, even when the source is the cause.
    return CopyFileW(wideFrom.c_str(), wideTo.c_str(), failIfExists) != 0 || Failed("FileCopy", to);
}

uint32_t FileAttributesGet(const char* path)
{
    std::wstring wide;
    if (!Wide("FileAttributesGet", path, wide))
        return AttrInvalid;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        Failed("FileAttributesGet", path);
        return AttrInvalid;
    }
    return attributes;
}

bool FileAttributesSet(const char* path, uint32_t attributes)
{
    std::wstring wide;
    // Other bits, such as the folder bit in attributes that were read earlier, are dropped. If
    // nothing is left, the normal attribute is set, which clears the rest.
    DWORD kept = attributes & (AttrReadOnly | AttrHidden | AttrSystem | AttrArchive | AttrNormal);
    return Wide("FileAttributesSet", path, wide) &&
           (SetFileAttributesW(wide.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL) != 0 ||
            Failed("FileAttributesSet", path));
}

bool ShortPathGet(const char* path, std::string& shortPath)
{
    std::wstring wide;
    if (!Wide("ShortPathGet", path, wide))
        return false;
    // Windows looks the path up on disk, so one that does not exist fails here.
    DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return Failed("ShortPathGet", path);
    std::vector<wchar_t> buffer(size + 1);
    DWORD length = GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0)
        return Failed("ShortPathGet", path);
    if (length >= buffer.size())
        return FailedWith("ShortPathGet", path, ERROR_INSUFFICIENT_BUFFER);
    return Narrow("ShortPathGet", buffer.data(), static_cast<int>(length), shortPath);
}

}  // namespace platform
