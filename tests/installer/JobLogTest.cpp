// The install job's decisions in the run's log: one line for each file copied,
// kept or replaced (with both versions), each shortcut, control, SharedDLLs
// counter, registry value and command, and each message line. Both builds.

#include <gtest/gtest.h>

#include "foundation/FLog.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/LogFile.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

// Both tests run a whole install from a small package with a log attached to the job, close the
// job and the log, and then search the lines of the log file. The first one uses the script below,
// whose {tag} marks are filled with the run's tag, so the expected group, class and extension
// names must be built from that same tag. The second needs just one shortcut that fails. The job
// reaches the log through its Log pointer, so the log is opened before Run and closed before its
// file is read.
const char* const kScript =
    "[FOLDER]\n"
    "FolderName=Logged\n"
    "[STARTMENU]\n"
    "GroupName=Tavrin Log {tag}\n"
    "[FILETYPE]\n"
    "Selectable=true\n"
    "Default=true\n"
    "[PRECOMMAND0]\n"
    "Command=probe.exe\n"
    "Option=0 pre.txt first\n"
    "Wait=true\n"
    "[LOCALFILES]\n"
    "Source=local\n"
    "Reg0=control.dll\n"
    "Share0=shared.dll\n"
    "[STARTMENU0]\n"
    "Name=ログ\n"
    "File=app.exe\n"
    "[FILETYPE0]\n"
    "Name=TavrinLog{tag}.Document\n"
    "DispText=文書\n"
    "IconFile=app.exe\n"
    "Cmd0=open\n"
    "Cmd0DispText=開く\n"
    "Cmd0CmdLine=app.exe\n"
    "[FILEEXT0]\n"
    "Ext=tvl{tag}\n"
    "FileType=TavrinLog{tag}.Document\n"
    "[UNINSTALL]\n"
    "Name=TavrinLog{tag}\n"
    "DispText=ログ\n";

TEST(JobLog, TheInstallLogsEveryDecisionWithItsReason)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    const std::string tag = RunTag();
    ASSERT_TRUE(package.ScriptLines(WithTag(kScript, tag)));
    ASSERT_TRUE(package.HostFile("probe.exe", TAVRIN_FIXTURE_PROBE));
    ASSERT_TRUE(package.VersionedFile("local\\app.exe", "2.0.0.0", "2.0.0.0"));
    ASSERT_TRUE(package.VersionedFile("local\\tool.exe", "1.0.0.0", "1.0.0.0"));
    ASSERT_TRUE(package.File("local\\readme.txt", "new text"));
    ASSERT_TRUE(package.File("local\\shared.dll", "shared"));
    ASSERT_TRUE(package.HostFile("local\\control.dll", TAVRIN_FIXTURE_CONTROL_OK));

    // The machine holds a newer app.exe, the same tool.exe and an unversioned readme.
    ScratchDir target;
    // This folder is filled before the run, because the kept and replaced lines need files that
    // the copy meets there. shared.dll is left out of it, so its expected line says "copied" and
    // not "replaced".
    const std::string installDir = target / "Logged";
    ASSERT_TRUE(CreatePath(installDir.c_str()));
    {
        TestPackage older;
        ASSERT_TRUE(older.VersionedFile("app.exe", "3.0.0.0", "3.1.0.0"));
        ASSERT_TRUE(older.VersionedFile("tool.exe", "1.0.0.0", "1.0.0.0", "old"));
        ASSERT_TRUE(WriteBytes(installDir + "\\app.exe", ReadBytes(older / "app.exe")));
        ASSERT_TRUE(WriteBytes(installDir + "\\tool.exe", ReadBytes(older / "tool.exe")));
        ASSERT_TRUE(WriteBytes(installDir + "\\readme.txt", "old text"));
    }
    // Keep the newer app.exe, overwrite the readme (whichever is asked first).
    for (int answer : {IDYES, IDNO, IDYES, IDNO})
        ui.Answer(answer);

    ScratchDir logDir;
    const std::string logPath = logDir / "setup.log";
    FLog log;
    ASSERT_TRUE(log.Open(logPath.c_str()));
    PackageJob job(package.Path());
    job->InstallDir.Assign(installDir.c_str());
    job->GroupName.Assign(("Tavrin Log " + tag).c_str());
    // The .tvl registry line expected below depends on this choice; the class lines are written
    // with or without it.
    job->SetUseFileTypes(1);
    job->Log = &log;
    InstallOutcome outcome = job.Run();
    ASSERT_EQ(outcome.result, 0);
    // Both folders are copied into strings before Close, because the expected lines are put
    // together after the job has ended.
    const std::string programsDir = job->ProgramsDir.Text();
    const std::string windowsDir = job->WindowsDir.Text();
    job.Close();
    log.Close();

    const std::vector<std::string> lines = ReadLogLines(logPath);
    const std::string cls = "TavrinLog" + tag + ".Document";
    // With prefix set, the line need only begin with the text, as for the command, whose line goes
    // on after the exit code. The values follow from the script: without an IconNumber the icon
    // ends in ",0", and Cmd0CmdLine=app.exe becomes the quoted full path, then "%1" in quotes and
    // a closing blank.
    const struct {
        std::string line;
        bool prefix;
    } expected[] = {
        {"status: ファイルのコピーをしています...", false},
        {"command: \"probe.exe\" 0 pre.txt first, exit code 0, ", true},
        {"kept as newer: " + installDir +
             "\\app.exe (on the machine PRODUCT 3.0.0.0 FILE 3.1.0.0, in the package PRODUCT 2.0.0.0 FILE 2.0.0.0)",
         false},
        {"replaced: " + installDir +
             "\\tool.exe (on the machine PRODUCT 1.0.0.0 FILE 1.0.0.0, in the package PRODUCT 1.0.0.0 FILE 1.0.0.0)",
         false},
        {"replaced: " + installDir + "\\readme.txt (on the machine PRODUCT 情報なし FILE 情報なし, in the package "
                                     "PRODUCT 情報なし FILE 情報なし)",
         false},
        {"copied: " + installDir + "\\shared.dll", false},
        {"copied: " + windowsDir + "\\_tavrinuninst0644.exe (the uninstaller)", false},
        {"shortcut: " + programsDir + "\\ログ.LNK -> " + installDir + "\\app.exe", false},
        {"registered control: " + installDir + "\\control.dll", false},
        {"SharedDLLs counter: " + installDir + "\\shared.dll 0 -> 1", false},
        {"registry: HKEY_CLASSES_ROOT\\" + cls + " = 文書", false},
        {"registry: HKEY_CLASSES_ROOT\\" + cls + "\\DefaultIcon = " + installDir + "\\app.exe,0", false},
        {"registry: HKEY_CLASSES_ROOT\\" + cls + "\\shell\\open = 開く, command \"" + installDir +
             "\\app.exe\" \"%1\" ",
         false},
        {"registry: HKEY_CLASSES_ROOT\\.tvl" + tag + " = " + cls, false},
        {"status: セットアップは正常に終了しました。", false},
    };
    // Each line is searched for by itself, so neither the order of the lines nor further lines in
    // the log matter here.
    for (const auto& want : expected)
        EXPECT_TRUE(HasLogLine(lines, want.line, want.prefix)) << want.line;
    // app.exe was kept, so it is neither copied nor replaced.
    EXPECT_FALSE(HasLogLine(lines, "replaced: " + installDir + "\\app.exe", true));
    // Both checks match by prefix. A "replaced:" line goes on with the versions after the path, so
    // a comparison of whole lines would find nothing even if app.exe had been replaced.
    EXPECT_FALSE(HasLogLine(lines, "copied: " + installDir + "\\app.exe", true));

    FWinShell shell;
    // Takes back the one step (0 -> 1) that the run added to the counter for this path.
    shell.ChangeSharedDllCount((installDir + "\\shared.dll").c_str(), false);
}

TEST(JobLog, EachMessageLineIsLogged)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[FOLDER]\nFolderName=Msg\n[STARTMENU0]\nName=bad\\..\\..\\name\nFile=a.txt\n"));
    ASSERT_TRUE(package.Folder("empty"));
    ScratchDir target, logDir;
    FLog log;
    ASSERT_TRUE(log.Open((logDir / "setup.log").c_str()));
    PackageJob job(package.Path());
    job->InstallDir.Assign((target / "Msg").c_str());
    job->GroupName.Assign("Tavrin Msg");
    job->Log = &log;
    InstallOutcome outcome = job.Run();
    job.Close();
    log.Close();
    // With exactly one message in the outcome, the log line found below can be tied to it.
    ASSERT_EQ(outcome.messages.size(), 1u);
    const std::vector<std::string> lines = ReadLogLines(logDir / "setup.log");
    // Matched by prefix, since the path of the shortcut follows the bracket.
    EXPECT_TRUE(HasLogLine(lines, "message: エラー:ショートカットの作成に失敗しました(", true));
}

}  // namespace
