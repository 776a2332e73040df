#include "foundation/MachineFolders.h"

#include <algorithm>

#include "foundation/FWinShell.h"
#include "foundation/InstallationNames.h"

MachineFolders::MachineFolders()
{
    FWinShell shell;
    auto keep = [this](const char* folder) {
        if (folder != nullptr && *folder != '\0')
            folders.push_back(ParsedPath(folder).Key());
    };
    keep(shell.GetWindowsDir());
    if (!folders.empty())
        uninstaller = ParsedPath((folders.back() + '\\' + kUninstallerName).c_str()).Key();
    keep(shell.GetSystemDir());
    keep(shell.GetProgramFilesDir());
    keep(shell.GetCommonFilesDir());
    for (bool allUsers : {false, true}) {
        const size_t before = folders.size();
        keep(shell.GetProgramsDir(allUsers));
        if (folders.size() > before)
            programs.push_back(folders.back());
        keep(shell.GetStartupDir(allUsers));
        keep(shell.GetDesktopDir(allUsers));
    }
}

bool MachineFolders::Contains(const ParsedPath& path) const
{
    if (path.IsRoot())
        return true;
    return std::find(folders.begin(), folders.end(), path.Key()) != folders.end();
}

bool MachineFolders::Encloses(const ParsedPath& path) const
{
    if (!path.IsFull())
        return false;
    const std::string prefix = path.Key() + '\\';
    return std::any_of(folders.begin(), folders.end(), [&prefix](const std::string& folder) {
        return folder.compare(0, prefix.size(), prefix) == 0;
    });
}

bool MachineFolders::IsUninstallerProgram(const ParsedPath& path) const
{
    return !uninstaller.empty() && path.Key() == uninstaller;
}

bool MachineFolders::IsProgramsFolder(const ParsedPath& path) const
{
    return std::find(programs.begin(), programs.end(), path.Key()) != programs.end();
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
        if (std::find(folders.begin(), folders.end(), path.PrefixKey(i)) != folders.end())
            trusted = i;
    }
    return path.FindLinkOnTheWay(trusted, withLast, nullptr, &linkFree);
}
