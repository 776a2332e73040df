#include "platform/Module.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/posix/base/Encoding.h"
#include "platform/posix/paths/HostPath.h"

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

// A program the machine starts (ProcessRun) gets its Windows command line as
// given in TAVRIN_COMMAND_LINE. One started from the host has only its host
// arguments: the program's name (quoted when it holds blanks, as Windows
// writes it) and the arguments joined by single blanks, unquoted, so the
// shell's quoting is the only one and a record path typed as one argument is
// the tail as it stands.
bool ProcessCommandLineGet(std::string& line)
{
    if (const char* given = std::getenv("TAVRIN_COMMAND_LINE")) {
        line = given;
        return true;
    }
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    line.clear();
    bool first = true;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        std::string argument;
        if (!posix::Utf8ToCp932(all.substr(start, end - start), argument))
            return false;
        if (first) {
            const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
            line = quote ? '"' + argument + '"' : argument;
            first = false;
        } else {
            line += ' ' + argument;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace platform
