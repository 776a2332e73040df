#pragma once

#include <cstdint>

// One primitive call in progress on this thread. A primitive sees the machine
// at one moment: what the host changed (another process's records, a folder's
// names) is taken in at the call's first look, not at each of its looks.
namespace platform::posix {

// Held by a primitive for the whole of its call; an inner scope belongs to
// the outer call.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::uint64_t outer;
};

// The call in progress on this thread, 0 when none; each call has its own.
std::uint64_t CurrentCall();

}  // namespace platform::posix
