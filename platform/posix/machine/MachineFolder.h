#pragma once

#include <string>

// Which stand-in machine a program works on, and how one is made: the one
// place tavrin and tavrin-machine choose and make their machine, so both use
// the same one.
namespace platform::posix {

// Chooses the machine: the folder given (a command-line option), else
// TAVRIN_PREFIX, else the user's own machine (DefaultPrefixDir). A relative
// folder is taken from the current folder here, once. The absolute path
// (without symbolic links where it exists) is exported as TAVRIN_PREFIX, so
// every later call, the programs the machine starts and the uninstaller use
// the same machine whatever folder they are in. Gives that path.
std::string MachineSelect(const std::string& given = std::string());

// What the chosen folder holds.
enum class MachineFolderState {
    Machine,  // a machine (its drive_c folder)
    Empty,    // nothing yet: missing, or an empty folder
    Other,    // other files and no machine
};
MachineFolderState MachineFolderCheck();

// Makes every part of the chosen machine that is missing: the folder, the
// settings file, the standard folders and the registry. An existing machine
// is kept as it is; a folder holding other files is refused, so no machine is
// built beside a user's files. False, with the reason in `reason` (UTF-8,
// naming the folder), when no machine was made.
bool MachineMake(std::string& reason);

}  // namespace platform::posix
