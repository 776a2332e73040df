#pragma once

#include <windows.h>

namespace platform::win32 {

// A DLL that is not a Known DLL, loaded from the system folder by its full
// name, so that a file of that name beside setup.exe is never taken. Null when
// it cannot be loaded. The module stays loaded for the life of the process.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// A function of such a module, or null.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name)
{
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace platform::win32
