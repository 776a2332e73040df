#pragma once

#include "foundation/FObject.h"
#include "platform/JobLock.h"

// The machine's job lock as one job holds it: only one install or uninstall
// job of the machine runs at a time. Taken at the start of a job body on its
// worker thread and released when the object goes, on that same thread.
// Where the machine cannot make the lock at all, the job goes on without it
// rather than not at all: both operations then give true with nothing held.
class FJobLock : public FObject {
public:
    FJobLock();
    ~FJobLock() override;  // releases the lock when held
    FJobLock(const FJobLock&) = delete;
    FJobLock& operator=(const FJobLock&) = delete;

    // Takes the lock when it is free; false when another job holds it.
    bool TryAcquire();
    // Waits until the job holding the lock has ended, then takes it; false
    // only when this object (its thread) holds it already.
    bool Acquire();
    bool IsHeld() const { return held != nullptr; }

    // Takes the lock for a job body (a job with SetStatus). While another job
    // holds it, the job's status text says that this one waits for it; once
    // taken, the status text is empty again, as at the job's start.
    template <class Job>
    void AcquireFor(Job& job)
    {
        if (TryAcquire())
            return;
        job.SetStatus("他のセットアップの終了を待っています...");
        Acquire();
        job.SetStatus("");
    }

private:
    bool Take(bool wait);

    platform::JobLockHandle held = nullptr;
};
