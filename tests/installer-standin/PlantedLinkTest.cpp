// Links and junctions met by an installation: the copy never follows one out
// of the package, never takes its source through one, and never writes
// through one planted in a target folder or in the Start-menu group. Stand-in
// scenes: Wine 8 cannot make links.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

const char* const kCopyFailed = "ファイルのコピーに失敗しました。";

std::string Host(const std::string& path)
{
    std::string host;
    platform::posix::ToHostPath(path.c_str(), host);
    return host;
}

// A host link at the Windows path link to the Windows path target.
bool Link(const std::string& target, const std::string& link)
{
    return symlink(Host(target).c_str(), Host(link).c_str()) == 0;
}

std::string DiskError(const std::string& path)
{
    return "エラー:ディスクが一杯か書込禁止になっています(" + path + ")";
}

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

TEST(PlantedLinks, LinksInThePackageAreSkippedAndNamed)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir outside, target;
    ASSERT_TRUE(WriteBytes(outside / "secret.txt", "secret"));
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinLinks\n"));
    ASSERT_TRUE(package.File("local\\app.txt", "app"));
    ASSERT_TRUE(package.File("local\\sub\\data.txt", "data"));
    ASSERT_TRUE(Link(outside.Path(), package / "local\\out"));
    ASSERT_TRUE(Link(package / "local", package / "local\\sub\\loop"));  // a loop
    ASSERT_TRUE(Link(outside / "secret.txt", package / "local\\secret.txt"));  // a link to a file
    PackageJob job(package.Path());
    const std::string installDir = target / "App";
    job->InstallDir.Assign(installDir.c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, "セットアップは終了しました。\r\nいくつかメッセージがあります。");
    EXPECT_EQ(Sorted(outcome.messages),
              Sorted({"エラー:リンクはコピーしません(" + package / "local\\out)",
                      "エラー:リンクはコピーしません(" + package / "local\\sub\\loop)",
                      "エラー:リンクはコピーしません(" + package / "local\\secret.txt)"}));
    EXPECT_EQ(ReadBytes(installDir + "\\app.txt"), "app");
    EXPECT_EQ(ReadBytes(installDir + "\\sub\\data.txt"), "data");
    EXPECT_FALSE(DirExists((installDir + "\\out").c_str()));
    EXPECT_FALSE(DirExists((installDir + "\\sub\\loop").c_str()));
    EXPECT_TRUE(FileMissing(installDir + "\\secret.txt"));
    EXPECT_EQ(RecordValues(*job, "DIR"), (std::vector<std::string>{installDir, installDir + "\\sub",
                                                                    std::string(job->ProgramsDir.Text())}));
}

TEST(PlantedLinks, ACopySourceReachedThroughALinkIsRefused)
{
    for (const char* source : {"out", "local\\out\\", "local\\..\\out"}) {
        SCOPED_TRACE(source);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir outside, target;
        ASSERT_TRUE(WriteBytes(outside / "secret.txt", "secret"));
        ASSERT_TRUE(package.ScriptLines(std::string("[LOCALFILES]\nSource=") + source + "\n"));
        ASSERT_TRUE(package.File("local\\app.txt", "app"));
        ASSERT_TRUE(Link(outside.Path(), package / "out"));
        ASSERT_TRUE(Link(outside.Path(), package / "local\\out"));
        PackageJob job(package.Path());
        job->InstallDir.Assign((target / "App").c_str());
        InstallOutcome outcome = job.Run();

        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, kCopyFailed);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{"エラー:コピー元のフォルダがパッケージの中にありません(" +
                                                             package.Path() + "\\" + source + ")"});
        EXPECT_TRUE(FileMissing(target / "App\\secret.txt"));
    }
}

TEST(PlantedLinks, ATargetFolderThatIsALinkIsAFailedFileNeverWrittenThrough)
{
    // Where the link is planted, the installation folder as given, and the
    // folder the error line names (as Windows resolves it).
    struct Case {
        const char* link;
        const char* installDir;
        const char* named;
    };
    const Case cases[] = {
        {"App\\lib", "App", "App\\lib"},   // a sub-folder of the installation
        {"App", "App", "App"},             // the installation folder itself
        {"App", "App. ", "App"},           // ... as Windows resolves it
        {"Planted", "Planted\\App", "Planted"},  // a folder on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installDir);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ScratchDir outside, target;
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinPlanted\n"));
        ASSERT_TRUE(package.File("local\\app.txt", "app"));
        ASSERT_TRUE(package.File("local\\lib\\x.dll", "library"));
        if (std::string(c.link) == "App\\lib") {
            ASSERT_TRUE(CreatePath((target / "App").c_str()));
        }
        ASSERT_TRUE(Link(outside.Path(), target / c.link));
        PackageJob job(package.Path());
        job->InstallDir.Assign((target / c.installDir).c_str());
        InstallOutcome outcome = job.Run();

        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, kCopyFailed);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{DiskError(target / c.named)});
        EXPECT_TRUE(FileMissing(outside / "x.dll"));
        EXPECT_TRUE(FileMissing(outside / "app.txt"));
        EXPECT_TRUE(FileMissing(outside / "App\\app.txt"));
        EXPECT_TRUE(FileMissing(outside / "_tavrinuninst0644.dat"));
    }
}

TEST(PlantedLinks, AStartMenuGroupThatIsALinkGetsNoShortcut)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir outside, target;
    ASSERT_TRUE(package.ScriptLines("[STARTMENU0]\nName=App\nFile=app.txt\n"
                                    "[UNINSTALL]\nName=TavrinPlantedGroup\nMakeLink=true\nLinkName=Remove\n"));
    FWinShell shell;
    const std::string programs = shell.GetProgramsDir(false);
    ASSERT_TRUE(CreatePath(programs.c_str()));
    ASSERT_TRUE(Link(outside.Path(), programs + "\\Planted"));
    PackageJob job(package.Path());
    job->InstallDir.Assign(target.Path().c_str());
    job->GroupName.Assign("Planted\\Sub");
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    const std::string group = programs + "\\Planted\\Sub";
    EXPECT_EQ(outcome.messages, (std::vector<std::string>{"エラー:ショートカットの作成に失敗しました(" + group + "\\App.LNK)",
                                                          "エラー:ショートカットの作成に失敗しました(" + group +
                                                              "\\Remove.LNK)"}));
    EXPECT_FALSE(DirExists((outside / "Sub").c_str()));
    EXPECT_EQ(RecordValues(*job, "DIR"), std::vector<std::string>{target.Path()});
}
