#pragma once

#include <atomic>
#include <cstdio>

// Test hooks of the stand-in machine: the host calls it makes for files and
// for its registry, each of which a test can make fail once, as a full disk or
// a failing rename would. While no failure is planned a hooked call costs one
// relaxed load and a branch.
namespace platform::posix {

enum class HostCall {
    Open,        // open(2) of a file to read or write
    Write,       // write(2) of a stream's buffer
    Copy,        // the content copy of FileCopy, checked once the bytes have moved
    Rename,      // rename(2) of FileReplace
    Close,       // close(2) of a written file, checked once it is closed
    SqliteStep,  // a registry statement step or executed statement (BEGIN, COMMIT, ...)
    MakeFolder,  // mkdir(2) of FolderCreate (EROFS: a read-only target)
};
constexpr int HostCallKinds = 7;

// Makes the nth call of kind from now on fail with error (an errno value;
// 1 is the next call), and only that call. A later plan for the same kind
// replaces the earlier one. The environment variable TAVRIN_FAIL_HOST_CALL,
// read at start, plans one failure the same way: "kind:nth:error", for
// instance "write:1:ENOSPC" (kinds open, write, copy, rename, close, step;
// the error by name or number; mkdir for MakeFolder). The error KILL
// (KillAtCall) kills the process with SIGKILL at that call instead, as a crash
// there would: the crash tests.
constexpr int KillAtCall = -9;
void FailHostCall(HostCall kind, int nth, int error);
// Drops every planned failure and resets the counts.
void ClearHostCallFaults();
// The calls of kind made since it was last planned or cleared.
int HostCallCount(HostCall kind);

namespace detail {
extern std::atomic<bool> faultsPlanned;
bool FaultDue(HostCall kind);
}  // namespace detail

// True, with errno set to the planned error, when this call of kind is the one
// to fail; the caller then fails as the host call would have.
inline bool FaultInjected(HostCall kind)
{
    return detail::faultsPlanned.load(std::memory_order_relaxed) && detail::FaultDue(kind);
}

// fdopen(fd, mode); while failures are planned, a stream whose writes and
// close go through FaultInjected (Write, Close).
std::FILE* HostStream(int fd, const char* mode);

}  // namespace platform::posix
