#pragma once

#include <string>

// The stand-in machine the program works on: TAVRIN_PREFIX when set, else the
// user's own machine, the one tavrin-machine uses too; made on first use
// unless the folder holds other files. Exports TAVRIN_PREFIX as an absolute
// path, so the programs the machine starts (and the uninstaller) use the same
// one. Gives a line naming the machine (UTF-8); false, with the reason in
// line, when there is no machine to work on.
bool SelectMachine(std::string& line);
