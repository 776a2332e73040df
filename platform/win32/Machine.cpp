/*
 * Answers questions about the system and its user, switches process privileges and starts a
 * restart. The functions share no state here, but a restart needs the shutdown privilege, which
 * PrivilegeAdjust can enable beforehand. Most failures leave an error code and a trace line;
 * UserNameGet and IsAdministrator just return false.
 */
#include "platform/Machine.h"

#include <windows.h>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

bool SystemVersionGet(SystemVersion& version)
{
    OSVERSIONINFOW info{};
    // Windows reads the structure's version from its size and refuses the call when it is not set.
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info))
        return win32::Failed("SystemVersionGet", nullptr);
#pragma GCC diagnostic pop
    std::string servicePack;
    // A service pack text without a CP932 form becomes empty; the version numbers are still worth
    // returning.
    if (!win32::FromWide(info.szCSDVersion, servicePack))
        servicePack.clear();
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber;
    version.platformId = info.dwPlatformId;
    version.servicePack = servicePack;
    return true;
}

bool PrivilegeAdjust(const char* computer, const char* privilege, bool enable)
{
    std::wstring wideComputer, widePrivilege;
    if (privilege == nullptr || !win32::ToWide(privilege, widePrivilege) ||
        (computer != nullptr && !win32::ToWide(computer, wideComputer)))
        return win32::FailedWith("PrivilegeAdjust", privilege, ERROR_INVALID_PARAMETER);
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return win32::Failed("PrivilegeAdjust", privilege);
    bool ok = false;
    TOKEN_PRIVILEGES privileges{};
    // An empty computer name is the local computer, as a null one.
    if (LookupPrivilegeValueW(wideComputer.empty() ? nullptr : wideComputer.c_str(),
                              widePrivilege.c_str(), &privileges.Privileges[0].Luid)) {
        privileges.PrivilegeCount = 1;
        // Zero disables the privilege but leaves it in the token, so it can be enabled again
        // later.
        privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
        SetLastError(ERROR_SUCCESS);
        // Success is what the system reports afterwards: the call also
        // "succeeds" when the privilege is not held (ERROR_NOT_ALL_ASSIGNED).
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        ok = GetLastError() == ERROR_SUCCESS;
    }
    // Taken before CloseHandle, which may change the last error. It holds the code of the failed
    // lookup or of the adjustment.
    const DWORD error = GetLastError();
    CloseHandle(token);
    return ok || win32::FailedWith("PrivilegeAdjust", privilege, error);
}

// True means the restart was started, not that it will finish, since a program may still refuse.
bool WindowsRestart()
{
    // Programs that answer are asked to close (and may keep unsaved work by
    // refusing); only hung ones are forced.
    return ExitWindowsEx(EWX_REBOOT | EWX_FORCEIFHUNG, 0) != 0 || win32::Failed("WindowsRestart", nullptr);
}

bool UserNameGet(std::string& name)
{
    wchar_t wide[257];  // UNLEN + 1
    DWORD length = sizeof wide / sizeof wide[0];
    if (!GetUserNameW(wide, &length))
        return false;
    // Converted into a local string, so name keeps its old value when the conversion fails.
    std::string cp932;
    if (!win32::FromWide(wide, cp932))
        return false;
    name = cp932;
    return true;
}

bool IsAdministrator()
{
    // The two numbers below this authority make the SID of the built-in Administrators group,
    // S-1-5-32-544, which is the same whatever the group is called in the system's language.
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    // The null token means the caller's own. Membership counts only when enabled, so an
    // administrator running without elevation under UAC gets false.
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

}  // namespace platform
