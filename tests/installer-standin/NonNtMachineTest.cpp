// An installation on a Windows outside the NT family: the all-users choice is
// neither offered nor kept, the current user's folders receive the shortcuts,
// the Uninstall entry still goes below HKEY_LOCAL_MACHINE, and replacements at
// restart are written to WININIT.INI. Stand-in scene: the machine is set to a
// non-NT system.

#include <gtest/gtest.h>

#include "foundation/FWinShell.h"
#include "platform/Folders.h"
#include "platform/posix/machine/Restart.h"
#include "platform/posix/machine/Settings.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

TEST(NonNtMachine, AllUsersIsClearedAndRestartMovesGoToWininit)
{
    TestMachine machine;
    platform::posix::MachineSettings settings = platform::posix::SettingsRead();
    settings.ntFamily = false;
    ASSERT_TRUE(platform::posix::SettingsWrite(settings));
    ScriptedUserInterface ui;
    ui.Answer(IDYES);  // overwrite the unversioned target
    ui.Answer(IDYES);  // and every later one
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[STARTMENU]\nAllUsers=true\nSelectable=true\n"
                                    "[LOCALFILES]\nSource=local\n"
                                    "[STARTMENU0]\nName=App\nFile=app.txt\n"
                                    "[UNINSTALL]\nName=TavrinOld\nDispText=古い Windows\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "new"));
    ScratchDir install;
    const std::string target = install / "app.txt";
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_TRUE(platform::FileAttributesSet(target.c_str(), platform::AttrReadOnly));

    PackageJob job(package.Path());
    EXPECT_EQ(job->IsNT, 0);
    EXPECT_FALSE(job->IsAllUsersSelectable());
    EXPECT_FALSE(job->IsAllUsersDefault());
    job->SetAllUsers(1);  // as a dialog might, against the rules
    job->InstallDir.Assign(install.Path().c_str());
    job->GroupName.Assign("Tavrin Old");
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(job->AllUsers, 0);
    FWinShell shell;
    EXPECT_EQ(job->ProgramsDir.Text(), JoinPath(shell.GetProgramsDir(false), "Tavrin Old"));
    EXPECT_FALSE(FileMissing(JoinPath(shell.GetProgramsDir(false), "Tavrin Old\\App.LNK")));
    EXPECT_EQ(outcome.restartNeeded, 1);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"情報:再起動時にファイルを更新します(" + target + ")"});

    // Below HKEY_LOCAL_MACHINE, and the record says so.
    std::string text;
    const std::string key = std::string(kUninstallKey) + "\\TavrinOld";
    EXPECT_TRUE(RegistryText(platform::RegistryLocalMachine, key, "DisplayName", text));
    EXPECT_EQ(text, "古い Windows");
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, key));
    const std::string record = ReadBytes(install / "_tavrinuninst0644.dat");
    EXPECT_EQ(record.rfind("[UNINSTALL]\r\nName=TavrinOld\r\nDispText=\"古い Windows\"\r\nAllUser=true\r\n", 0), 0u)
        << record;

    // The replacement waits in WININIT.INI, in short names, and nothing in the registry.
    EXPECT_TRUE(platform::posix::PendingRenamesRead().empty());
    const std::vector<platform::posix::PendingMove> moves = platform::posix::WininitRenamesRead();
    ASSERT_EQ(moves.size(), 1u);
    std::string shortTarget;
    ASSERT_TRUE(platform::ShortPathGet(target.c_str(), shortTarget));
    EXPECT_EQ(moves[0].to, shortTarget);
    EXPECT_EQ(moves[0].from.rfind(shortTarget.substr(0, shortTarget.rfind('\\') + 1), 0), 0u) << moves[0].from;
    EXPECT_EQ(platform::posix::MachineRestart(), 0);
    EXPECT_EQ(ReadBytes(target), "new");
}
