#include "platform/posix/paths/FolderWatch.h"

#include <sys/inotify.h>

namespace platform::posix {
namespace {

constexpr uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF |
                              IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

FolderWatch::~FolderWatch() = default;

void FolderWatch::Forget()
{
    client.Release(watch);
    watch = -1;
    watched.clear();
}

bool FolderWatch::Unchanged(const std::string& folder)
{
    bool changed = false;
    if (!client.Take([&changed](const inotify_event&) { changed = true; }))
        watch = -1;  // the watch is gone: armed again below
    if (watch >= 0 && folder == watched && !changed)
        return true;
    if (folder != watched)
        Forget();
    // Armed again before the caller looks, so nothing falls between the two;
    // without inotify the caller always looks.
    watch = client.Watch(folder, kChanges | (writes ? IN_MODIFY : 0u));
    watched = watch >= 0 ? folder : std::string();
    client.Take([](const inotify_event&) {});
    return false;
}

}  // namespace platform::posix
