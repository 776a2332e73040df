/*
 * Chooses the machine folder the process works on, and converts paths and texts between the host's
 * form and the CP932 Windows form. SelectMachine records a temporary folder in ownPrefix and
 * ReleaseMachine deletes what is recorded there, so a machine the user already has must not be put
 * in it.
 */
#include "tools/pack/Machine.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

#include "tools/pack/StandIn.h"

namespace pack {
namespace {

std::string ownPrefix;  // the temporary machine, empty when none

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

}  // namespace

bool SelectMachine(bool useGiven, std::string& error)
{
    if (useGiven) {
        platform::posix::MachineSelect();
        if (platform::posix::MachineFolderCheck() == platform::posix::MachineFolderState::Machine)
            return true;
    }
    char pattern[] = "/tmp/tavrin-pack-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        error = "cannot make a temporary machine in /tmp";
        return false;
    }
    // Recorded before MachineMake runs, so that ReleaseMachine also clears away a machine that was
    // only partly made.
    ownPrefix = pattern;
    platform::posix::MachineSelect(ownPrefix);
    return platform::posix::MachineMake(error);
}

void ReleaseMachine()
{
    if (ownPrefix.empty())
        return;
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
    // FTW_PHYS keeps the walk from following links out of the temporary folder.
    nftw(ownPrefix.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    ownPrefix.clear();
}

bool HostFolderToWindows(const std::string& host, std::string& windows)
{
    char real[PATH_MAX];
    if (realpath(host.c_str(), real) == nullptr)
        return false;
    platform::posix::WinPath parsed;
    if (!platform::posix::FromHostPath(real, parsed) || !platform::posix::FormatWinPath(parsed, windows))
        return false;
    // A drive's root can already end in a backslash, and must not get a second one.
    if (windows.empty() || windows.back() != '\\')
        windows += '\\';
    return true;
}

std::string Utf8(const std::string& cp932)
{
    std::string utf8;
    if (platform::posix::Cp932ToUtf8(cp932, utf8))
        return utf8;
    // Character by character, so that one bad byte does not hide the rest.
    utf8.clear();
    for (std::size_t i = 0; i < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        // A lead byte takes the next byte with it: 41 82 A0 is cut into 41 and 82 A0. A lead byte
        // at the very end goes alone.
        const std::size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < cp932.size() ? 2 : 1;
        std::string piece;
        utf8 += platform::posix::Cp932ToUtf8(cp932.substr(i, n), piece) ? piece : "\xEF\xBF\xBD";
        i += n;
    }
    return utf8;
}

bool Cp932(const std::string& utf8, std::string& cp932)
{
    return platform::posix::Utf8ToCp932(utf8, cp932);
}

}  // namespace pack
