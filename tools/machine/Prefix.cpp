/*
 * Chooses, examines and creates the folder that holds the machine. The choice is kept in the
 * environment and not in a variable here, so programs started later inherit it. PrefixSelect comes
 * first; the tests and PrefixMake then work on the path that PrefixPath gives.
 */
#include "tools/machine/Prefix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "tools/machine/StandIn.h"

namespace machinetool {
namespace {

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

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void PrefixSelect(const std::string& option)
{
    std::string path = option.empty() ? platform::posix::PrefixDir() : option;
    // Trailing slashes go, but a lone "/" stays: "/tmp/m//" becomes "/tmp/m".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    Export(Canonical(Absolute(path)));
}

std::string PrefixPath()
{
    return platform::posix::PrefixDir();
}

bool PrefixHoldsMachine()
{
    return IsFolder(PrefixPath() + "/drive_c");
}

bool PrefixIsEmpty()
{
    DIR* folder = opendir(PrefixPath().c_str());
    // A missing folder counts as empty; one that cannot be opened for another reason does not.
    if (folder == nullptr)
        return errno == ENOENT;
    bool empty = true;
    while (struct dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    closedir(folder);
    return empty;
}

bool PrefixMake()
{
    std::string path = PrefixPath();
    // Makes each level in turn: "/a/b" gives "/a", then "/a/b". Errors from mkdir are ignored
    // because levels may already exist; the check below decides.
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0777);
    if (!IsFolder(path))
        return false;
    // Links can be resolved only once the folder exists, so the path is exported again.
    Export(Canonical(path));
    return true;
}

}  // namespace machinetool
