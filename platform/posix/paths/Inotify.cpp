#include "platform/posix/paths/Inotify.h"

#include <limits.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform::posix {
namespace {

// Watches no client holds that are left in place before the instance is made
// anew (which removes them all at once).
constexpr size_t kLeftWatches = 512;
// Bytes of events a client may have waiting; past that it loses them, as the
// kernel's queue would.
constexpr size_t kQueueLimit = 256 * 1024;

}  // namespace

class Inotify {
public:
    // Lives to the end of the process: the exit closes its descriptor.
    static Inotify& Instance()
    {
        static Inotify* one = new Inotify;
        return *one;
    }

    int Watch(InotifyClient& client, const std::string& folder, std::uint32_t mask)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (fd < 0) {
            fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (fd < 0)
                return -1;  // no inotify here
        }
        // What is queued already happened before this client watched.
        ReadQueued();
        const int watch = inotify_add_watch(fd, folder.c_str(), mask | IN_MASK_ADD);
        if (watch < 0)
            return -1;
        if (std::find(clients.begin(), clients.end(), &client) == clients.end())
            clients.push_back(&client);
        auto [entry, fresh] = table.try_emplace(watch);
        std::vector<Holder>& holders = entry->second;
        if (!fresh && holders.empty())
            --left;
        auto held = std::find_if(holders.begin(), holders.end(),
                                 [&client](const Holder& holder) { return holder.client == &client; });
        if (held != holders.end()) {
            held->mask |= mask;
        } else {
            holders.push_back({&client, mask});
            client.watches.push_back(watch);
        }
        return watch;
    }

    void Release(InotifyClient& client, int watch)
    {
        std::lock_guard<std::mutex> hold(lock);
        Unhold(client, watch);
        client.watches.erase(std::remove(client.watches.begin(), client.watches.end(), watch), client.watches.end());
    }

    void Leave(InotifyClient& client)
    {
        std::lock_guard<std::mutex> hold(lock);
        for (int watch : client.watches)
            Unhold(client, watch);
        client.watches.clear();
        clients.erase(std::remove(clients.begin(), clients.end(), &client), clients.end());
    }

    bool Collect(InotifyClient& client)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (left > kLeftWatches)
            Renew();
        ReadQueued();
        if (!client.lost) {
            client.taking.swap(client.queued);
            return true;
        }
        for (int watch : client.watches)
            Unhold(client, watch);
        client.watches.clear();
        client.lost = false;
        return false;
    }

private:
    struct Holder {
        InotifyClient* client;
        std::uint32_t mask;
    };

    void Unhold(InotifyClient& client, int watch)
    {
        auto entry = table.find(watch);
        if (entry == table.end())
            return;
        std::vector<Holder>& holders = entry->second;
        const size_t before = holders.size();
        holders.erase(std::remove_if(holders.begin(), holders.end(),
                                     [&client](const Holder& holder) { return holder.client == &client; }),
                      holders.end());
        if (before > 0 && holders.empty())
            ++left;
    }

    // The client's events are gone: it is told so by its next Collect, which
    // lets its watches go.
    static void Lose(InotifyClient& client)
    {
        client.queued.clear();
        client.lost = true;
    }

    void Renew()
    {
        for (InotifyClient* client : clients) {
            Lose(*client);
            client->watches.clear();
        }
        table.clear();
        left = 0;
        close(fd);
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }

    // Reads what the host queued, routing each event to the clients holding
    // its watch; one read when it all fits.
    void ReadQueued()
    {
        if (fd < 0 || table.empty())
            return;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                Route(*event);
            }
            // A read that left room for another event took all there was.
            if (static_cast<size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer)
                return;
        }
    }

    void Route(const inotify_event& event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            for (InotifyClient* client : clients)
                Lose(*client);
            return;
        }
        auto entry = table.find(event.wd);
        if (entry == table.end())
            return;
        const size_t size = sizeof(inotify_event) + event.len;
        for (const Holder& holder : entry->second) {
            InotifyClient& client = *holder.client;
            const std::uint32_t wanted = (holder.mask & IN_ALL_EVENTS) | IN_IGNORED | IN_UNMOUNT;
            if ((event.mask & wanted) == 0 || client.lost)
                continue;
            if (client.queued.size() + size > kQueueLimit) {
                Lose(client);
                continue;
            }
            const char* bytes = reinterpret_cast<const char*>(&event);
            client.queued.insert(client.queued.end(), bytes, bytes + size);
        }
        if (event.mask & IN_IGNORED) {
            // The kernel has dropped the watch itself.
            for (const Holder& holder : entry->second) {
                std::vector<int>& watches = holder.client->watches;
                watches.erase(std::remove(watches.begin(), watches.end(), event.wd), watches.end());
            }
            if (entry->second.empty())
                --left;
            table.erase(entry);
        }
    }

    std::mutex lock;
    int fd = -1;
    std::unordered_map<int, std::vector<Holder>> table;  // watch -> its clients
    size_t left = 0;  // watches in table no client holds
    std::vector<InotifyClient*> clients;
};

InotifyClient::~InotifyClient()
{
    Inotify::Instance().Leave(*this);
}

int InotifyClient::Watch(const std::string& folder, std::uint32_t mask)
{
    return Inotify::Instance().Watch(*this, folder, mask);
}

void InotifyClient::Release(int watch)
{
    if (watch >= 0)
        Inotify::Instance().Release(*this, watch);
}

bool InotifyClient::Collect()
{
    return Inotify::Instance().Collect(*this);
}

}  // namespace platform::posix
