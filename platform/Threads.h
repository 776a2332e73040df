#pragma once

#include <cstdint>

// Threads and recursive locks with Windows meaning.
namespace platform {

// A started thread, held until ThreadRelease. ThreadHandle{} is no thread.
enum class ThreadHandle : std::uintptr_t {};

// The Windows thread priority levels (THREAD_PRIORITY_*).
namespace ThreadPriority {
inline constexpr int Lowest = -2;
inline constexpr int BelowNormal = -1;
inline constexpr int Normal = 0;
inline constexpr int AboveNormal = 1;
inline constexpr int Highest = 2;
inline constexpr int Idle = -15;
inline constexpr int TimeCritical = 15;
}  // namespace ThreadPriority

using ThreadBody = void (*)(void* argument);

// Starts a thread with the default stack size running body(argument) at normal
// priority (CreateThread). ThreadHandle{} when it cannot be started.
ThreadHandle ThreadStart(ThreadBody body, void* argument);
// SetThreadPriority with one of the ThreadPriority levels; false when refused.
// The stand-in machine keeps the level for the thread (the host's scheduler is
// left alone) and refuses levels Windows does not have.
bool ThreadSetPriority(ThreadHandle thread, int level);
// The priority level of the calling thread (GetThreadPriority(GetCurrentThread())).
int ThreadCurrentPriority();
// True when the calling thread is this thread.
bool ThreadIsCurrent(ThreadHandle thread);
// Waits until the thread has ended, then frees its handle. Called on the thread
// itself it cannot wait: the handle is freed and the thread ends on its own.
void ThreadRelease(ThreadHandle thread);

// A recursive lock (CRITICAL_SECTION): the holder may enter again and must leave
// as often as it entered.
struct LockObject;
using LockHandle = LockObject*;

// Null only when memory is exhausted.
LockHandle LockCreate();
void LockEnter(LockHandle lock);
void LockLeave(LockHandle lock);
// Frees the lock; no thread may hold it.
void LockDelete(LockHandle lock);

}  // namespace platform
