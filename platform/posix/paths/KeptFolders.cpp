#include "platform/posix/paths/KeptFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/posix/base/CallScope.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/paths/Inotify.h"

namespace platform::posix {
namespace {

constexpr size_t kKept = 8;
constexpr uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                              IN_ONLYDIR | IN_EXCL_UNLINK;

struct Kept {
    std::string folder;
    int watch = -1;
    int fd = -1;  // the folder itself, for lookups relative to it and its listing
    std::uint64_t lastUse = 0;
    bool listed = false;  // names is filled when first asked for
    std::unordered_map<std::string, std::string> names;  // folded -> as on disk
};

// The folded form of a name, in this thread's one key buffer: looking a name
// up allocates nothing. Valid until the thread's next use.
const std::string& Folded(std::string_view name)
{
    thread_local std::string key;
    FoldCaseInto(name, key);
    return key;
}

// The names of a folder opened just now, read from its descriptor. False
// when it cannot be read.
bool ListFolder(int fd, std::unordered_map<std::string, std::string>& names)
{
    alignas(struct dirent64) char buffer[32 * 1024];
    for (;;) {
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            names.try_emplace(Folded(entry->d_name), entry->d_name);
        }
    }
}

class ThreadKept {
public:
    ~ThreadKept()
    {
        for (Kept& kept : folders)
            close(kept.fd);
    }

    bool Use(std::string_view folder, bool keep)
    {
        TakeInChanges();
        Kept* kept = Find(folder);
        if (kept == nullptr && keep)
            kept = Adopt(folder);
        if (kept == nullptr)
            return false;
        kept->lastUse = ++uses;
        return true;
    }

    // The descriptor held keeps the watch from telling of the folder's
    // removal, so its link count tells instead; a removed folder is dropped.
    bool Alive(std::string_view folder)
    {
        Kept* kept = Find(folder);
        if (kept == nullptr)
            return false;
        struct stat st;
        if (fstat(kept->fd, &st) == 0 && st.st_nlink > 0)
            return true;
        Drop(static_cast<size_t>(kept - folders.data()), true);
        return false;
    }

    // The two folders used last are asked for most (a copy's source and
    // target, in turn): they are tried first.
    Kept* Find(std::string_view folder)
    {
        if (last < folders.size() && folders[last].folder == folder)
            return &folders[last];
        if (before < folders.size() && folders[before].folder == folder) {
            std::swap(last, before);
            return &folders[last];
        }
        for (size_t i = 0; i < folders.size(); ++i)
            if (folders[i].folder == folder) {
                before = last;
                last = i;
                return &folders[i];
            }
        return nullptr;
    }

    // One more folder watched beside the kept ones (KeptFolderUnchanged).
    bool Unchanged(const std::string& folder)
    {
        TakeInChanges();
        if (other.watch >= 0 && other.folder == folder && !other.changed)
            return true;
        if (other.watch >= 0 && other.folder != folder) {
            const int old = other.watch;
            other.watch = -1;
            Unwatch(old);
        }
        // Armed before the caller looks, so nothing falls between the two;
        // without inotify the caller always looks.
        other.watch = client.Watch(folder, kChanges);
        other.folder = other.watch >= 0 ? folder : std::string();
        other.changed = false;
        return false;
    }

private:
    Kept* Adopt(std::string_view name)
    {
        const std::string folder(name);
        // Watched before it is listed (when its names are first asked for),
        // so no change falls between the two. Without inotify the caller
        // looks itself.
        int watch = client.Watch(folder, kChanges);
        if (watch < 0)
            return nullptr;
        // The same folder under another name shares the watch: one keeps it.
        for (size_t i = 0; i < folders.size(); ++i)
            if (folders[i].watch == watch)
                Drop(i, false);
        if (folders.size() >= kKept) {
            size_t oldest = 0;
            for (size_t i = 1; i < folders.size(); ++i)
                if (folders[i].lastUse < folders[oldest].lastUse)
                    oldest = i;
            Drop(oldest, true);
        }
        Kept kept;
        kept.folder = folder;
        kept.watch = watch;
        // Readable, so the same descriptor lists it.
        kept.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (kept.fd < 0) {
            Unwatch(watch);
            return nullptr;
        }
        folders.push_back(std::move(kept));
        return &folders.back();
    }

    void Drop(size_t at, bool unwatch)
    {
        const int watch = folders[at].watch;
        close(folders[at].fd);
        folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(at));
        if (unwatch)
            Unwatch(watch);
    }

    // Lets a watch go that no kept folder and no other watched folder shares.
    void Unwatch(int watch)
    {
        if (watch == other.watch)
            return;
        for (const Kept& kept : folders)
            if (kept.watch == watch)
                return;
        client.Release(watch);
    }

    // The watches are gone (Inotify.h): what they told is known no longer.
    void Lost()
    {
        for (Kept& kept : folders)
            close(kept.fd);
        folders.clear();
        other.watch = -1;
        other.folder.clear();
        other.changed = true;
    }

public:
    // The names of a kept folder, listed when first asked for; nullptr when
    // they cannot be read (the folder is then kept no longer).
    const std::unordered_map<std::string, std::string>* Names(Kept& kept)
    {
        if (!kept.listed) {
            if (!ListFolder(kept.fd, kept.names)) {
                Drop(static_cast<size_t>(&kept - folders.data()), true);
                return nullptr;
            }
            kept.listed = true;
        }
        return &kept.names;
    }

private:

    void DropWatch(int watch)
    {
        for (size_t i = 0; i < folders.size(); ++i)
            if (folders[i].watch == watch) {
                Drop(i, false);  // the kernel has dropped the watch itself
                return;
            }
    }

    // Takes in what the host queued, once in a primitive's call
    // (base/CallScope.h).
    void TakeInChanges()
    {
        if (folders.empty() && other.watch < 0)
            return;
        const std::uint64_t call = CurrentCall();
        if (call != 0 && call == takenIn)
            return;
        takenIn = call;
        if (!client.Take([this](const inotify_event& event) { Apply(event); }))
            Lost();
    }

    void Apply(const inotify_event& event)
    {
        if (event.wd == other.watch) {
            other.changed = true;
            if (event.mask & IN_IGNORED)
                other.watch = -1;  // the kernel has dropped the watch itself
        }
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
            if (event.mask & IN_IGNORED)
                DropWatch(event.wd);
            else
                for (size_t i = 0; i < folders.size(); ++i)
                    if (folders[i].watch == event.wd) {
                        Drop(i, true);
                        break;
                    }
            return;
        }
        if (event.len == 0)
            return;
        for (Kept& kept : folders) {
            if (kept.watch != event.wd)
                continue;
            if (!kept.listed)
                return;  // its listing, when made, holds what the event says
            const std::string_view name(event.name);
            if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
                // Mostly this thread's own new file, taken in already.
                kept.names.try_emplace(Folded(name), name);
            } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
                auto entry = kept.names.find(Folded(name));
                if (entry != kept.names.end() && entry->second == name)
                    kept.names.erase(entry);
            }
            return;
        }
    }

    struct Watched {
        std::string folder;
        int watch = -1;
        bool changed = true;
    };

    InotifyClient client;
    Watched other;  // the folder of KeptFolderUnchanged
    std::uint64_t uses = 0;
    size_t last = 0;    // index of the folder Find gave last
    size_t before = 0;  // and of the one it gave before that
    std::uint64_t takenIn = 0;  // the call whose changes were taken in last
    std::vector<Kept> folders;
};

thread_local ThreadKept threadKept;

}  // namespace

bool KeptFolderUse(std::string_view folder, bool keep)
{
    return threadKept.Use(folder, keep);
}

const std::string* KeptFolderName(std::string_view folder, std::string_view name, bool& known)
{
    Kept* kept = threadKept.Find(folder);
    const auto* names = kept != nullptr ? threadKept.Names(*kept) : nullptr;
    known = names != nullptr;
    if (names == nullptr)
        return nullptr;
    auto found = names->find(Folded(name));
    return found == names->end() ? nullptr : &found->second;
}

int KeptFolderFd(std::string_view folder)
{
    Kept* kept = threadKept.Find(folder);
    return kept != nullptr ? kept->fd : -1;
}

bool KeptFolderAlive(std::string_view folder)
{
    return threadKept.Alive(folder);
}

bool KeptFolderUnchanged(const std::string& folder)
{
    return threadKept.Unchanged(folder);
}

void KeptFolderCreated(std::string_view folder, std::string_view name)
{
    Kept* kept = threadKept.Find(folder);
    if (kept != nullptr && kept->listed)
        kept->names.try_emplace(Folded(name), name);
}

void KeptFolderRemoved(std::string_view folder, std::string_view name)
{
    Kept* kept = threadKept.Find(folder);
    if (kept != nullptr && kept->listed) {
        auto entry = kept->names.find(Folded(name));
        if (entry != kept->names.end() && entry->second == name)
            kept->names.erase(entry);
    }
}

}  // namespace platform::posix
