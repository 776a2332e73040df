#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LastError.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/support/Scratch.h"

// A folder the machine writes into keeps its names through a watch instead of
// a look per file; what another process does there is still seen at once.

namespace {

std::string Host(const std::string& path)
{
    std::string host;
    platform::posix::ToHostPath(path.c_str(), host);
    return host;
}

bool HostWrite(const std::string& host)
{
    std::FILE* file = std::fopen(host.c_str(), "wb");
    return file != nullptr && std::fclose(file) == 0;
}

bool Readable(const std::string& path)
{
    std::FILE* file = platform::FileOpen(path.c_str(), "rb");
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

}  // namespace

TEST(StandInKeptFolders, ChangesFromOutsideAreSeen)
{
    ScratchDir dir;
    const std::string folder = dir / "target";
    ASSERT_TRUE(platform::FolderCreate(folder.c_str()));
    ASSERT_TRUE(WriteBytes(folder + "\\source.txt", "x"));
    ASSERT_TRUE(platform::FileCopy((folder + "\\source.txt").c_str(), (folder + "\\made.txt").c_str(), platform::ExistingTarget::Keep));

    // Made on the host in another letter case: found, and a copy onto it is
    // a copy onto an existing file.
    ASSERT_TRUE(HostWrite(Host(folder) + "/OUTSIDE.TXT"));
    EXPECT_TRUE(Readable(folder + "\\outside.txt"));
    EXPECT_FALSE(platform::FileCopy((folder + "\\source.txt").c_str(), (folder + "\\Outside.txt").c_str(), platform::ExistingTarget::Keep));
    EXPECT_EQ(platform::LastError(), platform::WindowsError::FileExists);

    // Removed and renamed on the host: gone under the old name, there under the new.
    ASSERT_EQ(unlink((Host(folder) + "/made.txt").c_str()), 0);
    ASSERT_EQ(rename((Host(folder) + "/OUTSIDE.TXT").c_str(), (Host(folder) + "/Renamed.txt").c_str()), 0);
    EXPECT_FALSE(Readable(folder + "\\MADE.TXT"));
    EXPECT_FALSE(Readable(folder + "\\outside.txt"));
    EXPECT_TRUE(Readable(folder + "\\renamed.TXT"));
    EXPECT_TRUE(platform::FileCopy((folder + "\\source.txt").c_str(), (folder + "\\made.txt").c_str(), platform::ExistingTarget::Keep));

    // The folder removed and made again on the host: the new one is written.
    const std::string host = Host(folder);
    for (const char* name : {"/source.txt", "/made.txt", "/Renamed.txt"})
        ASSERT_EQ(unlink((host + name).c_str()), 0);
    ASSERT_EQ(rmdir(host.c_str()), 0);
    ASSERT_EQ(mkdir(host.c_str(), 0777), 0);
    EXPECT_FALSE(Readable(folder + "\\made.txt"));
    ASSERT_TRUE(WriteBytes(folder + "\\again.txt", "y"));
    struct stat st;
    EXPECT_EQ(stat((host + "/again.txt").c_str(), &st), 0);

    // Once more, each primitive the first to meet the new folder: a file made
    // there on the host is read, copied from or copied onto, or a file is
    // written; then a copy is made in it.
    const std::string other = dir / "other";
    ASSERT_TRUE(platform::FolderCreate(other.c_str()));
    ASSERT_TRUE(WriteBytes(other + "\\from.txt", "z"));
    for (int primitive = 0; primitive < 5; ++primitive) {
        SCOPED_TRACE(primitive);
        ASSERT_EQ(system(("rm -rf '" + host + "' && mkdir '" + host + "'").c_str()), 0);
        ASSERT_TRUE(HostWrite(host + "/Host.txt"));
        if (primitive == 0) {
            EXPECT_TRUE(Readable(folder + "\\host.txt"));
        } else if (primitive == 1) {
            EXPECT_TRUE(platform::FileCopy((folder + "\\host.txt").c_str(), (other + "\\copied.txt").c_str(),
                                           platform::ExistingTarget::Replace));
        } else if (primitive == 2) {
            EXPECT_FALSE(platform::FileCopy((other + "\\from.txt").c_str(), (folder + "\\HOST.TXT").c_str(),
                                            platform::ExistingTarget::Keep));
            EXPECT_EQ(platform::LastError(), platform::WindowsError::FileExists);
        } else if (primitive == 3) {
            ASSERT_TRUE(WriteBytes(folder + "\\written.txt", "w"));
            EXPECT_EQ(stat((host + "/written.txt").c_str(), &st), 0);
        }
        EXPECT_TRUE(platform::FileCopy((other + "\\from.txt").c_str(), (folder + "\\new.txt").c_str(),
                                       platform::ExistingTarget::Keep));
        EXPECT_EQ(stat((host + "/new.txt").c_str(), &st), 0);
    }
}

// A folder only read from is held without a listing; once a name there is
// asked for, the listing holds what the host made in the meantime.
TEST(StandInKeptFolders, FolderReadFromIsListedWhenANameIsAsked)
{
    ScratchDir dir;
    const std::string from = dir / "from", other = dir / "other";
    ASSERT_TRUE(platform::FolderCreate(from.c_str()));
    ASSERT_TRUE(platform::FolderCreate(other.c_str()));
    ASSERT_TRUE(WriteBytes(from + "\\a.txt", "a"));
    ASSERT_TRUE(platform::FileCopy((from + "\\a.txt").c_str(), (other + "\\a.txt").c_str(), platform::ExistingTarget::Keep));

    ASSERT_TRUE(HostWrite(Host(from) + "/B.TXT"));
    EXPECT_FALSE(platform::FileCopy((other + "\\a.txt").c_str(), (from + "\\b.txt").c_str(), platform::ExistingTarget::Keep));
    EXPECT_EQ(platform::LastError(), platform::WindowsError::FileExists);

    ASSERT_EQ(rename((Host(from) + "/B.TXT").c_str(), (Host(from) + "/C.TXT").c_str()), 0);
    EXPECT_FALSE(platform::FileCopy((other + "\\a.txt").c_str(), (from + "\\c.txt").c_str(), platform::ExistingTarget::Keep));
    EXPECT_TRUE(platform::FileCopy((other + "\\a.txt").c_str(), (from + "\\b.txt").c_str(), platform::ExistingTarget::Keep));
}

namespace {

// The inotify watches this process holds, from its descriptors' fdinfo.
int WatchesHeld()
{
    int watches = 0;
    std::FILE* list = popen("cat /proc/$PPID/fdinfo/* 2>/dev/null", "r");
    if (list == nullptr)
        return -1;
    char line[512];
    while (std::fgets(line, sizeof line, list) != nullptr)
        watches += std::string(line).rfind("inotify wd:", 0) == 0;
    pclose(list);
    return watches;
}

}  // namespace

// Folders written into one after another leave their watches behind only up
// to a bound; past it the watches go all at once, and changes from outside
// are still seen in the folders used before and after.
TEST(StandInKeptFolders, ManyFoldersKeepTheWatchesBounded)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteBytes(dir / "source.txt", "s"));
    const int folders = 700;
    for (int i = 0; i < folders; ++i) {
        const std::string folder = dir / ("f" + std::to_string(i));
        ASSERT_TRUE(platform::FolderCreate(folder.c_str()));
        ASSERT_TRUE(platform::FileCopy((dir / "source.txt").c_str(), (folder + "\\copy.txt").c_str(),
                                       platform::ExistingTarget::Keep));
    }
    const int held = WatchesHeld();
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 540);

    for (int i : {0, 600, folders - 1}) {
        SCOPED_TRACE(i);
        const std::string folder = dir / ("f" + std::to_string(i));
        ASSERT_TRUE(HostWrite(Host(folder) + "/OUT.TXT"));
        EXPECT_FALSE(platform::FileCopy((dir / "source.txt").c_str(), (folder + "\\out.txt").c_str(),
                                        platform::ExistingTarget::Keep));
        EXPECT_EQ(platform::LastError(), platform::WindowsError::FileExists);
        EXPECT_TRUE(platform::FileCopy((dir / "source.txt").c_str(), (folder + "\\new.txt").c_str(),
                                       platform::ExistingTarget::Keep));
    }
}
