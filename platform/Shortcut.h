#pragma once

#include <string>

namespace platform {

// Saves a shortcut file (.LNK) at linkPath pointing at target, made a full path
// as the shell does. The target is not looked for. True when the file was saved.
bool ShortcutCreate(const char* linkPath, const char* target, const char* workingDir,
                    const char* arguments, const char* description, int showCommand);

// What a shortcut file holds, as CP932 texts.
struct ShortcutInfo {
    std::string target;
    std::string workingDir;
    std::string arguments;
    std::string description;
    int showCommand = 0;  // as saved in the file
};

// Reads a shortcut file. False when it cannot be read or is not a shortcut, or
// when a text has no CP932 form; out is then unspecified.
bool ShortcutRead(const char* linkPath, ShortcutInfo& out);

}  // namespace platform
