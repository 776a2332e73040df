/*
 * Checks the machine settings at three levels: parsing text, keeping the settings file, and the
 * effect on what FWinShell reports. The parsing tests pass strings straight to SettingsParse,
 * while the file tests work on SettingsPath inside a TestMachine. Some of these write the file
 * directly through host streams, which must be closed before the next read so that the text has
 * reached the file.
 */
#include "platform/posix/machine/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "foundation/FWinShell.h"
#include "platform/posix/base/Prefix.h"
#include "tests/support/TestMachine.h"

using namespace platform::posix;

namespace {

// Takes a host path, not a C: path. A file that cannot be opened gives an empty string.
std::string HostFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool HostFolderExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(SettingsParse, KeysOverrideTheDefaultsOfTheirFamily)
{
    struct Case {
        const char* text;
        bool nt;
        unsigned major, minor, build;
        const char* servicePack;
        bool refusePrivilege, refuseRestart;
    };
    // The family picks the defaults, and the other keys override them wherever they stand. In the
    // third row nt_family comes after version and build, yet 4.0 and 950 survive. That row also
    // shows that a carriage return before the newline is dropped and that an empty service_pack
    // replaces the default "A".
    const Case cases[] = {
        {"", true, 6, 1, 7601, "Service Pack 1", false, false},
        {"nt_family = no\n", false, 4, 10, 2222, "A", false, false},
        {"version = 4.0\nbuild = 950\nnt_family = no\r\nservice_pack =\n", false, 4, 0, 950, "", false, false},
        {"version = 5.1\nbuild = 2600\nservice_pack = Service Pack 3\n", true, 5, 1, 2600, "Service Pack 3", false,
         false},
        {"refuse_privilege = yes\nrefuse_restart = true\n", true, 6, 1, 7601, "Service Pack 1", true, true},
        // Comments, unknown keys and values that do not parse leave the defaults.
        {"# nt_family = no\nversion = six\nbuild = -1\ncolour = blue\nrefuse_restart = perhaps\nno equals sign\n",
         true, 6, 1, 7601, "Service Pack 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MachineSettings settings = SettingsParse(c.text);
        EXPECT_EQ(c.nt, settings.ntFamily);
        EXPECT_EQ(c.major, settings.major);
        EXPECT_EQ(c.minor, settings.minor);
        EXPECT_EQ(c.build, settings.build);
        EXPECT_EQ(c.servicePack, settings.servicePack);
        EXPECT_EQ(c.refusePrivilege, settings.refusePrivilege);
        EXPECT_EQ(c.refuseRestart, settings.refuseRestart);
    }
}

TEST(SettingsParse, AUserNameMustBeAFolderName)
{
    std::string host = DefaultSettings().user;
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(u8"たろう", SettingsParse(u8"user = たろう\n").user);  // the file is UTF-8
    for (const char* bad : {"user = a\\b\n", "user = a/b\n", "user = ..\n", "user = a:b\n", "user =\n"})
        EXPECT_EQ(host, SettingsParse(bad).user) << bad;
}

TEST(SettingsFile, WrittenOnFirstUseAndReadBackAsWritten)
{
    TestMachine machine;
    // No file exists yet, so this read returns the defaults and also writes them out, as the next
    // check confirms.
    EXPECT_EQ(DefaultSettings().user, SettingsRead().user);
    EXPECT_NE(std::string::npos, HostFile(SettingsPath()).find("user = " + DefaultSettings().user + "\n"));

    MachineSettings changed;
    changed.ntFamily = false;
    changed.major = 4;
    changed.minor = 0;
    changed.build = 1381;
    changed.servicePack = "Service Pack 6";
    changed.user = "tester";
    changed.refuseRestart = true;
    ASSERT_TRUE(SettingsWrite(changed));
    MachineSettings read = SettingsRead();
    // Comparing the formatted texts covers each field that SettingsFormat writes in one step.
    EXPECT_EQ(SettingsFormat(changed), SettingsFormat(read));
}

TEST(SettingsFile, TheSettingsShapeWhatTheProgramSees)
{
    TestMachine machine;
    {
        std::ofstream file(SettingsPath(), std::ios::trunc);
        // No version is given, so the 4.10, 2222 and "A" expected below are the Windows 9x
        // defaults.
        file << "nt_family = no\nuser = tester\nrefuse_privilege = yes\n";
    }

    FWinShell shell;
    // 7 is neither answer, so the 0 expected below shows that the call stored a value.
    int ntFamily = 7;
    FString text;
    EXPECT_EQ(1, shell.GetOsVersion(ntFamily, &text));
    EXPECT_EQ(0, ntFamily);
    EXPECT_STREQ("4.10 Bild2222 A", text.Text());
    // Windows 9x has no privileges to refuse.
    EXPECT_EQ(1, shell.EnablePrivilege("SeShutdownPrivilege", "", true));

    EXPECT_STREQ("C:\\users\\tester\\Desktop", shell.GetDesktopDir(false));
    EXPECT_TRUE(HostFolderExists(machine.HostPrefix() + "/drive_c/users/tester/Desktop"));
}

// The file is read again whenever it changed, even in place and to the same size.
TEST(SettingsFile, AChangeInPlaceIsSeenByTheNextRead)
{
    TestMachine machine;
    // The temporary stream closes at the end of this statement, before the read that follows.
    std::ofstream(SettingsPath(), std::ios::trunc) << "user = xxxxx\n";
    EXPECT_EQ("xxxxx", SettingsRead().user);
    // These names have five letters like "xxxxx", so the file stays at 13 bytes: 7 for "user = ",
    // 5 for the name and 1 for the newline. A change in size therefore cannot give the rewrite
    // away.
    for (const char* user : {"alice", "bobby", "carol"}) {
        {
            // Opening for both input and output neither truncates nor creates the file, so the
            // same file is overwritten from its start.
            std::ofstream file(SettingsPath(), std::ios::in | std::ios::out);  // rewritten, not replaced
            ASSERT_TRUE(file) << SettingsPath();
            file << "user = " << user << "\n";
        }
        EXPECT_EQ(user, SettingsRead().user);
    }
}
