/*
 * Settles which folder is the machine, tells what that folder holds, and makes the parts that are
 * missing. The choice is passed on in the environment variable TAVRIN_PREFIX, so MachineSelect has
 * to run before MachineFolderCheck and MachineMake for its choice to count. MachineMake refuses a
 * folder with other files before it creates anything.
 */
#include "platform/posix/machine/MachineFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/posix/base/Prefix.h"
#include "platform/posix/machine/KnownFolders.h"
#include "platform/posix/machine/Settings.h"
#include "platform/posix/registry/RegistryStore.h"

namespace platform::posix {
namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Joins the names as text only, so "." and ".." stay in until Canonical resolves them. When the
// current folder cannot be read, the path stays relative.
std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr)
        return path;
    return std::string(here) + "/" + path;
}

// The path without symbolic links when it exists, else as given.
std::string Canonical(const std::string& path)
{
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) != nullptr)
        return real;
    return path;
}

void Export(const std::string& path)
{
    setenv("TAVRIN_PREFIX", path.c_str(), 1);
}

bool MakeFolders(const std::string& path)
{
    // Starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b". The results of mkdir
    // are ignored because it also fails for a folder that already exists; the check at the end
    // decides.
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0777);
    return IsFolder(path);
}

}  // namespace

std::string MachineSelect(const std::string& given)
{
    std::string path = given;
    if (path.empty()) {
        const char* named = std::getenv("TAVRIN_PREFIX");
        // A variable that is set but empty counts as not set.
        path = named != nullptr && *named != '\0' ? named : DefaultPrefixDir();
    }
    // The size check keeps "/" itself from becoming an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Made absolute first, because Canonical gives a folder that does not exist yet back
    // unchanged.
    path = Canonical(Absolute(path));
    Export(path);
    return path;
}

MachineFolderState MachineFolderCheck()
{
    const std::string& prefix = PrefixDir();
    if (IsFolder(prefix + "/drive_c"))
        return MachineFolderState::Machine;
    DIR* folder = opendir(prefix.c_str());
    if (folder == nullptr) {
        // A file of that name is other files; a folder that cannot be read
        // is left to the making, which says so.
        struct stat st;
        // errno is looked at before stat can overwrite it. ENOTDIR means that the path, or a part
        // above it, is not a folder.
        const bool file = errno == ENOTDIR || (stat(prefix.c_str(), &st) == 0 && !S_ISDIR(st.st_mode));
        return file ? MachineFolderState::Other : MachineFolderState::Empty;
    }
    MachineFolderState state = MachineFolderState::Empty;
    // An empty folder still lists "." and "..", so one entry besides these is enough to decide.
    while (struct dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            state = MachineFolderState::Other;
            break;
        }
    }
    closedir(folder);
    return state;
}

bool MachineMake(std::string& reason)
{
    const std::string prefix = PrefixDir();
    const MachineFolderState state = MachineFolderCheck();
    if (state == MachineFolderState::Other) {
        reason = prefix + " holds other files and no machine; give an empty or new folder";
        return false;
    }
    if (!MakeFolders(prefix)) {
        reason = "cannot make the folder " + prefix;
        return false;
    }
    // Now that it exists, the folder is named without symbolic links.
    Export(Canonical(prefix));
    SettingsRead();  // writes the settings file with the defaults when missing
    LayoutEnsure();
    struct stat st;
    // LayoutEnsure gives no result, so success is judged by what is now on disk.
    if (stat(ToHostPath(SystemFolder()).c_str(), &st) != 0 || stat(SettingsPath().c_str(), &st) != 0) {
        reason = "cannot make the machine's folders in " + PrefixDir();
        return false;
    }
    // Opened only so that the registry gets made, and closed again at once.
    if (!RegistryStoreOpen()) {
        reason = "cannot make the registry " + RegistryStorePath();
        return false;
    }
    RegistryStoreClose();
    return true;
}

}  // namespace platform::posix
