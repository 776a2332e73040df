#pragma once

#include <cstdint>

#include "platform/Registry.h"

// A counter kept in a registry value (a SharedDLLs entry), changed by one step
// that no other writer can split: on the stand-in machine one write
// transaction of the registry store, so two processes changing the same
// counter at once never lose a change. On Windows a read and a write, which the
// machine's job lock (platform/JobLock.h) keeps apart from every other job.
namespace platform {

// Reads the counter as a 32-bit integer from the value's bytes (missing, or
// longer than 4 bytes: 0), adds one or takes one off, and stores the result as
// REG_DWORD; a counter taken down to 0 is deleted instead. A counter of 0 is
// not taken down: ERROR_FILE_NOT_FOUND and nothing written. *counter is the new
// counter on success. Errors as RegistryValueSet.
long RegistryCounterChange(RegistryKey key, const char* name, bool increment, std::int32_t* counter);

}  // namespace platform
