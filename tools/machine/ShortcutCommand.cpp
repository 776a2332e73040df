/*
 * Converts each argument to a machine path, reads the shortcut there and prints its fields in
 * UTF-8. Every argument is tried, even after one has failed.
 */
#include "platform/Shortcut.h"
#include "tools/machine/Commands.h"
#include "tools/machine/PathArgument.h"
#include "tools/machine/Terminal.h"

namespace machinetool {

// Reads shortcut files back: one line per file, "PATH -> TARGET", then the
// working folder, arguments and description where set.
int ShortcutCommand(const Arguments& args)
{
    if (args.empty())
        return UsageError("shortcut takes one or more PATHs of .LNK files");
    // Set by a failure and not reset by a later success: with one bad file among three, the other
    // two are still printed and the command ends with ExitFailed.
    int code = 0;
    for (const std::string& argument : args) {
        MachinePath path;
        std::string error;
        if (!PathArgument(argument, path, error)) {
            code = Fail(error);
            continue;
        }
        platform::ShortcutInfo info;
        if (!platform::ShortcutRead(path.windows.c_str(), info)) {
            code = Fail("not a shortcut file the machine can read: " + ForTerminal(path.windows));
            continue;
        }
        PrintLine(ForTerminal(path.windows) + " -> " + ForTerminal(info.target));
        if (!info.workingDir.empty())
            PrintLine("    in " + ForTerminal(info.workingDir));
        // Optional fields get an indented line only when they hold text.
        if (!info.arguments.empty())
            PrintLine("    arguments " + ForTerminal(info.arguments));
        if (!info.description.empty())
            PrintLine("    description " + ForTerminal(info.description));
    }
    return code;
}

}  // namespace machinetool
