#include "ui/console/DefaultMachine.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/posix/machine/KnownFolders.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/registry/RegistryStore.h"
#include "platform/posix/machine/Settings.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0777);
    return IsFolder(path);
}

std::string UserMachineFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/tavrin/machine";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home ? home : "/tmp") + "/.local/share/tavrin/machine";
}

}  // namespace

bool SelectMachine(std::string& line)
{
    const char* given = std::getenv("TAVRIN_PREFIX");
    const bool own = given == nullptr || *given == '\0';
    const std::string prefix = own ? UserMachineFolder() : given;
    const bool fresh = !IsFolder(prefix + "/drive_c");
    if (!MakeFolders(prefix)) {
        line = "tavrin: cannot make the machine folder " + prefix;
        return false;
    }
    setenv("TAVRIN_PREFIX", prefix.c_str(), 1);
    if (fresh) {
        // What the machine's command makes with init: settings, folders, registry.
        platform::posix::SettingsRead();
        platform::posix::LayoutEnsure();
        if (!platform::posix::RegistryStoreOpen()) {
            line = "tavrin: cannot make the machine's registry in " + prefix;
            return false;
        }
        platform::posix::RegistryStoreClose();
    }
    line = "tavrin: machine " + prefix + (fresh ? " (made now)" : "");
    return true;
}
