#pragma once

#include <functional>

class FJob;

// Runs a job with no window: starts it on its worker thread and waits for its
// end. statusLine, when set, gets the status line each time it has changed
// (looked at every 100 ms, and once more at the end). Whatever the job asks
// goes to the installed user interface, which must answer without a person.
// False when the job could not be started; its result is the job's GetResult.
bool RunJobWithoutWindow(FJob& job, const std::function<void(const char*)>& statusLine);

// True when no other install or uninstall job holds the machine's lock now.
bool MachineIsFree();
