/*
 * Builds the full path of a DLL in the system folder and loads it, with its dependencies looked up
 * in that folder too.
 */
#include "platform/win32/SystemLibrary.h"

#include <string>

namespace platform::win32 {

HMODULE LoadSystemLibrary(const wchar_t* fileName)
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += fileName;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace platform::win32
