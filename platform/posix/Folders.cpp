#include "platform/Folders.h"

#include "platform/LastError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/faults/FaultInjection.h"
#include "platform/posix/base/CallScope.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/files/RecordStore.h"
#include "platform/posix/files/HostCopy.h"
#include "platform/posix/base/Failure.h"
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
    int refusal = 0;
    if (fstat(out, &target) != 0)
        refusal = errno;
    else if (!S_ISREG(target.st_mode))
        refusal = EISDIR;
    else if (target.st_ino == source.st_ino && target.st_dev == source.st_dev)
        refusal = EBUSY;  // copied onto itself: the source is open
    if (refusal == 0) {
        FileRecord record = RecordOf(host, target.st_ino);
        refusal = record.held ? EBUSY : (record.attributes & AttrReadOnly) ? EACCES : 0;
    }
    if (refusal == 0 && ftruncate(out, 0) != 0)
        refusal = errno;
    if (refusal != 0) {
        close(out);
        errno = refusal;
        return -1;
    }
    return out;
}

}  // namespace

bool FolderCreate(const char* path)
{
    CallScope oneLook;
    WinPath win;
    if (!ParseWinPath(path, win))
        return Failed("FolderCreate", path, WindowsError::InvalidName);
    if (win.parts.empty())
        return Failed("FolderCreate", path, WindowsError::AlreadyExists);  // a drive root always exists
    std::string host = ToHostPath(win);
    if (FaultInjected(HostCall::MakeFolder) || mkdir(host.c_str(), 0777) != 0) {
        const int error = errno;
        return Failed("FolderCreate", path,
                      error == EEXIST ? WindowsError::AlreadyExists
                      : error == ENOENT ? WindowsError::PathNotFound
                                        : WindowsErrorOf(error),
                      error);
    }
    NoteCreated(host);
    return true;
}

bool FolderRemove(const char* path)
{
    CallScope oneLook;
    WinPath win;
    if (!ParseWinPath(path, win))
        return Failed("FolderRemove", path, WindowsError::InvalidName);
    if (win.parts.empty())
        return Failed("FolderRemove", path, WindowsError::AccessDenied);
    // The process holds its current folder, so Windows will not remove it.
    if (SameFolder(win, CurrentDir()))
        return Failed("FolderRemove", path, WindowsError::SharingViolation);
    std::string host = ToHostPath(win);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return FailedMissing("FolderRemove", path, host);
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder is removed itself, as RemoveDirectory removes a
        // junction without touching what it points to.
        struct stat target;
        if (stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
            return Failed("FolderRemove", path, WindowsError::Directory);
        if (unlink(host.c_str()) != 0)
            return FailedHost("FolderRemove", path);
    } else if (!S_ISDIR(st.st_mode)) {
        return Failed("FolderRemove", path, WindowsError::Directory);
    } else if (rmdir(host.c_str()) != 0) {
        return errno == ENOTEMPTY || errno == EEXIST ? Failed("FolderRemove", path, WindowsError::DirNotEmpty, errno)
                                                     : FailedHost("FolderRemove", path);
    }
    NoteRemoved(host);
    RecordDropped(host);
    return true;
}

bool CurrentFolderGet(std::string& path)
{
    CallScope oneLook;
    return FormatWinPath(CurrentDir(), path);
}

bool CurrentFolderSet(const char* path)
{
    CallScope oneLook;
    WinPath win;
    if (!ParseWinPath(path, win))
        return Failed("CurrentFolderSet", path, WindowsError::InvalidName);
    struct stat st;
    std::string host = ToHostPath(win);
    if (stat(host.c_str(), &st) != 0)
        return FailedMissing("CurrentFolderSet", path, host);
    if (!S_ISDIR(st.st_mode))
        return Failed("CurrentFolderSet", path, WindowsError::Directory);
    SetCurrentDirPath(win);
    return true;
}

bool FileCopy(const char* from, const char* to, ExistingTarget existing)
{
    const bool failIfExists = existing == ExistingTarget::Keep;
    CallScope oneLook;
    // Kept for the thread's next copy, so a copy allocates no host path.
    thread_local std::string hostFrom, hostTo;
    int in = OpenHostEntry(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK, hostFrom);  // a host FIFO never blocks
    if (in < 0)
        return errno == ENOENT ? FailedMissing("FileCopy", from, hostFrom) : FailedHost("FileCopy", from);
    struct stat source;
    if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        close(in);
        return Failed("FileCopy", from, WindowsError::AccessDenied);
    }
    // A new target is made exclusively; only an existing one is looked at
    // before it is emptied. Windows keeps read-only in the machine's records,
    // never in host modes, so the host copy stays writable for its owner.
    int out = CreateHostFile(to, O_WRONLY | O_CLOEXEC, (source.st_mode & 0777) | S_IWUSR, hostTo);
    bool exists = out < 0 && errno == EEXIST;
    if (exists && !failIfExists)
        out = OpenExistingTarget(hostTo, source);
    if (out < 0) {
        const int error = errno;
        close(in);
        if (error == ENOENT)
            return FailedMissing("FileCopy", to, hostTo);
        return Failed("FileCopy", to, error == EEXIST ? WindowsError::FileExists : WindowsErrorOf(error), error);
    }
    bool ok = CopyContent(in, out, source.st_size, source.st_dev) && !FaultInjected(HostCall::Copy);
    if (ok) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        ok = futimens(out, times) == 0;
    }
    int error = ok ? 0 : errno;
    struct stat made {};
    FileRecord sourceRecord;
    if (ok && !exists) {
        sourceRecord = RecordOf(hostFrom, source.st_ino);
        if (sourceRecord.attributes != 0)
            ok = fstat(out, &made) == 0;
    }
    close(in);
    const bool closed = close(out) == 0 && !FaultInjected(HostCall::Close);
    if (ok && !closed)
        error = errno;
    if (!ok || !closed) {
        if (!exists && unlink(hostTo.c_str()) == 0)  // no half-made copy stays behind
            NoteRemoved(hostTo);
        return Failed("FileCopy", to, error != 0 ? WindowsErrorOf(error) : WindowsError::GenFailure, error);
    }
    // A new copy takes the source's attributes; it is not in use.
    if (!exists && sourceRecord.attributes != 0)
        RecordSet(hostTo, made.st_ino, {sourceRecord.attributes, false});
    return true;
}

uint32_t FileAttributesGet(const char* path)
{
    CallScope oneLook;
    std::string host;
    HostLookup lookup;
    if (!ToHostPath(path, host, &lookup)) {
        Failed("FileAttributesGet", path, WindowsError::InvalidName);
        return AttrInvalid;
    }
    struct stat st = lookup.st;
    if (lookup.state == HostLookup::Missing ||
        (lookup.state != HostLookup::Exists && lstat(host.c_str(), &st) != 0)) {
        FailedMissing("FileAttributesGet", path, host);
        return AttrInvalid;
    }
    bool link = S_ISLNK(st.st_mode);
    if (link && stat(host.c_str(), &st) != 0) {
        Failed("FileAttributesGet", path, WindowsError::FileNotFound);
        return AttrInvalid;  // a dangling link names nothing
    }
    return WindowsAttributes(S_ISDIR(st.st_mode), RecordOf(host, st.st_ino), link);
}

bool FileAttributesSet(const char* path, uint32_t attributes)
{
    std::string host;
    struct stat st;
    if (!ToHostPath(path, host))
        return Failed("FileAttributesSet", path, WindowsError::InvalidName);
    if (stat(host.c_str(), &st) != 0)
        return FailedMissing("FileAttributesSet", path, host);
    // The machine keeps attributes in its own store, which may fail to write.
    return AttributesSet(path, attributes) || Failed("FileAttributesSet", path, WindowsError::WriteFault);
}

// The machine's volumes keep no 8.3 names, so an existing path is its own short form.
bool ShortPathGet(const char* path, std::string& shortPath)
{
    std::string host;
    struct stat st;
    if (!ToHostPath(path, host))
        return Failed("ShortPathGet", path, WindowsError::InvalidName);
    if (stat(host.c_str(), &st) != 0)
        return FailedMissing("ShortPathGet", path, host);
    shortPath = path;
    return true;
}

}  // namespace platform
