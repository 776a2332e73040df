#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "foundation/FThread.h"
#include "platform/Threads.h"

// FThread runs a body on a worker thread; the test thread polls it as the
// progress window does.

namespace {

template <class Body>
class Job : public FThread {
public:
    explicit Job(Body body) : body(std::move(body)) {}
    int Run() override { return body(); }

private:
    Body body;
};

template <class Body>
Job<Body>* MakeJob(Body body)
{
    return new Job<Body>(std::move(body));
}

void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WaitUntil(const std::atomic<bool>& flag)
{
    while (!flag)
        Pause();
}

void WaitForEnd(FThread& job)
{
    while (job.IsRunning())
        Pause();
}

TEST(ThreadRun, RunsTheBodyOnAnotherThreadOnceAtATime)
{
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<bool> otherThread{false};
    const std::thread::id starter = std::this_thread::get_id();
    auto* job = MakeJob([&] {
        otherThread = std::this_thread::get_id() != starter;
        WaitUntil(release);
        return 41 + ++runs;
    });
    EXPECT_FALSE(job->IsRunning());
    EXPECT_EQ(job->GetResult(), 0);

    ASSERT_TRUE(job->Start());
    EXPECT_TRUE(job->IsRunning());
    EXPECT_FALSE(job->Start());  // the running body is left alone
    release = true;
    WaitForEnd(*job);
    EXPECT_EQ(job->GetResult(), 42);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(otherThread);

    // An idle object runs its body again.
    ASSERT_TRUE(job->Start());
    WaitForEnd(*job);
    EXPECT_EQ(job->GetResult(), 43);
    EXPECT_EQ(runs, 2);
    delete job;
}

TEST(ThreadRun, APollerThatSeesTheEndReadsTheFinalResult)
{
    for (int i = 1; i <= 200; ++i) {
        std::atomic<bool> sawItselfRunning{false};
        FThread* job = nullptr;
        // Returns at once; Start has stored the handle before the body may run.
        job = MakeJob([&, i] {
            sawItselfRunning = job->IsRunning();
            return i;
        });
        ASSERT_TRUE(job->Start());
        while (job->IsRunning())
            std::this_thread::yield();  // polls as closely as it can
        EXPECT_EQ(job->GetResult(), i);
        EXPECT_TRUE(sawItselfRunning);
        delete job;
    }
}

// A body that reports its own thread's priority each time it is asked.
class PriorityProbe {
public:
    int Observe()
    {
        asked = true;
        while (asked)
            Pause();
        return observed;
    }
    void Finish() { finished = true; }

    int Body()
    {
        while (!finished) {
            if (asked) {
                observed = platform::ThreadCurrentPriority();
                asked = false;
            }
            Pause();
        }
        return 0;
    }

private:
    std::atomic<bool> asked{false};
    std::atomic<bool> finished{false};
    std::atomic<int> observed{-100};
};

TEST(ThreadPriority, StoredLevelsApplyToTheRunningWorker)
{
    PriorityProbe probe;
    auto* job = MakeJob([&] { return probe.Body(); });
    ASSERT_TRUE(job->Start());
    EXPECT_EQ(probe.Observe(), platform::ThreadPriority::Normal);
    job->SetPriority(1);
    EXPECT_EQ(probe.Observe(), platform::ThreadPriority::AboveNormal);
    // 5 is stored but maps to nothing; keeping it (9999) applies nothing either.
    job->SetPriority(5);
    job->SetPriority(FThread::KeepPriority);
    EXPECT_EQ(probe.Observe(), platform::ThreadPriority::AboveNormal);
    job->SetPriority(-2);
    EXPECT_EQ(probe.Observe(), platform::ThreadPriority::Lowest);
    job->SetPriority(-1);
    job->SetPriority(FThread::KeepPriority);
    EXPECT_EQ(probe.Observe(), platform::ThreadPriority::BelowNormal);
    probe.Finish();
    WaitForEnd(*job);
    delete job;
}

TEST(ThreadPriority, ALevelStoredBeforeStartIsAppliedByTheWorker)
{
    PriorityProbe probe;
    auto* job = MakeJob([&] { return probe.Body(); });
    job->SetPriority(2);
    ASSERT_TRUE(job->Start());
    EXPECT_EQ(probe.Observe(), platform::ThreadPriority::Highest);
    probe.Finish();
    WaitForEnd(*job);
    delete job;
}

TEST(ThreadLifetime, DestroyingARunningThreadWaitsForItsBody)
{
    std::atomic<bool> started{false}, release{false}, ended{false};
    std::atomic<bool>* startedFlag = &started;
    std::atomic<bool>* releaseFlag = &release;
    std::atomic<bool>* endedFlag = &ended;
    auto* job = MakeJob([startedFlag, releaseFlag, endedFlag] {
        // Only locals from here on: the object is being destroyed meanwhile.
        std::atomic<bool>* releaseSeen = releaseFlag;
        std::atomic<bool>* endSeen = endedFlag;
        *startedFlag = true;
        WaitUntil(*releaseSeen);
        *endSeen = true;
        return 0;
    });
    ASSERT_TRUE(job->Start());
    WaitUntil(started);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    delete job;
    EXPECT_TRUE(ended);
    releaser.join();

    // Objects that never ran, or ran to the end, go just as well.
    delete MakeJob([] { return 0; });
    auto* finished = MakeJob([] { return 0; });
    ASSERT_TRUE(finished->Start());
    WaitForEnd(*finished);
    delete finished;
}

}  // namespace
