#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FIniFile.h"

// The values of the Uninstall entry that deployment tools and the system's list
// of programs read, beside its DisplayName and UninstallString: version,
// publisher, place, size, date, icon and the command that removes the
// installation without a window. The install job writes them; the install
// plan shows them.
struct UninstallEntryValue {
    const char* name;
    std::string text;        // REG_SZ, unless isNumber
    bool isNumber = false;   // REG_DWORD
    std::uint32_t number = 0;
};

// The package's main program relative to the installation folder: the AUTORUN
// program, else the first Start-menu shortcut's target; empty when the script
// names neither.
std::string MainProgramName(FIniFile& script);

// The values for an installation into installDir whose copied files total
// copiedBytes. mainProgram is the main program's file, read for its version
// resource (the installed program, or for a plan the package's), empty when
// there is none; only then is there a DisplayIcon.
std::vector<UninstallEntryValue> UninstallEntryValues(FIniFile& script, const std::string& installDir,
                                                      const std::string& mainProgram,
                                                      unsigned long long copiedBytes, const std::string& uninstaller,
                                                      const std::string& recordPath);
