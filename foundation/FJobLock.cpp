/*
 * Both ways of taking the lock meet in Take, which refuses when this object already holds it.
 */
#include "foundation/FJobLock.h"

FJobLock::FJobLock() = default;

FJobLock::~FJobLock()
{
    platform::JobLockRelease(held);
}

bool FJobLock::TryAcquire()
{
    return Take(false);
}

bool FJobLock::Acquire()
{
    return Take(true);
}

bool FJobLock::Take(bool wait)
{
    if (held != nullptr)
        return false;
    return platform::JobLockTake(wait, &held) != platform::JobLockState::Busy;
}
