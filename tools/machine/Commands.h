#pragma once

#include <string>
#include <vector>

// The sub-commands of tavrin-machine. Each takes the arguments after its name
// and gives the process's exit code (see Terminal.h).
namespace machinetool {

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;    // the arguments, for --help
    const char* summary;  // one line, for --help
    bool needsMachine;    // false only for init, which makes one
    int (*run)(const Arguments& args);
};

int InitCommand(const Arguments& args);
int RestartCommand(const Arguments& args);
int RegeditCommand(const Arguments& args);
int HoldCommand(const Arguments& args);
int ReleaseCommand(const Arguments& args);
int AttribCommand(const Arguments& args);
int UninstallListCommand(const Arguments& args);
int UninstallRunCommand(const Arguments& args);
int SettingsCommand(const Arguments& args);
int ShortcutCommand(const Arguments& args);

// Every command, in the order --help lists them.
const std::vector<Command>& AllCommands();

}  // namespace machinetool
