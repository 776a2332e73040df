// Scripts and folders a package author should not write: each installation
// still ends, with the messages and results of an ordinary failure, and never
// with a crash, a hang or a path cut short. Both builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

const char* const kCopyFailed = "ファイルのコピーに失敗しました。";

std::string Numbered(const char* format, int count)
{
    std::string text;
    char line[256];
    for (int n = 0; n < count; ++n) {
        std::snprintf(line, sizeof line, format, n, n);
        text += line;
    }
    return text;
}

}  // namespace

TEST(HostileScript, BadSourcesFailTheCopyNamingTheFolder)
{
    const std::string sources[] = {
        std::string(100000, 'x'),  // far beyond any path
        "app.txt",                 // a file, not a folder
        "a*b",                     // characters no name can hold
        "a|b",
        "missing\\folder",
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source.substr(0, 40));
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines("[SETUP]\nTitle=" + std::string(1 << 20, 'T') + "\n[LOCALFILES]\nSource=" +
                                        source + "\n[UNINSTALL]\nName=TavrinHostile\n"));
        ASSERT_TRUE(package.File("app.txt", "app"));
        ScratchDir target;
        PackageJob job(package.Path());
        job->InstallDir.Assign((target / "App").c_str());
        InstallOutcome outcome = job.Run();
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, kCopyFailed);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{"エラー:コピー元のフォルダが見つかりません(" +
                                                             package.Path() + "\\" + source + ")"});
        EXPECT_TRUE(FileMissing(target / "App\\_tavrinuninst0644.dat"));
        FString title;
        EXPECT_TRUE(job->GetTitle(title));
        EXPECT_EQ(title.Length(), 1 << 20);
    }
}

TEST(HostileScript, LongNumberedListsAndOddNamesEndWithTheirMessages)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    const std::string tag = RunTag();
    // 500 controls that are not there, 60 shortcuts, a class with 300 verbs,
    // a shortcut that climbs out of its group, a group name no folder can have.
    const std::string script = "[LOCALFILES]\nSource=local\n" + Numbered("Reg%d=missing%d.dll\n", 500) +
                               Numbered("[STARTMENU%d]\nName=S%d\nFile=app.txt\n", 60) +
                               "[STARTMENU60]\nName=..\\..\\TavrinEscape" + tag + "\nFile=app.txt\n" +
                               "[FILETYPE0]\nName=TavrinHostile" + tag + ".Doc\n" +
                               Numbered("Cmd%d=verb%d\n", 300) + "[UNINSTALL]\nName=TavrinHostile" + tag + "\n";
    ASSERT_TRUE(package.ScriptLines(script));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    ScratchDir target;
    PackageJob job(package.Path());
    job->InstallDir.Assign((target / "App").c_str());
    job->GroupName.Assign(("Tavrin Hostile " + tag).c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    // The shortcut that would climb out of its group is refused with its error line.
    ASSERT_EQ(outcome.messages.size(), 1u + 500u);
    EXPECT_EQ(outcome.messages.front(), "エラー:ショートカットの作成に失敗しました(" + std::string(job->ProgramsDir.Text()) +
                                            "\\..\\..\\TavrinEscape" + tag + ".LNK)");
    EXPECT_EQ(outcome.messages.back(), "エラー:コントロールの登録に失敗しました(" + target.Path() + "\\App\\missing499.dll)");
    const std::vector<std::string> files = RecordValues(*job, "FILE");
    ASSERT_EQ(files.size(), 1u + 60u + 1u);
    std::string text;
    EXPECT_TRUE(RegistryText(platform::RegistryClassesRoot, "TavrinHostile" + tag + ".Doc\\shell\\verb299\\command",
                             "", text));
    EXPECT_FALSE(FileMissing(target / "App\\_tavrinuninst0644.dat"));
}

TEST(HostileScript, AGroupNameNoFolderCanHoldOnlyFailsTheShortcuts)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[STARTMENU0]\nName=App\nFile=app.txt\n"));
    ScratchDir target;
    PackageJob job(package.Path());
    job->InstallDir.Assign(target.Path().c_str());
    job->GroupName.Assign(std::string(5000, 'G').c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"エラー:ショートカットの作成に失敗しました(" +
                                                         std::string(job->ProgramsDir.Text()) + "\\App.LNK)"});
}

TEST(HostileScript, TargetPathsBeyondTheSystemLimitFailTheirFilesAndNameThem)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir target;
    // An installation folder that leaves room for names of a few dozen bytes.
    const std::string installDir = target / std::string(200 - target.Path().size(), 'D');
    const size_t room = 259 - installDir.size() - 1;  // the longest name that still fits
    const std::string fits(room, 'f'), tooLong(room + 1, 'g');
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
    ASSERT_TRUE(package.File("local\\" + fits, "fits"));
    ASSERT_TRUE(package.File("local\\" + tooLong, "too long"));
    ASSERT_TRUE(package.File("local\\" + std::string(room + 1, 's') + "\\x", "in a folder too long"));
    PackageJob job(package.Path());
    job->InstallDir.Assign(installDir.c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.status, kCopyFailed);
    const std::string refused = installDir + "\\" + tooLong;
    const std::string refusedFolder = installDir + "\\" + std::string(room + 1, 's');
    ASSERT_EQ(refused.size(), 260u);
    std::vector<std::string> expected = {"エラー:ディスクが一杯か書込禁止になっています(" + refused + ")",
                                         "エラー:ディスクが一杯か書込禁止になっています(" + refusedFolder + ")"};
    std::vector<std::string> messages = outcome.messages;
    std::sort(messages.begin(), messages.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(FileMissing(installDir + "\\" + fits));  // the failed job removed it again
    EXPECT_TRUE(FileMissing(refused));
    EXPECT_FALSE(DirExists(refusedFolder.c_str()));
    for (const auto& pair : RecordPairs(*job))
        EXPECT_LT(pair.second.size(), 260u) << pair.second;
}

TEST(HostileScript, ASourceThatIsTheInstallationFolderItselfEndsAndKeepsItsFiles)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    ui.Answer(IDYES);  // overwrite the same-named file (it is the source itself)
    ui.Answer(IDYES);  // and every later one
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    ASSERT_TRUE(package.File("local\\sub\\data.txt", "data"));
    PackageJob job(package.Path());
    job->InstallDir.Assign((package / "local").c_str());
    InstallOutcome outcome = job.Run();

    // Copying a file onto itself fails; the file exists, so it is treated as in use.
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(ReadBytes(package / "local\\app.txt"), "app");
    EXPECT_EQ(ReadBytes(package / "local\\sub\\data.txt"), "data");
    EXPECT_TRUE(FileMissing(package / "local\\sub\\sub"));
    EXPECT_EQ(RecordValues(*job, "FILE").size(), 2u);
}

TEST(HostileScript, ASourceThatHoldsTheInstallationFolderEnds)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    ASSERT_TRUE(package.File("local\\inner\\old.txt", "from an earlier installation"));
    PackageJob job(package.Path());
    job->InstallDir.Assign((package / "local\\inner").c_str());
    InstallOutcome outcome = job.Run();

    // The listing of each folder is taken before its copy, so each level is
    // walked once: inner's copy lands in inner\inner and goes no deeper.
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(ReadBytes(package / "local\\inner\\app.txt"), "app");
    EXPECT_EQ(ReadBytes(package / "local\\inner\\inner\\old.txt"), "from an earlier installation");
    EXPECT_TRUE(FileMissing(package / "local\\inner\\inner\\inner\\old.txt"));
}
