/*
 * Answers a program's questions about the Windows machine it seems to run on, and its requests to
 * change privileges or restart. The answers come from the settings, asked for on each call that
 * needs them, so no copy is kept here. Refused privilege and restart requests go through Failed
 * with the Windows error code that fits the reason.
 */
#include "platform/Machine.h"

#include <string>

#include "platform/LastError.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/machine/Privileges.h"
#include "platform/posix/machine/Restart.h"
#include "platform/posix/machine/Settings.h"
#include "platform/posix/base/Encoding.h"

namespace platform {

bool SystemVersionGet(SystemVersion& version)
{
    posix::MachineSettings settings = posix::SettingsRead();
    std::string servicePack;
    // A service pack name with no CP932 form is reported as empty; the version call still
    // succeeds.
    if (!posix::Utf8ToCp932(settings.servicePack, servicePack))
        servicePack.clear();
    version.major = settings.major;
    version.minor = settings.minor;
    version.build = settings.build;
    version.platformId = settings.ntFamily ? PlatformId::Nt : PlatformId::Windows9x;
    version.servicePack = servicePack;
    return true;
}

bool PrivilegeAdjust(const char* computer, const char* privilege, bool enable)
{
    if (privilege == nullptr)
        return posix::Failed("PrivilegeAdjust", privilege, WindowsError::InvalidParameter);
    // Tested before the computer and the name, so with this setting even an unknown privilege
    // gives NotAllAssigned.
    if (posix::SettingsRead().refusePrivilege)
        return posix::Failed("PrivilegeAdjust", privilege, WindowsError::NotAllAssigned);
    // Only the local computer (an empty name) is reachable from this machine.
    if (computer != nullptr && *computer != '\0')
        return posix::Failed("PrivilegeAdjust", computer, WindowsError::NoSuchPrivilege);
    std::string folded = posix::KnownPrivilege(privilege);
    if (folded.empty())
        return posix::Failed("PrivilegeAdjust", privilege, WindowsError::NoSuchPrivilege);
    posix::PrivilegeSet(folded, enable);
    return true;
}

bool WindowsRestart()
{
    posix::MachineSettings settings = posix::SettingsRead();
    // This refusal comes first: AccessDenied is reported even when the privilege is missing too.
    if (settings.refuseRestart)
        return posix::Failed("WindowsRestart", nullptr, WindowsError::AccessDenied);
    // On the NT family ExitWindowsEx fails unless the shutdown privilege is enabled.
    if (settings.ntFamily && !posix::PrivilegeIsEnabled("SeShutdownPrivilege"))
        return posix::Failed("WindowsRestart", nullptr, WindowsError::PrivilegeNotHeld);
    return posix::RestartRequestRecord() || posix::FailedHost("WindowsRestart", nullptr);
}

bool UserNameGet(std::string& name)
{
    std::string cp932;
    // An empty user name counts as a failure, and name is then left unchanged.
    if (!posix::Utf8ToCp932(posix::SettingsRead().user, cp932) || cp932.empty())
        return false;
    name = cp932;
    return true;
}

// The machine's one user runs with an administrator's rights, as under Wine.
bool IsAdministrator()
{
    return true;
}

}  // namespace platform
