#pragma once

#include <string>
#include <vector>

#include "foundation/FIniFile.h"

// Reading the uninstall record's entry sections.

// The values of an entry section ("0", "1", ... below its COUNT), newest
// first, empty values skipped. Only keys that are present are visited, so a
// damaged COUNT costs nothing.
std::vector<std::string> EntriesNewestFirst(FIniFile& record, const char* section);

// A lookup list (SHARE, REG): the values of "0", "1", ... up to the first
// missing or empty one, in that order.
std::vector<std::string> LookupValues(FIniFile& record, const char* section);
