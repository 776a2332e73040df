#pragma once

#include <string>

// The stand-in machine's privileges: the process's token is kept in memory,
// holding every privilege Windows knows, all disabled until enabled.
namespace platform::posix {

// True when the privilege is known and enabled in this process.
bool PrivilegeIsEnabled(const std::string& privilege);

}  // namespace platform::posix
