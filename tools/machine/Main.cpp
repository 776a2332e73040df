// tavrin-machine [--prefix DIR] COMMAND [ARGUMENTS]: works on the stand-in
// Windows machine kept in a prefix folder.
#include <cstdio>
#include <string>

#include "tools/machine/Commands.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

using namespace machinetool;

namespace {

void PrintHelp()
{
    std::printf(
        "usage: tavrin-machine [--prefix DIR] COMMAND [ARGUMENTS]\n"
        "\n"
        "Works on the stand-in Windows machine in DIR, else in $TAVRIN_PREFIX, else in\n"
        "the user's own machine, the one tavrin uses: $XDG_DATA_HOME/tavrin/machine or\n"
        "~/.local/share/tavrin/machine. PATH is a Windows path (C:\\dir\\file; relative\n"
        "to the current folder) or, when it starts with '/', a host path. Texts are\n"
        "shown in UTF-8.\n"
        "\n"
        "commands:\n");
    for (const Command& command : AllCommands()) {
        // The space is added only when there are arguments: "init" stays bare, while hold becomes
        // "hold PATH". A head longer than 36 characters pushes its summary to the right.
        std::string head = std::string(command.name) + (*command.usage ? " " : "") + command.usage;
        std::printf("  %-36s %s\n", head.c_str(), command.summary);
    }
    std::printf(
        "\n"
        "attrib shows the columns DARHSU: folder, archive, read-only, hidden, system and\n"
        "held in use ('-' when not). settings keys: nt_family, version, build,\n"
        "service_pack, user, refuse_privilege, refuse_restart.\n");
}

// Names must match exactly, case included. The pointer leads into the static table, so the caller
// does not own it; null means no such command.
const Command* FindCommand(const std::string& name)
{
    for (const Command& command : AllCommands())
        if (name == command.name)
            return &command;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments args(argv + 1, argv + argc);
    std::string prefix;
    size_t at = 0;
    // Only options before the command name are taken here. The first argument without a leading
    // '-', or a lone "-", ends the loop, so the "--quiet" in "uninstall-run --quiet NAME" reaches
    // the command.
    while (at < args.size() && args[at].size() > 1 && args[at][0] == '-') {
        const std::string& option = args[at];
        if (option == "--help" || option == "-h") {
            PrintHelp();
            return 0;
        }
        if (option == "--prefix") {
            if (at + 1 >= args.size() || args[at + 1].empty())
                return UsageError("--prefix needs a folder");
            prefix = args[at + 1];
            at += 2;
        } else if (option.compare(0, 9, "--prefix=") == 0 && option.size() > 9) {
            // "--prefix=" is 9 characters long, so "--prefix=/tmp/m" gives "/tmp/m"; with nothing
            // after the '=' it is refused as unknown. If the option is repeated, the last one
            // counts.
            prefix = option.substr(9);
            ++at;
        } else {
            return UsageError("unknown option " + option);
        }
    }
    if (at >= args.size())
        return UsageError("no command given");
    const Command* command = FindCommand(args[at]);
    if (command == nullptr)
        return UsageError("unknown command " + args[at]);
    Arguments rest(args.begin() + static_cast<long>(at) + 1, args.end());
    // Help is recognised only as the sole argument, since "-h" is also a flag of attrib: "attrib
    // -h" prints the usage, "attrib -h a.txt" clears the hidden attribute.
    if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
        std::printf("usage: tavrin-machine %s %s\n  %s\n", command->name, command->usage, command->summary);
        return 0;
    }

    // Before any machine call: the machine makes a missing prefix on first use.
    const std::string machine = platform::posix::MachineSelect(prefix);
    // A command that needs no machine skips the folder check, which is what lets init run where
    // there is none yet.
    if (command->needsMachine && platform::posix::MachineFolderCheck() != platform::posix::MachineFolderState::Machine)
        return Fail("no machine in " + machine + " (make one with: tavrin-machine init)");
    int code = command->run(rest);
    std::fflush(stdout);
    return code;
}
