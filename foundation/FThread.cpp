#include "foundation/FThread.h"

#include "foundation/FCtsLocker.h"

FThread::FThread() = default;

FThread::~FThread()
{
    RequestStop();
    platform::ThreadHandle last;
    {
        FCtsLocker locker(&lock);
        last = startedThread;
        startedThread = platform::ThreadHandle{};
    }
    // Waits outside the lock: the body's end needs it.
    platform::ThreadRelease(last);
}

bool FThread::Start()
{
    FCtsLocker locker(&lock);
    if (IsRunning())
        return false;
    // The previous body has returned and its thread no longer takes the lock, so
    // waiting for its end here is short and safe.
    platform::ThreadRelease(startedThread);
    startedThread = platform::ThreadHandle{};
    stopRequested = 0;
    platform::ThreadHandle started = platform::ThreadStart(&FThread::ThreadEntry, this);
    if (started == platform::ThreadHandle{})
        return false;
    thread = started;
    startedThread = started;
    return true;
}

void FThread::ThreadEntry(void* object)
{
    FThread* self = static_cast<FThread*>(object);
    // Waits for Start to store the handle, then applies the stored priority.
    self->SetPriority(KeepPriority);
    int value = self->Run();
    self->SetResult(value);
    FCtsLocker locker(&self->lock);
    self->thread = platform::ThreadHandle{};
    self->stopRequested = 0;
}

void FThread::SetPriority(int level)
{
    FCtsLocker locker(&lock);
    if (level != KeepPriority)
        priority = level;
    if (IsRunning() && priority >= platform::ThreadPriority::Lowest &&
        priority <= platform::ThreadPriority::Highest) {
        // -2..2 are the Windows levels LOWEST, BELOW_NORMAL, NORMAL, ABOVE_NORMAL, HIGHEST.
        platform::ThreadSetPriority(thread, priority);
    }
}

bool FThread::IsRunning()
{
    FCtsLocker locker(&lock);
    return thread != platform::ThreadHandle{};
}

int FThread::GetResult()
{
    FCtsLocker locker(&lock);
    return result;
}

void FThread::SetResult(int value)
{
    FCtsLocker locker(&lock);
    result = value;
}

void FThread::RequestStop()
{
    FCtsLocker locker(&lock);
    stopRequested = 1;
}
