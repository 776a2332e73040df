#include <gtest/gtest.h>

#include <string>

#include "platform/posix/base/Prefix.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/support/TestMachine.h"

// A path read right after another in the same folder gives what reading it
// whole gives, whatever its last component, and on the machine in use.

namespace {

std::string Plain(const std::string& path, int expected = 1)
{
    std::string whole;
    size_t nameAt = 0;
    EXPECT_EQ(platform::posix::PlainHostPath(path.c_str(), whole, nameAt), expected) << path;
    if (expected == 1 && nameAt > 0)
        EXPECT_EQ(whole[nameAt - 1], '/') << path;
    return whole;
}

}  // namespace

TEST(StandInHostPath, NameAfterAFolderReadJustNow)
{
    TestMachine machine;
    const std::string c = platform::posix::DriveCDir();
    const struct {
        const char* path;
        int result;
        std::string whole;
    } cases[] = {
        {"C:\\Dir\\Sub\\file.txt", 1, c + "/Dir/Sub/file.txt"},
        {"c:\\Dir\\Sub\\other.txt", 1, c + "/Dir/Sub/other.txt"},
        {"C:\\Dir\\Sub\\..", 1, c + "/Dir"},
        {"C:\\Dir\\Sub\\.", 1, c + "/Dir/Sub"},
        {"C:\\Dir\\Sub\\name. .", 1, c + "/Dir/Sub/name"},
        {"C:\\Dir\\Sub\\a?b", -1, ""},
        {"C:\\Dir\\Sub\\", 1, c + "/Dir/Sub"},
        {"C:\\Dir\\Sub\\\\twice", 1, c + "/Dir/Sub/twice"},
        {"C:\\Dir\\Sub/slash", 1, c + "/Dir/Sub/slash"},
        {"Z:\\Dir\\Sub\\file.txt", 1, "/Dir/Sub/file.txt"},
        {"C:\\Dir\\Sub\\file.txt", 1, c + "/Dir/Sub/file.txt"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(Plain(one.path, one.result), one.whole);

    // Another machine: its own drive C:.
    Plain("C:\\Dir\\Sub\\file.txt");
    TestMachine other;
    EXPECT_EQ(Plain("C:\\Dir\\Sub\\file.txt"), platform::posix::DriveCDir() + "/Dir/Sub/file.txt");
}
