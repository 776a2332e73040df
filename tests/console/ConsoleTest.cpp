// tavrin end to end on fresh stand-in machines: the sample package installed
// from answers and removed through its Uninstall entry, a terminal session,
// answers that are refused, and choices refused by the dialog's checks.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/FWinShell.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/console/Run.h"
#include "tests/support/Package.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/MachineSnapshot.h"

namespace {

using Lines = std::vector<std::string>;

const char* const kSample = TAVRIN_SAMPLE_PACKAGE;
// Where the sample installs with its defaults (CP932, as the machine names it).
const std::string kSampleFolder = "C:\\Program Files\\Tavrinサンプル";

// The current user's folders of the machine.
std::string ProgramsDir() { return FWinShell().GetProgramsDir(false); }
std::string StartupDir() { return FWinShell().GetStartupDir(false); }
std::string DesktopDir() { return FWinShell().GetDesktopDir(false); }

std::string HostOf(const std::string& windowsPath)
{
    std::string host;
    platform::posix::ToHostPath(windowsPath.c_str(), host);
    return host;
}

class Console : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RunMachineCommand({"init"}).exitCode, 0); }

    TestMachine machine;
};

// What differs from before but for what stays by design: the shared uninstaller
// and the keys the shell's services make when they first open them.
Lines LeftSince(const MachineSnapshot& before)
{
    const Lines madeByOpening = {
        "+ key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
        "+ key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "+ key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        // and its parents, which a fresh machine's user does not have yet
        "+ key HKCU\\Software\\Microsoft",
        "+ key HKCU\\Software\\Microsoft\\Windows",
        "+ key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion",
    };
    Lines left;
    for (const std::string& line : MachineSnapshot::Differences(before, MachineSnapshot::Take()))
        if (line.find("_tavrinuninst0644.exe") == std::string::npos &&
            std::find(madeByOpening.begin(), madeByOpening.end(), line) == madeByOpening.end())
            left.push_back(line);
    return left;
}

TEST_F(Console, SampleInstalledFromAnswersAndRemovedByItsUninstallEntry)
{
    const MachineSnapshot before = MachineSnapshot::Take();

    // Startup on, desktop off, then Enter; the end of input ends the result window.
    Ran install = RunThroughPipes(kSample, "startup=1\ndesktop=0\n\n");

    ASSERT_EQ(install.exitCode, 0) << install.out;
    EXPECT_EQ(install.out.rfind(u8"tavrin: machine ", 0), 0u) << "the first line names the machine";
    EXPECT_NE(install.out.find(u8"Tavrinサンプルのセットアップ"), std::string::npos) << install.out;
    EXPECT_NE(install.out.find(u8"セットアップは正常に終了しました。"), std::string::npos) << install.out;
    EXPECT_FALSE(FileMissing(kSampleFolder + "\\sample.exe"));
    EXPECT_FALSE(FileMissing(ProgramsDir() + "\\Tavrinサンプル\\Tavrinサンプル.LNK"));
    EXPECT_FALSE(FileMissing(StartupDir() + "\\Tavrinサンプル.LNK"))
        << "startup=1 was applied";
    EXPECT_TRUE(FileMissing(DesktopDir() + "\\Tavrinサンプル.LNK")) << "desktop=0 was applied";

    Ran list = RunMachineCommand({"uninstall-list"});
    EXPECT_NE(list.out.find(u8"TavrinSample\tTavrinサンプル 1.0\t\"C:\\windows\\_tavrinuninst0644.exe\""),
              std::string::npos)
        << list.out;
    Ran shortcut = RunMachineCommand({"shortcut", HostOf(ProgramsDir() + "\\Tavrinサンプル\\Tavrinサンプル.LNK")});
    EXPECT_NE(shortcut.out.find(u8"-> C:\\Program Files\\Tavrinサンプル\\sample.exe\n"
                                u8"    in C:\\Program Files\\Tavrinサンプル\n"),
              std::string::npos)
        << shortcut.out;

    // The entry's own command, its confirmation answered by the end of input.
    Ran uninstall = RunMachineCommand({"uninstall-run", "TavrinSample"});

    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.out;
    EXPECT_NE(uninstall.out.find(u8"ソフトウエアを削除してよろしいですか？"), std::string::npos) << uninstall.out;
    EXPECT_NE(uninstall.out.find(u8"アンインストールは正常に終了しました。"), std::string::npos) << uninstall.out;
    EXPECT_EQ(LeftSince(before), Lines{});
}

TEST_F(Console, TerminalSessionShowsTheTextsInUtf8)
{
    Ran ran = RunOnTerminal(kSample, {{u8"<実行する>", ""},
                                      {"> ", "autorun=0\n"},
                                      {"> ", "\n"},
                                      {u8"<終了>", ""},
                                      {"> ", "\n"}});

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    for (const char* text : {u8"== セットアップ ==", u8"Tavrinサンプル Version 1.0", u8"(colour 800000)",
                             u8"フォルダ: C:\\Program Files\\Tavrinサンプル", u8"[x] デスクトップに登録する",
                             u8"[ ] インストール後すぐに起動", u8"== セットアップの進行状況 ==",
                             u8"セットアップは正常に終了しました。", u8"| メッセージはありません。"})
        EXPECT_NE(ran.out.find(text), std::string::npos) << text << "\n" << ran.out;
    EXPECT_EQ(ran.out.find("> (end of input"), std::string::npos) << "a terminal's answers are not echoed again";
    EXPECT_FALSE(FileMissing(kSampleFolder + "\\sample.exe"));
}

TEST_F(Console, CtrlCInTheDialogCancelsLikeItsCancelButton)
{
    Ran ran = RunOnTerminal(kSample, {{u8"<中止する>", ""}, {"> ", "\x03"}, {"box> ", "\n"}});

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    EXPECT_NE(ran.out.find(u8"セットアップを中止しました。"), std::string::npos) << ran.out;
    EXPECT_TRUE(FileMissing(kSampleFolder + "\\sample.exe"));
}

// A package whose startup box is disabled (its script has no STARTUP section).
class BadAnswers : public Console {
protected:
    void SetUp() override
    {
        Console::SetUp();
        ASSERT_TRUE(package.ScriptLines("[FOLDER]\nFolderName=Plain\n[STARTMENU]\nGroupName=Plain\n"
                                        "[LOCALFILES]\nSource=files\n"
                                        "[STARTMENU0]\nName=Plain\nFile=a.txt\n[STARTUP0]\nName=Plain\nFile=a.txt\n"));
        ASSERT_TRUE(package.File("files\\a.txt", "a"));
        folder = HostOf(package.Path());
    }

    TestPackage package;
    std::string folder;
};

TEST_F(BadAnswers, AreRefusedWithAClearLineAndChangeNothing)
{
    struct Case {
        const char* answer;
        const char* line;
    };
    const Case cases[] = {
        {u8"colour=1", u8"tavrin: unknown answer 'colour'; nothing changed"},
        {u8"startup=1", u8"tavrin: startup (スタートアップに登録する) cannot be changed now: it is disabled; nothing changed"},
        {u8"desktop=yes", u8"tavrin: desktop takes 0 or 1; nothing changed"},
        {u8"group=한국", u8"tavrin: the text has no Shift-JIS (CP932) form"},
        {u8"folder=C:\\😀", u8"tavrin: the text has no Shift-JIS (CP932) form"},
    };
    std::string answers;
    for (const Case& c : cases)
        answers += std::string(c.answer) + "\n";

    // After the refused answers, the end of input installs with what the dialog proposed.
    Ran ran = RunThroughPipes(folder, answers);

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    for (const Case& c : cases)
        EXPECT_NE(ran.out.find(std::string("> ") + c.answer + "\n" + c.line), std::string::npos)
            << c.answer << "\n" << ran.out;
    EXPECT_FALSE(FileMissing("C:\\Program Files\\Plain\\a.txt"));
    EXPECT_FALSE(FileMissing(ProgramsDir() + "\\Plain\\Plain.LNK"));
    EXPECT_TRUE(FileMissing(StartupDir() + "\\Plain.LNK"));
}

TEST_F(BadAnswers, ChoicesRefusedByTheChecksShowTheirErrorAndTheDialogStays)
{
    struct Case {
        const char* answer;
        const char* error;
    };
    const Case cases[] = {
        {u8"folder=C:\\", u8"インストール先フォルダが正しくありません。別のフォルダを指定してください。"},
        {u8"folder=C:\\Program Files\\..\\Plain", u8"インストール先フォルダが正しくありません。"},
        {u8"group=..\\..\\Plain", u8"グループ名が正しくありません。別の名前を指定してください。"},
    };
    for (const Case& c : cases) {
        // Enter is refused with the error box (answered by Enter); the dialog
        // is shown again and then cancelled.
        Ran ran = RunThroughPipes(folder, std::string(c.answer) + "\n\n\nesc\n\n");

        ASSERT_EQ(ran.exitCode, 0) << ran.out;
        const size_t error = ran.out.find(c.error);
        ASSERT_NE(error, std::string::npos) << c.answer << "\n" << ran.out;
        const size_t again = ran.out.find(u8"<実行する>", error);
        EXPECT_NE(again, std::string::npos) << "the dialog stays: " << c.answer << "\n" << ran.out;
        EXPECT_NE(ran.out.find(u8"セットアップを中止しました。", again), std::string::npos) << ran.out;
        EXPECT_EQ(ran.out.find(u8"== セットアップの進行状況 =="), std::string::npos) << "nothing ran: " << c.answer;
        EXPECT_TRUE(FileMissing("C:\\Program Files\\Plain\\a.txt"));
    }
}

}  // namespace
