/*
 * Runs the machine command as a child process with whole command lines and compares its exit code,
 * standard output and standard error. The bad-input table uses the fixture, whose SetUp has
 * already run init; the tests about init and missing prefixes create a bare TestMachine instead,
 * because they need a folder that holds no machine yet. What init made is then looked up on the
 * host file system, and the platform registry, opened in this process, shows what a second init
 * keeps.
 */
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/tools/MachineCommand.h"

namespace {

bool Exists(const std::string& host)
{
    struct stat st;
    return stat(host.c_str(), &st) == 0;
}

std::string RealPath(const std::string& host)
{
    // realpath fails for a path that does not exist, and the text then comes back unchanged. init
    // prints its prefix with links resolved, so expected output has to be resolved the same way.
    char real[PATH_MAX];
    return realpath(host.c_str(), real) != nullptr ? real : host;
}

}  // namespace

TEST(MachineCommandLine, HelpListsEveryCommand)
{
    CommandResult help = RunMachine({"--help"});
    EXPECT_EQ(0, help.exitCode);
    for (const char* command : {"init", "restart", "regedit", "hold", "release", "attrib", "uninstall-list",
                                "uninstall-run", "settings", "--prefix"})
        EXPECT_NE(std::string::npos, help.out.find(command)) << command;
}

// Every wrong command line ends with a message on standard error, nothing on
// standard output and a non-zero exit code: 2 for a wrong command line, 1 for
// an operation that cannot be done.
TEST_F(MachineCommandTest, BadInputFailsWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // The same unknown root gives different codes: for regedit, HKXX\Software is a key that is not
    // there (1), while for uninstall-run, HKXX\Nothing is a malformed name (2).
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"bogus"}, 2, "unknown command bogus"},
        {{"--colour", "init"}, 2, "unknown option"},
        {{"--prefix"}, 2, "--prefix needs a folder"},
        {{"restart", "now"}, 2, "no arguments"},
        {{"hold"}, 2, "one PATH"},
        {{"hold", "C:\\a|b.txt"}, 1, "not a Windows path"},
        {{"hold", "Q:\\file.txt"}, 1, "not a Windows path"},
        {{"release", "C:\\missing.txt"}, 1, "no such file"},
        {{"hold", "C:\\windows"}, 1, "folder"},
        {{"attrib", "+x", "C:\\windows"}, 2, "unknown attribute +x"},
        {{"attrib", "C:\\missing"}, 1, "no such file"},
        {{"regedit", "HKLM\\NoSuchKey"}, 1, "no such key"},
        {{"regedit", "HKXX\\Software"}, 1, "no such key"},
        {{"uninstall-run", "Nothing"}, 1, "no such Uninstall entry"},
        {{"uninstall-run", "HKXX\\Nothing"}, 2, "HKLM or HKCU"},
        {{"settings", "colour=red"}, 2, "unknown setting colour"},
        {{"settings", "build=seven"}, 2, "bad value for build"},
        {{"settings", "nt_family"}, 2, "KEY=VALUE"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the arguments, a blank after each; the row without arguments has
        // an empty label.
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        CommandResult result = RunMachine(c.args);
        EXPECT_EQ(c.exitCode, result.exitCode) << shown;
        EXPECT_NE(std::string::npos, result.err.find(c.message)) << shown << "-> " << result.err;
        EXPECT_EQ("", result.out) << shown;
    }
}

// Only init makes a machine: every other command refuses a missing prefix
// instead of making one on its way.
TEST(MachineCommandLine, MissingMachineIsReportedAndNotMade)
{
    TestMachine machine;
    std::string absent = machine.HostPrefix() + "/absent";
    // Each list is copied because the option goes in front of it: {hold, C:\a.txt} becomes
    // {--prefix, absent, hold, C:\a.txt}. That is why args[2] names the command in the failure
    // messages.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"regedit"}, {"settings"}, {"restart"}, {"hold", "C:\\a.txt"}, {"uninstall-list"}}) {
        args.insert(args.begin(), {"--prefix", absent});
        CommandResult result = RunMachine(args);
        EXPECT_EQ(1, result.exitCode) << args[2];
        EXPECT_NE(std::string::npos, result.err.find("tavrin-machine init")) << result.err;
        // Checked after each command, so that the one that made the folder is the one reported.
        EXPECT_FALSE(Exists(absent)) << args[2];
    }
}

TEST(MachineCommandLine, InitMakesAMachineThatASecondInitKeeps)
{
    TestMachine machine;  // an empty folder
    CommandResult init = RunMachine({"init"});
    ASSERT_EQ(0, init.exitCode) << init.err;
    const std::string prefix = RealPath(machine.HostPrefix());
    EXPECT_EQ(prefix + "\n", init.out);
    for (const char* made : {"/drive_c/windows/system32", "/drive_c/Program Files/Common Files",
                             "/drive_c/users/Public/Desktop", "/registry.sqlite3", "/machine.conf"})
        EXPECT_TRUE(Exists(prefix + made)) << made;

    platform::RegistryKey key{};
    // The key is written by this process, not by the command; finding it again after the second
    // init shows that init leaves an existing registry alone.
    ASSERT_EQ(0, platform::RegistryKeyCreate(platform::RegistryCurrentUser, "Software\\Kept", &key));
    platform::RegistryKeyClose(key);
    ASSERT_EQ(0, RunMachine({"init"}).exitCode);
    ASSERT_EQ(0, platform::RegistryKeyOpen(platform::RegistryCurrentUser, "Software\\Kept", &key));
    platform::RegistryKeyClose(key);
}

// --prefix wins over TAVRIN_PREFIX; a folder holding other files is no prefix.
TEST(MachineCommandLine, InitWorksWhereTheCommandLineSays)
{
    TestMachine machine;
    std::string other = machine.HostPrefix() + "/other/machine";
    CommandResult init = RunMachine({"--prefix", other, "init"});
    ASSERT_EQ(0, init.exitCode) << init.err;
    // init has only now made this folder. Resolving it earlier would have failed and given back
    // the unresolved text.
    EXPECT_EQ(RealPath(other) + "\n", init.out);
    EXPECT_TRUE(Exists(other + "/drive_c/windows"));
    // TAVRIN_PREFIX still names the outer folder, so a drive_c there would mean that the option
    // had been ignored.
    EXPECT_FALSE(Exists(machine.HostPrefix() + "/drive_c"));

    std::string busy = machine.HostPrefix() + "/busy";
    mkdir(busy.c_str(), 0777);
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the command looks at the folder.
    std::ofstream(busy + "/notes.txt") << "mine\n";
    CommandResult refused = RunMachine({"--prefix=" + busy, "init"});
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_NE(std::string::npos, refused.err.find("holds other files")) << refused.err;
    EXPECT_FALSE(Exists(busy + "/drive_c"));
}
