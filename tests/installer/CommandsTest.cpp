// The package's own programs: pre-commands before the copy, end commands in the
// installation folder after the record, and the program started after the
// installation. The probe program appends its words to a marker file in its
// current folder and exits with the code it is given. Both builds.

#include <gtest/gtest.h>

#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

struct CommandScene {
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir target;
    std::string installDir;

    explicit CommandScene(const std::string& script) : installDir(target / "App")
    {
        EXPECT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinCommands\n" + script));
        EXPECT_TRUE(package.HostFile("probe.exe", TAVRIN_FIXTURE_PROBE));
        EXPECT_TRUE(package.HostFile("my tools\\probe.exe", TAVRIN_FIXTURE_PROBE));
        EXPECT_TRUE(package.HostFile("local\\probe.exe", TAVRIN_FIXTURE_PROBE));
        EXPECT_TRUE(package.File("local\\app.txt", "app"));
    }

    InstallOutcome Install(PackageJob& job)
    {
        job->InstallDir.Assign(installDir.c_str());
        return job.Run();
    }
};

}  // namespace

TEST(Commands, AFailingPreCommandStopsTheInstallationBeforeTheCopyButTheOthersStillRun)
{
    // Number 0 fails while waited for; number 1 still runs; number 3 is beyond the gap.
    CommandScene scene(
        "[PRECOMMAND0]\nCommand=probe.exe\nOption=1 pre.txt zero\nWait=true\nMessage=ゼロ\n"
        "[PRECOMMAND1]\nCommand=probe.exe\nOption=0 pre.txt one\nWait=true\n"
        "[PRECOMMAND3]\nCommand=probe.exe\nOption=0 pre.txt three\nWait=true\n");
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job);

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.status, "セットアップの処理を中断しました。");
    // The job stops, so the command that stopped it is named.
    EXPECT_EQ(outcome.messages,
              std::vector<std::string>{"エラー:プログラムが終了コード1で終了しました(\"probe.exe\" 1 pre.txt zero)"});
    EXPECT_EQ(ReadBytes(scene.package / "pre.txt"), "zero\none\n");
    EXPECT_FALSE(DirExists(scene.installDir.c_str()));
    EXPECT_EQ(job->RecordEntries.Count(), 0);
}

TEST(Commands, OnlyAWaitedForCommandIsJudgedByItsExitCode)
{
    struct Case {
        const char* command;
        const char* wait;
        bool stops;
    };
    const Case cases[] = {
        {"probe.exe", "TRUE", true},         // waited for, exit code 1
        {"probe.exe", "1", false},           // not waited for: never judged
        {"probe.exe", "yes", false},
        {"missing-program.exe", "", true},   // cannot be started
        {"my tools\\probe.exe", "true", true},  // a command with a blank works: it is quoted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " Wait=" + c.wait);
        CommandScene scene(std::string("[PRECOMMAND0]\nCommand=") + c.command + "\nOption=1 pre.txt ran\nWait=" +
                           c.wait + "\n");
        PackageJob job(scene.package.Path());
        InstallOutcome outcome = scene.Install(job);
        EXPECT_EQ(outcome.result, c.stops ? -1 : 0) << outcome.status << " / " << ReadBytes(scene.package / "pre.txt");
        EXPECT_EQ(DirExists(scene.installDir.c_str()), !c.stops);
        if (std::string(c.command) != "missing-program.exe") {
            EXPECT_TRUE(WaitForFile(scene.package / "pre.txt"));
        }
    }
}

TEST(Commands, EndCommandsRunInTheInstallationFolderAndAFailureOnlyAddsAMessage)
{
    CommandScene scene(
        "[ENDCOMMAND0]\nCommand=probe.exe\nOption=3 end.txt failed\nWait=true\nMessage=終わり\n"
        "[ENDCOMMAND1]\nCommand=probe.exe\nOption=0 end.txt \"two words\" x\nWait=true\n");
    PackageJob job(scene.package.Path());
    InstallOutcome outcome = scene.Install(job);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"エラー:セットアップの処理を中断しました。"});
    EXPECT_EQ(outcome.status, "セットアップは終了しました。\r\nいくつかメッセージがあります。");
    // A bare name is found in the installation folder, which is current while
    // the end commands run; the option is passed as written.
    EXPECT_EQ(ReadBytes(scene.installDir + "\\end.txt"), "failed\ntwo words x\n");
    EXPECT_FALSE(FileMissing(scene.installDir + "\\_tavrinuninst0644.dat"));
    FString current;
    GetCurrentDir(current);
    EXPECT_EQ(std::string(current.Text()), scene.package.Path());
}

TEST(Commands, TheProgramAfterTheInstallationStartsFromTheInstallationFolderOnlyWhenChosen)
{
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "not chosen");
        CommandScene scene("[AUTORUN]\nCommand=probe.exe\nOption=0 auto.txt started\n");
        PackageJob job(scene.package.Path());
        // A folder ending in a backslash gets no second one.
        job->InstallDir.Assign((scene.installDir + "\\").c_str());
        ASSERT_EQ(job.Run().result, 0);
        job->SetUseAutoRun(chosen ? 1 : 0);
        EXPECT_TRUE(job->RunAutoRun());
        FString current;
        GetCurrentDir(current);
        EXPECT_EQ(std::string(current.Text()), scene.package.Path());
        if (chosen)
            EXPECT_TRUE(WaitForFile(scene.installDir + "\\auto.txt"));
        else
            EXPECT_TRUE(FileMissing(scene.installDir + "\\auto.txt"));
    }
}

TEST(Commands, AProgramAfterTheInstallationThatCannotStartIsReported)
{
    CommandScene scene("[AUTORUN]\nCommand=missing-program.exe\n");
    PackageJob job(scene.package.Path());
    ASSERT_EQ(scene.Install(job).result, 0);
    job->SetUseAutoRun(1);
    EXPECT_FALSE(job->RunAutoRun());
}
