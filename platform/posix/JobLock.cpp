#include "platform/JobLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/posix/base/Prefix.h"

// An exclusive flock on job.lock in the prefix. flock belongs to the open file,
// so two opens conflict even between threads of one process, and the host
// drops it when the last descriptor closes: a killed holder frees the lock.
// The descriptor is close-on-exec, so programs a job starts never keep it.
namespace platform {

struct JobLockObject {
    int fd = -1;
};

namespace {

thread_local bool heldByThisThread = false;
std::atomic<int> heldInProcess{0};

}  // namespace

JobLockState JobLockTake(bool wait, JobLockHandle* held)
{
    *held = nullptr;
    if (heldByThisThread)
        return JobLockState::Busy;
    posix::DriveCDir();  // makes the prefix of a new machine
    std::string path = posix::PrefixDir() + "/job.lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd == -1)
        return JobLockState::Unavailable;
    int result;
    do
        result = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result == -1 && errno == EINTR);
    if (result == -1) {
        bool busy = errno == EWOULDBLOCK;
        close(fd);
        if (busy && std::getenv("TAVRIN_JOB_LOCK_HELD") != nullptr)
            return JobLockState::Inherited;
        return busy ? JobLockState::Busy : JobLockState::Unavailable;
    }
    JobLockObject* object = new (std::nothrow) JobLockObject{fd};
    if (object == nullptr) {
        close(fd);
        return JobLockState::Unavailable;
    }
    heldByThisThread = true;
    ++heldInProcess;
    *held = object;
    return JobLockState::Acquired;
}

void JobLockRelease(JobLockHandle held)
{
    if (held == nullptr)
        return;
    close(held->fd);  // drops the flock
    delete held;
    heldByThisThread = false;
    --heldInProcess;
}

bool JobLockHeldByProcess()
{
    return heldInProcess > 0;
}

}  // namespace platform
