#pragma once

#include <cstdint>

// How the Windows layer's primitives fail: the thread's last error is what the
// failed call left (or the code given, for a refusal of this layer or a call
// that reports an HRESULT), and while TAVRIN_TRACE is set one line names the
// primitive, the path and the code: "1" sends it to the debugger's output
// (OutputDebugString), any other value is also a file the line is added to.
namespace platform::win32 {

// Traces the failure the last call left in GetLastError; false, for
// `return Failed(...)`.
bool Failed(const char* function, const char* path);
// Sets error as the last error first.
bool FailedWith(const char* function, const char* path, std::uint32_t error);
// The Windows code inside a failed HRESULT (its own code for one of the
// Win32 facility, ERROR_GEN_FAILURE for the rest).
std::uint32_t ErrorOfResult(long result);

}  // namespace platform::win32
