/*
 * Finds the Windows, system and special folders, opens documents through the shell and schedules
 * file moves for the next restart. Paths are converted to UTF-16 for the calls and back for the
 * caller. The folder getters just return false on failure, while DocumentOpen and
 * FileMoveAtRestart also go through the failure helpers with the file's name.
 */
#include "platform/Shell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

using win32::FromWide;
using win32::ToWide;

namespace {

// Calls a GetWindowsDirectory-like function, growing the buffer when the folder is longer.
template <typename Query>
bool FolderQuery(Query query, std::string& path)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        UINT length = query(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0)
            return false;
        // On success the length leaves out the terminating zero; when the buffer is short it is
        // the size needed. A result of 300 for 260 characters leads to a second call with 301.
        if (length < buffer.size())
            return FromWide(buffer.data(), static_cast<int>(length), path);
        buffer.resize(length + 1);
    }
}

}  // namespace

bool WindowsDirGet(std::string& path)
{
    return FolderQuery([](wchar_t* b, UINT n) { return GetWindowsDirectoryW(b, n); }, path);
}

bool SystemDirGet(std::string& path)
{
    return FolderQuery([](wchar_t* b, UINT n) { return GetSystemDirectoryW(b, n); }, path);
}

// True only means that the shell's allocator was there: a folder that does not exist or cannot be
// converted gives true with an empty path, so callers have to look at the path as well.
bool SpecialFolderGet(int csidl, std::string& path)
{
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr)
        return false;
    path.clear();
    LPITEMIDLIST items = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(GetDesktopWindow(), csidl, &items)) && items != nullptr) {
        wchar_t buffer[MAX_PATH] = L"";
        std::string folder;
        if (SHGetPathFromIDListW(items, buffer) && FromWide(buffer, folder))
            path = folder;
        // The shell allocated the item list, so its own allocator has to free it, before that
        // allocator is released.
        allocator->Free(items);
    }
    allocator->Release();
    return true;
}

void MachineFoldersGet(std::string& windows, std::string& system, const int* csidls, std::size_t count,
                       std::string* paths)
{
    if (!WindowsDirGet(windows))
        windows.clear();
    if (!SystemDirGet(system))
        system.clear();
    // paths must have room for count entries. A folder that fails becomes empty and the rest are
    // still asked for.
    for (std::size_t i = 0; i < count; ++i) {
        if (!SpecialFolderGet(csidls[i], paths[i]))
            paths[i].clear();
    }
}

bool DocumentOpen(const char* file, int showCommand)
{
    std::wstring wide;
    if (file == nullptr || *file == '\0')
        return win32::FailedWith("DocumentOpen", file, ERROR_FILE_NOT_FOUND);
    if (!ToWide(file, wide))
        return win32::FailedWith("DocumentOpen", file, ERROR_INVALID_NAME);
    // The handle is just a status number here. A small result such as 2 is passed on as it is,
    // ERROR_FILE_NOT_FOUND, while SE_ERR_NOASSOC becomes ERROR_NO_ASSOCIATION.
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, showCommand);
    const INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code >= 32)
        return true;
    // ShellExecute's small results are Windows codes, but for two of its own.
    const DWORD error = code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE ? ERROR_NO_ASSOCIATION
                        : code == 0                                              ? ERROR_NOT_ENOUGH_MEMORY
                        : code == SE_ERR_SHARE                                   ? ERROR_SHARING_VIOLATION
                        : code <= SE_ERR_OOM                                     ? static_cast<DWORD>(code)
                                                                                 : ERROR_GEN_FAILURE;
    return win32::FailedWith("DocumentOpen", file, error);
}

// A null newName has the file deleted at the restart. Windows only records the request now, so
// success does not mean that the move has happened.
bool FileMoveAtRestart(const char* existing, const char* newName)
{
    std::wstring wideExisting, wideNew;
    if (existing == nullptr || !ToWide(existing, wideExisting) || (newName != nullptr && !ToWide(newName, wideNew)))
        return win32::FailedWith("FileMoveAtRestart", existing, ERROR_INVALID_NAME);
    return MoveFileExW(wideExisting.c_str(), newName != nullptr ? wideNew.c_str() : nullptr,
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) != 0 ||
           win32::Failed("FileMoveAtRestart", existing);
}

}  // namespace platform
