#include "tools/pack/Switches.h"

#include "foundation/CaseFold.h"
#include "installer/Installer.h"
#include "tools/pack/Machine.h"

namespace pack {
namespace {

bool Flag(const std::string& value, int& flag)
{
    if (value != "0" && value != "1")
        return false;
    flag = value == "1" ? 1 : 0;
    return true;
}

}  // namespace

bool ApplySwitches(const std::vector<std::string>& switches, CInstaller& job, std::string& error)
{
    for (const std::string& given : switches) {
        const std::size_t equals = given.find('=');
        const std::string name = FoldedText(given.substr(0, equals).c_str());
        std::string value = equals == std::string::npos ? std::string() : given.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string cp932;
        if (!Cp932(value, cp932)) {
            error = "the value of " + given + " has no Shift-JIS form";
            return false;
        }
        int flag = 0;
        bool selectable = true, preset = false;
        if (name == "/FOLDER" && !cp932.empty()) {
            job.InstallDir.Assign(cp932.c_str());
            continue;
        } else if (name == "/GROUP" && equals != std::string::npos) {
            job.GroupName.Assign(cp932.c_str());
            continue;
        } else if ((name == "/ALLUSERS" || name == "/CURRENTUSER") && equals == std::string::npos) {
            flag = name == "/ALLUSERS" ? 1 : 0;
            selectable = job.IsAllUsersSelectable();
            preset = job.IsAllUsersDefault();
            job.SetAllUsers(flag);
        } else if (name == "/STARTUP" && Flag(value, flag)) {
            selectable = job.IsStartupSelectable();
            preset = job.IsStartupDefault();
            job.SetUseStartup(flag);
        } else if (name == "/DESKTOP" && Flag(value, flag)) {
            selectable = job.IsDesktopSelectable();
            preset = job.IsDesktopDefault();
            job.SetUseDesktop(flag);
        } else if (name == "/FILETYPES" && Flag(value, flag)) {
            selectable = job.IsFileTypeSelectable();
            preset = job.IsFileTypeDefault();
            job.SetUseFileTypes(flag);
        } else if (name == "/AUTORUN" && Flag(value, flag)) {
            selectable = job.IsAutoRunSelectable();
            preset = job.IsAutoRunDefault();
            job.SetUseAutoRun(flag);
        } else {
            error = "unknown switch or bad value: " + given;
            return false;
        }
        if (!selectable && (flag != 0) != preset) {
            error = given + ": the script does not let this choice be changed";
            return false;
        }
    }
    return true;
}

}  // namespace pack
