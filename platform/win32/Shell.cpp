#include "platform/Shell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "platform/win32/Encoding.h"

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
        allocator->Free(items);
    }
    allocator->Release();
    return true;
}

bool DocumentOpen(const char* file, int showCommand)
{
    std::wstring wide;
    if (file == nullptr || !ToWide(file, wide))
        return false;
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, showCommand);
    return reinterpret_cast<INT_PTR>(result) >= 32;
}

bool FileMoveAtRestart(const char* existing, const char* newName)
{
    std::wstring wideExisting, wideNew;
    if (existing == nullptr || !ToWide(existing, wideExisting))
        return false;
    if (newName != nullptr && !ToWide(newName, wideNew))
        return false;
    return MoveFileExW(wideExisting.c_str(), newName != nullptr ? wideNew.c_str() : nullptr,
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

}  // namespace platform
