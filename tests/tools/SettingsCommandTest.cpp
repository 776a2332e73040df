#include <fstream>
#include <iterator>
#include <string>

#include "platform/posix/machine/Settings.h"
#include "tests/tools/MachineCommand.h"

namespace {

using MachineSettingsCommand = MachineCommandTest;

std::string HostRead(const std::string& host)
{
    std::ifstream file(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

// Switching the family takes that family's version unless one is given; the
// machine reads back what the command wrote.
TEST_F(MachineSettingsCommand, ChangesAreWhatTheMachineReads)
{
    CommandResult win9x = RunMachine({"settings", "nt_family=no", "user=taro"});
    ASSERT_EQ(0, win9x.exitCode) << win9x.err;
    platform::posix::MachineSettings settings = platform::posix::SettingsRead();
    EXPECT_FALSE(settings.ntFamily);
    EXPECT_EQ(4u, settings.major);
    EXPECT_EQ("taro", settings.user);
    EXPECT_EQ(platform::posix::SettingsFormat(settings), win9x.out);

    ASSERT_EQ(0, RunMachine({"settings", "build=9200", "nt_family=yes", "refuse_restart=yes"}).exitCode);
    settings = platform::posix::SettingsRead();
    EXPECT_TRUE(settings.ntFamily);
    EXPECT_EQ(6u, settings.major);
    EXPECT_EQ(9200u, settings.build);
    EXPECT_TRUE(settings.refuseRestart);
    EXPECT_EQ(platform::posix::SettingsFormat(settings), RunMachine({"settings"}).out);
}

// A value the machine would ignore (a user name that is no folder name) is
// refused, and nothing of the command is written.
TEST_F(MachineSettingsCommand, ValueTheMachineCannotUseChangesNothing)
{
    const std::string before = HostRead(platform::posix::SettingsPath());
    CommandResult refused = RunMachine({"settings", "refuse_privilege=yes", "user=a|b"});
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_NE(std::string::npos, refused.err.find("user = a|b")) << refused.err;
    EXPECT_EQ(before, HostRead(platform::posix::SettingsPath()));
}
