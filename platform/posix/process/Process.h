#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/paths/HostPath.h"

// Programs on the stand-in machine. A program is a host executable (ELF, or a
// script starting with "#!") kept under a Windows name such as "tool.exe"; it is
// started from a Windows command line as CreateProcess starts a program: the
// program split off and looked up as Windows looks it up, the arguments after
// it split by the rules of Windows programs' startup code.
namespace platform::posix {

// Splits argument text (UTF-8) as Windows programs' startup code does:
// blanks and tabs separate arguments outside quotes; a quote toggles quoting and
// is dropped; inside quotes "" is one literal quote; 2n backslashes before a quote
// give n backslashes (the quote then toggles), 2n+1 give n backslashes and a
// literal quote; other backslashes are literal.
std::vector<std::string> ArgumentsSplit(const std::string& text);

// Looks up a program name as CreateProcess does: ".exe" added when the name has
// no extension; a name with a folder part is taken relative to the current
// folder only; a bare name is looked for in the running program's folder, the
// current folder, the system folder, the Windows folder, then each folder of the
// host's PATH. host is the file found.
bool ProgramFind(const std::string& name, std::string& host);

// A command line resolved to what the host runs.
struct ProgramLaunch {
    std::vector<std::string> argv;  // UTF-8, argv[0] the host file run
};

// Splits off the program from a CP932 command line and finds it. A quoted
// program ends at the next quote; an unquoted one is tried at each blank in
// turn, so "C:\Program Files\a b.exe x" finds "C:\Program Files\a b.exe". A
// script's "#!" line is honoured by running its interpreter; an ELF file
// without host execute permission is given it (Windows files have none). False
// when no file is found or the first found is nothing the host can run.
bool ProgramResolve(const char* commandLine, ProgramLaunch& launch);

// Starts a resolved program in the current folder, with the caller's
// environment and, when it waits for a program while this process holds the
// lock, the job-lock marker (platform/JobLock.h); with wait, waits for it to end and stores its exit code (128
// plus the signal for one killed by a signal). False when it could not start.
bool ProgramSpawn(ProgramLaunch& launch, const char* commandLine, bool wait, std::uint32_t& exitCode);

// For a front end on a terminal: programs started from now on get a process
// group of their own and no terminal input (standard input /dev/null), as
// the programs a windowed setup starts share neither its console nor its
// Ctrl+C. The terminal's Ctrl+C then reaches the front end alone.
void ProgramsApartFromTerminal();

}  // namespace platform::posix
