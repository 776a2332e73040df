#pragma once

#include <sys/inotify.h>

#include <cstdint>
#include <string>
#include <vector>

// The process's one inotify instance, shared by every watcher of host folders
// (the kept folders of each thread, the registry's and the layout's watches).
// Closing an instance that holds watches waits for the kernel's grace period,
// so a process with one instance pays that wait once, at its exit.
//
// A watcher is an InotifyClient. A folder watched by several clients has one
// watch descriptor, its mask the union of what they asked for; the events of
// a descriptor are routed to the clients holding it whose own mask names them,
// and queued for each until it takes them. A watch no client holds is left in
// place (removing one waits for the kernel's readers); past a few hundred the
// instance is made anew, which removes them all at once, and every client
// learns that its watches are gone.
namespace platform::posix {

class InotifyClient {
public:
    InotifyClient() = default;
    ~InotifyClient();  // its watches are let go
    InotifyClient(const InotifyClient&) = delete;
    InotifyClient& operator=(const InotifyClient&) = delete;

    // Watches a host folder for the events of mask (IN_* bits and flags);
    // the watch descriptor, or -1 (no inotify here, or the folder cannot be
    // watched). Events queued from now on are this client's.
    int Watch(const std::string& folder, std::uint32_t mask);
    // The client no longer holds watch; its events stop coming.
    void Release(int watch);

    // Reads what the host queued and gives this client's events, in order,
    // to take(const inotify_event&). False when events may have been lost
    // (the kernel's queue or this client's overflowed, or the instance was
    // made anew): the client then holds no watch any more, and whatever its
    // watches told is to be looked at again.
    template <class Handle>
    bool Take(Handle take)
    {
        const bool whole = Collect();
        for (size_t at = 0; at < taking.size();) {
            const auto* event = reinterpret_cast<const inotify_event*>(taking.data() + at);
            at += sizeof(inotify_event) + event->len;
            take(*event);
        }
        taking.clear();
        return whole;
    }

private:
    friend class Inotify;

    // Moves this client's queued events into taking; false when some were lost.
    bool Collect();

    std::vector<int> watches;   // held by this client
    std::vector<char> queued;   // events routed here, filled under the instance's lock
    std::vector<char> taking;   // the events being handed out, swapped with queued
    bool lost = false;
};

}  // namespace platform::posix
