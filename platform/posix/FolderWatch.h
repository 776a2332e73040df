#pragma once

#include <string>

// Tells without a stat that nothing was made, moved in or removed in one host
// folder since the last look, through inotify. Used where the machine would
// otherwise stat a file that is usually missing on every operation.
namespace platform::posix {

class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // True when folder is watched and has had no change of its entries since
    // the last call. Otherwise false, and the watch is (re)armed first, so a
    // change after this call is told by the next one: the caller looks itself.
    bool Unchanged(const std::string& folder);

private:
    void Forget();

    int fd = -1;
    int watch = -1;
    std::string watched;
};

}  // namespace platform::posix
