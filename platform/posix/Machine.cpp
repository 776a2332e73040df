#include "platform/Machine.h"

#include <string>

#include "platform/posix/machine/Privileges.h"
#include "platform/posix/machine/Restart.h"
#include "platform/posix/machine/Settings.h"
#include "platform/posix/base/Encoding.h"

namespace platform {

bool SystemVersionGet(SystemVersion& version)
{
    posix::MachineSettings settings = posix::SettingsRead();
    std::string servicePack;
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
    if (privilege == nullptr || posix::SettingsRead().refusePrivilege)
        return false;
    // Only the local computer (an empty name) is reachable from this machine.
    if (computer != nullptr && *computer != '\0')
        return false;
    std::string folded = posix::KnownPrivilege(privilege);
    if (folded.empty())
        return false;  // LookupPrivilegeValue: no such privilege
    posix::PrivilegeSet(folded, enable);
    return true;
}

bool WindowsRestart()
{
    posix::MachineSettings settings = posix::SettingsRead();
    if (settings.refuseRestart)
        return false;
    // On the NT family ExitWindowsEx fails unless the shutdown privilege is enabled.
    if (settings.ntFamily && !posix::PrivilegeIsEnabled("SeShutdownPrivilege"))
        return false;
    return posix::RestartRequestRecord();
}

bool UserNameGet(std::string& name)
{
    std::string cp932;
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
