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
    std::string whole;
    size_t nameAt = 0;
    int plain = path != nullptr ? PlainHostPath(path, whole, nameAt) : -1;
    if (plain < 0) {
        errno = ENOENT;
        return -1;
    }
    if (plain > 0) {
        // Through a kept folder that has been removed the entry is missing,
        // and it is looked for again below.
        int fd;
        const std::string_view folder = nameAt > 0 ? std::string_view(whole).substr(0, nameAt - 1) : std::string_view();
        if (nameAt > 0 && KeptFolderUse(folder, true)) {
            fd = openat(KeptFolderFd(folder), whole.c_str() + nameAt, flags);
            const int error = errno;
            if (fd < 0 && (error == ENOENT || error == ENOTDIR))
                KeptFolderAlive(folder);  // a removed folder is kept no longer
            errno = error;
        } else {
            fd = open(whole.c_str(), flags);
        }
        if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
            host = std::move(whole);
            return fd;
        }
    }
    HostLookup lookup;
    if (!ToHostPath(path, host, &lookup) || lookup.state == HostLookup::Missing) {
        errno = ENOENT;
        return -1;
    }
    return open(host.c_str(), flags);
}

namespace {

void SetEntryName(FolderEntry& entry, const std::string& name)
{
    entry.name = name;
    entry.host.assign(entry.folder).append("/").append(name);
}

}  // namespace

FolderEntry::~FolderEntry()
{
    if (folderFd >= 0 && !kept)
        close(folderFd);
}

bool LocateEntry(const char* path, FolderEntry& entry, bool keep)
{
    std::string whole;
    size_t nameAt = 0;
    int plain = path != nullptr ? PlainHostPath(path, whole, nameAt) : -1;
    if (plain < 0)
        return false;
    if (plain > 0 && nameAt > 0) {
        entry.folder.assign(whole, 0, nameAt - 1);
        entry.name.assign(whole, nameAt);
        entry.host = std::move(whole);
        if (KeptFolderUse(entry.folder, keep)) {
            // The watch of a held folder does not tell of its removal, so an
            // answer a removed folder would give wrongly is checked first; a
            // name about to be made (keep) is not, as making it there fails,
            // and the caller looks again (MadeInRemovedFolder).
            bool known;
            const std::string* onDisk = KeptFolderName(entry.folder, entry.name, known);
            std::string name = onDisk != nullptr ? *onDisk : entry.name;
            const int folderFd = KeptFolderFd(entry.folder);
            struct stat st;
            const bool exists =
                onDisk != nullptr && fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (known && (exists || (onDisk == nullptr && keep) || KeptFolderAlive(entry.folder))) {
                entry.folderFd = folderFd;
                entry.kept = true;
                if (name != entry.name)
                    SetEntryName(entry, name);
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
    FolderEntry entry;
    if (!LocateEntry(path, entry, true)) {
        errno = ENOENT;
        return -1;
    }
    if (entry.exists) {
        host = std::move(entry.host);
        errno = EEXIST;
        return -1;
    }
    int fd = FaultInjected(HostCall::Open) ? -1 : openat(entry.folderFd, entry.At().c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd < 0 && again && MadeInRemovedFolder(entry))
        return CreateIn(path, flags, mode, host, false);  // the folder now at the path, if any
    const int error = errno;
    if (fd >= 0)
        NoteCreatedEntry(entry);
    host = std::move(entry.host);
    errno = error;
    return fd;
}

}  // namespace

int CreateHostFile(const char* path, int flags, mode_t mode, std::string& host)
{
    return CreateIn(path, flags, mode, host, true);
}

}  // namespace platform::posix
