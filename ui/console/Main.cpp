// tavrin: the program on the stand-in Windows machine, with its windows on the
// console. Started in a package folder without arguments it installs the
// package; started with the path of an uninstall record it removes that
// installation.
#include <cstdio>
#include <string>

#include "platform/Module.h"
#include "ui/Program.h"
#include "ui/WindowHost.h"
#include "ui/console/CloseRequests.h"
#include "ui/console/Console.h"
#include "ui/console/ConsoleBoxes.h"
#include "ui/console/ConsoleHost.h"
#include "ui/console/DefaultMachine.h"

int main()
{
    CloseRequestsCatch();
    std::string machine;
    if (!SelectMachine(machine)) {
        std::fprintf(stderr, "%s\n", machine.c_str());
        return 1;
    }
    Console& console = TheConsole();
    console.Utf8Line(machine);

    std::string line;
    if (!platform::ProcessCommandLineGet(line)) {
        std::fprintf(stderr, "tavrin: the command line has no Shift-JIS (CP932) form\n");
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
    if (!run.switches)
        return run.exitCode;
    // Runs with switches: a shell sees only 0..255, so the Windows code is
    // printed as the last line of unattended runs and the exit status is its small twin.
    console.EndStatus();
    if (run.mode != RunMode::Interactive)
        console.Line(std::to_string(run.exitCode));
    return PosixExitCode(run.outcome);
}
