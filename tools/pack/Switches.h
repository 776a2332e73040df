#pragma once

#include <string>
#include <vector>

class CInstaller;

namespace pack {

// The setup switches that preset the dialog's choices (/folder=PATH,
// /group=NAME, /allusers, /currentuser, /startup=0|1, /desktop=0|1,
// /filetypes=0|1, /autorun=0|1), applied to job as the dialog would take them:
// a choice the script does not let the user change is refused unless it
// equals the script's own. False, with the reason, for a bad switch.
bool ApplySwitches(const std::vector<std::string>& switches, CInstaller& job, std::string& error);

}  // namespace pack
