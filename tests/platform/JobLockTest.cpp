#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/JobLock.h"
#include "platform/Shell.h"
#include "tests/fixtures/shell/ShellFixtures.h"
#include "tests/support/Scratch.h"

// The machine's job lock in both builds: one holder at a time, whether the
// other is a thread or a process; a waiter is served when the holder lets go
// or ends without letting go.

using platform::JobLockHandle;
using platform::JobLockState;
using platform::JobLockTake;

namespace {

bool WaitForFile(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FileMissing(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

JobLockState TakeOnAnotherThread()
{
    JobLockState state = JobLockState::Unavailable;
    std::thread([&] {
        JobLockHandle held = nullptr;
        state = JobLockTake(false, &held);
        platform::JobLockRelease(held);
    }).join();
    return state;
}

}  // namespace

TEST(JobLock, OneHolderAtATime)
{
    JobLockHandle held = nullptr;
    ASSERT_EQ(JobLockTake(false, &held), JobLockState::Acquired);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(TakeOnAnotherThread(), JobLockState::Busy);
    // The holder taking it again is refused, also when it would wait for itself.
    JobLockHandle again = reinterpret_cast<JobLockHandle>(1);
    EXPECT_EQ(JobLockTake(false, &again), JobLockState::Busy);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(JobLockTake(true, &again), JobLockState::Busy);

    platform::JobLockRelease(held);
    EXPECT_EQ(TakeOnAnotherThread(), JobLockState::Acquired);
    ASSERT_EQ(JobLockTake(false, &held), JobLockState::Acquired);  // and this thread again
    platform::JobLockRelease(held);
}

TEST(JobLock, WaiterIsServedWhenTheHolderReleases)
{
    JobLockHandle held = nullptr;
    ASSERT_EQ(JobLockTake(false, &held), JobLockState::Acquired);
    std::atomic<bool> served{false};
    std::thread waiter([&] {
        JobLockHandle mine = nullptr;
        if (JobLockTake(true, &mine) == JobLockState::Acquired)
            served = true;
        platform::JobLockRelease(mine);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(served);
    platform::JobLockRelease(held);
    waiter.join();
    EXPECT_TRUE(served);
}

TEST(JobLock, ProcessThatEndsHoldingItFreesIt)
{
    ScratchDir scratch;
    const std::string marker = scratch / "held", release = scratch / "release";
    const std::string command =
        "\"" + HostFileAsWindowsPath(TAVRIN_JOB_RUNNER) + "\" hold \"" + marker + "\" \"" + release + "\"";
    std::uint32_t exitCode = 0;
    ASSERT_TRUE(platform::ProcessRun(command.c_str(), false, 5, exitCode));
    ASSERT_TRUE(WaitForFile(marker));
    JobLockHandle held = nullptr;
    EXPECT_EQ(JobLockTake(false, &held), JobLockState::Busy);

    // The holder ends without releasing; the waiter gets the lock (Windows hands
    // the mutex over abandoned).
    ASSERT_TRUE(WriteBytes(release, ""));
    ASSERT_EQ(JobLockTake(true, &held), JobLockState::Acquired);
    platform::JobLockRelease(held);
}

// Only a program the holder waits for may pass the lock: one started without
// waiting may outlive the job, and another job could then run beside it.
TEST(JobLock, OnlyAProgramWaitedForInheritsIt)
{
    ScratchDir scratch;
    JobLockHandle held = nullptr;
    ASSERT_EQ(JobLockTake(true, &held), JobLockState::Acquired);  // other jobs of the machine may run now
    auto childFinds = [&](bool wait, const std::string& report) {
        const std::string command = "\"" + HostFileAsWindowsPath(TAVRIN_JOB_RUNNER) + "\" try \"" + report + "\"";
        std::uint32_t exitCode = 0;
        if (!platform::ProcessRun(command.c_str(), wait, 5, exitCode) || !WaitForFile(report))
            return std::string("<not run>");
        std::string found;
        for (int tries = 0; tries < 1000 && (found = ReadBytes(report)).empty(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // written as it was found
        return found;
    };
    EXPECT_EQ(childFinds(true, scratch / "waited"), "inherited");
    EXPECT_EQ(childFinds(false, scratch / "started"), "busy");
    platform::JobLockRelease(held);
}
