#pragma once

#include <string>

// The stand-in Windows machine: a host folder (the prefix) holding drive C: in
// drive_c/. The prefix is TAVRIN_PREFIX, else ~/.tavrin; it is looked up on every
// use, so a test may point a process at a fresh prefix between cases.
namespace platform::posix {

// Both answers are kept per thread and valid until the thread's next call.
const std::string& PrefixDir();
// drive_c/ of the prefix, created (with the prefix) when missing.
const std::string& DriveCDir();

}  // namespace platform::posix
