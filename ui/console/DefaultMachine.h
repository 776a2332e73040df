#pragma once

#include <string>

// The stand-in machine the program works on: TAVRIN_PREFIX when set, else a
// machine of the user's own in the data folder ($XDG_DATA_HOME/tavrin/machine,
// or ~/.local/share/tavrin/machine), made on first use. Exports TAVRIN_PREFIX,
// so the programs the machine starts (and the uninstaller) use the same one.
// Gives a line naming the machine (UTF-8); false, with the reason in line,
// when the machine cannot be made.
bool SelectMachine(std::string& line);
