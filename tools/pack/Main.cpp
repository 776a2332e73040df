// tavrin-pack: for package authors. Checks a package as the installer reads
// it, prints its installation plan, makes a reproducible zip of it with its
// winget manifests, and converts a UTF-8 draft of setup.ini to Shift-JIS.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/pack/Commands.h"
#include "tools/pack/Machine.h"

namespace {

// The options are parsed by the commands and not from this text, so a changed option has to be
// changed here by hand. The same holds for the exit codes, which repeat the constants in
// Commands.h as plain digits.
const char kUsage[] =
    "usage: tavrin-pack COMMAND [PACKAGE] [OPTIONS]\n"
    "  check [PACKAGE] [--json] [--strict]   the package's problems as SCRIPT:LINE: error|warning: TEXT [CODE];\n"
    "                                        exit 0 clean, 1 errors, 2 warnings only (with --strict)\n"
    "  plan [PACKAGE] [--json] [SWITCHES]    what an installation does, in order, without doing it;\n"
    "                                        SWITCHES as setup takes them: /folder=PATH /group=NAME /allusers\n"
    "                                        /currentuser /startup=0|1 /desktop=0|1 /filetypes=0|1 /autorun=0|1\n"
    "  zip [PACKAGE] -o FILE.zip [--winget DIR --id PUBLISHER.NAME --url URL [--version V] [--publisher P]\n"
    "      [--license L]]                    a reproducible zip of the package (checked first; links refused),\n"
    "                                        and its winget manifests in DIR\n"
    "  --to-sjis IN [OUT]                    a UTF-8 setup.ini draft as Shift-JIS with CR LF (OUT: IN itself)\n"
    "PACKAGE is the package folder (default: the current folder). Exit 3: a bad command line.\n";

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Help that was asked for is normal output with exit code 0; a call without arguments is a
        // bad command line, so the same text goes to standard error with 3.
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? pack::ExitUsage : pack::ExitClean;
    }
    const std::string command = args[0];
    // The commands expect just the arguments after their name.
    args.erase(args.begin());
    int code;
    if (command == "check")
        code = pack::CheckCommand(args);
    else if (command == "plan")
        code = pack::PlanCommand(args);
    else if (command == "zip")
        code = pack::ZipCommand(args);
    else if (command == "--to-sjis")
        code = pack::ToShiftJisCommand(args);
    else
        code = pack::Fail("unknown command " + command + " (see tavrin-pack --help)");
    // Runs whatever code the command gave, and does nothing when no temporary machine was made.
    // Commands therefore have to return their code: one that ended the process itself would leave
    // the folder in /tmp.
    pack::ReleaseMachine();
    return code;
}
