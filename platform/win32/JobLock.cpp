#include "platform/JobLock.h"

#include <windows.h>

#include <new>

// A mutex named in the global namespace, so jobs in every session see the same
// one. Making a global object needs a right that a standard user may lack: the
// existing mutex is then opened, and failing that the session's own is used.
// A mutex whose holder ended without releasing it is handed over abandoned,
// which counts as taken.
namespace platform {

struct JobLockObject {
    HANDLE mutex = nullptr;
};

namespace {

const wchar_t* const GlobalName = L"Global\\TavrinSetupJob";
const wchar_t* const SessionName = L"Local\\TavrinSetupJob";

thread_local bool heldByThisThread = false;
// Holders in this process. The marker in the environment is one inherited
// from the starter: ProcessRun hands it to the programs a holder waits for.
LONG heldInProcess = 0;

bool MarkerInherited()
{
    return InterlockedCompareExchange(&heldInProcess, 0, 0) == 0 &&
           GetEnvironmentVariableW(L"TAVRIN_JOB_LOCK_HELD", nullptr, 0) != 0;
}

HANDLE OpenJobMutex()
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, GlobalName);
    if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
        mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, GlobalName);
    if (mutex == nullptr)
        mutex = CreateMutexW(nullptr, FALSE, SessionName);
    return mutex;
}

}  // namespace

JobLockState JobLockTake(bool wait, JobLockHandle* held)
{
    *held = nullptr;
    // The mutex is recursive for its owning thread: refuse instead.
    if (heldByThisThread)
        return JobLockState::Busy;
    HANDLE mutex = OpenJobMutex();
    if (mutex == nullptr)
        return JobLockState::Unavailable;
    DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_TIMEOUT && MarkerInherited()) {
        CloseHandle(mutex);  // a job started by the holder goes on: the holder waits for it
        return JobLockState::Inherited;
    }
    if (waited == WAIT_TIMEOUT && wait)
        waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return waited == WAIT_TIMEOUT ? JobLockState::Busy : JobLockState::Unavailable;
    }
    JobLockObject* object = new (std::nothrow) JobLockObject{mutex};
    if (object == nullptr) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return JobLockState::Unavailable;
    }
    heldByThisThread = true;
    InterlockedIncrement(&heldInProcess);
    *held = object;
    return JobLockState::Acquired;
}

void JobLockRelease(JobLockHandle held)
{
    if (held == nullptr)
        return;
    InterlockedDecrement(&heldInProcess);
    ReleaseMutex(held->mutex);
    CloseHandle(held->mutex);
    delete held;
    heldByThisThread = false;
}

bool JobLockHeldByProcess()
{
    return InterlockedCompareExchange(&heldInProcess, 0, 0) > 0;
}

}  // namespace platform
