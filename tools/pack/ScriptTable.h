#pragma once

#include <string>

#include "installer/ScriptNames.h"

// Lookups in the installer's table of sections and keys.
namespace pack {

// Whether name is pattern, where a "%d" in pattern stands for a decimal number
// without leading zeros (stored in number, else -1). Letter case is ignored
// when asked (keys), never otherwise (sections).
bool MatchesName(const std::string& name, const char* pattern, bool ignoreCase, int& number);

// The section of the table that name is, or null.
const script::ScriptSection* FindSection(const std::string& name, int& number);
// The key of section that name is, or null.
const script::ScriptKey* FindKey(const script::ScriptSection& section, const std::string& name, int& number);

// The known name nearest to name (fewest edits, letter case ignored), with a
// "%d" filled with name's own digits (or 0); empty when nothing is near.
std::string NearestSection(const std::string& name);
std::string NearestKey(const script::ScriptSection& section, const std::string& name);

// A pattern with its "%d" replaced by number.
std::string Numbered(const char* pattern, int number);

}  // namespace pack
