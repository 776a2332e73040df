#include "platform/posix/Machine.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform::posix {
namespace {

void MakeDirs(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0777);
    }
}

}  // namespace

std::string PrefixDir()
{
    const char* prefix = std::getenv("TAVRIN_PREFIX");
    if (prefix != nullptr && *prefix != '\0')
        return prefix;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "/tmp") + "/.tavrin";
}

std::string DriveCDir()
{
    // Every path lookup asks for drive C:. Each thread keeps the answer for the
    // TAVRIN_PREFIX text it last saw; the check that the folder exists is made
    // once per prefix.
    thread_local std::string seenPrefix, seenDrive;
    const char* named = std::getenv("TAVRIN_PREFIX");
    if (named != nullptr && *named != '\0' && !seenDrive.empty() && seenPrefix == named)
        return seenDrive;
    static std::mutex lock;
    static std::string checkedPrefix;
    std::string prefix = PrefixDir();
    std::string drive = prefix + "/drive_c";
    {
        std::lock_guard<std::mutex> hold(lock);
        if (prefix != checkedPrefix) {
            struct stat st;
            if (stat(drive.c_str(), &st) != 0)
                MakeDirs(drive);
            checkedPrefix = prefix;
        }
    }
    if (named != nullptr && *named != '\0') {
        seenPrefix = named;
        seenDrive = drive;
    } else {
        seenDrive.clear();  // ~/.tavrin: HOME is looked up each time
    }
    return drive;
}

}  // namespace platform::posix
