#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/support/Scratch.h"

// Host links inside the machine look as they do under Wine: a link to a folder
// is a folder and a reparse point, a link to a file is the file, a dangling
// link names nothing.

namespace {

std::string Host(const std::string& path)
{
    std::string host;
    platform::posix::ToHostPath(path.c_str(), host);
    return host;
}

}  // namespace

TEST(StandInLinks, ReportedAsWineReportsThem)
{
    ScratchDir dir;
    ASSERT_TRUE(platform::FolderCreate((dir / "target").c_str()));
    ASSERT_TRUE(WriteBytes(dir / "target\\f.txt", "x"));
    ASSERT_EQ(symlink(Host(dir / "target").c_str(), Host(dir / "dirlink").c_str()), 0);
    ASSERT_EQ(symlink(Host(dir / "target\\f.txt").c_str(), Host(dir / "filelink").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent", Host(dir / "dangling").c_str()), 0);

    const uint32_t folderLink = platform::AttrDirectory | platform::AttrReparsePoint;
    EXPECT_EQ(platform::FileAttributesGet((dir / "dirlink").c_str()), folderLink);
    EXPECT_EQ(platform::FileAttributesGet((dir / "filelink").c_str()), uint32_t{platform::AttrArchive});
    EXPECT_EQ(platform::FileAttributesGet((dir / "dangling").c_str()), platform::AttrInvalid);

    std::map<std::string, uint32_t> listed;
    platform::FindEntry entry;
    platform::FindHandle* search = platform::FolderFindFirst((dir / "*").c_str(), entry);
    ASSERT_NE(search, nullptr);
    do
        listed[entry.name] = entry.attributes;
    while (platform::FolderFindNext(search, entry));
    platform::FolderFindClose(search);
    EXPECT_EQ(listed["dirlink"], folderLink);
    EXPECT_EQ(listed["filelink"], uint32_t{platform::AttrArchive});
    EXPECT_EQ(listed.count("dangling"), 0u);

    // A folder link is a folder to DeleteFile, and RemoveDirectory removes the
    // link itself, whatever its target holds.
    EXPECT_FALSE(platform::FileDelete((dir / "dirlink").c_str()));
    EXPECT_TRUE(platform::FolderRemove((dir / "dirlink").c_str()));
    EXPECT_EQ(platform::FileAttributesGet((dir / "dirlink").c_str()), platform::AttrInvalid);
    EXPECT_EQ(ReadBytes(dir / "target\\f.txt"), "x");
}
