#pragma once

#include "foundation/FCriticalSection.h"
#include "foundation/FCtsLocker.h"
#include "foundation/FJobProgress.h"
#include "foundation/FListTemp.h"
#include "foundation/FLog.h"
#include "foundation/FString.h"

// What a job tells the user: its status line, set by the worker thread and
// read by the user-interface thread while the job runs (both under
// StatusLock), and the message lines it collects, read once the job has ended.
// Every job keeps one, and so does the install job's copier.
class FJobStatus {
public:
    void SetStatus(const char* text)
    {
        FCtsLocker hold(&StatusLock);
        StatusText.Assign(text);
        LogFormat(Log, "status: %s", text);
    }
    void GetStatus(FString& text)
    {
        FCtsLocker hold(&StatusLock);
        text.Assign(StatusText.Text());
    }
    // Each message line also goes to the run's log.
    void AddMessage(const char* text)
    {
        Messages.Add(new FString(text));
        LogFormat(Log, "message: %s", text);
    }

    // Grown in large steps: the copy sets a line of another length for each
    // file, which then fits the block the earlier lines used.
    FString StatusText{nullptr, 512};
    FCriticalSection StatusLock;
    FListTemp<FString> Messages;
    // The run's log (null without one): the job writes each decision to it.
    FLog* Log = nullptr;
};
