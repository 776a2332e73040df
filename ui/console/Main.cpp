// tavrin: the program on the stand-in Windows machine, with its windows on the
// console. Started in a package folder without arguments it installs the
// package; started with the path of an uninstall record it removes that
// installation.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Module.h"
#include "platform/posix/process/Process.h"
#include "ui/ExitCodes.h"
#include "ui/Program.h"
#include "ui/WindowHost.h"
#include "ui/console/CloseRequests.h"
#include "ui/console/Console.h"
#include "ui/console/ConsoleBoxes.h"
#include "ui/console/ConsoleHost.h"
#include "ui/console/DefaultMachine.h"
#include "ui/console/Texts.h"

namespace {

// --help, -h and --version answer and change nothing; another argument
// starting with "--" is refused, since no record path does. A program the
// machine starts has its Windows command line instead, and no options.
bool AnswersOption(int argc, char** argv, int& code)
{
    if (argc < 2 || std::getenv("TAVRIN_COMMAND_LINE") != nullptr)
        return false;
    const std::string first = argv[1];
    Console& console = TheConsole();
    if (argc == 2 && (first == "--help" || first == "-h")) {
        console.Lines({Text(Says::Usage), "", Text(Says::ExitHead)});
        for (const ExitCode& exit : kExitCodes) {
            char codes[32];
            std::snprintf(codes, sizeof codes, "  %3d  (%4d)  ", exit.posix, exit.windows);
            console.Line(codes + OutcomeMeaning(exit.outcome));
        }
        console.Line("  128+N        " + Text(Says::ExitSignal));
        code = 0;
        return true;
    }
    if (argc == 2 && first == "--version") {
        console.Line(Text(Says::Version, {TAVRIN_VERSION}));
        code = 0;
        return true;
    }
    if (first.compare(0, 2, "--") == 0) {
        std::string shown;
        if (!FromUtf8(first, shown))
            shown = "?";
        std::fprintf(stderr, "%s\n", ToUtf8(Said(Says::UnknownOption, {shown})).c_str());
        code = 2;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    int code = 0;
    if (AnswersOption(argc, argv, code))
        return code;
    CloseRequestsCatch();
    // On a terminal, Ctrl+C is the window's close request, not the death of
    // the programs a job runs.
    if (isatty(STDIN_FILENO) == 1)
        platform::posix::ProgramsApartFromTerminal();
    std::string machine;
    if (!SelectMachine(machine)) {
        std::fprintf(stderr, "%s\n", machine.c_str());
        return 1;
    }
    Console& console = TheConsole();
    console.Utf8Line(machine);

    std::string line;
    if (!platform::ProcessCommandLineGet(line)) {
        std::fprintf(stderr, "%s\n", ToUtf8(Said(Says::CommandLineNoShiftJis)).c_str());
        return 1;
    }
    ConsoleBoxes boxes;
    ConsoleHost host(boxes);
    SetUserInterface(&boxes);
    SetWindowHost(&host);
    // A passive run shows its status lines only; /help prints to standard output.
    FrontEnd frontEnd;
    frontEnd.statusLine = [&](const char* status) { console.Status(status); };
    frontEnd.helpText = [&](const char* text) { console.Lines({text}); };
    const ProgramRun run = RunProgramWith(line.c_str(), frontEnd);
    SetWindowHost(nullptr);
    SetUserInterface(nullptr);
    // A shell sees only 0..255: every run exits with the small code of its
    // outcome, so a script can tell a cancel or a failure from success; the
    // Windows code is printed as the last line of unattended runs.
    console.EndStatus();
    if (run.switches && run.mode != RunMode::Interactive)
        console.Line(std::to_string(run.exitCode));
    return PosixExitCode(run.outcome);
}
