#include "foundation/MachineFolders.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>

#include "foundation/FWinRegistry.h"
#include "foundation/FWinShell.h"
#include "foundation/InstallationNames.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

namespace {

const char* const CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

}  // namespace

// The shell is asked for all its folders in one go, and the CurrentVersion key
// opened once for both of its values. A folder that would not fit the shell's
// result buffer counts as unknown, as FWinShell hands it out.
MachineFolders::MachineFolders()
{
    const int special[] = {platform::SpecialFolder::Programs,       platform::SpecialFolder::Startup,
                           platform::SpecialFolder::DesktopDirectory, platform::SpecialFolder::CommonPrograms,
                           platform::SpecialFolder::CommonStartup,  platform::SpecialFolder::CommonDesktopDirectory};
    std::string windows, system, paths[std::size(special)];
    platform::MachineFoldersGet(windows, system, special, std::size(special), paths);
    std::string programFiles, commonFiles;
    {
        FWinRegistry key;
        if (key.OpenKey(platform::RegistryLocalMachine, CurrentVersionKey)) {
            programFiles = key.ReadString("ProgramFilesDir");
            commonFiles = key.ReadString("CommonFilesDir");
        }
    }
    const std::string* const texts[] = {&windows,  &system,   &programFiles, &commonFiles, &paths[0],
                                        &paths[1], &paths[2], &paths[3],     &paths[4],    &paths[5]};
    // The keys of the folders the last object was made from are kept and
    // shared, so a process that makes one for each check or job (the front
    // end's folder checks, a run of uninstalls) parses them once while they
    // stay the same, and copies none of them.
    static std::mutex lock;
    static std::vector<std::string> lastTexts;
    static std::shared_ptr<const Keys> last;
    std::lock_guard<std::mutex> hold(lock);
    if (last != nullptr &&
        std::equal(std::begin(texts), std::end(texts), lastTexts.begin(), lastTexts.end(),
                   [](const std::string* text, const std::string& kept) { return *text == kept; })) {
        keys = last;
        return;
    }
    auto made = std::make_shared<Keys>();
    auto keep = [&made](const std::string& folder) {
        if (folder.empty() || folder.size() >= static_cast<std::size_t>(FWinShell::ResultBufferSize))
            return false;
        made->folders.push_back(ParsedPath(folder.c_str()).Key());
        return true;
    };
    if (keep(windows))
        made->uninstaller = ParsedPath((made->folders.back() + '\\' + kUninstallerName).c_str()).Key();
    keep(system);
    keep(programFiles);
    keep(commonFiles);
    for (std::size_t user = 0; user < 2; ++user) {  // the current user's, then all users'
        if (keep(paths[user * 3]))
            made->programs.push_back(made->folders.back());
        keep(paths[user * 3 + 1]);
        keep(paths[user * 3 + 2]);
    }
    lastTexts.clear();
    for (const std::string* text : texts)
        lastTexts.push_back(*text);
    keys = made;
    last = std::move(made);
}

bool MachineFolders::Contains(const ParsedPath& path) const
{
    if (path.IsRoot())
        return true;
    return std::find(keys->folders.begin(), keys->folders.end(), path.Key()) != keys->folders.end();
}

bool MachineFolders::Encloses(const ParsedPath& path) const
{
    if (!path.IsFull())
        return false;
    const std::string prefix = path.Key() + '\\';
    return std::any_of(keys->folders.begin(), keys->folders.end(), [&prefix](const std::string& folder) {
        return folder.compare(0, prefix.size(), prefix) == 0;
    });
}

bool MachineFolders::IsUninstallerProgram(const ParsedPath& path) const
{
    return !keys->uninstaller.empty() && path.Key() == keys->uninstaller;
}

bool MachineFolders::IsProgramsFolder(const ParsedPath& path) const
{
    return std::find(keys->programs.begin(), keys->programs.end(), path.Key()) != keys->programs.end();
}

bool MachineFolders::LinkOnTheWay(const ParsedPath& path, bool withLast) const
{
    if (!path.IsFull())
        return false;
    // What is trusted: the root (a network path's server and share), and the
    // deepest of the machine's own folders that holds the path.
    const std::size_t last = path.Components().size() - (withLast || path.Components().empty() ? 0 : 1);
    // A folder seen to be no link was reached by a walk that looked at every
    // folder above it too.
    if (last > 0 && linkFree.count(path.PrefixKey(last)) != 0)
        return false;
    std::size_t trusted = 0;
    for (std::size_t i = 1; i <= last; ++i) {
        if (std::find(keys->folders.begin(), keys->folders.end(), path.PrefixKey(i)) != keys->folders.end())
            trusted = i;
    }
    return path.FindLinkOnTheWay(trusted, withLast, nullptr, &linkFree);
}
