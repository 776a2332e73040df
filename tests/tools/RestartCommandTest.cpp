#include <string>

#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/posix/machine/Restart.h"
#include "tests/tools/MachineCommand.h"

namespace {

using MachineRestartCommand = MachineCommandTest;

}  // namespace

// The restart lists what it does and does it: a move onto a held file, a
// deletion, the hold released and the restart request dropped.
TEST_F(MachineRestartCommand, CarriesOutPendingMovesAndReleasesHolds)
{
    const std::string fresh = scratch / "lib.dll.new", target = scratch / "lib.dll";
    const std::string doomed = scratch / "古い.txt";
    ASSERT_TRUE(WriteBytes(fresh, "new"));
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_TRUE(WriteBytes(doomed, "x"));
    ASSERT_EQ(0, RunMachine({"hold", Utf8(target)}).exitCode);
    ASSERT_TRUE(platform::posix::PendingRenameAdd(fresh.c_str(), target.c_str(), true));
    ASSERT_TRUE(platform::posix::PendingRenameAdd(doomed.c_str(), nullptr, false));
    ASSERT_TRUE(platform::posix::RestartRequestRecord());

    CommandResult restart = RunMachine({"restart"});
    ASSERT_EQ(0, restart.exitCode) << restart.err;
    EXPECT_NE(std::string::npos, restart.out.find("rename " + Utf8(fresh) + " -> " + Utf8(target) + "\n"));
    EXPECT_NE(std::string::npos, restart.out.find("delete " + Utf8(doomed) + "\n"));
    EXPECT_NE(std::string::npos, restart.out.find("release "));
    EXPECT_NE(std::string::npos, restart.out.find("restart request cleared\n"));

    EXPECT_EQ("new", ReadBytes(target));
    EXPECT_TRUE(FileMissing(fresh));
    EXPECT_TRUE(FileMissing(doomed));
    EXPECT_TRUE(WriteBytes(target, "writable again"));
    EXPECT_TRUE(platform::posix::PendingRenamesRead().empty());
    EXPECT_FALSE(platform::posix::RestartRequested());
}

// A Windows 9x machine keeps its moves in WININIT.INI; one that cannot be
// carried out is reported, and the others are still done.
TEST_F(MachineRestartCommand, WininitMovesAndAFailureReported)
{
    ASSERT_EQ(0, RunMachine({"settings", "nt_family=no"}).exitCode);
    const std::string fresh = scratch / "a.new", target = scratch / "a.dll";
    ASSERT_TRUE(WriteBytes(fresh, "new"));
    std::string windows;
    ASSERT_TRUE(platform::WindowsDirGet(windows));
    const std::string lines = "[rename]\r\n" + target + "=" + fresh + "\r\n" + target + "=" +
                              (scratch / "gone.new") + "\r\n";
    ASSERT_TRUE(WriteBytes(windows + "\\WININIT.INI", lines));

    CommandResult restart = RunMachine({"restart"});
    EXPECT_EQ(1, restart.exitCode);
    EXPECT_NE(std::string::npos, restart.err.find("1 of 2")) << restart.err;
    EXPECT_EQ("new", ReadBytes(target));
    EXPECT_TRUE(FileMissing(windows + "\\WININIT.INI"));
}
