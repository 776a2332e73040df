/*
 * Turns a failed call into a false return that keeps the Windows error code, with an optional
 * trace line on the way. FailedWith sets its code and goes through Failed, which saves the code,
 * traces and restores it.
 */
#include "platform/win32/Failure.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/Encoding.h"

namespace platform::win32 {
namespace {

// The line in UTF-16 for the debugger, and in UTF-8 for a trace file.
void Trace(const char* function, const char* path, std::uint32_t error)
{
    wchar_t setting[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"TAVRIN_TRACE", setting, MAX_PATH);
    // Zero means unset or empty; MAX_PATH or more means the value did not fit and the buffer holds
    // nothing usable.
    if (length == 0 || length >= MAX_PATH)
        return;
    std::wstring widePath;
    if (path == nullptr || !ToWide(path, widePath))
        widePath = L"?";
    std::wstring line = L"tavrin trace: ";
    for (const char* c = function; *c != '\0'; ++c)
        line += static_cast<wchar_t>(*c);
    line += L" " + widePath + L": Windows error " + std::to_wstring(error) + L"\n";
    OutputDebugStringW(line.c_str());
    if (std::wstring(setting) == L"1")
        return;
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size, nullptr,
                        nullptr);
    // Appending in binary mode keeps earlier lines and writes "\n" without turning it into "\r\n".
    if (std::FILE* file = _wfopen(setting, L"ab")) {
        std::fwrite(utf8.data(), 1, utf8.size(), file);
        std::fclose(file);
    }
}

}  // namespace

bool Failed(const char* function, const char* path)
{
    const DWORD error = GetLastError();
    Trace(function, path, error);
    SetLastError(error);  // the trace's own calls may have changed it
    return false;
}

bool FailedWith(const char* function, const char* path, std::uint32_t error)
{
    SetLastError(error);
    return Failed(function, path);
}

std::uint32_t ErrorOfResult(long result)
{
    // 0x80070005 has the Win32 facility, 7, and gives code 5 (access denied).
    if (HRESULT_FACILITY(result) == FACILITY_WIN32)
        return HRESULT_CODE(result);
    return ERROR_GEN_FAILURE;
}

}  // namespace platform::win32
