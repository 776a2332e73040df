/*
 * Gives the outermost CallScope on a thread a fresh number, which CurrentCall() returns until that
 * scope ends.
 */
#include "platform/posix/base/CallScope.h"

namespace platform::posix {
namespace {

thread_local std::uint64_t currentCall = 0;
thread_local std::uint64_t callsMade = 0;

}  // namespace

CallScope::CallScope() : outer(currentCall)
{
    // Counting before use keeps 0 free for "no call".
    if (outer == 0)
        currentCall = ++callsMade;
}

CallScope::~CallScope()
{
    currentCall = outer;
}

std::uint64_t CurrentCall()
{
    return currentCall;
}

}  // namespace platform::posix
