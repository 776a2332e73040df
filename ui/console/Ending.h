#pragma once

// True while the progress window's job runs on its worker thread.
bool JobRuns();
// Raises the running job's stop request, which the job takes where it can.
void JobStopRequest();
// Ends the program at once for a SIGTERM or SIGHUP that came while no job
// runs, with the shell's status for it (128 + the signal).
[[noreturn]] void EndBySignal(int signal);
