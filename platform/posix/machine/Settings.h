#pragma once

#include <string>

// The stand-in machine's own settings, kept in one small text file in the
// prefix (machine.conf: "key = value" lines, '#' starts a comment). They are
// read on every use, so a test or the companion command may change them
// between calls; the program itself never writes them.
namespace platform::posix {

struct MachineSettings {
    bool ntFamily = true;  // false: a Windows 9x machine (WININIT.INI, no privileges)
    unsigned major = 6;
    unsigned minor = 1;
    unsigned build = 7601;
    std::string servicePack = "Service Pack 1";  // UTF-8
    std::string user;                            // UTF-8; profile folder C:\users\<user>
    bool refusePrivilege = false;  // privilege changes fail
    bool refuseRestart = false;    // restart requests fail
};

// The defaults: an NT machine 6.1 build 7601 "Service Pack 1" (as Wine reports
// itself) whose user is the host's user.
MachineSettings DefaultSettings();

// The settings file of the current prefix.
std::string SettingsPath();

// The prefix's settings: the defaults for a missing file, key or unreadable
// value. A prefix without the file gets one written with the defaults, so its
// user name stays fixed and the file shows what can be set.
MachineSettings SettingsRead();

// Writes every setting. False when the file cannot be written.
bool SettingsWrite(const MachineSettings& settings);

// Parses and formats the file's text (for the file functions and tests).
MachineSettings SettingsParse(const std::string& text);
std::string SettingsFormat(const MachineSettings& settings);

// The values the file holds, as the machine reads them (for the companion
// command, which takes the same values): a flag "yes"/"true"/"1" or
// "no"/"false"/"0", a number of at most nine digits, a version "MAJOR.MINOR".
// False, with the outputs unchanged, for anything else.
bool SettingsFlagParse(const std::string& value, bool& flag);
bool SettingsNumberParse(const std::string& value, unsigned& number);
bool SettingsVersionParse(const std::string& value, unsigned& major, unsigned& minor);

}  // namespace platform::posix
