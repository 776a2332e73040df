/*
 * Keeps a job's progress figures under StatusLock, so that the worker can change them while
 * another thread takes a whole copy. CountProgress starts the figures afresh; the later calls then
 * keep done from exceeding total.
 */
#include "foundation/FJob.h"

bool FJob::GetStatus(FString& text)
{
    FJobStatus::GetStatus(text);
    return true;
}

FJobProgress FJob::GetProgress()
{
    FCtsLocker hold(&StatusLock);
    return progress;
}

void FJob::CountProgress(unsigned long long files, unsigned long long bytes)
{
    FCtsLocker hold(&StatusLock);
    progress = FJobProgress{};
    progress.Counted = true;
    progress.FilesTotal = files;
    progress.BytesTotal = bytes;
}

void FJob::AdvanceProgress(unsigned long long files, unsigned long long bytes)
{
    FCtsLocker hold(&StatusLock);
    progress.FilesDone += files;
    progress.BytesDone += bytes;
    // Never past the whole: a file that grew since the count is done all the same.
    if (progress.FilesDone > progress.FilesTotal)
        progress.FilesTotal = progress.FilesDone;
    if (progress.BytesDone > progress.BytesTotal)
        progress.BytesTotal = progress.BytesDone;
}

void FJob::DropFromProgress(unsigned long long files, unsigned long long bytes)
{
    FCtsLocker hold(&StatusLock);
    // Takes off at most what is still undone, so the unsigned total never falls below done: with 8
    // of 10 done, dropping 3 removes 2 and leaves 8 of 8.
    progress.FilesTotal -= files < progress.FilesTotal - progress.FilesDone ? files : progress.FilesTotal - progress.FilesDone;
    progress.BytesTotal -= bytes < progress.BytesTotal - progress.BytesDone ? bytes : progress.BytesTotal - progress.BytesDone;
}
