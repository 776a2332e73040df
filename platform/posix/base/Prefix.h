#pragma once

#include <string>

// The stand-in Windows machine: a host folder (the prefix) holding drive C: in
// drive_c/. The prefix is TAVRIN_PREFIX, else the user's own machine; it is
// looked up on every use (once in a primitive's call, base/CallScope.h), so a
// test may point a process at a fresh prefix between cases. The programs choose and make their machine through
// machine/MachineFolder.h.
namespace platform::posix {

// The user's own machine, the same for every program: $XDG_DATA_HOME/tavrin/machine
// when that is an absolute path, else ~/.local/share/tavrin/machine.
std::string DefaultPrefixDir();

// Both answers are kept per thread and valid until the thread's next call.
const std::string& PrefixDir();
// drive_c/ of the prefix, created (with the prefix) when missing.
const std::string& DriveCDir();

}  // namespace platform::posix
