/*
 * Reaches the job through the global StatusForm, which may be null, and ends the process on a
 * signal.
 */
#include "ui/console/Ending.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/FJob.h"
#include "ui/ProgramWindows.h"
#include "ui/Status.h"
#include "ui/console/CloseRequests.h"
#include "ui/console/Console.h"
#include "ui/console/Texts.h"

bool JobRuns() { return StatusForm != nullptr && StatusForm->Work() == FormWork::Running; }

void JobStopRequest()
{
    if (StatusForm != nullptr && StatusForm->Job != nullptr)
        StatusForm->Job->RequestStop();
}

void EndBySignal(int signal)
{
    Console& console = TheConsole();
    console.Line(Said(Says::Terminating, {SignalName(signal)}));
    // _exit flushes no stdio buffers, so text still waiting in stdout would be lost.
    std::fflush(stdout);
    // Nothing runs that must finish; the windows' own clean-up is skipped.
    _exit(128 + signal);
}
