/*
 * Turns Windows path text in CP932 into a drive and a list of components, and turns that form into
 * a host path and back. Relative input starts from one current folder shared by the whole process.
 * Going to the host, the spelling as given is tried first, and then the names on disk are searched
 * ignoring ASCII case. That search uses an index of names per folder, which is reread when the
 * folder's inode or modification time differs from the stored one. Code that creates or removes an
 * entry reports it through NoteCreated or NoteRemoved after the change, which updates the index in
 * place. The index and the current folder have separate locks.
 */
#include "platform/posix/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

#include "platform/posix/Encoding.h"
#include "platform/posix/Machine.h"

namespace platform::posix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool ValidName(const std::string& name)
{
    // The bytes are taken as unsigned, so the bytes of multibyte UTF-8 characters, 0x80 and up, do
    // not count as control characters.
    for (unsigned char c : name) {
        if (c < 0x20)
            return false;
        switch (c) {
        case '<': case '>': case ':': case '"': case '|': case '?': case '*':
            return false;
        }
    }
    return true;
}

// Adds the components of a UTF-8 relative path to parts, folding "." and "..".
// Windows drops trailing dots and blanks of a component.
bool AddComponents(const std::string& rest, std::vector<std::string>& parts)
{
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = at;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        std::string part = rest.substr(at, end - at);
        at = end + 1;
        // Tested before the trimming below, which would reduce ".." to nothing and skip it. At the
        // root there is nothing to pop, so "\..\A" gives just A.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        // Doubled separators and "." also end up as an empty part here and add nothing; "name. ."
        // becomes "name".
        while (!part.empty() && (part.back() == '.' || part.back() == ' '))
            part.pop_back();
        if (part.empty())
            continue;
        if (!ValidName(part))
            return false;
        parts.push_back(std::move(part));
    }
    return true;
}

// The names of one folder, valid as long as the folder still has this inode and modification time.
struct FolderIndex {
    struct timespec mtime {};
    ino_t inode = 0;
    std::unordered_map<std::string, std::string> names;  // folded -> as on disk
};

std::mutex indexLock;
std::unordered_map<std::string, FolderIndex> folderIndex;

std::mutex currentLock;
bool currentKnown = false;
WinPath current;

bool SameStamp(const struct stat& st, const FolderIndex& index)
{
    // The inode tells apart a different folder put at the same path; the time shows entries added
    // or removed.
    return st.st_ino == index.inode && st.st_mtim.tv_sec == index.mtime.tv_sec &&
           st.st_mtim.tv_nsec == index.mtime.tv_nsec;
}

// The on-disk name in folder (whose stat is st) that equals name ignoring
// case, or "" when none.
// Folders are indexed once and kept in step with the machine's own changes, so
// creating n files in one folder costs n lookups, not n listings.
std::string FindIgnoringCase(const std::string& folder, const struct stat& st, const std::string& name)
{
    std::lock_guard<std::mutex> hold(indexLock);
    FolderIndex& index = folderIndex[folder];
    // A folder seen for the first time gets an empty index with inode 0 and time 0, which does not
    // match, so it is read here. The stamp stored is from before the listing: a change made while
    // reading gives the folder a later time, and the next lookup reads it again.
    if (!SameStamp(st, index)) {
        index.names.clear();
        index.inode = st.st_ino;
        index.mtime = st.st_mtim;
        if (DIR* dir = opendir(folder.c_str())) {
            // When two names on disk differ only in case, emplace keeps the one listed first.
            while (struct dirent* entry = readdir(dir))
                index.names.emplace(FoldCase(entry->d_name), entry->d_name);
            closedir(dir);
        }
    }
    auto found = index.names.find(FoldCase(name));
    return found == index.names.end() ? "" : found->second;
}

std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "";
    return FindIgnoringCase(folder, st, name);
}

std::string DriveRoot(char drive)
{
    // Z: is the host's root, so its prefix is empty and adding "/" and a name gives an absolute
    // path.
    return drive == 'C' ? DriveCDir() : "";
}

void SplitHost(const std::string& host, std::string& folder, std::string& name)
{
    // Expects an absolute path. "/a" has its slash at 0, where the cut would leave an empty
    // folder, so "/" is given instead.
    size_t slash = host.find_last_of('/');
    folder = slash == 0 ? "/" : host.substr(0, slash);
    name = host.substr(slash + 1);
}

}  // namespace

std::string FoldCase(const std::string& name)
{
    // Only ASCII letters change, so the length stays the same and multibyte characters are left
    // intact.
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// On failure out keeps its old value, since the result is built apart and moved in at the end.
bool ParseWinPath(const char* path, WinPath& out)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string utf8;
    if (!Cp932ToUtf8(path, utf8))
        return false;
    if (utf8.size() >= 2 && IsSeparator(utf8[0]) && IsSeparator(utf8[1]))
        return false;  // no network on this machine
    WinPath result;
    std::string rest;
    if (utf8.size() >= 2 && utf8[1] == ':') {
        char drive = utf8[0];
        if (drive >= 'a' && drive <= 'z')
            drive = static_cast<char>(drive - 'a' + 'A');
        if (drive != 'C' && drive != 'Z')
            return false;
        WinPath here = CurrentDir();
        if (utf8.size() > 2 && IsSeparator(utf8[2])) {
            result.drive = drive;
        } else if (here.drive == drive) {
            result = here;  // "C:name" is relative to the current folder of C:
        } else {
            // One current folder is kept, not one for each drive: with the current folder on C:,
            // "Z:name" starts from the root of Z:.
            result.drive = drive;
        }
        rest = utf8.substr(2);
    } else if (IsSeparator(utf8[0])) {
        // A path that begins with one separator takes the drive of the current folder but none of
        // its components.
        result.drive = CurrentDir().drive;
        rest = utf8;
    } else {
        result = CurrentDir();
        rest = utf8;
    }
    if (!AddComponents(rest, result.parts))
        return false;
    out = std::move(result);
    return true;
}

bool FormatWinPath(const WinPath& path, std::string& out)
{
    std::string utf8(1, path.drive);
    utf8 += ':';
    // A root needs its backslash, "C:\"; otherwise the loop puts one before each part, as in
    // "C:\A\B".
    if (path.parts.empty())
        utf8 += '\\';
    for (const std::string& part : path.parts) {
        utf8 += '\\';
        utf8 += part;
    }
    return Utf8ToCp932(utf8, out);
}

std::string ToHostPath(const WinPath& path, HostLookup* lookup)
{
    HostLookup ignored;
    HostLookup& found = lookup != nullptr ? *lookup : ignored;
    found.state = HostLookup::Unknown;
    std::string host = DriveRoot(path.drive);
    if (path.parts.empty())
        return host.empty() ? "/" : host;
    std::string whole = host;
    for (const std::string& part : path.parts)
        whole += "/" + part;
    struct stat st;
    // lstat looks at the link itself, so a dangling link counts as existing and found.st describes
    // the link, not its target.
    if (lstat(whole.c_str(), &found.st) == 0) {
        found.state = HostLookup::Exists;
        return whole;  // the usual case: the path exists as spelled
    }
    // The next most usual: a new name in a folder that exists as spelled.
    std::string parent = whole.substr(0, whole.size() - path.parts.back().size() - 1);
    // With a single component the parent is the drive root, which the walk below handles. If the
    // last name is found under another case, the state stays Unknown, because found.st was not
    // filled for that name.
    if (path.parts.size() > 1 && stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string onDisk = FindIgnoringCase(parent, st, path.parts.back());
        if (onDisk.empty())
            found.state = HostLookup::Missing;
        return parent + "/" + (onDisk.empty() ? path.parts.back() : onDisk);
    }
    // Walks down from the drive root, correcting the case of one component at a time. After the
    // first one that is not found, the rest are added as spelled without a lookup. If only "data"
    // is on disk, C:\DATA\New\f.txt ends in data/New/f.txt and is Missing.
    bool missing = false;
    for (const std::string& part : path.parts) {
        std::string folder = host.empty() ? "/" : host;
        std::string candidate = host + "/" + part;
        if (!missing && lstat(candidate.c_str(), &st) != 0) {
            std::string onDisk = FindIgnoringCase(folder, part);
            if (onDisk.empty())
                missing = true;
            else
                candidate = host + "/" + onDisk;
        }
        host = std::move(candidate);
    }
    if (missing)
        found.state = HostLookup::Missing;
    return host;
}

bool ToHostPath(const char* path, std::string& host, HostLookup* lookup)
{
    WinPath parsed;
    if (!ParseWinPath(path, parsed))
        return false;
    host = ToHostPath(parsed, lookup);
    return true;
}

bool FromHostPath(const std::string& host, WinPath& out)
{
    std::string driveC = DriveCDir();
    WinPath result;
    std::string rest;
    // The character after the prefix must be a slash or the end, so a sibling folder whose name
    // merely begins like the C: folder's goes to Z:.
    if (host.compare(0, driveC.size(), driveC) == 0 &&
        (host.size() == driveC.size() || host[driveC.size()] == '/')) {
        result.drive = 'C';
        rest = host.substr(driveC.size());
    } else {
        result.drive = 'Z';
        rest = host;
    }
    if (!AddComponents(rest, result.parts))
        return false;
    out = std::move(result);
    return true;
}

WinPath CurrentDir()
{
    // The lock is held while FromHostPath runs and is not recursive, so nothing called from here
    // may call CurrentDir.
    std::lock_guard<std::mutex> hold(currentLock);
    if (!currentKnown) {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer) == nullptr || !FromHostPath(buffer, current))
            current = WinPath{};
        // Set even when the host's folder could not be read, so the default then stays until
        // SetCurrentDirPath.
        currentKnown = true;
    }
    return current;
}

void SetCurrentDirPath(const WinPath& path)
{
    // The working folder of the host process is left alone; relative Windows paths are resolved
    // from this value.
    std::lock_guard<std::mutex> hold(currentLock);
    current = path;
    currentKnown = true;
}

void NoteCreated(const std::string& host)
{
    std::string folder, name;
    SplitHost(host, folder, name);
    struct stat st;
    // Must come after the entry was created, so that this time already includes the change.
    if (stat(folder.c_str(), &st) != 0)
        return;
    std::lock_guard<std::mutex> hold(indexLock);
    auto found = folderIndex.find(folder);
    if (found == folderIndex.end())
        return;
    found->second.names.emplace(FoldCase(name), name);
    // Taking over the new time makes the next lookup accept the index without listing the folder
    // again.
    found->second.mtime = st.st_mtim;
}

void NoteRemoved(const std::string& host)
{
    std::string folder, name;
    SplitHost(host, folder, name);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return;
    std::lock_guard<std::mutex> hold(indexLock);
    auto found = folderIndex.find(folder);
    if (found == folderIndex.end())
        return;
    auto entry = found->second.names.find(FoldCase(name));
    // The exact spelling must match: the index may hold "A.TXT" while "a.txt" is the one removed,
    // and then the entry stays.
    if (entry != found->second.names.end() && entry->second == name)
        found->second.names.erase(entry);
    found->second.mtime = st.st_mtim;
}

}  // namespace platform::posix
