/*
 * Holds the one table that ties each command name to its help texts and its handler, used both to
 * print the help and to find the command to run.
 */
#include "tools/machine/Commands.h"

namespace machinetool {

const std::vector<Command>& AllCommands()
{
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. Values follow the field order of Command. A command without arguments has "" as its
    // usage, never null, because the help reads its first character.
    static const std::vector<Command> commands = {
        {"init", "", "make the machine (folders, registry, settings) and print its prefix", false,
         InitCommand},
        {"restart", "", "restart: carry out restart-time moves, release held files", true,
         RestartCommand},
        {"regedit", "[KEY]", "show the registry, or KEY and its sub-keys, as REGEDIT4", true,
         RegeditCommand},
        {"hold", "PATH", "hold a file in use (it cannot be written, replaced or deleted)", true,
         HoldCommand},
        {"release", "PATH", "release a file held in use", true, ReleaseCommand},
        {"attrib", "[+r|-r|+h|-h|+s|-s ...] PATH", "show or set attributes", true, AttribCommand},
        {"uninstall-list", "", "list the Uninstall entries of HKLM and HKCU", true,
         UninstallListCommand},
        {"uninstall-run", "[--quiet] [HKLM\\|HKCU\\]NAME",
         "run an entry's UninstallString (--quiet: its QuietUninstallString) and wait for it",
         true, UninstallRunCommand},
        {"settings", "[KEY=VALUE ...]", "show or change the machine's settings", true,
         SettingsCommand},
        {"shortcut", "PATH ...", "read shortcut files back: target, working folder, arguments",
         true, ShortcutCommand},
    };
    return commands;
}

}  // namespace machinetool
