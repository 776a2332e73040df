#include "platform/Module.h"

#include <unistd.h>

#include <climits>

#include "platform/posix/HostPath.h"

namespace platform {

bool ModulePath(std::string& path)
{
    char host[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", host, sizeof host - 1);
    if (length <= 0)
        return false;
    host[length] = '\0';
    posix::WinPath win;
    return posix::FromHostPath(host, win) && posix::FormatWinPath(win, path);
}

}  // namespace platform
