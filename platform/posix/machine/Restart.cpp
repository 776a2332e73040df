/*
 * Records file moves and deletions that wait for a restart, and carries them out when the machine
 * restarts. They come from two places: a multi-string registry value, which PendingRenameAdd
 * extends, and the [rename] section of WININIT.INI, which is only read and deleted here. Both are
 * turned into lists of PendingMove, where an empty `to` means deletion. MachineRestart works
 * through the registry list, then the INI list, and afterwards clears both sources and the restart
 * flag.
 */
#include "platform/posix/machine/Restart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/machine/KnownFolders.h"

namespace platform::posix {
namespace {

constexpr const char* NtPrefix = "\\??\\";

// Appending reads and rewrites the whole value; threads of one program take turns.
std::mutex appendLock;

// A path without the prefix comes back unchanged, so entries from WININIT.INI can take the same
// way through CarryOut.
std::string WithoutNtPrefix(const std::string& path)
{
    return path.compare(0, 4, NtPrefix) == 0 ? path.substr(4) : path;
}

// A path made full against the current folder, as MoveFileEx records it.
bool FullPath(const char* path, std::string& full)
{
    WinPath parsed;
    return ParseWinPath(path, parsed) && FormatWinPath(parsed, full);
}

std::string WininitPath()
{
    std::string windows;
    FormatWinPath(WindowsFolder(), windows);
    return windows + "\\WININIT.INI";
}

// A file that cannot be opened reads as empty, so a missing WININIT.INI simply means no moves.
std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = platform::FileOpen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}

std::string Trim(const std::string& text)
{
    // The carriage return is in the set because lines are split at '\n' alone and keep it when the
    // file has CRLF ends.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return FoldCase(a) == FoldCase(b);
}

bool HostExists(const std::string& path)
{
    std::string host;
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return ToHostPath(path.c_str(), host) && lstat(host.c_str(), &st) == 0;
}

// Deletes a file, or an empty folder, as the restart does.
bool RemoveAtRestart(const std::string& path)
{
    if (platform::FileDelete(path.c_str()))
        return true;
    std::string host;
    // rmdir removes only an empty folder, so one that still has files in it counts as a failure.
    if (!ToHostPath(path.c_str(), host) || rmdir(host.c_str()) != 0)
        return false;
    NoteRemoved(host);
    return true;
}

bool CarryOut(const PendingMove& move)
{
    std::string from = WithoutNtPrefix(move.from);
    if (move.to.empty())
        return RemoveAtRestart(from);
    std::string to = WithoutNtPrefix(move.to);
    // FileReplace is called with or without the replace mark, so a move that may not overwrite has
    // to be stopped before it.
    if (!move.replace && HostExists(to))
        return false;
    return platform::FileReplace(from.c_str(), to.c_str());
}

// Opens the Session Manager key (created when missing).
bool SessionManagerOpen(platform::RegistryKey& key)
{
    return platform::RegistryKeyCreate(platform::RegistryLocalMachine, SessionManagerKey, &key) ==
           platform::RegistryError::Success;
}

}  // namespace

std::vector<PendingMove> PendingRenamesParse(const std::string& data)
{
    std::vector<std::string> strings;
    size_t at = 0;
    while (at < data.size()) {
        size_t end = data.find('\0', at);
        if (end == std::string::npos)
            end = data.size();
        strings.push_back(data.substr(at, end - at));
        at = end + 1;
    }
    std::vector<PendingMove> moves;
    // Only an empty string in the place of a source ends the list. An empty target is a deletion,
    // so the first empty string must not be taken for the end.
    for (size_t i = 0; i < strings.size() && !strings[i].empty(); i += 2) {
        PendingMove move;
        move.from = strings[i];
        if (i + 1 < strings.size()) {
            move.to = strings[i + 1];
            if (!move.to.empty() && move.to[0] == '!') {
                move.replace = true;
                move.to.erase(0, 1);
            }
        }
        moves.push_back(std::move(move));
    }
    return moves;
}

// Writes the form PendingRenamesParse reads. A deletion gets no '!', so its second string stays
// empty. An empty list gives a single zero byte, which parses back to no moves.
std::string PendingRenamesFormat(const std::vector<PendingMove>& moves)
{
    std::string data;
    for (const PendingMove& move : moves) {
        data += move.from;
        data += '\0';
        if (!move.to.empty() && move.replace)
            data += '!';
        data += move.to;
        data += '\0';
    }
    data += '\0';
    return data;
}

std::vector<PendingMove> PendingRenamesRead()
{
    platform::RegistryKey key{};
    if (!SessionManagerOpen(key))
        return {};
    std::string data;
    std::uint32_t size = 0;
    // The first query passes no buffer and only asks for the size; the second fetches the data. If
    // the second fails, size 0 drops the buffer, and the result is an empty list.
    if (platform::RegistryValueQuery(key, PendingRenamesValue, nullptr, nullptr, &size) ==
            platform::RegistryError::Success &&
        size > 0) {
        data.resize(size);
        if (platform::RegistryValueQuery(key, PendingRenamesValue, nullptr, data.data(), &size) !=
            platform::RegistryError::Success)
            size = 0;
        data.resize(size);
    }
    platform::RegistryKeyClose(key);
    return PendingRenamesParse(data);
}

bool PendingRenameAdd(const char* from, const char* to, bool replace)
{
    PendingMove move;
    std::string fullFrom, fullTo;
    // A null `to` asks for deletion and leaves move.to empty. Both paths are made full now, since
    // the current folder may be another one at the restart.
    if (!FullPath(from, fullFrom) || (to != nullptr && !FullPath(to, fullTo)))
        return false;
    move.from = NtPrefix + fullFrom;
    if (to != nullptr)
        move.to = NtPrefix + fullTo;
    move.replace = replace;

    std::lock_guard<std::mutex> hold(appendLock);
    std::vector<PendingMove> moves = PendingRenamesRead();
    // Added at the end because MachineRestart goes through the list in order, so a later move can
    // build on an earlier one.
    moves.push_back(move);
    std::string data = PendingRenamesFormat(moves);
    platform::RegistryKey key{};
    if (!SessionManagerOpen(key))
        return false;
    bool ok = platform::RegistryValueSet(key, PendingRenamesValue, platform::RegistryType::MultiString,
                                         data.data(), static_cast<std::uint32_t>(data.size())) ==
              platform::RegistryError::Success;
    platform::RegistryKeyClose(key);
    return ok;
}

std::vector<PendingMove> WininitRenamesRead()
{
    std::string text = ReadWholeFile(WininitPath());
    std::vector<PendingMove> moves;
    bool inRename = false;
    size_t at = 0;
    while (at < text.size()) {
        // The last line may lack its '\n'; it then ends with the text, and `at` moves past the end
        // and stops the loop.
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            // For "[Rename]" the bracket closes at 7, and the six characters from 1 are compared.
            // Any other section header switches the reading off again.
            inRename = close != std::string::npos && EqualsNoCase(line.substr(1, close - 1), "rename");
            continue;
        }
        size_t equals = line.find('=');
        // An empty line has no '=', so the test before line[0] already skips it.
        if (!inRename || equals == std::string::npos || line[0] == ';')
            continue;
        PendingMove move;
        // The target stands on the left: "C:\b=C:\a" moves a to b, and "NUL=C:\a" deletes a. The
        // format has no mark for replacing, so each of these moves may overwrite its target.
        std::string target = Trim(line.substr(0, equals));
        move.from = Trim(line.substr(equals + 1));
        move.to = EqualsNoCase(target, "NUL") ? "" : target;
        move.replace = true;
        moves.push_back(std::move(move));
    }
    return moves;
}

std::string RestartFlagPath()
{
    return PrefixDir() + "/restart-requested";
}

bool RestartRequestRecord()
{
    DriveCDir();  // makes the prefix when it is new
    std::ofstream flag(RestartFlagPath(), std::ios::trunc);
    return static_cast<bool>(flag << "restart\n");
}

// Only the existence of the flag file counts; its content is not read.
bool RestartRequested()
{
    struct stat st;
    return stat(RestartFlagPath().c_str(), &st) == 0;
}

int MachineRestart()
{
    // A restart ends every program: nothing is held in use any more.
    for (const RecordEntry& entry : AllRecords()) {
        std::string path;
        // Records keep UTF-8 paths while InUseRelease is given CP932, so a path that has no CP932
        // form is passed over.
        if (entry.record.held && Utf8ToCp932(entry.path, path))
            InUseRelease(path.c_str());
    }
    // A failed move is counted and the rest still run. It is not tried again at the next restart,
    // because both lists are removed below whatever the outcome.
    int failures = 0;
    for (const PendingMove& move : PendingRenamesRead())
        if (!CarryOut(move))
            ++failures;
    platform::RegistryKey key{};
    if (SessionManagerOpen(key)) {
        platform::RegistryValueDelete(key, PendingRenamesValue);
        platform::RegistryKeyClose(key);
    }
    for (const PendingMove& move : WininitRenamesRead())
        if (!CarryOut(move))
            ++failures;
    platform::FileDelete(WininitPath().c_str());
    std::remove(RestartFlagPath().c_str());
    return failures;
}

}  // namespace platform::posix
