/*
 * Keeps the set of privileges the process has enabled and answers version, privilege and restart
 * requests from it and the settings. PrivilegeAdjust changes the set, and WindowsRestart consults
 * it through PrivilegeIsEnabled. On the NT family a program must therefore enable the shutdown
 * privilege before it asks for a restart. Failures are shown by the return value false.
 */
#include "platform/posix/MachineServices.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/Machine.h"
#include "platform/posix/Encoding.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/Restart.h"
#include "platform/posix/Settings.h"

namespace platform::posix {
namespace {

// The privilege names LookupPrivilegeValue knows.
const char* const KnownPrivileges[] = {
    "SeAssignPrimaryTokenPrivilege", "SeAuditPrivilege", "SeBackupPrivilege",
    "SeChangeNotifyPrivilege", "SeCreateGlobalPrivilege", "SeCreatePagefilePrivilege",
    "SeCreatePermanentPrivilege", "SeCreateSymbolicLinkPrivilege", "SeCreateTokenPrivilege",
    "SeDebugPrivilege", "SeEnableDelegationPrivilege", "SeImpersonatePrivilege",
    "SeIncreaseBasePriorityPrivilege", "SeIncreaseQuotaPrivilege", "SeIncreaseWorkingSetPrivilege",
    "SeLoadDriverPrivilege", "SeLockMemoryPrivilege", "SeMachineAccountPrivilege",
    "SeManageVolumePrivilege", "SeProfileSingleProcessPrivilege", "SeRelabelPrivilege",
    "SeRemoteShutdownPrivilege", "SeRestorePrivilege", "SeSecurityPrivilege",
    "SeShutdownPrivilege", "SeSyncAgentPrivilege", "SeSystemEnvironmentPrivilege",
    "SeSystemProfilePrivilege", "SeSystemtimePrivilege", "SeTakeOwnershipPrivilege",
    "SeTcbPrivilege", "SeTimeZonePrivilege", "SeTrustedCredManAccessPrivilege",
    "SeUndockPrivilege", "SeUnsolicitedInputPrivilege",
};

// Guards enabledPrivileges, which all threads share: a privilege enabled on one thread counts for
// the others.
std::mutex tokenLock;
std::set<std::string> enabledPrivileges;  // folded names

// The folded name of a known privilege (names ignore letter case), or "".
std::string KnownPrivilege(const std::string& name)
{
    // The folded form is what the set stores, so "seshutdownprivilege" and "SeShutdownPrivilege"
    // are the same entry.
    std::string folded = FoldCase(name);
    for (const char* known : KnownPrivileges)
        if (FoldCase(known) == folded)
            return folded;
    return "";
}

}  // namespace

bool PrivilegeIsEnabled(const std::string& privilege)
{
    // Done before taking the lock, as it reads just the constant table. An unknown name folds to
    // "" and counts as not enabled.
    std::string folded = KnownPrivilege(privilege);
    std::lock_guard<std::mutex> hold(tokenLock);
    return !folded.empty() && enabledPrivileges.count(folded) != 0;
}

}  // namespace platform::posix

namespace platform {

bool SystemVersionGet(SystemVersion& version)
{
    posix::MachineSettings settings = posix::SettingsRead();
    std::string servicePack;
    // Text that cannot be converted leaves the service pack empty instead of failing the call.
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
    // A refusal returns before the set is touched, so privileges enabled earlier stay enabled.
    if (privilege == nullptr || posix::SettingsRead().refusePrivilege)
        return false;
    // Only the local computer (an empty name) is reachable from this machine.
    if (computer != nullptr && *computer != '\0')
        return false;
    std::string folded = posix::KnownPrivilege(privilege);
    if (folded.empty())
        return false;  // LookupPrivilegeValue: no such privilege
    // Enabling twice or disabling what was not enabled changes nothing and still succeeds, since a
    // set ignores both.
    std::lock_guard<std::mutex> hold(posix::tokenLock);
    if (enable)
        posix::enabledPrivileges.insert(folded);
    else
        posix::enabledPrivileges.erase(folded);
    return true;
}

bool WindowsRestart()
{
    // One copy of the settings serves both tests, so they judge the same state. Outside the NT
    // family the privilege is not asked for.
    posix::MachineSettings settings = posix::SettingsRead();
    if (settings.refuseRestart)
        return false;
    // On the NT family ExitWindowsEx fails unless the shutdown privilege is enabled.
    if (settings.ntFamily && !posix::PrivilegeIsEnabled("SeShutdownPrivilege"))
        return false;
    // Recording the request is the last step, so a refused restart leaves no request behind.
    return posix::RestartRequestRecord();
}

}  // namespace platform
