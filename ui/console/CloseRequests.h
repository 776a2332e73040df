#pragma once

// The user's requests to close the program (Ctrl+C, SIGTERM, SIGHUP) are
// noted, not acted on, by the signal handler; the console's loops take them
// and hand them to the window on top.
void CloseRequestsCatch();
// True once for each request (requests that come together count once).
bool CloseRequestTake();
