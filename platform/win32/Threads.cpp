/*
 * Wraps Windows threads and critical sections in handles for the rest of the program. ThreadStart
 * passes body and argument to the new thread in a heap block, which RunThread frees. A started
 * thread is given up with ThreadRelease, which waits for it to end, and a lock from LockCreate
 * with LockDelete.
 */
#include "platform/Threads.h"

#include <windows.h>

#include <new>

namespace platform {

struct LockObject {
    CRITICAL_SECTION section;
};

namespace {

struct StartBlock {
    ThreadBody body;
    void* argument;
};

DWORD WINAPI RunThread(LPVOID raw)
{
    // Copied and freed before the body runs, so the block is not lost if the body ends the thread
    // itself.
    StartBlock start = *static_cast<StartBlock*>(raw);
    delete static_cast<StartBlock*>(raw);
    start.body(start.argument);
    return 0;
}

HANDLE ToHandle(ThreadHandle thread)
{
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(thread));
}

}  // namespace

ThreadHandle ThreadStart(ThreadBody body, void* argument)
{
    if (body == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ThreadHandle{};
    }
    StartBlock* start = new (std::nothrow) StartBlock{body, argument};
    if (start == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ThreadHandle{};
    }
    HANDLE thread = CreateThread(nullptr, 0, RunThread, start, 0, nullptr);
    if (thread == nullptr) {
        // The thread never ran, so the block is still ours. The error is saved because delete may
        // change it.
        const DWORD error = GetLastError();
        delete start;
        SetLastError(error);
        return ThreadHandle{};
    }
    return static_cast<ThreadHandle>(reinterpret_cast<std::uintptr_t>(thread));
}

bool ThreadSetPriority(ThreadHandle thread, int level)
{
    if (thread == ThreadHandle{}) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return SetThreadPriority(ToHandle(thread), level) != 0;
}

int ThreadCurrentPriority()
{
    return GetThreadPriority(GetCurrentThread());
}

bool ThreadIsCurrent(ThreadHandle thread)
{
    return thread != ThreadHandle{} && GetThreadId(ToHandle(thread)) == GetCurrentThreadId();
}

void ThreadRelease(ThreadHandle thread)
{
    if (thread == ThreadHandle{})
        return;
    // A thread waiting for its own end would hang for ever, so it only closes its handle.
    if (!ThreadIsCurrent(thread))
        WaitForSingleObject(ToHandle(thread), INFINITE);
    CloseHandle(ToHandle(thread));
}

LockHandle LockCreate()
{
    LockObject* lock = new (std::nothrow) LockObject;
    if (lock != nullptr)
        InitializeCriticalSection(&lock->section);
    return lock;
}

// The same thread may enter again, but has to leave as often as it entered.
void LockEnter(LockHandle lock)
{
    EnterCriticalSection(&lock->section);
}

void LockLeave(LockHandle lock)
{
    LeaveCriticalSection(&lock->section);
}

void LockDelete(LockHandle lock)
{
    if (lock == nullptr)
        return;
    DeleteCriticalSection(&lock->section);
    delete lock;
}

}  // namespace platform
