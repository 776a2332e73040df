#include "platform/posix/base/Prefix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/posix/base/CallScope.h"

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

std::string DefaultPrefixDir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/tavrin/machine";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : "/tmp") + "/.local/share/tavrin/machine";
}

namespace {

constexpr char kVariable[] = "TAVRIN_PREFIX=";
constexpr size_t kVariableLength = sizeof kVariable - 1;

// getenv("TAVRIN_PREFIX") without comparing every variable's name on each
// call: the entry found last is tried first, at its place in the same
// environment array. Only the entries before it are walked (pointers, not
// texts), so the array's end is never passed. setenv and putenv keep one
// entry per name, and replace or move that entry when they change it.
const char* PrefixVariable()
{
    thread_local char** seenArray = nullptr;
    thread_local size_t seenAt = 0;
    thread_local const char* seenEntry = nullptr;
    char** array = environ;
    if (array != nullptr && array == seenArray && seenEntry != nullptr) {
        size_t at = 0;
        while (at < seenAt && array[at] != nullptr)
            ++at;
        if (at == seenAt && array[at] == seenEntry && std::strncmp(seenEntry, kVariable, kVariableLength) == 0)
            return seenEntry + kVariableLength;
    }
    seenArray = array;
    seenEntry = nullptr;
    for (size_t at = 0; array != nullptr && array[at] != nullptr; ++at) {
        if (std::strncmp(array[at], kVariable, kVariableLength) == 0) {
            seenAt = at;
            seenEntry = array[at];
            return seenEntry + kVariableLength;
        }
    }
    return nullptr;
}

// Counts the changes of this thread's prefix text, so what is built from it
// is checked against a number instead of the text.
thread_local std::uint64_t prefixChanges = 0;

void SetPrefix(std::string& prefix, const std::string& value)
{
    if (prefix != value) {
        prefix = value;
        ++prefixChanges;
    }
}

}  // namespace

const std::string& PrefixDir()
{
    // Every path lookup asks, so the text is built again only when the
    // variable's value changes, and the variable is looked at once in a
    // primitive's call (a call sees one machine).
    thread_local std::string named;  // TAVRIN_PREFIX as last seen, "" when unset
    thread_local std::string prefix;
    thread_local std::uint64_t seenCall = 0;
    const std::uint64_t call = CurrentCall();
    if (call != 0 && call == seenCall)
        return prefix;
    seenCall = call;
    const char* value = PrefixVariable();
    if (value != nullptr && *value != '\0') {
        if (named != value) {
            named = value;
            SetPrefix(prefix, named);
        }
        return prefix;
    }
    named.clear();
    SetPrefix(prefix, DefaultPrefixDir());
    return prefix;
}

const std::string& DriveCDir()
{
    // The check that the folder exists is made once per prefix.
    static std::mutex lock;
    static std::string checkedPrefix;
    thread_local std::uint64_t driveFor = 0;  // the prefix change drive belongs to
    thread_local std::string drive;
    const std::string& prefix = PrefixDir();
    if (drive.empty() || driveFor != prefixChanges) {
        driveFor = prefixChanges;
        drive = prefix + "/drive_c";
        std::lock_guard<std::mutex> hold(lock);
        if (prefix != checkedPrefix) {
            struct stat st;
            if (stat(drive.c_str(), &st) != 0)
                MakeDirs(drive);
            checkedPrefix = prefix;
        }
    }
    return drive;
}

}  // namespace platform::posix
