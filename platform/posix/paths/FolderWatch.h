#pragma once

#include <string>

#include "platform/posix/paths/Inotify.h"

// Tells without a stat that nothing was made, moved in or removed in one host
// folder since the last look (and, when asked for, that none of its files was
// written), through the process's inotify instance (Inotify.h). Used where the
// machine would otherwise look at its own files on every operation.
namespace platform::posix {

class FolderWatch {
public:
    // writes: also tell of writes to the folder's files.
    explicit FolderWatch(bool writes = false) : writes(writes) {}
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // True when folder is watched and has had no change of its entries since
    // the last call. Otherwise false, and the watch is (re)armed first, so a
    // change after this call is told by the next one: the caller looks itself.
    bool Unchanged(const std::string& folder);

private:
    void Forget();

    bool writes;
    InotifyClient client;
    int watch = -1;
    std::string watched;
};

}  // namespace platform::posix
