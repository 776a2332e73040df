// The Uninstall entry's values for deployment tools: version and publisher from
// the script or the main program's version resource, the installation's place,
// size and date, the icon and the silent uninstall command. Both builds.

#include <gtest/gtest.h>

#include "foundation/FDateTime.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

// Each case installs a small package on a test machine of its own and reads its entry back from
// the registry. The package's files are the same in every case and only the script lines differ,
// so the expected values show which source was taken: the script's own keys, the AUTORUN program,
// or failing that the first shortcut's target.
TEST(UninstallEntryValues, VersionPublisherAndIconComeFromTheScriptOrTheMainProgram)
{
    struct Case {
        const char* name;
        std::string script;         // besides [LOCALFILES] and [UNINSTALL]
        std::string uninstallKeys;  // more keys of [UNINSTALL]
        std::string version, publisher, icon;  // empty: no such value
    } cases[] = {
        {"script keys", "[AUTORUN]\nCommand=bin\\app.exe\n", "Version=1.5 ベータ\nPublisher=サンプル社\n",
         "1.5 ベータ", "サンプル社", "bin\\app.exe"},
        {"the AUTORUN program before the first shortcut",
         "[AUTORUN]\nCommand=bin\\app.exe\n[STARTMENU0]\nName=Other\nFile=other.exe\n", "", "2.1.0.5",
         "Tavrin Test Works", "bin\\app.exe"},
        {"the first shortcut's target", "[STARTMENU0]\nName=Other\nFile=other.exe\n[STARTMENU1]\nName=App\n"
                                        "File=bin\\app.exe\n",
         "", "9.0.0.1", "Tavrin Test Works", "other.exe"},
        {"a main program without a version resource", "[STARTMENU0]\nName=Readme\nFile=readme.txt\n", "", "", "",
         "readme.txt"},
        {"a main program that is not there", "[AUTORUN]\nCommand=missing.exe\n", "", "", "", ""},
        {"no main program", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        const std::string entryName = "TavrinValues" + RunTag();
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n" + c.script + "[UNINSTALL]\nName=" + entryName +
                                        "\nDispText=値\n" + c.uninstallKeys));
        ASSERT_TRUE(package.VersionedFile("local\\bin\\app.exe", "2.1.0.5", "2.1.0.6"));
        ASSERT_TRUE(package.VersionedFile("local\\other.exe", "9.0.0.1", "9.0.0.1"));
        ASSERT_TRUE(package.File("local\\readme.txt", std::string(3000, 'r')));
        // The programs' sizes are read back from disk because VersionedFile decides them;
        // readme.txt is 3000 bytes by construction.
        const std::size_t bytes = ReadBytes(package / "local\\bin\\app.exe").size() +
                                  ReadBytes(package / "local\\other.exe").size() + 3000;
        ScratchDir target;
        const std::string installDir = target / "Values";
        PackageJob job(package.Path());
        job->InstallDir.Assign(installDir.c_str());
        job->GroupName.Assign("Tavrin Values");
        ASSERT_EQ(job.Run().result, 0);
        // Taken before Close, since the quiet uninstall command expected below starts with this
        // folder.
        const std::string windowsDir = job->WindowsDir.Text();
        job.Close();

        const std::string key = std::string(kUninstallKey) + "\\" + entryName;
        const platform::RegistryKey root = platform::RegistryCurrentUser;
        std::string text;
        std::uint32_t number = 0;
        EXPECT_EQ(RegistryText(root, key, "DisplayVersion", text), !c.version.empty());
        EXPECT_EQ(text, c.version);
        // Emptied before the next optional value, so that a missing one is not compared with the
        // text read before it.
        text.clear();
        EXPECT_EQ(RegistryText(root, key, "Publisher", text), !c.publisher.empty());
        EXPECT_EQ(text, c.publisher);
        text.clear();
        EXPECT_EQ(RegistryText(root, key, "DisplayIcon", text), !c.icon.empty());
        EXPECT_EQ(text, c.icon.empty() ? "" : installDir + "\\" + c.icon);
        EXPECT_TRUE(RegistryText(root, key, "InstallLocation", text));
        EXPECT_EQ(text, installDir);
        EXPECT_TRUE(RegistryDword(root, key, "EstimatedSize", number));
        // Whole kilobytes, rounded up: 3000 bytes alone would give (3000 + 1023) / 1024 = 3.
        EXPECT_EQ(number, (bytes + 1023) / 1024);
        FDateTime today;
        today.Now();
        EXPECT_TRUE(RegistryText(root, key, "InstallDate", text));
        EXPECT_EQ(text, today.FormatDate("%04d%02d%02d"));
        for (const char* flag : {"NoModify", "NoRepair"}) {
            // Reset for each flag, so that the 1 read for NoModify cannot stand in for a missing
            // NoRepair.
            number = 0;
            EXPECT_TRUE(RegistryDword(root, key, flag, number)) << flag;
            EXPECT_EQ(number, 1u) << flag;
        }
        EXPECT_TRUE(RegistryText(root, key, "QuietUninstallString", text));
        // Only the program's path is quoted; the record's path follows the switch as it is, up to
        // the end of the string.
        EXPECT_EQ(text, "\"" + windowsDir + "\\_tavrinuninst0644.exe\" /silent " + installDir +
                            "\\_tavrinuninst0644.dat");
        // The entry is deleted through its parent key, so that none of its values can meet a later
        // case or run with the same name.
        platform::RegistryKey uninstall{};
        if (platform::RegistryKeyOpen(root, kUninstallKey, &uninstall) == platform::RegistryError::Success) {
            platform::RegistryKeyDelete(uninstall, entryName.c_str());
            platform::RegistryKeyClose(uninstall);
        }
    }
}

}  // namespace
