#include "tools/machine/PathArgument.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

#include <climits>
#include <cstdlib>


namespace machinetool {
namespace {

// A host path without symbolic links in its existing part, so that a path
// into the prefix through a link still lands on drive C:.
std::string CanonicalHost(const std::string& path)
{
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) != nullptr)
        return real;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return path;
    if (realpath(path.substr(0, slash).c_str(), real) != nullptr)
        return std::string(real) + path.substr(slash);
    return path;
}

}  // namespace

bool PathArgument(const std::string& argument, MachinePath& path, std::string& error)
{
    using namespace platform::posix;
    WinPath parsed;
    if (!argument.empty() && argument[0] == '/') {
        if (!FromHostPath(CanonicalHost(argument), parsed) || !FormatWinPath(parsed, path.windows)) {
            error = "the host path has no Windows form: " + argument;
            return false;
        }
    } else {
        std::string cp932;
        if (!FromTerminal(argument, cp932) || !ParseWinPath(cp932.c_str(), parsed) ||
            !FormatWinPath(parsed, path.windows)) {
            error = "not a Windows path of this machine: " + argument;
            return false;
        }
    }
    path.host = ToHostPath(parsed);
    // Shown as the machine spells it: existing names as they are on disk.
    WinPath spelled;
    std::string windows;
    if (FromHostPath(path.host, spelled) && spelled.drive == parsed.drive && FormatWinPath(spelled, windows))
        path.windows = windows;
    return true;
}

}  // namespace machinetool
