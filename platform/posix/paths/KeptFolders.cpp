#include "platform/posix/paths/KeptFolders.h"

#include <dirent.h>
#include <limits.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/posix/paths/HostPath.h"

namespace platform::posix {
namespace {

constexpr size_t kKept = 8;
constexpr uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF |
                              IN_ONLYDIR | IN_EXCL_UNLINK;

struct Kept {
    std::string folder;
    int watch = -1;
    std::uint64_t lastUse = 0;
    std::unordered_map<std::string, std::string> names;  // folded -> as on disk
};

class ThreadKept {
public:
    ~ThreadKept()
    {
        if (notify >= 0)
            close(notify);
    }

    bool Use(const std::string& folder, bool keep)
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

    // The folder used last is asked for most: it is tried first.
    Kept* Find(const std::string& folder)
    {
        if (last < folders.size() && folders[last].folder == folder)
            return &folders[last];
        for (size_t i = 0; i < folders.size(); ++i)
            if (folders[i].folder == folder) {
                last = i;
                return &folders[i];
            }
        return nullptr;
    }

private:
    Kept* Adopt(const std::string& folder)
    {
        if (notify < 0) {
            notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (notify < 0)
                return nullptr;  // no inotify here: the caller looks itself
        }
        // Watched before it is listed, so no change falls between the two.
        int watch = inotify_add_watch(notify, folder.c_str(), kChanges);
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
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) {
            inotify_rm_watch(notify, watch);
            return nullptr;
        }
        while (struct dirent* entry = readdir(dir))
            kept.names.try_emplace(FoldCase(entry->d_name), entry->d_name);
        closedir(dir);
        folders.push_back(std::move(kept));
        return &folders.back();
    }

    void Drop(size_t at, bool unwatch)
    {
        if (unwatch)
            inotify_rm_watch(notify, folders[at].watch);
        folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(at));
    }

    void DropWatch(int watch)
    {
        for (size_t i = 0; i < folders.size(); ++i)
            if (folders[i].watch == watch) {
                Drop(i, false);  // the kernel has dropped the watch itself
                return;
            }
    }

    // Reads what the host queued; one read when it all fits.
    void TakeInChanges()
    {
        if (notify < 0 || folders.empty())
            return;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            ssize_t got = read(notify, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                Apply(*event);
            }
            // A read that left room for another event took all there was.
            if (static_cast<size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer)
                return;
        }
    }

    void Apply(const inotify_event& event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            while (!folders.empty())
                Drop(folders.size() - 1, true);
            return;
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
            const std::string name(event.name);
            if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
                // Mostly this thread's own new file, taken in already.
                kept.names.try_emplace(FoldCase(name), name);
            } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
                auto entry = kept.names.find(FoldCase(name));
                if (entry != kept.names.end() && entry->second == name)
                    kept.names.erase(entry);
            }
            return;
        }
    }

    int notify = -1;
    std::uint64_t uses = 0;
    size_t last = 0;  // index of the folder Find gave last
    std::vector<Kept> folders;
};

thread_local ThreadKept threadKept;

}  // namespace

bool KeptFolderUse(const std::string& folder, bool keep)
{
    return threadKept.Use(folder, keep);
}

const std::string* KeptFolderName(const std::string& folder, const std::string& name, bool& known)
{
    Kept* kept = threadKept.Find(folder);
    known = kept != nullptr;
    if (kept == nullptr)
        return nullptr;
    auto found = kept->names.find(FoldCase(name));
    return found == kept->names.end() ? nullptr : &found->second;
}

void KeptFolderCreated(const std::string& folder, const std::string& name)
{
    if (Kept* kept = threadKept.Find(folder))
        kept->names.try_emplace(FoldCase(name), name);
}

void KeptFolderRemoved(const std::string& folder, const std::string& name)
{
    if (Kept* kept = threadKept.Find(folder)) {
        auto entry = kept->names.find(FoldCase(name));
        if (entry != kept->names.end() && entry->second == name)
            kept->names.erase(entry);
    }
}

}  // namespace platform::posix
