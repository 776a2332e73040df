// A file that cannot be copied where no file stands to be replaced fails the
// copy step. Both builds. (Targets the system refuses to overwrite are stand-in
// scenes: Wine, running as root here, overwrites read-only files.)

#include <gtest/gtest.h>

#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

TEST(CopyFailure, AFileThatCannotBeCopiedWhereNoneExistsFailsTheCopy)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir install;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    // A folder of the file's name stands in the way: there is no file to replace.
    ASSERT_TRUE(CreatePath((install / "app.txt").c_str()));

    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.status, "ファイルのコピーに失敗しました。");
    EXPECT_EQ(outcome.messages,
              std::vector<std::string>{"エラー:ディスクが一杯か書込禁止になっています(" + (install / "app.txt") + ")"});
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST(CopyFailure, ALaterSectionThatCannotBeWalkedDoesNotRepeatAnEarlierSectionsMessages)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir target;
    const std::string installDir = target / "App";
    const std::string name(259 - installDir.size(), 'n');  // one byte beyond the limit with its backslash
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[COMMONFILES]\nSource=missing\n"));
    ASSERT_TRUE(package.File("local\\" + name, "too long"));

    PackageJob job(package.Path());
    job->InstallDir.Assign(installDir.c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.messages,
              (std::vector<std::string>{"エラー:ディスクが一杯か書込禁止になっています(" + installDir + "\\" + name + ")",
                                        "エラー:コピー元のフォルダが見つかりません(" + package.Path() + "\\missing)"}));
}
