#pragma once

// The machine-wide job lock: at most one install or uninstall job of the
// machine holds it at a time, whatever process or session runs the job. A
// holder that ends without releasing it (killed, crashed) leaves it free.
// Windows: a named mutex in the global namespace. The stand-in machine: an
// exclusive lock on a file in the prefix, which the host drops with the process.
namespace platform {

struct JobLockObject;
using JobLockHandle = JobLockObject*;

enum class JobLockState {
    Acquired,     // *held is the lock, to be released with JobLockRelease
    Busy,         // another holder has it (or, waiting, this thread already holds it)
    Unavailable,  // the lock cannot be made on this machine
    Inherited,    // busy, but held by the job that started this process
};

// A program started and waited for while this process holds the lock is told
// so (in its environment, TAVRIN_JOB_LOCK_HELD): a job it runs finds the lock
// Inherited and goes on, since its starter waits for it and would otherwise
// wait for ever (a package command that runs an uninstaller, for one). A
// program started without waiting is not told: it may outlive the job.
//
// Takes the lock. Without wait, Busy at once when another holder has it; with
// wait, blocks until that holder releases it or ends. A thread that already
// holds it gets Busy at once, waiting or not, instead of waiting for itself.
// *held is null unless the result is Acquired.
JobLockState JobLockTake(bool wait, JobLockHandle* held);
// Whether this process holds the lock now (for the environment of the
// programs it starts).
bool JobLockHeldByProcess();
// Releases the lock on the thread that took it (a Windows mutex belongs to its
// thread). Null does nothing.
void JobLockRelease(JobLockHandle held);

}  // namespace platform
