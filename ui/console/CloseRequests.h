#pragma once

// The user's requests to close the program are noted, not acted on, by the
// signal handler; the console's loops take them. Ctrl+C (SIGINT) is a close
// request for the window on top, as its close box would be. SIGTERM and
// SIGHUP end the program: at once while no job runs, else as soon as the
// job has ended.
void CloseRequestsCatch();
// True once for each Ctrl+C (requests that come together count once).
bool CloseRequestTake();
// The signal that asked the program to end (SIGTERM, SIGHUP), or 0.
int EndRequest();
// "SIGTERM", "SIGHUP".
const char* SignalName(int signal);
