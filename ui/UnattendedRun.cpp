/*
 * Starts a job and watches it from the calling thread until it has ended, passing on its status
 * lines, and tests the machine's lock by taking it for a moment.
 */
#include "ui/UnattendedRun.h"

#include <chrono>
#include <string>
#include <thread>

#include "foundation/FJob.h"
#include "foundation/FJobLock.h"

bool RunJobWithoutWindow(FJob& job, const std::function<void(const char*)>& statusLine)
{
    using Clock = std::chrono::steady_clock;
    job.OwnerWindow = nullptr;
    job.CountsProgress = false;  // no window shows a progress
    if (!job.Start())
        return false;
    std::string shown;
    auto report = [&] {
        FString status;
        job.GetStatus(status);
        if (status.Length() > 0 && shown != status.Text()) {
            shown = status.Text();
            statusLine(shown.c_str());
        }
    };
    Clock::time_point next = Clock::now();
    while (job.IsRunning()) {
        // The short sleep notices the job's end within about 2 ms, while the status is looked at
        // only every 100 ms.
        if (statusLine && Clock::now() >= next) {
            report();
            next = Clock::now() + std::chrono::milliseconds(100);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The job may have set its last status after the latest timed look.
    if (statusLine)
        report();
    return true;
}

bool MachineIsFree()
{
    FJobLock lock;
    return lock.TryAcquire();  // released again at once
}
