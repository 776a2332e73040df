#pragma once

// How a run of the program ended, and the codes it exits with: the Windows
// Installer codes that deployment engines read (setup.exe, and the last line
// tavrin prints in an unattended run), and small POSIX codes for tavrin, whose
// caller (a shell) sees only 0..255.
enum class RunOutcome {
    Done,              // 0
    RestartPending,    // 3010: done; files are replaced at the next restart
    RestartStarted,    // 1641: done; the restart of Windows was started
    Cancelled,         // 1602
    Failed,            // 1603: the job ended with a failure
    RecordNotFound,    // 1605: uninstall: the record was not found
    MachineBusy,       // 1618: another job holds the machine's lock
    NoScript,          // 1620: no setup script, or one that cannot be read
    LogNotCreated,     // 1622
    BadCommandLine,    // 1639
};

struct ExitCode {
    RunOutcome outcome;
    int windows;
    int posix;
    const char* meaning;  // for the help text
};

// Every outcome once, in the order above.
extern const ExitCode kExitCodes[10];

const ExitCode& ExitCodeOf(RunOutcome outcome);
int WindowsExitCode(RunOutcome outcome);
int PosixExitCode(RunOutcome outcome);
// The POSIX code of a Windows code of the table; 1 (a failure) for any other.
int PosixExitCodeOf(int windowsCode);
