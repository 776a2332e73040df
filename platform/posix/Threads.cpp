/*
 * Runs threads and recursive locks on pthreads behind Windows-like handles. A thread handle is the
 * address of a ThreadObject, which ThreadStart allocates and ThreadRelease frees, so releasing
 * must be the last use of the handle. RunThread stores the object in a thread-local pointer,
 * through which a thread finds its own priority without a handle. Priorities are only remembered
 * and have no effect on scheduling.
 */
#include "platform/Threads.h"

#include "platform/LastError.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <new>

// Threads are pthreads. The host scheduler is not touched: the machine keeps
// each thread's Windows priority level itself, as Windows would report it.
namespace platform {

struct LockObject {
    pthread_mutex_t mutex;
};

namespace {

struct ThreadObject {
    pthread_t thread{};
    ThreadBody body = nullptr;
    void* argument = nullptr;
    // Atomic because one thread may set the level while the thread itself reads it.
    std::atomic<int> priority{ThreadPriority::Normal};
};

// Null in threads not started by ThreadStart, such as the main one; ThreadCurrentPriority reports
// Normal for those.
thread_local ThreadObject* currentThread = nullptr;

void* RunThread(void* raw)
{
    ThreadObject* self = static_cast<ThreadObject*>(raw);
    currentThread = self;
    self->body(self->argument);
    currentThread = nullptr;
    return nullptr;
}

ThreadObject* FromHandle(ThreadHandle thread)
{
    return reinterpret_cast<ThreadObject*>(static_cast<std::uintptr_t>(thread));
}

}  // namespace

ThreadHandle ThreadStart(ThreadBody body, void* argument)
{
    if (body == nullptr) {
        LastErrorSet(WindowsError::InvalidParameter);
        return ThreadHandle{};
    }
    ThreadObject* object = new (std::nothrow) ThreadObject;
    if (object == nullptr) {
        LastErrorSet(WindowsError::NotEnoughMemory);
        return ThreadHandle{};
    }
    object->body = body;
    object->argument = argument;
    // The new thread uses the object at once, so body and argument are filled in before this call.
    // On failure no thread exists to use the object, and it is freed here. EAGAIN means the system
    // lacks the resources for another thread.
    if (const int error = pthread_create(&object->thread, nullptr, RunThread, object); error != 0) {
        LastErrorSet(error == EAGAIN ? WindowsError::NotEnoughMemory : WindowsError::GenFailure);
        delete object;
        return ThreadHandle{};
    }
    return static_cast<ThreadHandle>(reinterpret_cast<std::uintptr_t>(object));
}

bool ThreadSetPriority(ThreadHandle thread, int level)
{
    ThreadObject* object = FromHandle(thread);
    // Windows' levels are a continuous range from Lowest to Highest plus two outliers, Idle and
    // TimeCritical; values in between are refused.
    bool windowsLevel = (level >= ThreadPriority::Lowest && level <= ThreadPriority::Highest) ||
                        level == ThreadPriority::Idle || level == ThreadPriority::TimeCritical;
    if (object == nullptr || !windowsLevel) {
        LastErrorSet(object == nullptr ? WindowsError::InvalidHandle : WindowsError::InvalidParameter);
        return false;
    }
    object->priority = level;
    return true;
}

int ThreadCurrentPriority()
{
    return currentThread != nullptr ? currentThread->priority.load() : ThreadPriority::Normal;
}

bool ThreadIsCurrent(ThreadHandle thread)
{
    ThreadObject* object = FromHandle(thread);
    return object != nullptr && pthread_equal(object->thread, pthread_self());
}

void ThreadRelease(ThreadHandle thread)
{
    ThreadObject* object = FromHandle(thread);
    if (object == nullptr)
        return;
    if (pthread_equal(object->thread, pthread_self())) {
        // The thread's own code ends here; RunThread no longer needs the object
        // once the body has returned, and it only clears currentThread.
        pthread_detach(object->thread);
        currentThread = nullptr;
        delete object;
        return;
    }
    // Called from another thread, this blocks until the body has returned, because the running
    // thread still reads the object.
    pthread_join(object->thread, nullptr);
    delete object;
}

LockHandle LockCreate()
{
    LockObject* lock = new (std::nothrow) LockObject;
    if (lock == nullptr)
        return nullptr;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Like a Windows critical section, the lock may be entered again by the thread that holds it,
    // and needs one LockLeave for each LockEnter.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    int failed = pthread_mutex_init(&lock->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (failed != 0) {
        delete lock;
        return nullptr;
    }
    return lock;
}

void LockEnter(LockHandle lock)
{
    // The handle is used unchecked, so a null from LockCreate has to be caught by the caller; only
    // LockDelete accepts null.
    pthread_mutex_lock(&lock->mutex);
}

void LockLeave(LockHandle lock)
{
    pthread_mutex_unlock(&lock->mutex);
}

void LockDelete(LockHandle lock)
{
    if (lock == nullptr)
        return;
    // The lock must not be held or waited for at this point: destroying a locked mutex is
    // undefined.
    pthread_mutex_destroy(&lock->mutex);
    delete lock;
}

}  // namespace platform
