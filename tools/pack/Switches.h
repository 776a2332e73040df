#pragma once

#include <string>
#include <vector>

class CInstaller;

namespace pack {

// The setup switches that preset the dialog's choices (/folder=PATH,
// /group=NAME, /allusers, /currentuser, /startup=0|1, /desktop=0|1,
// /filetypes=0|1, /autorun=0|1), read by setup's own parser and put over the
// script's choices with its checks; the result handed to job as "実行する"
// does. False, with the reason, for a bad or refused switch.
bool ApplySwitches(const std::vector<std::string>& switches, CInstaller& job, std::string& error);

}  // namespace pack
