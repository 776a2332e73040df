/*
 * Starts other programs and calls entry points in DLLs. ProcessRun gives the child an environment
 * built by ChildEnvironment and can wait for its exit code. ControlEntryCall loads a module into
 * this process, between OleInitialize and OleUninitialize, and calls a function without parameters
 * in it.
 */
#include <windows.h>
#include <ole2.h>

#include <cwchar>
#include <vector>

#include "platform/JobLock.h"
#include "platform/Shell.h"
#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {
namespace {

const wchar_t kMarker[] = L"TAVRIN_JOB_LOCK_HELD=";

// This process's environment as a CreateProcess block, with the job-lock
// marker only for a program the job waits for: one left running could
// otherwise pass the lock after the job has ended.
bool ChildEnvironment(bool waited, std::vector<wchar_t>& block)
{
    wchar_t* strings = GetEnvironmentStringsW();
    if (strings == nullptr)
        return false;
    const size_t markerLength = (sizeof kMarker / sizeof kMarker[0]) - 1;
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const size_t length = wcslen(entry);
        // An inherited marker is dropped whatever its value; a fresh one is added afterwards if it
        // is due.
        if (length >= markerLength && _wcsnicmp(entry, kMarker, markerLength) == 0)
            continue;
        block.insert(block.end(), entry, entry + length + 1);
    }
    FreeEnvironmentStringsW(strings);
    if (waited && JobLockHeldByProcess()) {
        const wchar_t marker[] = L"TAVRIN_JOB_LOCK_HELD=1";
        block.insert(block.end(), marker, marker + sizeof marker / sizeof marker[0]);
    }
    // An environment block ends with two zeros. Each entry brings its own, so one more closes the
    // list; an empty list needs both.
    if (block.empty())
        block.push_back(L'\0');
    block.push_back(L'\0');
    return true;
}

}  // namespace

// True means that the program was started, whatever exit code it gave. exitCode is written only
// after a wait, so without one it keeps the caller's value.
bool ProcessRun(const char* commandLine, bool wait, int showCommand, std::uint32_t& exitCode)
{
    std::wstring wide;
    if (commandLine == nullptr || !win32::ToWide(commandLine, wide))
        return win32::FailedWith("ProcessRun", commandLine, ERROR_INVALID_NAME);
    std::vector<wchar_t> line(wide.begin(), wide.end());  // CreateProcessW may write into it
    line.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    std::vector<wchar_t> environment;
    if (!ChildEnvironment(wait, environment))
        return win32::Failed("ProcessRun", commandLine);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), nullptr, &startup, &process))
        return win32::Failed("ProcessRun", commandLine);
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code))
            exitCode = code;
    }
    // Both handles are ours to close; closing them does not end a program that is still running.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// The entry's own HRESULT goes into result, even a failing one; false means that the entry was not
// called.
bool ControlEntryCall(const char* path, const char* entryPoint, std::int32_t& result)
{
    std::wstring wide;
    if (path == nullptr || entryPoint == nullptr || !win32::ToWide(path, wide))
        return win32::FailedWith("ControlEntryCall", path, ERROR_INVALID_PARAMETER);
    if (const HRESULT initialized = OleInitialize(nullptr); FAILED(initialized))
        return win32::FailedWith("ControlEntryCall", path, win32::ErrorOfResult(initialized));
    SetErrorMode(SEM_FAILCRITICALERRORS);  // no "insert disk" boxes while loading
    bool called = false;
    DWORD error = ERROR_SUCCESS;
    // With the altered search path, the DLLs this module needs are looked for in its own folder
    // first, which requires a full path.
    if (HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        using EntryPoint = HRESULT(STDAPICALLTYPE*)();
        if (auto entry = reinterpret_cast<EntryPoint>(
                reinterpret_cast<void*>(GetProcAddress(module, entryPoint)))) {
            result = static_cast<std::int32_t>(entry());
            called = true;
        } else {
            // Taken at once, since FreeLibrary and OleUninitialize may change the last error.
            error = GetLastError();
        }
        FreeLibrary(module);
    } else {
        error = GetLastError();
    }
    OleUninitialize();
    return called || win32::FailedWith("ControlEntryCall", path, error);
}

}  // namespace platform
