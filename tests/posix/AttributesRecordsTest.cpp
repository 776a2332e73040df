#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Prefix.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"

extern char** environ;

// The stand-in keeps read-only, hidden, system and in-use in its prefix, where
// other processes (the machine's companion command) read and change them.

namespace {

using namespace platform::posix;

// Runs the records tool in another process: hold|release|attrib PATH [ATTRIBUTES].
int RunTool(std::vector<std::string> args)
{
    args.insert(args.begin(), TAVRIN_RECORDS_TOOL);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Writable(const std::string& path)
{
    std::FILE* file = platform::FileOpen(path.c_str(), "ab");
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

uint32_t Attributes(const std::string& path)
{
    return platform::FileAttributesGet(path.c_str());
}

bool HostExists(const std::string& host)
{
    struct stat st;
    return stat(host.c_str(), &st) == 0;
}

std::string Host(const std::string& path)
{
    std::string host;
    ToHostPath(path.c_str(), host);
    return host;
}

class StandInRecords : public testing::Test {
protected:
    TestMachine machine;  // a prefix of its own
    ScratchDir dir;
    std::string file = dir / "file.txt";
    void SetUp() override { ASSERT_TRUE(WriteBytes(file, "x")); }
};

}  // namespace

TEST_F(StandInRecords, KeptInThePrefixOnceThereIsSomethingToKeep)
{
    std::string store = machine.HostPrefix() + "/files.sqlite3";
    platform::FindEntry entry;
    platform::FolderFindClose(platform::FolderFindFirst((dir / "*").c_str(), entry));
    EXPECT_EQ(Attributes(file), uint32_t{platform::AttrArchive});
    EXPECT_FALSE(HostExists(store));  // reading makes nothing
    ASSERT_TRUE(platform::FileAttributesSet(file.c_str(), platform::AttrHidden));
    EXPECT_TRUE(HostExists(store));
}

TEST_F(StandInRecords, AnotherProcessSeesAndChangesThemAtOnce)
{
    ASSERT_TRUE(platform::FileAttributesSet(file.c_str(), platform::AttrReadOnly));
    EXPECT_FALSE(Writable(file));
    ASSERT_EQ(RunTool({"attrib", file, "0"}), 0);
    EXPECT_TRUE(Writable(file));
    ASSERT_EQ(RunTool({"attrib", file, "6"}), 0);  // hidden and system
    EXPECT_EQ(Attributes(file), uint32_t{platform::AttrHidden | platform::AttrSystem | platform::AttrArchive});

    // The other process sees this one's changes too: it cannot set a missing file.
    EXPECT_EQ(RunTool({"attrib", dir / "missing.txt", "1"}), 1);
    EXPECT_EQ(RunTool({"hold", dir.Path()}), 1);  // folders are not held
}

TEST_F(StandInRecords, HoldFromAnotherProcessLastsUntilReleased)
{
    // Looked at before the machine has a store: the one the other process
    // makes is still seen at once.
    EXPECT_TRUE(Writable(file));
    ASSERT_EQ(RunTool({"hold", file}), 0);
    EXPECT_EQ(ReadBytes(file), "x");
    EXPECT_FALSE(Writable(file));
    EXPECT_FALSE(platform::FileDelete(file.c_str()));
    auto records = AllRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].record.held);
    EXPECT_EQ(records[0].path, FoldCase(file));  // the Windows path, letters upper-cased

    ASSERT_EQ(RunTool({"release", file}), 0);
    EXPECT_TRUE(Writable(file));
    EXPECT_TRUE(AllRecords().empty());  // nothing left to keep
    EXPECT_TRUE(platform::FileDelete(file.c_str()));
}

TEST_F(StandInRecords, FollowRenamesAndGoWithDeletions)
{
    std::string moved = dir / "moved.txt";
    ASSERT_TRUE(platform::FileAttributesSet(file.c_str(), platform::AttrReadOnly));
    ASSERT_TRUE(platform::FileReplace(file.c_str(), moved.c_str()));
    EXPECT_FALSE(Writable(moved));
    ASSERT_TRUE(WriteBytes(file, "new file, old name"));
    EXPECT_EQ(Attributes(file), uint32_t{platform::AttrArchive});

    ASSERT_TRUE(platform::FileAttributesSet(moved.c_str(), platform::AttrHidden));
    ASSERT_TRUE(platform::FileDelete(moved.c_str()));
    ASSERT_TRUE(WriteBytes(moved, "y"));  // may well get the same inode back
    EXPECT_EQ(Attributes(moved), uint32_t{platform::AttrArchive});

    std::string sub = dir / "sub";
    ASSERT_TRUE(platform::FolderCreate(sub.c_str()));
    ASSERT_TRUE(platform::FileAttributesSet(sub.c_str(), platform::AttrHidden));
    ASSERT_TRUE(platform::FolderRemove(sub.c_str()));
    ASSERT_TRUE(platform::FolderCreate(sub.c_str()));
    EXPECT_EQ(Attributes(sub), uint32_t{platform::AttrDirectory});
    EXPECT_TRUE(AllRecords().empty());
}

TEST_F(StandInRecords, SameFileUnderEverySpelling)
{
    ASSERT_TRUE(platform::FileAttributesSet(file.c_str(), platform::AttrHidden));
    std::string host = Host(file), z = "Z:";
    for (char c : host)
        z += c == '/' ? '\\' : c;
    std::string upper = FoldCase(file);
    for (const std::string& spelling : {z, upper, dir.Path() + "/./FILE.TXT"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(Attributes(spelling), uint32_t{platform::AttrHidden | platform::AttrArchive});
    }
}

TEST_F(StandInRecords, FileReplacedFromOutsideTheMachineLosesTheRecord)
{
    ASSERT_TRUE(platform::FileAttributesSet(file.c_str(), platform::AttrReadOnly));
    // Another host file takes the name: its own inode, so the record is not its.
    std::string host = Host(file);
    std::FILE* other = std::fopen((host + ".new").c_str(), "wb");
    ASSERT_NE(other, nullptr);
    std::fclose(other);
    ASSERT_EQ(std::rename((host + ".new").c_str(), host.c_str()), 0);
    EXPECT_EQ(Attributes(file), uint32_t{platform::AttrArchive});
    EXPECT_TRUE(Writable(file));
}
