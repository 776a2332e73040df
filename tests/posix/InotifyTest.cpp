#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/paths/Inotify.h"

// The process's watchers share one inotify instance: each is told of the
// events of its own watches and mask, whoever reads the instance.

namespace {

using platform::posix::InotifyClient;

struct HostFolder {
    HostFolder()
    {
        char name[] = "/tmp/tavrin-inotify-XXXXXX";
        path = mkdtemp(name) != nullptr ? name : "";
    }
    ~HostFolder()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

bool Touch(const std::string& host)
{
    std::FILE* file = std::fopen(host.c_str(), "wb");
    return file != nullptr && std::fclose(file) == 0;
}

// The names of the events waiting for client, with 'c' before a name made
// and 'd' before one deleted; "lost" when the client lost its watches.
std::string Events(InotifyClient& client)
{
    std::string seen;
    const bool whole = client.Take([&seen](const inotify_event& event) {
        if (event.len > 0)
            seen += std::string(event.mask & IN_CREATE ? "c" : "d") + event.name + " ";
    });
    return whole ? seen : "lost";
}

int InotifyInstances()
{
    int instances = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (struct dirent* entry = readdir(fds)) {
            char target[64] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "anon_inode:inotify")
                ++instances;
        }
        closedir(fds);
    }
    return instances;
}

}  // namespace

TEST(StandInInotify, EachClientHearsItsOwnWatchesAndMask)
{
    HostFolder dir;
    ASSERT_FALSE(dir.path.empty());
    InotifyClient makes, removes, elsewhere;
    const int watch = makes.Watch(dir.path, IN_CREATE | IN_ONLYDIR);
    ASSERT_GE(watch, 0);
    EXPECT_EQ(removes.Watch(dir.path, IN_DELETE | IN_ONLYDIR), watch);  // one folder, one watch
    EXPECT_GE(elsewhere.Watch("/tmp", IN_CREATE | IN_ONLYDIR), 0);
    EXPECT_EQ(InotifyInstances(), 1);

    ASSERT_TRUE(Touch(dir.path + "/a"));
    ASSERT_EQ(unlink((dir.path + "/a").c_str()), 0);
    EXPECT_EQ(Events(makes), "ca ");  // its read queues the others' events for them
    EXPECT_EQ(Events(elsewhere), "");
    EXPECT_EQ(Events(removes), "da ");

    // One client letting the watch go leaves it with the other, on any thread.
    makes.Release(watch);
    ASSERT_TRUE(Touch(dir.path + "/b"));
    ASSERT_EQ(unlink((dir.path + "/b").c_str()), 0);
    std::thread([&makes] { EXPECT_EQ(Events(makes), ""); }).join();
    EXPECT_EQ(Events(removes), "db ");
}
