#include "platform/posix/paths/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {
namespace {

constexpr uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF |
                              IN_MOVE_SELF | IN_ONLYDIR;

// Reads every pending event; true when there was one (or the queue overflowed).
bool Drain(int fd)
{
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return any;
    }
}

}  // namespace

FolderWatch::~FolderWatch()
{
    Forget();
    if (fd >= 0)
        close(fd);
}

void FolderWatch::Forget()
{
    if (fd >= 0 && watch >= 0)
        inotify_rm_watch(fd, watch);
    watch = -1;
    watched.clear();
}

bool FolderWatch::Unchanged(const std::string& folder)
{
    if (fd < 0) {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return false;  // no inotify here: the caller always looks
    }
    bool changed = Drain(fd);
    if (watch >= 0 && folder == watched && !changed)
        return true;
    if (folder != watched)
        Forget();
    // Armed again before the caller looks, so nothing falls between the two.
    watch = inotify_add_watch(fd, folder.c_str(), kChanges | (writes ? IN_MODIFY : 0u));
    watched = watch >= 0 ? folder : std::string();
    Drain(fd);
    return false;
}

}  // namespace platform::posix
