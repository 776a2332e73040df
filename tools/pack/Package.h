#pragma once

#include <memory>
#include <string>

#include "installer/Installer.h"

// A package folder as the install job reads it: the job made in that folder,
// which loads its script.
namespace pack {

struct Package {
    std::string host;         // as given
    std::string windows;      // its Windows path, ending in a backslash (CP932)
    std::string scriptLabel;  // the script as shown in findings: "DIR/setup.ini" or "DIR/FILES/setup.ini"
    bool hasScript = false;
    std::unique_ptr<CInstaller> job;
};

// False, with the reason, when the folder cannot be reached.
bool OpenPackage(const std::string& host, Package& package, std::string& error);

// The choices the dialog starts with: the default folder and group, and each
// option as the script presets it.
void TakeDefaultChoices(CInstaller& job);

}  // namespace pack
