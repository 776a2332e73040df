/*
 * Turns the prefix's machine.conf into a MachineSettings and back. SettingsRead compares a fresh
 * stat of the file with the one kept from the last parse and goes through SettingsParse only when
 * they differ. Parsing starts from the defaults and lets acceptable values replace them, so a bad
 * value costs only its own key. SettingsWrite puts the text of SettingsFormat in place by a
 * rename. The kept parse is shared between threads and guarded by a mutex inside SettingsRead.
 */
#include "platform/posix/machine/Settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/posix/base/Encoding.h"
#include "platform/posix/base/Prefix.h"

namespace platform::posix {
namespace {

std::string Trim(const std::string& text)
{
    // A carriage return counts as blank, so a file with CRLF line ends parses the same.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

bool SettingsFlagParse(const std::string& value, bool& flag)
{
    if (value == "yes" || value == "true" || value == "1") {
        flag = true;
        return true;
    }
    if (value == "no" || value == "false" || value == "0") {
        flag = false;
        return true;
    }
    return false;
}

bool SettingsNumberParse(const std::string& value, unsigned& number)
{
    // Nine digits at most keep the value within 999999999, which a 32-bit unsigned holds. The
    // digit test also turns away the signs and leading spaces strtoul would accept.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    return true;
}

// "6.1" into major and minor.
bool SettingsVersionParse(const std::string& value, unsigned& major, unsigned& minor)
{
    size_t dot = value.find('.');
    unsigned a, b;
    // Both halves go to locals first, so a good major with a bad minor changes neither output.
    // "4.10" gives 4 and 10, while "6.1.2" fails because its second half "1.2" holds a dot.
    if (dot == std::string::npos || !SettingsNumberParse(value.substr(0, dot), a) ||
        !SettingsNumberParse(value.substr(dot + 1), b))
        return false;
    major = a;
    minor = b;
    return true;
}

namespace {

// A user name is a folder name of the profile: it must be a Windows name with a CP932 form.
bool UsableUserName(const std::string& name)
{
    std::string cp932;
    if (name.empty() || name.size() > 64 || !Utf8ToCp932(name, cp932))
        return false;
    if (name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || std::string("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string::npos)
            return false;
    return true;
}

// The account database is asked first, then USER; a name that UsableUserName turns down falls
// through to the next source, and the fixed "user" ends the chain.
std::string LookUpHostUserName()
{
    if (struct passwd* entry = getpwuid(getuid()))
        if (entry->pw_name != nullptr && UsableUserName(entry->pw_name))
            return entry->pw_name;
    if (const char* name = std::getenv("USER"))
        if (UsableUserName(name))
            return name;
    return "user";
}

// The host's user stays the same while the process runs: looked up once.
const std::string& HostUserName()
{
    static const std::string name = LookUpHostUserName();
    return name;
}

// The settings last parsed, with the file they came from as stat saw it, so
// an unchanged file is not read and parsed again on every use.
struct ParsedFile {
    std::string path;
    struct stat st {};
    MachineSettings settings;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    // The inode tells a file put in place by a rename, and the change time tells a rewrite that
    // kept size and modification time.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// ntFamily must be settled before this runs. The NT defaults already stand in the struct's
// initialisers, so just the 9x values are set here.
void ApplyFamilyDefaults(MachineSettings& settings)
{
    if (settings.ntFamily)
        return;
    // Windows 98 Second Edition.
    settings.major = 4;
    settings.minor = 10;
    settings.build = 2222;
    settings.servicePack = "A";
}

}  // namespace

MachineSettings DefaultSettings()
{
    MachineSettings settings;
    settings.user = HostUserName();
    return settings;
}

std::string SettingsPath()
{
    return PrefixDir() + "/machine.conf";
}

MachineSettings SettingsParse(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // Cut at the first equals sign, so later ones belong to the value: "user = a=b" gives
        // "user" and "a=b".
        entries.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }

    MachineSettings settings = DefaultSettings();
    // The family first: it chooses the version defaults the other keys override.
    for (const auto& [key, value] : entries)
        if (key == "nt_family")
            SettingsFlagParse(value, settings.ntFamily);
    ApplyFamilyDefaults(settings);
    // Among duplicates the last acceptable value stands. With "nt_family = no" and "build = 1998"
    // in either order, the result is version 4.10, build 1998, service pack "A".
    for (const auto& [key, value] : entries) {
        std::string cp932;
        if (key == "version")
            SettingsVersionParse(value, settings.major, settings.minor);
        else if (key == "build")
            SettingsNumberParse(value, settings.build);
        else if (key == "service_pack" && value.size() <= 127 && Utf8ToCp932(value, cp932))
            settings.servicePack = value;
        else if (key == "user" && UsableUserName(value))
            settings.user = value;
        else if (key == "refuse_privilege")
            SettingsFlagParse(value, settings.refusePrivilege);
        else if (key == "refuse_restart")
            SettingsFlagParse(value, settings.refuseRestart);
    }
    return settings;
}

std::string SettingsFormat(const MachineSettings& settings)
{
    std::ostringstream text;
    text << "# The stand-in Windows machine's settings.\n"
         << "# nt_family: yes (Windows NT: PendingFileRenameOperations, privileges)\n"
         << "#            or no (Windows 9x: WININIT.INI)\n"
         << "nt_family = " << (settings.ntFamily ? "yes" : "no") << "\n"
         << "version = " << settings.major << "." << settings.minor << "\n"
         << "build = " << settings.build << "\n"
         << "service_pack = " << settings.servicePack << "\n"
         << "# The profile folder is C:\\users\\<user>.\n"
         << "user = " << settings.user << "\n"
         << "# Failures to simulate.\n"
         << "refuse_privilege = " << (settings.refusePrivilege ? "yes" : "no") << "\n"
         << "refuse_restart = " << (settings.refuseRestart ? "yes" : "no") << "\n";
    return text.str();
}

MachineSettings SettingsRead()
{
    static std::mutex lock;
    static ParsedFile last;
    const std::string path = SettingsPath();
    // Taken before the read: a change while reading differs from it next time.
    struct stat st;
    const bool present = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (present) {
        std::lock_guard<std::mutex> hold(lock);
        if (last.path == path && SameFile(last.st, st))
            return last.settings;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        MachineSettings settings = DefaultSettings();
        // A file that exists but cannot be opened is left as it is; the defaults are written only
        // when stat finds nothing there. They are returned whether or not the write succeeds.
        if (stat(path.c_str(), &st) != 0)
            SettingsWrite(settings);
        return settings;
    }
    std::ostringstream text;
    text << file.rdbuf();
    MachineSettings settings = SettingsParse(text.str());
    // Without a stat of a regular file from before the read there is no stamp to compare later, so
    // the parse is not kept.
    if (present) {
        std::lock_guard<std::mutex> hold(lock);
        last = ParsedFile{path, st, settings};
    }
    return settings;
}

bool SettingsWrite(const MachineSettings& settings)
{
    std::string path = SettingsPath();
    DriveCDir();  // makes the prefix when it is new
    // The text goes to a file beside the target and the rename swaps it in whole, so a reader of
    // machine.conf does not meet half-written text.
    std::string temp = path + ".~tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file << SettingsFormat(settings);
        // Flushing brings write errors such as a full disk into the stream's state before it is
        // tested, while the old settings are still in place.
        file.flush();
        if (!file) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform::posix
