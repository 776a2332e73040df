/*
 * Checks the standard Windows folders from both sides: the C: path a primitive returns, and the
 * folder that must exist for it under drive_c on the host. Asking for one folder lays out the
 * others too, so the tests request a single one and then look for several. The host side is
 * inspected with stat and altered with mkdir or shell commands, behind the back of the code under
 * test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Shell.h"
#include "platform/posix/machine/Settings.h"
#include "tests/support/TestMachine.h"

using namespace platform::posix;

namespace {

// Takes a host path, and a plain file of that name does not count.
bool HostFolderExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The folders Wine 8 reports in a new prefix, for a user named "tester".
TEST(ShellSpecialFolders, LaidOutAsInAWinePrefix)
{
    TestMachine machine;
    MachineSettings settings = DefaultSettings();
    settings.user = "tester";
    // The user name is part of many of the expected paths, so it has to be written before the
    // first folder is requested.
    ASSERT_TRUE(SettingsWrite(settings));
    struct Case {
        int csidl;
        const char* path;
    };
    const Case cases[] = {
        {0x10, "C:\\users\\tester\\Desktop"},
        {0x19, "C:\\users\\Public\\Desktop"},
        {0x02, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
        {0x17, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
        {0x07, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
        {0x18, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
        {0x24, "C:\\windows"},
        {0x25, "C:\\windows\\system32"},
        {0x26, "C:\\Program Files"},
        {0x2B, "C:\\Program Files\\Common Files"},
        {0x1A, "C:\\users\\tester\\AppData\\Roaming"},
        {0x23, "C:\\ProgramData"},
        {0x8010, "C:\\users\\tester\\Desktop"},  // CSIDL_FLAG_CREATE is ignored
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE(platform::SpecialFolderGet(c.csidl, path));
        // The number is printed in decimal on failure, so 0x10 shows up as 16.
        EXPECT_EQ(c.path, path) << c.csidl;
    }
}

TEST(ShellSpecialFolders, MadeOnFirstUseKeepingFoldersOfOtherCase)
{
    TestMachine machine;
    std::string driveC = machine.HostPrefix() + "/drive_c";
    // This mkdir succeeds only if drive_c is not there yet, so the layout starts from the
    // upper-case WINDOWS folder made next.
    ASSERT_EQ(0, mkdir(driveC.c_str(), 0777));
    ASSERT_EQ(0, mkdir((driveC + "/WINDOWS").c_str(), 0777));
    EXPECT_FALSE(HostFolderExists(driveC + "/WINDOWS/system32"));

    std::string system;
    ASSERT_TRUE(platform::SystemDirGet(system));
    // The reported path keeps its standard spelling even though the host folder is named WINDOWS.
    // system32 must be made inside that folder, without a second "windows" beside it.
    EXPECT_EQ("C:\\windows\\system32", system);
    EXPECT_TRUE(HostFolderExists(driveC + "/WINDOWS/system32"));
    EXPECT_FALSE(HostFolderExists(driveC + "/windows"));
    EXPECT_TRUE(HostFolderExists(driveC + "/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp"));
    EXPECT_TRUE(HostFolderExists(driveC + "/users/Public/Desktop"));
}

// A standard folder removed or moved away on the host, however deep, is there
// again for the next primitive that hands one out.
TEST(ShellSpecialFolders, MadeAgainAfterTheHostRemovedThem)
{
    TestMachine machine;
    std::string path;
    ASSERT_TRUE(platform::SpecialFolderGet(0x10, path));
    const std::string users = machine.HostPrefix() + "/drive_c/users";
    // No settings are written in this test, so the folder carries the default user's name.
    const std::string desktop = users + "/" + DefaultSettings().user + "/Desktop";
    ASSERT_TRUE(HostFolderExists(desktop));
    struct Change {
        const char* command;  // run on the host, {users} standing for the folder
        const char* gone;     // what it took away, below users
    };
    // The damage goes from a single leaf, to a branch other than the one requested, to the whole
    // tree. The changes run in turn on one machine, so each relies on the folders having been
    // restored after the one before.
    const Change changes[] = {
        {"rmdir '{desktop}'", "Desktop"},
        {"mv '{users}/Public' '{users}/../moved'", "Public/Desktop"},
        {"rm -rf '{users}'", "Desktop"},
    };
    for (const Change& change : changes) {
        std::string command = change.command;
        // Replaces each placeholder until none is left, which ends because the paths do not
        // contain the placeholders. "rmdir '{desktop}'" becomes rmdir with the full host path, in
        // quotes so that spaces survive the shell.
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"{desktop}", desktop}, {"{users}", users}})
            for (size_t at; (at = command.find(name)) != std::string::npos;)
                command.replace(at, name.size(), value);
        // A failed command would leave the folders in place and let the checks below pass for
        // nothing, so it stops the test.
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        ASSERT_TRUE(platform::SpecialFolderGet(0x10, path));
        EXPECT_TRUE(HostFolderExists(desktop)) << change.command;
        // Only the user's desktop was requested, yet the public one must be back as well.
        EXPECT_TRUE(HostFolderExists(users + "/Public/Desktop")) << change.command;
    }
}
