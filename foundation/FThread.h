#pragma once

#include "foundation/FCriticalSection.h"
#include "foundation/FObject.h"
#include "platform/Threads.h"

// Runs a job body (Run) on one worker thread while the starting thread polls
// IsRunning and GetResult. Every field is guarded by the object's own lock.
class FThread : public FObject {
public:
    // The SetPriority level that keeps the stored level.
    static constexpr int KeepPriority = 9999;

    FThread();
    // Raises the stop request, then waits for a running body to return, so the
    // worker thread never outlives the object. A derived class whose body uses
    // its own fields must not be destroyed while the body runs.
    ~FThread() override;

    // Starts Run on a new thread. False when a body is running or no thread can
    // be started; the handle is stored before the new thread gets the lock.
    bool Start();
    // Stores level (unless it is KeepPriority) and, while running, applies
    // -2..2 as THREAD_PRIORITY_LOWEST..HIGHEST; any other level applies nothing.
    void SetPriority(int level);
    // True from Start until the body has returned and its result is stored.
    bool IsRunning();
    int GetResult();
    void SetResult(int value);
    // Raises the stop request; a body may look at it, none has to.
    void RequestStop();

    // The job body, on the worker thread.
    virtual int Run() = 0;

private:
    static void ThreadEntry(void* object);

    FCriticalSection lock;
    int result = 0;
    int stopRequested = 0;
    platform::ThreadHandle thread{};   // set exactly while a body runs
    int priority = 0;
    // The last thread started, kept after its body returns until it is released
    // (by the next Start or the destructor), so its handle is never leaked.
    platform::ThreadHandle startedThread{};
};
