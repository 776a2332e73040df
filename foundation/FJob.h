#pragma once

#include "foundation/FJobStatus.h"
#include "foundation/FString.h"
#include "foundation/FThread.h"
#include "foundation/FUserInterface.h"

// What every job is to whoever runs it (the progress window, or a run with no
// window at all): a body on its worker thread (FThread), a status line and
// message lines (FJobStatus), how far its long part has got (FJobProgress),
// whether files wait for the next start of Windows, and the window that owns
// the boxes the job asks. Everything but the status line and the progress is
// read only once IsRunning() has turned false.
class FJob : public FThread, public FJobStatus {
public:
    // The status line as the user should see it now; a job whose part keeps
    // its own line (the install job's copier) gives that one. Always true.
    virtual bool GetStatus(FString& text);
    // True when the job ended (result 0) with items it could not do, each
    // named in a message line, that a later run must finish: a caller that
    // reports an outcome (an exit code) counts that as a failure.
    virtual bool LeftUnfinished() const { return false; }

    // The progress now, read by the user-interface thread beside the status
    // line (under the same lock).
    FJobProgress GetProgress();
    // The worker: the whole its counting pass found, before the first item is done.
    void CountProgress(unsigned long long files, unsigned long long bytes);
    // The worker: items of the whole are done.
    void AdvanceProgress(unsigned long long files, unsigned long long bytes);
    // The worker: counted items it leaves undone (a file the user keeps), so
    // that the done figures reach the totals at the end.
    void DropFromProgress(unsigned long long files, unsigned long long bytes);

    // Whether the job counts its whole before its long part, for a progress
    // shown beside its status line; a run that shows none spares the pass.
    bool CountsProgress = true;
    // The window owning the job's boxes; null when the run has no window.
    WindowHandle OwnerWindow = nullptr;
    // Non-zero when files are replaced or deleted at the next start of Windows.
    int RestartNeeded = 0;

private:
    FJobProgress progress;  // guarded by StatusLock
};
