#pragma once

#include <cstdint>
#include <string>

// The system's version, the process's privileges and the restart of Windows.
namespace platform {

// Platform identifiers of the system version (VER_PLATFORM_*).
namespace PlatformId {
inline constexpr std::uint32_t Windows9x = 1;  // VER_PLATFORM_WIN32_WINDOWS
inline constexpr std::uint32_t Nt = 2;         // VER_PLATFORM_WIN32_NT
}  // namespace PlatformId

struct SystemVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t platformId = 0;
    std::string servicePack;  // CP932, e.g. "Service Pack 1"; may be empty
};

// GetVersionEx. False when the system cannot tell it.
bool SystemVersionGet(SystemVersion& version);

// Enables or disables one privilege of the process's token (OpenProcessToken,
// LookupPrivilegeValue on computer, empty for the local one, AdjustTokenPrivileges).
// True when the system reports no error afterwards; the token is closed again.
bool PrivilegeAdjust(const char* computer, const char* privilege, bool enable);

// Restarts Windows (ExitWindowsEx with EWX_REBOOT | EWX_FORCEIFHUNG): programs
// that answer are asked to close, only hung ones are forced, so no other
// program's unsaved work is thrown away. True when the system accepted it.
bool WindowsRestart();

// The name of the user the process runs as (GetUserName), CP932. False when the
// system cannot tell it or the name has no CP932 form.
bool UserNameGet(std::string& name);

// Whether the process runs with an administrator's rights (its token holds the
// Administrators group enabled).
bool IsAdministrator();

}  // namespace platform
