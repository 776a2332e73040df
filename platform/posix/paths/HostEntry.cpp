#include "platform/posix/paths/HostEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix/faults/FaultInjection.h"
#include "platform/posix/paths/FolderIndex.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/paths/KeptFolders.h"

namespace platform::posix {

int OpenHostEntry(const char* path, int flags, std::string& host)
{
    host.clear();  // names nothing until the path is read
    size_t nameAt = 0;
    int plain = path != nullptr ? PlainHostPath(path, host, nameAt) : -1;
    if (plain < 0) {
        errno = ENOENT;
        return -1;
    }
    if (plain > 0) {
        // Through a kept folder that has been removed the entry is missing,
        // and it is looked for again below.
        int fd;
        const std::string_view folder = nameAt > 0 ? std::string_view(host).substr(0, nameAt - 1) : std::string_view();
        if (nameAt > 0 && KeptFolderUse(folder, true)) {
            fd = openat(KeptFolderFd(folder), host.c_str() + nameAt, flags);
            const int error = errno;
            if (fd < 0 && (error == ENOENT || error == ENOTDIR))
                KeptFolderAlive(folder);  // a removed folder is kept no longer
            errno = error;
        } else {
            fd = open(host.c_str(), flags);
        }
        if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR))
            return fd;
    }
    HostLookup lookup;
    if (!ToHostPath(path, host, &lookup) || lookup.state == HostLookup::Missing) {
        errno = ENOENT;
        return -1;
    }
    return open(host.c_str(), flags);
}

namespace {

void SetEntryName(FolderEntry& entry, std::string_view name)
{
    entry.name.assign(name);
    entry.host.assign(entry.folder).append("/").append(name);
}

}  // namespace

FolderEntry::~FolderEntry()
{
    if (folderFd >= 0 && !kept)
        close(folderFd);
}

void FolderEntry::Reset()
{
    if (folderFd >= 0 && !kept)
        close(folderFd);
    folderFd = -1;
    kept = false;
    exists = false;
}

bool LocateEntry(const char* path, FolderEntry& entry, bool keep)
{
    size_t nameAt = 0;
    int plain = path != nullptr ? PlainHostPath(path, entry.host, nameAt) : -1;
    if (plain < 0)
        return false;
    if (plain > 0 && nameAt > 0) {
        entry.folder.assign(entry.host, 0, nameAt - 1);
        entry.name.assign(entry.host, nameAt);
        if (KeptFolderUse(entry.folder, keep)) {
            // The watch of a held folder does not tell of its removal, so an
            // answer a removed folder would give wrongly is checked first; a
            // name about to be made (keep) is not, as making it there fails,
            // and the caller looks again (MadeInRemovedFolder).
            bool known;
            const std::string* onDisk = KeptFolderName(entry.folder, entry.name, known);
            const int folderFd = KeptFolderFd(entry.folder);
            struct stat st;
            const bool exists =
                onDisk != nullptr && fstatat(folderFd, onDisk->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (known && (exists || (onDisk == nullptr && keep) || KeptFolderAlive(entry.folder))) {
                entry.folderFd = folderFd;
                entry.kept = true;
                if (onDisk != nullptr && *onDisk != entry.name)
                    SetEntryName(entry, *onDisk);
                entry.exists = exists;
                return true;
            }
        }
        entry.folderFd = open(entry.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (entry.folderFd < 0) {
        // Not plain, or a folder spelled otherwise on disk: resolve it whole.
        WinPath parsed;
        if (!ParseWinPath(path, parsed) || parsed.parts.empty())
            return false;
        SplitHost(ToHostPath(parsed), entry.folder, entry.name);
        entry.host.assign(entry.folder).append("/").append(entry.name);
        entry.folderFd = open(entry.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (entry.folderFd < 0)
            return false;
    }
    struct stat st;
    if (fstatat(entry.folderFd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.exists = true;
        return true;
    }
    struct stat folderStat;
    if (fstat(entry.folderFd, &folderStat) != 0)
        return true;
    std::string onDisk = FindIgnoringCase(entry.folder, folderStat, entry.name);
    if (!onDisk.empty() && fstatat(entry.folderFd, onDisk.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        SetEntryName(entry, onDisk);
        entry.exists = true;
    }
    return true;
}

void NoteCreatedEntry(const FolderEntry& entry)
{
    if (entry.kept) {
        KeptFolderCreated(entry.folder, entry.name);
        return;
    }
    struct stat st;
    if (fstat(entry.folderFd, &st) == 0)
        NoteCreatedIn(entry.folder, st, entry.name);
}

bool MadeInRemovedFolder(const FolderEntry& entry)
{
    const int error = errno;
    const bool removed = error == ENOENT && entry.kept && !KeptFolderAlive(entry.folder);
    errno = error;
    return removed;
}

namespace {

int CreateIn(const char* path, int flags, mode_t mode, std::string& host, bool again)
{
    // One entry per thread, filled again for each file made (a copy makes
    // one file per call).
    thread_local FolderEntry entry;
    entry.Reset();
    host.clear();
    if (!LocateEntry(path, entry, true)) {
        errno = ENOENT;
        return -1;
    }
    if (entry.exists) {
        host.assign(entry.host);
        errno = EEXIST;
        return -1;
    }
    int fd = FaultInjected(HostCall::Open) ? -1 : openat(entry.folderFd, entry.At().c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd < 0 && again && MadeInRemovedFolder(entry))
        return CreateIn(path, flags, mode, host, false);  // the folder now at the path, if any
    const int error = errno;
    if (fd >= 0)
        NoteCreatedEntry(entry);
    host.assign(entry.host);
    errno = error;
    return fd;
}

}  // namespace

int CreateHostFile(const char* path, int flags, mode_t mode, std::string& host)
{
    return CreateIn(path, flags, mode, host, true);
}

}  // namespace platform::posix
