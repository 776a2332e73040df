#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/machine/Commands.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {
namespace {

using platform::posix::MachineSettings;

using platform::posix::SettingsFlagParse;
using platform::posix::SettingsNumberParse;
using platform::posix::SettingsVersionParse;

// A setting the command line may change: its name in the settings file, what
// its value looks like, and how it is stored.
struct Setting {
    const char* name;
    const char* expected;
    bool (*apply)(MachineSettings& settings, const std::string& value);
};

bool SetNtFamily(MachineSettings& s, const std::string& v) { return SettingsFlagParse(v, s.ntFamily); }
bool SetVersion(MachineSettings& s, const std::string& v) { return SettingsVersionParse(v, s.major, s.minor); }
bool SetBuild(MachineSettings& s, const std::string& v) { return SettingsNumberParse(v, s.build); }
bool SetServicePack(MachineSettings& s, const std::string& v) { s.servicePack = v; return true; }
bool SetUser(MachineSettings& s, const std::string& v) { s.user = v; return true; }
bool SetRefusePrivilege(MachineSettings& s, const std::string& v) { return SettingsFlagParse(v, s.refusePrivilege); }
bool SetRefuseRestart(MachineSettings& s, const std::string& v) { return SettingsFlagParse(v, s.refuseRestart); }

const Setting Settings[] = {
    {"nt_family", "yes or no", SetNtFamily},
    {"version", "MAJOR.MINOR", SetVersion},
    {"build", "a number", SetBuild},
    {"service_pack", "a text", SetServicePack},
    {"user", "a user name", SetUser},
    {"refuse_privilege", "yes or no", SetRefusePrivilege},
    {"refuse_restart", "yes or no", SetRefuseRestart},
};

const Setting* FindSetting(const std::string& name)
{
    for (const Setting& setting : Settings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

std::string SettingNames()
{
    std::string names;
    for (const Setting& setting : Settings)
        names += (names.empty() ? "" : ", ") + std::string(setting.name);
    return names;
}

// The value of one key in the settings file's text ("key = value" lines).
std::string FormattedValue(const MachineSettings& settings, const std::string& name)
{
    std::string text = "\n" + platform::posix::SettingsFormat(settings);
    std::string head = "\n" + name + " = ";
    size_t at = text.find(head);
    if (at == std::string::npos)
        return "";
    at += head.size();
    return text.substr(at, text.find('\n', at) - at);
}

void Show(const MachineSettings& settings)
{
    std::string text = platform::posix::SettingsFormat(settings);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

// Shows the settings; with KEY=VALUE pairs, changes them first. A change of
// the family takes that family's version unless the version is given too.
int SettingsCommand(const Arguments& args)
{
    using namespace platform::posix;
    MachineSettings current = SettingsRead();
    if (args.empty()) {
        Show(current);
        return 0;
    }

    std::vector<std::pair<const Setting*, std::string>> changes;
    for (const std::string& arg : args) {
        size_t equals = arg.find('=');
        if (equals == std::string::npos)
            return UsageError("settings are changed as KEY=VALUE: " + arg);
        const Setting* setting = FindSetting(arg.substr(0, equals));
        if (setting == nullptr)
            return UsageError("unknown setting " + arg.substr(0, equals) + " (known: " + SettingNames() +
                              ")");
        changes.emplace_back(setting, arg.substr(equals + 1));
    }

    MachineSettings wanted = current;
    for (const auto& [setting, value] : changes) {
        bool ntFamily = current.ntFamily;
        if (std::string(setting->name) == "nt_family" && SettingsFlagParse(value, ntFamily) &&
            ntFamily != current.ntFamily) {
            MachineSettings family = SettingsParse(std::string("nt_family = ") + (ntFamily ? "yes" : "no"));
            wanted.major = family.major;
            wanted.minor = family.minor;
            wanted.build = family.build;
            wanted.servicePack = family.servicePack;
        }
    }
    for (const auto& [setting, value] : changes)
        if (!setting->apply(wanted, value))
            return UsageError("bad value for " + std::string(setting->name) + ": " + value + " (expected " +
                              setting->expected + ")");

    // The machine reads the file back with its own rules (what a user name may
    // be, how long a text): a value it would drop is refused here.
    MachineSettings reread = SettingsParse(SettingsFormat(wanted));
    for (const auto& [setting, value] : changes)
        if (FormattedValue(reread, setting->name) != FormattedValue(wanted, setting->name))
            return Fail("the machine cannot use " + std::string(setting->name) + " = " + value);
    if (!SettingsWrite(wanted))
        return Fail("cannot write " + SettingsPath());
    Show(SettingsRead());
    return 0;
}

}  // namespace machinetool
