#pragma once

#include <string>

// The stand-in machine's privileges: the process's token is kept in memory,
// holding every privilege Windows knows, all disabled until enabled.
namespace platform::posix {

// The folded name of a privilege LookupPrivilegeValue knows (names ignore
// letter case), or "" for any other name.
std::string KnownPrivilege(const std::string& name);
// True when the privilege is known and enabled in this process.
bool PrivilegeIsEnabled(const std::string& privilege);
// Enables or disables a known privilege, by its folded name.
void PrivilegeSet(const std::string& folded, bool enable);

}  // namespace platform::posix
