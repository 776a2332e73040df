/*
 * Keeps the set of privileges enabled in this process, in memory and under case-folded names. A
 * caller turns a name into its folded form with KnownPrivilege and hands that to PrivilegeSet;
 * PrivilegeIsEnabled takes a name in any letter case and does the folding itself.
 */
#include "platform/posix/machine/Privileges.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/posix/paths/HostPath.h"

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

// Guards enabledPrivileges. The table of known names is constant, so KnownPrivilege needs no lock.
std::mutex tokenLock;
// A name that is absent is disabled, so the set starts empty.
std::set<std::string> enabledPrivileges;  // folded names

}  // namespace

std::string KnownPrivilege(const std::string& name)
{
    std::string folded = FoldCase(name);
    for (const char* known : KnownPrivileges)
        if (FoldCase(known) == folded)
            return folded;
    return "";
}

bool PrivilegeIsEnabled(const std::string& privilege)
{
    std::string folded = KnownPrivilege(privilege);
    std::lock_guard<std::mutex> hold(tokenLock);
    return !folded.empty() && enabledPrivileges.count(folded) != 0;
}

// The name is stored as given, without a check, so it must be a result of KnownPrivilege that is
// not empty; PrivilegeIsEnabled looks up folded names only. Enabling twice, or disabling what is
// not enabled, changes nothing.
void PrivilegeSet(const std::string& folded, bool enable)
{
    std::lock_guard<std::mutex> hold(tokenLock);
    if (enable)
        enabledPrivileges.insert(folded);
    else
        enabledPrivileges.erase(folded);
}

}  // namespace platform::posix

