#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/Folders.h"
#include "platform/LastError.h"
#include "platform/posix/base/CallScope.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/files/RecordStore.h"
#include "platform/posix/faults/FaultInjection.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/paths/HostEntry.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Failure.h"

namespace platform {

using namespace platform::posix;

namespace {

// open(2) flags for a C library mode ("rb", "wb", "a+", ...); -1 for no mode.
int OpenFlags(const char* mode)
{
    int flags;
    switch (mode[0]) {
    case 'r': flags = 0; break;
    case 'w': flags = O_CREAT | O_TRUNC; break;
    case 'a': flags = O_CREAT | O_APPEND; break;
    default: return -1;
    }
    bool both = std::strchr(mode, '+') != nullptr;
    flags |= both ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (std::strchr(mode, 'x') != nullptr)
        flags |= O_EXCL;
    return flags | O_CLOEXEC;
}

// again: a file to be made in a kept folder that turns out removed is
// looked for once more through its path.
std::FILE* OpenStream(const char* path, const char* mode, bool again)
{
    int flags = mode != nullptr ? OpenFlags(mode) : -1;
    FolderEntry entry;
    if (flags < 0) {
        Failed("FileOpen", path, WindowsError::InvalidParameter);
        return nullptr;
    }
    const bool writes = (flags & (O_WRONLY | O_RDWR)) != 0;
    const bool creates = (flags & O_CREAT) != 0;
    if (!LocateEntry(path, entry, creates)) {
        Failed("FileOpen", path, WindowsError::PathNotFound);
        return nullptr;
    }
    if (!entry.exists && !writes) {
        Failed("FileOpen", path, WindowsError::FileNotFound);
        return nullptr;  // nothing to read
    }
    if (writes && entry.exists) {
        // Root writes through host modes; the machine keeps Windows' refusals.
        struct stat st;
        if (fstatat(entry.folderFd, entry.At().c_str(), &st, 0) == 0 && S_ISREG(st.st_mode)) {
            FileRecord record = RecordOf(entry.Host(), st.st_ino);
            if (record.held || (record.attributes & AttrReadOnly)) {
                Failed("FileOpen", path, record.held ? WindowsError::SharingViolation : WindowsError::AccessDenied);
                return nullptr;
            }
        }
    }
    // Without blocking: a host FIFO would otherwise wait for a writer for ever.
    int fd = FaultInjected(HostCall::Open) ? -1 : openat(entry.folderFd, entry.At().c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0 && again && MadeInRemovedFolder(entry))
        return OpenStream(path, mode, false);
    if (fd < 0) {
        FailedHost("FileOpen", path);
        return nullptr;
    }
    // Only a regular file opens: Windows opens no folder as a file, and no
    // device or pipe under a file's name (a host FIFO, /dev/zero).
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        Failed("FileOpen", path, WindowsError::AccessDenied);
        return nullptr;
    }
    if (writes && !entry.exists)
        NoteCreatedEntry(entry);
    std::FILE* file = HostStream(fd, mode);
    if (file == nullptr) {
        FailedHost("FileOpen", path);
        close(fd);
    }
    return file;
}

}  // namespace

std::FILE* FileOpen(const char* path, const char* mode)
{
    CallScope oneLook;
    return OpenStream(path, mode, true);
}

bool FileDelete(const char* path)
{
    CallScope oneLook;
    std::string host;
    HostLookup lookup;
    if (!ToHostPath(path, host, &lookup))
        return Failed("FileDelete", path, WindowsError::InvalidName);
    // The lookup has mostly looked at the entry already.
    struct stat st = lookup.st, target;
    if (lookup.state == HostLookup::Missing || (lookup.state != HostLookup::Exists && lstat(host.c_str(), &st) != 0))
        return FailedMissing("FileDelete", path, host);
    // A link to a folder is a folder to DeleteFile: RemoveDirectory removes it.
    if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
        return Failed("FileDelete", path, WindowsError::AccessDenied);
    FileRecord record = RecordOf(host, st.st_ino);
    if (record.held || (record.attributes & AttrReadOnly))
        return Failed("FileDelete", path, record.held ? WindowsError::SharingViolation : WindowsError::AccessDenied);
    if (unlink(host.c_str()) != 0)
        return FailedHost("FileDelete", path);
    NoteRemoved(host);
    RecordDropped(host);
    return true;
}

// As Wine does, a read-only or hidden target is replaced; a target in use is
// not. A source in use moves, and stays in use under its new name.
bool FileReplace(const char* from, const char* to)
{
    CallScope oneLook;
    std::string hostFrom, hostTo;
    if (!ToHostPath(from, hostFrom) || !ToHostPath(to, hostTo))
        return Failed("FileReplace", from, WindowsError::InvalidName);
    struct stat st;
    if (lstat(hostFrom.c_str(), &st) != 0)
        return FailedMissing("FileReplace", from, hostFrom);
    if (S_ISDIR(st.st_mode))
        return Failed("FileReplace", from, WindowsError::AccessDenied);
    if (lstat(hostTo.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Failed("FileReplace", to, WindowsError::AccessDenied);
        if (RecordOf(hostTo, st.st_ino).held)
            return Failed("FileReplace", to, WindowsError::SharingViolation);
    }
    if (FaultInjected(HostCall::Rename) || std::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
        return FailedHost("FileReplace", to);
    NoteRemoved(hostFrom);
    NoteCreated(hostTo);
    RecordMoved(hostFrom, hostTo);
    return true;
}

}  // namespace platform
