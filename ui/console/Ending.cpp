#include "ui/console/Ending.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/FThread.h"
#include "installer/Installer.h"
#include "ui/Main.h"
#include "ui/Status.h"
#include "ui/console/CloseRequests.h"
#include "ui/console/Console.h"
#include "ui/console/Texts.h"
#include "uninstaller/Uninstaler.h"

bool JobRuns()
{
    if (StatusForm == nullptr)
        return false;
    FThread* job = StatusForm->UninstallJob != nullptr ? static_cast<FThread*>(StatusForm->UninstallJob)
                                                        : StatusForm->InstallJob;
    return job != nullptr && job->IsRunning();
}

void EndBySignal(int signal)
{
    Console& console = TheConsole();
    console.Line(Said(Says::Terminating, {SignalName(signal)}));
    std::fflush(stdout);
    // Nothing runs that must finish; the windows' own clean-up is skipped.
    _exit(128 + signal);
}
