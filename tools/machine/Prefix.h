#pragma once

#include <string>

// The prefix the command works on: --prefix DIR, else where the machine looks
// (TAVRIN_PREFIX, else ~/.tavrin). It is exported as TAVRIN_PREFIX, absolute and
// without symbolic links, so every machine call and every program the command
// starts uses the same machine, and host paths compare with its drive_c.
namespace machinetool {

// Selects the prefix; option empty keeps the machine's own choice.
void PrefixSelect(const std::string& option);
// The selected prefix (absolute).
std::string PrefixPath();
// True when the prefix holds a machine (its drive_c folder exists).
bool PrefixHoldsMachine();
// True when the prefix is missing or an empty folder.
bool PrefixIsEmpty();
// Makes the prefix folder and its parents; false when that fails.
bool PrefixMake();

}  // namespace machinetool
