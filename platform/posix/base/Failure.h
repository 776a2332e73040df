#pragma once

#include <cstdint>
#include <string>

// How the stand-in's primitives fail: each failure sets the thread's Windows
// error (platform::LastError) and, while the environment variable
// TAVRIN_TRACE is set and not empty, writes one line to standard error naming
// the primitive, the Windows path and the host's errno, so a failed step in a
// test or a package's CI run says why. A value other than "1" is a host file
// the lines are appended to as well.
namespace platform::posix {

// The Windows error a host errno stands for (ERROR_GEN_FAILURE for the rest).
std::uint32_t WindowsErrorOf(int hostErrno);

// Sets the error and traces the failure; false, for `return Failed(...)`.
// hostErrno 0 is a refusal of the machine itself (no host call failed).
bool Failed(const char* function, const char* path, std::uint32_t error, int hostErrno = 0);
// The same for a host call that failed with errno.
bool FailedHost(const char* function, const char* path);
// A path that names nothing: FileNotFound when its host folder exists,
// else PathNotFound.
bool FailedMissing(const char* function, const char* path, const std::string& host);

}  // namespace platform::posix
