/*
 * Reads and sets the calling thread's last Windows error code.
 */
#include "platform/LastError.h"

#include <windows.h>

namespace platform {

std::uint32_t LastError() { return GetLastError(); }
void LastErrorSet(std::uint32_t error) { SetLastError(error); }

}  // namespace platform
