#pragma once

#include "foundation/FLog.h"

// The first and last lines of a run's log. The head says what ran where: Tavrin's
// version, the command line, the Windows version, the user, whether the process
// has an administrator's rights, the scope (all users or the current user) and
// the package folder (for an uninstall, the record). The end line gives the
// job's result, the exit code the program returns and whether a restart is needed.
void WriteLogHead(FLog& log, const char* commandLine, bool allUsers, const char* packageFolder);
void WriteLogEnd(FLog& log, const char* result, int exitCode, bool restartNeeded);
