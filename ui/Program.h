#pragma once

#include <functional>

#include "ui/CommandLine.h"
#include "ui/ExitCodes.h"

// What a front end does itself in the runs that show no window of their own.
struct FrontEnd {
    // Set: a passive run shows no window and hands each new status line here
    // (the console); unset: it shows the progress window (setup.exe).
    std::function<void(const char*)> statusLine;
    // Set: the text of /help goes here (standard output); unset: a message box.
    std::function<void(const char*)> helpText;
};

// How a run went: its mode, whether switches were given, its outcome and the
// code the program returns (0 without switches, else the Windows code).
struct ProgramRun {
    RunMode mode = RunMode::Interactive;
    bool switches = false;
    RunOutcome outcome = RunOutcome::Done;
    int exitCode = 0;
};

// The program, given the whole process command line (CP932). Without
// switches: the mode chosen by the tail, the windows of that mode made in
// their order and run through the installed window host until the main window
// closes. With switches: the same jobs run interactively with the dialog preset,
// passively (the progress window alone) or silently (no window), with a log
// when /log asks for one.
ProgramRun RunProgramWith(const char* commandLine, const FrontEnd& frontEnd);
// The same with the front end's own windows for everything; returns the exit code.
int RunProgram(const char* commandLine);
