// Where the job finds its setup script and how it answers the dialog's and the
// background window's questions from it. Both builds.

#include <gtest/gtest.h>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

// The tests open a job on a small package and compare its answers with the lines of the script;
// two of them also run the installation. This helper asks one question through a member pointer
// and hands back the text, with the method's return value in nonEmpty. The text starts as
// "unchanged", which lets a test tell a question that empties its argument from one that leaves it
// alone. Questions that return a plain bool or number are called directly on the job.
std::string Text(bool (CInstaller::*question)(FString&), CInstaller& job, bool& nonEmpty)
{
    FString text("unchanged");
    nonEmpty = (job.*question)(text);
    return text.Text();
}

}  // namespace

// The keys TITLE and text are written in another letter case than Title and still answer. The
// section [setup] has a Title of its own, so matching section names without regard to case could
// bring up the wrong one.
TEST(SetupScript, TheQuestionsReadTheirKeysWithSectionCaseExactAndKeyCaseIgnored)
{
    TestMachine machine;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[SETUP]\n"
                                    "TITLE=サンプルのセットアップ\n"
                                    "text=説明の一行\n"
                                    "WinTitle=セットアップ\n"
                                    "BackgroundColor=800000\n"
                                    "HelpFile=help\\readme.txt\n"
                                    "[setup]\n"
                                    "Title=小文字の節は別の節\n"
                                    "[COPYRIGHT]\n"
                                    "Title=サンプル\n"
                                    "Copyright=(C) 2026 Tavrin\n"
                                    "URL=http://example.invalid/\n"
                                    "[STARTMENU]\n"
                                    "GroupName=サンプル グループ\n"));
    PackageJob job(package.Path());
    bool nonEmpty = false;
    EXPECT_EQ(Text(&CInstaller::GetTitle, *job, nonEmpty), "サンプルのセットアップ");
    EXPECT_TRUE(nonEmpty);
    EXPECT_EQ(Text(&CInstaller::GetText, *job, nonEmpty), "説明の一行");
    EXPECT_EQ(Text(&CInstaller::GetWindowTitle, *job, nonEmpty), "セットアップ");
    EXPECT_EQ(Text(&CInstaller::GetCopyrightTitle, *job, nonEmpty), "サンプル");
    EXPECT_EQ(Text(&CInstaller::GetCopyright, *job, nonEmpty), "(C) 2026 Tavrin");
    EXPECT_EQ(Text(&CInstaller::GetUrl, *job, nonEmpty), "http://example.invalid/");
    EXPECT_EQ(Text(&CInstaller::GetGroupName, *job, nonEmpty), "サンプル グループ");
    // The digits are read as hexadecimal: 800000 gives 0x800000, whereas a decimal reading would
    // give 0xC3500.
    EXPECT_EQ(job->GetBackgroundColor(), 0x800000);
    // The package holds no help\readme.txt, so the answer rests on the key and not on the file
    // being there.
    EXPECT_TRUE(job->HasHelpFile());
    EXPECT_EQ(job->SourceDir.Text(), package.Path() + "\\");
    FString status("unchanged");
    // Returns true even though the text comes back empty, so this result does not mean "non-empty"
    // as it does for the title.
    EXPECT_TRUE(job->GetStatus(status));
    EXPECT_STREQ(status.Text(), "");
}

TEST(SetupScript, WithoutAScriptEveryQuestionHasItsDefaultAndTheInstallationStillRuns)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    // A package with a file but no setup.ini, so each answer below is a default.
    ASSERT_TRUE(package.File("readme.txt", "not a script"));
    ScratchDir target;
    PackageJob job(package.Path());
    bool nonEmpty = true;
    EXPECT_EQ(Text(&CInstaller::GetTitle, *job, nonEmpty), "");
    EXPECT_FALSE(nonEmpty);
    EXPECT_EQ(Text(&CInstaller::GetUrl, *job, nonEmpty), "");
    // Unlike the title and the URL, which come back empty, the two folder questions leave the
    // caller's text as it was. A caller has to look at the return value before using the text.
    EXPECT_EQ(Text(&CInstaller::GetDefaultFolder, *job, nonEmpty), "unchanged");
    EXPECT_FALSE(nonEmpty);
    EXPECT_EQ(Text(&CInstaller::GetFolderName, *job, nonEmpty), "unchanged");
    EXPECT_FALSE(nonEmpty);
    EXPECT_EQ(job->GetBackgroundColor(), 0);
    EXPECT_FALSE(job->HasHelpFile());
    for (auto question : {&CInstaller::IsAllUsersSelectable, &CInstaller::IsAllUsersDefault,
                          &CInstaller::IsStartupSelectable, &CInstaller::IsStartupDefault,
                          &CInstaller::IsDesktopSelectable, &CInstaller::IsDesktopDefault,
                          &CInstaller::IsFileTypeSelectable, &CInstaller::IsFileTypeDefault,
                          &CInstaller::IsAutoRunSelectable, &CInstaller::IsAutoRunDefault})
        EXPECT_FALSE(((*job).*question)());

    job->InstallDir.Assign((target / "App").c_str());
    InstallOutcome outcome = job.Run();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, "セットアップは正常に終了しました。");
    // The uninstaller is copied to the Windows folder even without a script, but no .dat file is
    // left in the install folder.
    EXPECT_FALSE(FileMissing(JoinPath(job->WindowsDir.Text(), "_tavrinuninst0644.exe")));
    EXPECT_TRUE(FileMissing(target / "App\\_tavrinuninst0644.dat"));
    // An empty group name makes the programs folder itself the group.
    FWinShell shell;
    EXPECT_EQ(job->ProgramsDir.Text(), JoinPath(shell.GetProgramsDir(false), ""));
    // The install folder is recorded first and the group folder after it. The helper
    // PairsAfterCopy in StepsTest.cpp relies on that order to find where the copy's entries end.
    EXPECT_EQ(RecordValues(*job, "DIR"), (std::vector<std::string>{target / "App", job->ProgramsDir.Text()}));
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST(SetupScript, AScriptOnlyInFilesIsFoundAndItsSourcesStayRelativeToThePackage)
{
    TestMachine machine;
    TestPackage package;
    // Source is written from the package root although the script lies in FILES. Taken from the
    // script's own folder it would mean FILES\FILES\app, and app.txt would not be found.
    ASSERT_TRUE(package.ScriptLines("[SETUP]\nTitle=FILES の台本\n[LOCALFILES]\nSource=FILES\\app\n", "FILES"));
    ASSERT_TRUE(package.File("FILES\\app\\app.txt", "from FILES"));
    const std::string script = ReadBytes(package / "FILES\\setup.ini");
    ScratchDir target;
    {
        // The job lives in a block of its own, so it is gone before the script's bytes are
        // compared and a change made while it closes would show as well.
        PackageJob job(package.Path());
        bool nonEmpty = false;
        EXPECT_EQ(Text(&CInstaller::GetTitle, *job, nonEmpty), "FILES の台本");
        job->InstallDir.Assign(target.Path().c_str());
        EXPECT_EQ(job.Run().result, 0);
    }
    EXPECT_EQ(ReadBytes(target / "app.txt"), "from FILES");
    EXPECT_EQ(ReadBytes(package / "FILES\\setup.ini"), script);
    // The script is used where it lies; no copy of it may turn up in the package root.
    EXPECT_TRUE(FileMissing(package / "setup.ini"));
}

TEST(SetupScript, OnlyTheValueTrueInAnyCaseIsYes)
{
    struct Case {
        const char* line;
        bool yes;
    };
    // Anything but the four letters of "true" counts as no, including 1, yes, an empty value and a
    // missing key.
    const Case cases[] = {
        {"Default=true", true}, {"Default=TRUE", true}, {"default=True", true},
        {"Default=1", false},   {"Default=yes", false}, {"Default=", false},
        {"Default=true ", false},  // the blank is part of the value
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestMachine machine;
        TestPackage package;
        // The same line goes into four sections, because each of the questions below reads its
        // Default from a different one.
        ASSERT_TRUE(package.ScriptLines(std::string("[STARTUP]\n") + c.line + "\n[DESKTOP]\n" + c.line +
                                        "\n[FILETYPE]\n" + c.line + "\n[AUTORUN]\n" + c.line + "\n"));
        PackageJob job(package.Path());
        EXPECT_EQ(job->IsStartupDefault(), c.yes);
        EXPECT_EQ(job->IsDesktopDefault(), c.yes);
        EXPECT_EQ(job->IsFileTypeDefault(), c.yes);
        EXPECT_EQ(job->IsAutoRunDefault(), c.yes);
        // No case writes a Selectable key, so this stays false even where Default is true.
        EXPECT_FALSE(job->IsStartupSelectable());
    }
}

TEST(SetupScript, TheAllUsersChoiceIsReadOnlyOnTheNtFamily)
{
    TestMachine machine;
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[STARTMENU]\nAllUsers=true\nSelectable=true\n"));
    PackageJob job(package.Path());
    EXPECT_TRUE(job->IsNT);
    EXPECT_TRUE(job->IsAllUsersSelectable());
    EXPECT_TRUE(job->IsAllUsersDefault());
    // Changing the field on the open job is enough to turn both answers, so they look at IsNT on
    // each call and not just when the script is read. The script still says true for both keys.
    job->IsNT = 0;
    EXPECT_FALSE(job->IsAllUsersSelectable());
    EXPECT_FALSE(job->IsAllUsersDefault());
}

TEST(SetupScript, TheDefaultFolderIsTheFolderNameBelowProgramFilesOrBelowFullPath)
{
    FWinShell shell;
    const std::string programFiles = shell.GetProgramFilesDir();
    const std::string drive = shell.GetSystemDrive();
    // Three characters are the form "C:\", with the backslash included. The expected paths below
    // add "Apps" straight after it.
    ASSERT_EQ(drive.size(), 3u);
    struct Case {
        const char* folder;
        bool found;
        std::string expected;
    };
    // FullPath replaces Program Files and is taken from the root of the system drive: with C:\,
    // Apps\Tools and Sample give C:\Apps\Tools\Sample. A backslash at the end of FullPath is not
    // doubled. Without FolderName there is no default, even if FullPath is set.
    const Case cases[] = {
        {"FolderName=Sample\n", true, JoinPath(programFiles, "Sample")},
        {"FolderName=Sample\nFullPath=Apps\\Tools\n", true, drive + "Apps\\Tools\\Sample"},
        {"FolderName=Sample\nFullPath=Apps\\\n", true, drive + "Apps\\Sample"},
        {"FullPath=Apps\n", false, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        TestMachine machine;
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines(std::string("[FOLDER]\n") + c.folder));
        PackageJob job(package.Path());
        bool found = false;
        EXPECT_EQ(Text(&CInstaller::GetDefaultFolder, *job, found), c.expected);
        EXPECT_EQ(found, c.found);
    }
}

TEST(SetupScript, ControlAndSharedFilesAreKeptOnceIgnoringLetterCaseFirstSpellingFirst)
{
    TestMachine machine;
    TestPackage package;
    PackageJob job(package.Path());
    job->AddSharedFile("C:\\App\\Shared.dll");
    job->AddSharedFile("c:\\app\\SHARED.DLL");
    job->AddSharedFile("C:\\App\\Other.dll");
    job->AddControlFile("C:\\App\\Ctl.ocx");
    job->AddControlFile("C:\\APP\\CTL.OCX");
    // Three calls leave two entries, since the second differs from the first in letter case alone.
    // A path kept twice could have its counter raised or its control registered twice in the later
    // steps.
    ASSERT_EQ(job->SharedFiles.Count(), 2);
    EXPECT_STREQ(job->SharedFiles.GetAt(0)->Text(), "C:\\App\\Shared.dll");
    EXPECT_STREQ(job->SharedFiles.GetAt(1)->Text(), "C:\\App\\Other.dll");
    ASSERT_EQ(job->ControlFiles.Count(), 1);
    EXPECT_STREQ(job->ControlFiles.GetAt(0)->Text(), "C:\\App\\Ctl.ocx");
}
