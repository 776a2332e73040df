/*
 * Makes a chosen host call fail on demand. A plan per call kind holds which call is due and with
 * what error; it comes from FailHostCall or from the environment at start. Hooked code asks
 * FaultInjected, which enters FaultDue only while faultsPlanned is set, and FaultDue counts the
 * call under plansLock. HostStream brings C streams under the same scheme by routing their writes
 * and close through cookie functions.
 */
#include "platform/posix/faults/FaultInjection.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::posix {

namespace detail {
// Stays true after a plan has fired, so calls go on being counted until ClearHostCallFaults.
// Relaxed order is enough: the plans themselves are read under plansLock.
std::atomic<bool> faultsPlanned{false};
}  // namespace detail

namespace {

struct Plan {
    int nth = 0;  // the call that fails, counted from the plan; 0 for none
    int error = 0;
    int count = 0;
};

std::mutex plansLock;
Plan plans[HostCallKinds];

// Indexed by the value of HostCall, so the order must follow the enum.
const char* const kKindNames[HostCallKinds] = {"open", "write", "copy", "rename", "close", "step", "mkdir"};

struct ErrorName {
    const char* name;
    int value;
};
const ErrorName kErrorNames[] = {{"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EIO", EIO},       {"EROFS", EROFS},
                                 {"EACCES", EACCES}, {"EPERM", EPERM},   {"EBUSY", EBUSY},   {"EXDEV", EXDEV},
                                 {"ENOENT", ENOENT}, {"EEXIST", EEXIST}, {"EINTR", EINTR}};

int ParseError(const char* text)
{
    if (std::strcmp(text, "KILL") == 0)
        return KillAtCall;
    for (const ErrorName& known : kErrorNames) {
        if (std::strcmp(text, known.name) == 0)
            return known.value;
    }
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The whole text must be a positive number: "28" gives 28, while "28x" and "-9" give 0, which
    // plans nothing. KillAtCall is therefore reached only by the word KILL.
    return end != text && *end == '\0' && value > 0 ? static_cast<int>(value) : 0;
}

// "kind:nth:error"; anything else plans nothing.
void PlanFromEnvironment()
{
    const char* setting = std::getenv("TAVRIN_FAIL_HOST_CALL");
    if (setting == nullptr)
        return;
    const char* first = std::strchr(setting, ':');
    const char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
    if (second == nullptr)
        return;
    for (int kind = 0; kind < HostCallKinds; ++kind) {
        // For "write:1:ENOSPC" the length is 5. Comparing lengths as well as letters keeps a
        // longer or shorter word from matching a kind; atoi then stops at the second colon.
        const size_t length = static_cast<size_t>(first - setting);
        if (std::strlen(kKindNames[kind]) != length || std::strncmp(setting, kKindNames[kind], length) != 0)
            continue;
        const int nth = std::atoi(first + 1);
        const int error = ParseError(second + 1);
        if (nth > 0 && (error > 0 || error == KillAtCall))
            FailHostCall(static_cast<HostCall>(kind), nth, error);
        return;
    }
}

// The comma gives the void call a value, so the environment is read while static objects are
// initialised.
const bool plannedAtStart = (PlanFromEnvironment(), true);

// A stream over a file descriptor whose writes and close can fail on plan.
ssize_t StreamRead(void* cookie, char* buffer, size_t size)
{
    return read(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), buffer, size);
}

ssize_t StreamWrite(void* cookie, const char* buffer, size_t size)
{
    if (FaultInjected(HostCall::Write))
        return -1;
    // A short count is an error to the C library, so write all of it.
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, buffer + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // Bytes already written are reported as a short count; -1 is kept for a write that moved
        // nothing.
        if (put <= 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<size_t>(put);
    }
    return static_cast<ssize_t>(done);
}

int StreamSeek(void* cookie, off64_t* position, int whence)
{
    off64_t at = lseek64(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), *position, whence);
    if (at < 0)
        return -1;
    *position = at;
    return 0;
}

int StreamClose(void* cookie)
{
    // The descriptor is closed first, so a planned failure does not leak it. A close that really
    // fails is not counted, as || stops there.
    const int result = close(static_cast<int>(reinterpret_cast<intptr_t>(cookie)));
    return result != 0 || FaultInjected(HostCall::Close) ? -1 : 0;
}

}  // namespace

void FailHostCall(HostCall kind, int nth, int error)
{
    std::lock_guard<std::mutex> hold(plansLock);
    // The count restarts at 0 with each plan, which makes nth relative to this moment.
    plans[static_cast<int>(kind)] = Plan{nth, error, 0};
    detail::faultsPlanned.store(true, std::memory_order_relaxed);
}

void ClearHostCallFaults()
{
    std::lock_guard<std::mutex> hold(plansLock);
    for (Plan& plan : plans)
        plan = Plan{};
    detail::faultsPlanned.store(false, std::memory_order_relaxed);
}

int HostCallCount(HostCall kind)
{
    std::lock_guard<std::mutex> hold(plansLock);
    return plans[static_cast<int>(kind)].count;
}

bool detail::FaultDue(HostCall kind)
{
    std::lock_guard<std::mutex> hold(plansLock);
    Plan& plan = plans[static_cast<int>(kind)];
    // With nth 2, the first call counts 1 and passes, the second counts 2 and fails. Clearing nth
    // then lets the later calls through, as the count has already left 0 behind.
    if (++plan.count != plan.nth)
        return false;
    plan.nth = 0;
    if (plan.error == KillAtCall)
        kill(getpid(), SIGKILL);  // the process dies before the call, as a crash there would
    errno = plan.error;
    return true;
}

std::FILE* HostStream(int fd, const char* mode)
{
    (void)plannedAtStart;
    // Decided once, when the stream is made: one opened before any plan exists stays a plain
    // stream, and its writes are neither counted nor failed.
    if (!detail::faultsPlanned.load(std::memory_order_relaxed))
        return fdopen(fd, mode);
    const cookie_io_functions_t functions = {StreamRead, StreamWrite, StreamSeek, StreamClose};
    return fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), mode, functions);
}

}  // namespace platform::posix
