#include "platform/Files.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <io.h>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

using platform::win32::Failed;
using platform::win32::FailedWith;
using platform::win32::ToWide;

namespace {

// The wide form of a path; on failure the last error says why (an empty path
// names no file; bytes that are not CP932 are no name Windows can hold).
bool Wide(const char* function, const char* path, std::wstring& wide)
{
    if (path == nullptr || *path == '\0')
        return FailedWith(function, path, ERROR_PATH_NOT_FOUND);
    return ToWide(path, wide) || FailedWith(function, path, ERROR_INVALID_NAME);
}

}  // namespace

std::FILE* FileOpen(const char* path, const char* mode)
{
    std::wstring widePath, wideMode;
    if (!Wide("FileOpen", path, widePath))
        return nullptr;
    if (mode == nullptr || !ToWide(mode, wideMode)) {
        FailedWith("FileOpen", path, ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    _doserrno = 0;
    std::FILE* file = _wfopen(widePath.c_str(), wideMode.c_str());
    if (file == nullptr) {  // the C library keeps the system's code apart
        FailedWith("FileOpen", path, _doserrno != 0 ? static_cast<DWORD>(_doserrno) : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only a file on a disk: a device name ("CON", "NUL") or a pipe is no file
    // to read a script or record from.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        std::fclose(file);
        FailedWith("FileOpen", path, ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

bool FileDelete(const char* path)
{
    std::wstring wide;
    if (!Wide("FileDelete", path, wide))
        return false;
    return DeleteFileW(wide.c_str()) != 0 || Failed("FileDelete", path);
}

bool FileReplace(const char* from, const char* to)
{
    std::wstring wideFrom, wideTo;
    if (!Wide("FileReplace", from, wideFrom) || !Wide("FileReplace", to, wideTo))
        return false;
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING) != 0 ||
           Failed("FileReplace", to);
}

}  // namespace platform
