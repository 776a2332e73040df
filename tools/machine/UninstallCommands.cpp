/*
 * Lists the Uninstall entries of the registry and runs the uninstall command of one of them. Both
 * commands read entries through ReadEntry, which takes one scope and one name and copies the texts
 * out before it closes the key. The list enumerates the names of each scope first, while the run
 * looks its name up directly in the scopes that are allowed. Registry texts stay in CP932 inside
 * an Entry and are converted only for printing.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Shell.h"
#include "tools/machine/Commands.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {
namespace {

constexpr const char* UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Pairs the scope name that is typed and printed with the registry root it stands for.
struct Scope {
    const char* name;
    platform::RegistryKey root;
};
// The order of this table is the order in which entries are listed and looked up.
const Scope Scopes[] = {{"HKLM", platform::RegistryLocalMachine},
                        {"HKCU", platform::RegistryCurrentUser}};

// One Uninstall entry; texts are CP932.
struct Entry {
    // Points into the static Scopes table, so it stays valid when the entry is moved or copied.
    const Scope* scope = nullptr;
    std::string name;
    std::string displayName;
    std::string uninstallString;
    std::string quietUninstallString;
};

// A string value's text, without its terminator; empty when missing.
std::string StringValue(platform::RegistryKey key, const char* name)
{
    // Asks for type and size first, without a buffer; a value that is not a string is treated like
    // a missing one.
    std::uint32_t type = 0, size = 0;
    if (platform::RegistryValueQuery(key, name, &type, nullptr, &size) !=
            platform::RegistryError::Success ||
        (type != platform::RegistryType::String && type != platform::RegistryType::ExpandString))
        return "";
    std::string data(size, '\0');
    if (platform::RegistryValueQuery(key, name, nullptr, data.data(), &size) !=
        platform::RegistryError::Success)
        return "";
    // The second query sets size again, so the buffer is cut to what was really read. The text
    // then ends at the first zero byte, if there is one: "abc" stored in 4 bytes gives 3
    // characters, and so does "abc" stored in 3.
    data.resize(size);
    size_t end = data.find('\0');
    return end == std::string::npos ? data : data.substr(0, end);
}

// Reads scope's entry name; false when it is missing.
bool ReadEntry(const Scope& scope, const std::string& name, Entry& entry)
{
    platform::RegistryKey key{};
    std::string path = std::string(UninstallKey) + "\\" + name;
    // Any failure to open the key counts as missing here, not only an absent key.
    if (platform::RegistryKeyOpen(scope.root, path.c_str(), &key) != platform::RegistryError::Success)
        return false;
    entry.scope = &scope;
    entry.name = name;
    entry.displayName = StringValue(key, "DisplayName");
    entry.uninstallString = StringValue(key, "UninstallString");
    entry.quietUninstallString = StringValue(key, "QuietUninstallString");
    platform::RegistryKeyClose(key);
    return true;
}

// The entries of both scopes, HKLM first, each in the registry's order.
bool ReadEntries(std::vector<Entry>& entries)
{
    for (const Scope& scope : Scopes) {
        platform::RegistryKey key{};
        long error = platform::RegistryKeyOpen(scope.root, UninstallKey, &key);
        // A scope without an Uninstall key simply has no entries; other errors make the whole read
        // fail.
        if (error == platform::RegistryError::FileNotFound)
            continue;
        if (error != platform::RegistryError::Success)
            return false;
        // The names are collected and the key is closed before the entries themselves are opened.
        std::vector<std::string> names;
        for (std::uint32_t index = 0;; ++index) {
            char name[1024];
            // Set anew in each pass, because the call replaces the buffer's capacity with the
            // length of the name.
            std::uint32_t size = sizeof name;
            error = platform::RegistryKeyEnum(key, index, name, &size);
            if (error != platform::RegistryError::Success)
                break;
            names.emplace_back(name, size);
        }
        platform::RegistryKeyClose(key);
        // The loop ends on every kind of error, but only NoMoreItems means that the list is
        // complete.
        if (error != platform::RegistryError::NoMoreItems)
            return false;
        for (const std::string& name : names) {
            Entry entry;
            // An entry that can no longer be opened is left out and does not fail the list.
            if (ReadEntry(scope, name, entry))
                entries.push_back(std::move(entry));
        }
    }
    return true;
}

}  // namespace

// One line per entry: scope, name, DisplayName and UninstallString, separated
// by tabs.
int UninstallListCommand(const Arguments& args)
{
    if (!args.empty())
        return UsageError("uninstall-list takes no arguments");
    std::vector<Entry> entries;
    if (!ReadEntries(entries))
        return Fail("cannot read the Uninstall keys of the registry");
    for (const Entry& entry : entries)
        PrintLine(std::string(entry.scope->name) + "\t" + ForTerminal(entry.name) + "\t" +
                  ForTerminal(entry.displayName) + "\t" + ForTerminal(entry.uninstallString));
    return 0;
}

// Runs the UninstallString of one entry (with --quiet its QuietUninstallString,
// as deployment tools do) through the machine's process start, waits for it
// and ends with its exit code. An entry in both scopes must be named with its
// scope.
int UninstallRunCommand(const Arguments& given)
{
    Arguments args;
    bool quiet = false;
    // The flag may stand before or after the name; whatever else is given must come down to
    // exactly one argument that is not empty.
    for (const std::string& arg : given) {
        if (arg == "--quiet")
            quiet = true;
        else
            args.push_back(arg);
    }
    if (args.size() != 1 || args[0].empty())
        return UsageError("uninstall-run takes one entry NAME and optionally --quiet");
    // Split in UTF-8, where no byte of a Japanese character reads as a backslash.
    std::string typed = args[0];
    const Scope* only = nullptr;
    size_t backslash = typed.find('\\');
    if (backslash != std::string::npos) {
        // The typed scope is case-folded before it is compared with the names in the table.
        for (const Scope& scope : Scopes)
            if (platform::posix::FoldCase(typed.substr(0, backslash)) == scope.name)
                only = &scope;
        if (only == nullptr)
            return UsageError("the scope of an entry is HKLM or HKCU: " + args[0]);
        typed.erase(0, backslash + 1);
        // A second backslash would name a key below an entry, so only one level is accepted:
        // "HKLM\App" passes, "HKLM\App\Sub" does not.
        if (typed.empty() || typed.find('\\') != std::string::npos)
            return UsageError("not an Uninstall entry name: " + args[0]);
    }
    std::string name;
    // A name with no CP932 form cannot be passed to the registry calls, so it is reported like an
    // entry that does not exist.
    if (!FromTerminal(typed, name))
        return Fail("no such Uninstall entry: " + args[0]);

    std::vector<Entry> found;
    for (const Scope& scope : Scopes) {
        Entry entry;
        // Without a typed scope both are tried, which is how a name present in both is noticed
        // below.
        if ((only == nullptr || only == &scope) && ReadEntry(scope, name, entry))
            found.push_back(std::move(entry));
    }
    if (found.empty())
        return Fail("no such Uninstall entry: " + args[0]);
    if (found.size() > 1)
        return Fail("both HKLM and HKCU have the entry; name one: HKLM\\" + args[0] + " or HKCU\\" + args[0]);
    const Entry& entry = found.front();
    const char* valueName = quiet ? "QuietUninstallString" : "UninstallString";
    const std::string& command = quiet ? entry.quietUninstallString : entry.uninstallString;
    if (command.empty())
        return Fail(std::string("the entry has no ") + valueName + ": " + entry.scope->name + "\\" + args[0]);

    std::uint32_t exitCode = 0;
    if (!platform::ProcessRun(command.c_str(), true, 1, exitCode))
        return Fail("cannot start " + ForTerminal(command));
    if (exitCode != 0)
        Warn(ForTerminal(command) + " ended with exit code " + std::to_string(exitCode));
    // Only the low byte is returned: 3010 ends as 194. The warning above shows the full number.
    return static_cast<int>(exitCode & 0xFF);
}

}  // namespace machinetool
