#include <windows.h>
#include <ole2.h>

#include <vector>

#include "platform/Shell.h"
#include "platform/win32/Encoding.h"

namespace platform {

bool ProcessRun(const char* commandLine, bool wait, int showCommand, std::uint32_t& exitCode)
{
    std::wstring wide;
    if (commandLine == nullptr || !win32::ToWide(commandLine, wide))
        return false;
    std::vector<wchar_t> line(wide.begin(), wide.end());  // CreateProcessW may write into it
    line.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code))
            exitCode = code;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool ControlEntryCall(const char* path, const char* entryPoint, std::int32_t& result)
{
    std::wstring wide;
    if (path == nullptr || entryPoint == nullptr || !win32::ToWide(path, wide))
        return false;
    if (FAILED(OleInitialize(nullptr)))
        return false;
    SetErrorMode(SEM_FAILCRITICALERRORS);  // no "insert disk" boxes while loading
    bool called = false;
    if (HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        using EntryPoint = HRESULT(STDAPICALLTYPE*)();
        if (auto entry = reinterpret_cast<EntryPoint>(
                reinterpret_cast<void*>(GetProcAddress(module, entryPoint)))) {
            result = static_cast<std::int32_t>(entry());
            called = true;
        }
        FreeLibrary(module);
    }
    OleUninitialize();
    return called;
}

}  // namespace platform
