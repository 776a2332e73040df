#include "platform/LastError.h"

// Kept per thread, as Windows keeps it.
namespace platform {
namespace {
thread_local std::uint32_t lastError = WindowsError::Success;
}  // namespace

std::uint32_t LastError() { return lastError; }
void LastErrorSet(std::uint32_t error) { lastError = error; }

}  // namespace platform
