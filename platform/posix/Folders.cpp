#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/faults/FaultInjection.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/files/HostCopy.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/paths/HostEntry.h"
#include "platform/posix/paths/HostPath.h"

namespace platform {

using namespace platform::posix;

namespace {

bool SameFolder(const WinPath& a, const WinPath& b)
{
    if (a.drive != b.drive || a.parts.size() != b.parts.size())
        return false;
    for (size_t i = 0; i < a.parts.size(); ++i)
        if (FoldCase(a.parts[i]) != FoldCase(b.parts[i]))
            return false;
    return true;
}

// Opens an existing target for writing and empties it, unless Windows would
// refuse it: a folder, the source itself, or a read-only or in-use file.
int OpenExistingTarget(const std::string& host, const struct stat& source)
{
    int out = open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (out < 0)
        return -1;
    struct stat target;
    bool refused = fstat(out, &target) != 0 || !S_ISREG(target.st_mode) ||
                   (target.st_ino == source.st_ino && target.st_dev == source.st_dev);
    if (!refused) {
        FileRecord record = RecordOf(host, target.st_ino);
        refused = record.held || (record.attributes & AttrReadOnly);
    }
    if (refused || ftruncate(out, 0) != 0) {
        close(out);
        return -1;
    }
    return out;
}

}  // namespace

bool FolderCreate(const char* path)
{
    WinPath win;
    if (!ParseWinPath(path, win) || win.parts.empty())
        return false;  // a drive root always exists
    std::string host = ToHostPath(win);
    if (mkdir(host.c_str(), 0777) != 0)
        return false;
    NoteCreated(host);
    return true;
}

bool FolderRemove(const char* path)
{
    WinPath win;
    if (!ParseWinPath(path, win) || win.parts.empty())
        return false;
    // The process holds its current folder, so Windows will not remove it.
    if (SameFolder(win, CurrentDir()))
        return false;
    std::string host = ToHostPath(win);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder is removed itself, as RemoveDirectory removes a
        // junction without touching what it points to.
        struct stat target;
        if (stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode) || unlink(host.c_str()) != 0)
            return false;
    } else if (!S_ISDIR(st.st_mode) || rmdir(host.c_str()) != 0) {
        return false;
    }
    NoteRemoved(host);
    RecordDropped(host);
    return true;
}

bool CurrentFolderGet(std::string& path)
{
    return FormatWinPath(CurrentDir(), path);
}

bool CurrentFolderSet(const char* path)
{
    WinPath win;
    if (!ParseWinPath(path, win))
        return false;
    struct stat st;
    if (stat(ToHostPath(win).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    SetCurrentDirPath(win);
    return true;
}

bool FileCopy(const char* from, const char* to, bool failIfExists)
{
    std::string hostFrom, hostTo;
    int in = OpenHostEntry(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK, hostFrom);  // a host FIFO never blocks
    if (in < 0)
        return false;
    struct stat source;
    if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        close(in);
        return false;
    }
    // A new target is made exclusively; only an existing one is looked at
    // before it is emptied. Windows keeps read-only in the machine's records,
    // never in host modes, so the host copy stays writable for its owner.
    int out = CreateHostFile(to, O_WRONLY | O_CLOEXEC, (source.st_mode & 0777) | S_IWUSR, hostTo);
    bool exists = out < 0 && errno == EEXIST;
    if (exists && !failIfExists)
        out = OpenExistingTarget(hostTo, source);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = CopyContent(in, out, source.st_size, source.st_dev) && !FaultInjected(HostCall::Copy);
    if (ok) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        ok = futimens(out, times) == 0;
    }
    struct stat made {};
    FileRecord sourceRecord;
    if (ok && !exists) {
        sourceRecord = RecordOf(hostFrom, source.st_ino);
        if (sourceRecord.attributes != 0)
            ok = fstat(out, &made) == 0;
    }
    close(in);
    ok = close(out) == 0 && !FaultInjected(HostCall::Close) && ok;
    if (!ok) {
        if (!exists && unlink(hostTo.c_str()) == 0)  // no half-made copy stays behind
            NoteRemoved(hostTo);
        return false;
    }
    // A new copy takes the source's attributes; it is not in use.
    if (!exists && sourceRecord.attributes != 0)
        RecordSet(hostTo, made.st_ino, {sourceRecord.attributes, false});
    return true;
}

uint32_t FileAttributesGet(const char* path)
{
    std::string host;
    HostLookup lookup;
    if (!ToHostPath(path, host, &lookup) || lookup.state == HostLookup::Missing)
        return AttrInvalid;
    struct stat st = lookup.st;
    if (lookup.state != HostLookup::Exists && lstat(host.c_str(), &st) != 0)
        return AttrInvalid;
    bool link = S_ISLNK(st.st_mode);
    if (link && stat(host.c_str(), &st) != 0)
        return AttrInvalid;  // a dangling link names nothing
    return WindowsAttributes(S_ISDIR(st.st_mode), RecordOf(host, st.st_ino), link);
}

bool FileAttributesSet(const char* path, uint32_t attributes)
{
    return AttributesSet(path, attributes);
}

// The machine's volumes keep no 8.3 names, so an existing path is its own short form.
bool ShortPathGet(const char* path, std::string& shortPath)
{
    std::string host;
    struct stat st;
    if (!ToHostPath(path, host) || stat(host.c_str(), &st) != 0)
        return false;
    shortPath = path;
    return true;
}

}  // namespace platform
