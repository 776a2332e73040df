// tavrin end to end on fresh stand-in machines: the sample package installed
// from answers and removed through its Uninstall entry, a terminal session,
// options, the end of input and signals, answers that are refused, and
// choices refused by the dialog's checks.
#include <signal.h>

#include <sys/stat.h>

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

// The build must define this macro. The value goes to the run helpers as it stands, while package
// folders made by the tests pass through HostOf first.
const char* const kSample = TAVRIN_SAMPLE_PACKAGE;
// tavrin's exit status for a cancelled run (the README's table).
constexpr int kCancelled = 4;
// Where the sample installs with its defaults (CP932, as the machine names it).
const std::string kSampleFolder = "C:\\Program Files\\Tavrinサンプル";

// The current user's folders of the machine.
std::string ProgramsDir() { return FWinShell().GetProgramsDir(false); }
std::string StartupDir() { return FWinShell().GetStartupDir(false); }
std::string DesktopDir() { return FWinShell().GetDesktopDir(false); }

// Turns a path as the machine writes it into the host's own form. Package folders and shortcut
// files are handed to the started programs in that form, while FileMissing and WriteBytes take the
// machine's form, so the two must not be mixed.
std::string HostOf(const std::string& windowsPath)
{
    std::string host;
    platform::posix::ToHostPath(windowsPath.c_str(), host);
    return host;
}

// googletest builds a new fixture object for each test, so no test sees what another one
// installed. Runs within one test do share the machine, and several tests below depend on that.
class Console : public testing::Test {
protected:
    // If init fails here, googletest skips the test body. A derived fixture that overrides SetUp
    // has to call this one itself.
    void SetUp() override { ASSERT_EQ(RunMachineCommand({"init"}).exitCode, 0); }

    // Being a member of the base, it is built before a derived fixture's package and destroyed
    // after it.
    TestMachine machine;
};

// What differs from before but for what stays by design: the shared uninstaller
// and the keys the shell's services make when they first open them.
Lines LeftSince(const MachineSnapshot& before)
{
    // These lines are compared whole, so a value left in one of these keys, or another key below
    // them, still counts as left over.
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
    // The uninstaller is matched by its file name anywhere in the line, the keys by equality.
    // Whatever passes both tests is something the removal failed to put back.
    for (const std::string& line : MachineSnapshot::Differences(before, MachineSnapshot::Take()))
        if (line.find("_tavrinuninst0644.exe") == std::string::npos &&
            std::find(madeByOpening.begin(), madeByOpening.end(), line) == madeByOpening.end())
            left.push_back(line);
    return left;
}

TEST_F(Console, SampleInstalledFromAnswersAndRemovedByItsUninstallEntry)
{
    // Taken after SetUp's init and before the installation, so that the machine's own folders and
    // keys do not count as left over.
    const MachineSnapshot before = MachineSnapshot::Take();

    // Startup on, desktop off (keys in any case), then Enter; the end of input
    // closes the result window.
    Ran install = RunThroughPipes(kSample, "startup=1\nDESKTOP=0\n\n");

    // An ASSERT, because everything below needs the installed package. The output is added to the
    // message since it tells why a run failed.
    ASSERT_EQ(install.exitCode, 0) << install.out;
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(install.out.rfind(u8"tavrin: machine ", 0), 0u) << "the first line names the machine";
    EXPECT_NE(install.out.find(u8"Tavrinサンプルのセットアップ"), std::string::npos) << install.out;
    EXPECT_NE(install.out.find(u8"セットアップは正常に終了しました。"), std::string::npos) << install.out;
    EXPECT_FALSE(FileMissing(kSampleFolder + "\\sample.exe"));
    EXPECT_FALSE(FileMissing(ProgramsDir() + "\\Tavrinサンプル\\Tavrinサンプル.LNK"));
    EXPECT_FALSE(FileMissing(StartupDir() + "\\Tavrinサンプル.LNK"))
        << "startup=1 was applied";
    EXPECT_TRUE(FileMissing(DesktopDir() + "\\Tavrinサンプル.LNK")) << "desktop=0 was applied";

    Ran list = RunMachineCommand({"uninstall-list"});
    // One entry is one line of three fields separated by tabs: the name that uninstall-run takes
    // below, the displayed text, and the command with its quotes.
    EXPECT_NE(list.out.find(u8"TavrinSample\tTavrinサンプル 1.0\t\"C:\\windows\\_tavrinuninst0644.exe\""),
              std::string::npos)
        << list.out;
    Ran shortcut = RunMachineCommand({"shortcut", HostOf(ProgramsDir() + "\\Tavrinサンプル\\Tavrinサンプル.LNK")});
    EXPECT_NE(shortcut.out.find(u8"-> C:\\Program Files\\Tavrinサンプル\\sample.exe\n"
                                u8"    in C:\\Program Files\\Tavrinサンプル\n"),
              std::string::npos)
        << shortcut.out;

    // The entry's own command, its confirmation answered with Enter (Yes).
    Ran uninstall = RunMachineCommand({"uninstall-run", "TavrinSample"}, "\n");

    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.out;
    EXPECT_NE(uninstall.out.find(u8"ソフトウエアを削除してよろしいですか？"), std::string::npos) << uninstall.out;
    EXPECT_NE(uninstall.out.find(u8"アンインストールは正常に終了しました。"), std::string::npos) << uninstall.out;
    // Compared with an empty list rather than asked whether it is empty, so that a failure prints
    // the lines left over.
    EXPECT_EQ(LeftSince(before), Lines{});
}

TEST_F(Console, TerminalSessionShowsTheTextsInUtf8)
{
    // Each step pairs a text to wait for with the keys to type. The button's text comes first
    // because the prompt alone does not tell which window is asking.
    Ran ran = RunOnTerminal(kSample, {{u8"<実行する>", ""},
                                      {"> ", "autorun=0\n"},
                                      {"> ", "\n"},
                                      {u8"<終了>", ""},
                                      {"> ", "\n"}});

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    // No answer touches the desktop choice, so its [x] is the default, while the [ ] at the last
    // choice agrees with autorun=0.
    for (const char* text : {u8"== セットアップ ==", u8"Tavrinサンプル Version 1.0", u8"(colour #000080)",
                             u8"フォルダ: C:\\Program Files\\Tavrinサンプル", u8"[x] デスクトップに登録する",
                             u8"[ ] インストール後すぐに起動", u8"== セットアップの進行状況 ==",
                             u8"セットアップは正常に終了しました。", u8"| メッセージはありません。"})
        EXPECT_NE(ran.out.find(text), std::string::npos) << text << "\n" << ran.out;
    EXPECT_EQ(ran.out.find("> (end of input"), std::string::npos) << "a terminal's answers are not echoed again";
    EXPECT_FALSE(FileMissing(kSampleFolder + "\\sample.exe"));
}

TEST_F(Console, CtrlCInTheDialogCancelsLikeItsCancelButton)
{
    // The byte 3 is what Ctrl+C sends, and the terminal turns it into SIGINT. The run must still
    // end with status 4 like any cancelled one, not with 128 + signal as for SIGTERM. The last
    // step closes the box that reports the cancellation.
    Ran ran = RunOnTerminal(kSample, {{u8"<中止する>", ""}, {"> ", "\x03"}, {"box> ", "\n"}});

    ASSERT_EQ(ran.exitCode, kCancelled) << ran.out;
    EXPECT_NE(ran.out.find(u8"セットアップを中止しました。"), std::string::npos) << ran.out;
    EXPECT_TRUE(FileMissing(kSampleFolder + "\\sample.exe"));
}

// A small package with shortcuts and a record; its script has no STARTUP section.
class PlainPackage : public Console {
protected:
    void SetUp() override
    {
        // The override replaces the base's SetUp, so without this call the machine would never be
        // initialised.
        Console::SetUp();
        // FolderName makes the target C:\Program Files\Plain. STARTUP0 names a startup shortcut,
        // but without a STARTUP section that choice is disabled, so the shortcut must not appear.
        // The UNINSTALL section gives the record that the removal tests pass to tavrin.
        ASSERT_TRUE(package.ScriptLines("[FOLDER]\nFolderName=Plain\n[STARTMENU]\nGroupName=Plain\n"
                                        "[LOCALFILES]\nSource=files\n[UNINSTALL]\nName=Plain\nDispText=Plain\n"
                                        "[STARTMENU0]\nName=Plain\nFile=a.txt\n[STARTUP0]\nName=Plain\nFile=a.txt\n"));
        // The only file of the package: the tests take its presence in the target folder as the
        // sign that the package is installed.
        ASSERT_TRUE(package.File("files\\a.txt", "a"));
        folder = HostOf(package.Path());
    }

    TestPackage package;
    std::string folder;
};

TEST_F(PlainPackage, BadAnswersAreRefusedWithAClearLineAndChangeNothing)
{
    struct Case {
        const char* answer;
        const char* line;
    };
    // All of these go into a single run, one after the other, so each refusal must also leave the
    // dialog open for the next answer.
    const Case cases[] = {
        {u8"colour=1", u8"tavrin: unknown answer 'colour'; nothing changed"},
        {u8"startup=1", u8"tavrin: startup (スタートアップに登録する) cannot be changed now: it is disabled; nothing changed"},
        {u8"desktop=yes", u8"tavrin: desktop takes 0 or 1; nothing changed"},
        {u8"group=한국", u8"tavrin: the text has no Shift-JIS (CP932) form"},
        {u8"folder=C:\\😀", u8"tavrin: the text has no Shift-JIS (CP932) form"},
    };
    // The literal with the NUL needs its length, or the string would end at the NUL: 7 bytes for
    // "folder=", 6 for C:\Nul, then the NUL, the x and the newline make 16. The last answer has
    // 100000 bytes, well over the limit of 4096.
    std::string answers;
    for (const Case& c : cases)
        answers += std::string(c.answer) + "\n";
    // A NUL would cut the value to another folder; an endless line would be held whole.
    answers += std::string("folder=C:\\Nul\0x\n", 16) + std::string(100000, 'a') + "\n";

    // After the refused answers, Enter installs with what the dialog proposed.
    Ran ran = RunThroughPipes(folder, answers + "\n");

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    // Through a pipe the answer is echoed after the prompt, and its refusal must be the very next
    // line.
    for (const Case& c : cases)
        EXPECT_NE(ran.out.find(std::string("> ") + c.answer + "\n" + c.line), std::string::npos)
            << c.answer << "\n" << ran.out;
    // The echo shows the NUL as the two characters \0, so it stays visible in the output.
    EXPECT_NE(ran.out.find(u8"> folder=C:\\Nul\\0x\ntavrin: the answer holds a NUL byte"), std::string::npos)
        << ran.out;
    EXPECT_NE(ran.out.find(u8"...\ntavrin: the answer is longer than 4096 bytes; nothing changed"), std::string::npos)
        << ran.out;
    // This is the folder that the value would name if it were cut at the NUL.
    EXPECT_TRUE(FileMissing("C:\\Nul\\a.txt"));
    EXPECT_FALSE(FileMissing("C:\\Program Files\\Plain\\a.txt"));
    EXPECT_FALSE(FileMissing(ProgramsDir() + "\\Plain\\Plain.LNK"));
    EXPECT_TRUE(FileMissing(StartupDir() + "\\Plain.LNK"));
}

TEST_F(PlainPackage, ChoicesRefusedByTheChecksShowTheirErrorAndTheDialogStays)
{
    struct Case {
        const char* answer;
        const char* error;
    };
    // In order: the root of a drive, a path that climbs with "..", a group name that climbs out of
    // its folder, and a drive that does not exist. The second and fourth give only the beginning
    // of the message.
    const Case cases[] = {
        {u8"folder=C:\\", u8"インストール先フォルダが正しくありません。別のフォルダを指定してください。"},
        {u8"folder=C:\\Program Files\\..\\Plain", u8"インストール先フォルダが正しくありません。"},
        {u8"group=..\\..\\Plain", u8"グループ名が正しくありません。別の名前を指定してください。"},
        {u8"folder=D:\\アプリ", u8"インストール先フォルダが正しくありません。"},  // a drive the machine lacks
    };
    // Each case needs a run of its own because it ends in a cancellation. The five input lines are
    // the answer, Enter to run, Enter to close the error box, esc, and Enter for the box that
    // reports the cancellation.
    for (const Case& c : cases) {
        // Enter is refused with the error box (answered by Enter); the dialog
        // is shown again and then cancelled.
        Ran ran = RunThroughPipes(folder, std::string(c.answer) + "\n\n\nesc\n\n");

        ASSERT_EQ(ran.exitCode, kCancelled) << ran.out;
        const size_t error = ran.out.find(c.error);
        ASSERT_NE(error, std::string::npos) << c.answer << "\n" << ran.out;
        // Each search starts where the one before it matched, which proves the order: error,
        // dialog again, cancellation. If the dialog is not found, the next search starts at npos
        // and fails as well, without harm.
        const size_t again = ran.out.find(u8"<実行する>", error);
        EXPECT_NE(again, std::string::npos) << "the dialog stays: " << c.answer << "\n" << ran.out;
        EXPECT_NE(ran.out.find(u8"セットアップを中止しました。", again), std::string::npos) << ran.out;
        EXPECT_EQ(ran.out.find(u8"== セットアップの進行状況 =="), std::string::npos) << "nothing ran: " << c.answer;
        EXPECT_TRUE(FileMissing("C:\\Program Files\\Plain\\a.txt"));
    }
}

TEST_F(Console, OptionsAnswerAndTouchNoMachine)
{
    struct Case {
        const char* option;
        int exitCode;
        const char* shown;  // on standard output
    };
    // An empty text is found in any output, so for --verbose only the exit status and the checks
    // after it count.
    const Case cases[] = {
        {"--help", 0, "usage: tavrin "},
        {"-h", 0, "usage: tavrin "},
        {"--version", 0, "tavrin 0."},
        {"--verbose", 2, ""},  // refused on standard error: no record path starts so
    };
    // A path below the test's machine that nothing creates, so that a folder found there can only
    // come from the run.
    const std::string prefix = machine.HostPrefix() + "/never-made";
    for (const Case& c : cases) {
        // The braces hold the arguments, then the environment. Two Enters wait in the input, so an
        // option that opened the dialog by mistake would go on to install.
        Ran ran = RunThroughPipes(kSample, "\n\n", {{c.option}, {"TAVRIN_PREFIX=" + prefix}});

        EXPECT_EQ(ran.exitCode, c.exitCode) << c.option << "\n" << ran.out;
        EXPECT_NE(ran.out.find(c.shown), std::string::npos) << c.option << "\n" << ran.out;
        // The removal question would mean that the option was taken for the path of a record.
        EXPECT_EQ(ran.out.find(u8"ソフトウエアを削除"), std::string::npos) << c.option;
        struct stat st;
        EXPECT_NE(stat(prefix.c_str(), &st), 0) << c.option << " made a machine";
    }
    Ran help = RunThroughPipes(kSample, "", {{"--help"}, {}});
    for (const char* answer : {"folder=TEXT", "allusers=0|1", "browse=PATH", "yes no", "printf '\\n\\n' | tavrin"})
        EXPECT_NE(help.out.find(answer), std::string::npos) << answer << "\n" << help.out;
}

TEST_F(Console, EndOfInputAtTheDialogCancels)
{
    Ran piped = RunThroughPipes(kSample, "");
    // The byte 4 is Ctrl+D, which a terminal at the start of a line reports as the end of input.
    // The pipe reaches the same state by holding nothing at all.
    Ran typed = RunOnTerminal(kSample, {{u8"<中止する>", ""}, {"> ", "\x04"}});

    for (const Ran* ran : {&piped, &typed}) {
        EXPECT_EQ(ran->exitCode, kCancelled) << ran->out;
        EXPECT_NE(ran->out.find(u8"セットアップを中止しました。"), std::string::npos) << ran->out;
        EXPECT_EQ(ran->out.find(u8"== セットアップの進行状況 =="), std::string::npos) << ran->out;
    }
    // One check covers both runs, as they share the machine.
    EXPECT_TRUE(FileMissing(kSampleFolder + "\\sample.exe"));
}

TEST_F(Console, HelpShowsTheHelpFileAndItsText)
{
    Ran ran = RunThroughPipes(kSample, "help\nesc\n");

    EXPECT_NE(ran.out.find(u8"> help\ntavrin: help file: Z:\\"), std::string::npos) << ran.out;
    // The text must follow directly on the line with the path, each of its lines set off by a bar.
    EXPECT_NE(ran.out.find(u8"help\\サンプルの説明.txt\n  | Tavrinサンプルの説明\n"), std::string::npos) << ran.out;
}

TEST_F(PlainPackage, RemovalQuestionTakesItsAnswersAndTheEndOfInputSaysNo)
{
    struct Case {
        const char* input;
        bool removed;
    };
    // The refusals come first so that they can share one installation. "maybe" decides nothing and
    // the esc after it says no. Yes and no are taken as a letter or a word, in either language,
    // and the case of the letters does not matter.
    const Case cases[] = {
        {"", false},  // a pipe that ends answers no
        {"n\n", false},
        {u8"いいえ\n", false},
        {"NO\n", false},
        {"maybe\nesc\n", false},
        {"Y\n", true},
        {u8"はい\n", true},
        {"Yes\n", true},
    };
    // The record path as a shell user types it: one argument holding blanks.
    const Started record{{"C:\\Program Files\\Plain\\_tavrinuninst0644.dat"}, {}};
    for (const Case& c : cases) {
        // Installs for the first case and again after each removal: the first six cases use one
        // installation, and the last two each need a new one.
        if (FileMissing("C:\\Program Files\\Plain\\a.txt"))
            ASSERT_EQ(RunThroughPipes(folder, "\n").exitCode, 0);

        Ran ran = RunThroughPipes(folder, c.input, record);

        EXPECT_NE(ran.out.find(u8"ソフトウエアを削除してよろしいですか？"), std::string::npos) << c.input << ran.out;
        EXPECT_EQ(FileMissing("C:\\Program Files\\Plain\\a.txt"), c.removed) << c.input << "\n" << ran.out;
        if (c.removed)
            EXPECT_NE(ran.out.find(u8"アンインストールは正常に終了しました。"), std::string::npos) << ran.out;
    }
}

TEST_F(PlainPackage, ExitStatusTellsHowTheRunEnded)
{
    const Started record{{"C:\\Program Files\\Plain\\_tavrinuninst0644.dat"}, {}};
    // A folder without a package, for the step that finds no setup.ini.
    ScratchDir empty;
    struct Step {
        const char* what;
        std::string folder;
        std::string input;
        Started started;
        int exitCode;
    };
    // The order matters, as the steps share one machine. The cancelled run leaves nothing, the
    // second step makes the record, the declined removal keeps it, and the removal deletes it, so
    // that the same command then ends with 5. Only the last step stands alone.
    const Step steps[] = {
        {"cancelled", folder, "esc\n", {}, kCancelled},
        {"installed", folder, "\n\n", {}, 0},
        {"removal declined", folder, "n\n", record, kCancelled},
        {"removed", folder, "y\n", record, 0},
        {"record gone", folder, "y\n", record, 5},
        {"no setup.ini", HostOf(empty.Path()), "\n\n", {}, 7},
    };
    for (const Step& step : steps) {
        Ran ran = RunThroughPipes(step.folder, step.input, step.started);
        EXPECT_EQ(ran.exitCode, step.exitCode) << step.what << "\n" << ran.out;
    }

    // The installation folder cannot be made: a file has its name.
    ASSERT_TRUE(WriteBytes("C:\\Program Files\\Plain", "in the way"));
    // This has to come after the removal above: while the folder Plain existed, no file could take
    // its name. The status 1 sets a job that failed apart from a cancelled run (4), a missing
    // record (5) and a missing setup.ini (7).
    Ran failed = RunThroughPipes(folder, "\n\n");
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
}

TEST_F(PlainPackage, OwnLinesAreJapaneseUnderAJapaneseLocale)
{
    // The "?" asks for the list of answers, which the last two checks look at. The input then
    // ends, which cancels the dialog, so nothing is installed.
    Ran ran = RunThroughPipes(folder, "colour=1\n?\n", {{}, {"LANG=ja_JP.UTF-8"}});

    EXPECT_NE(ran.out.find(u8"tavrin: 「colour」という答えはありません。"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find(u8"(空行)         実行する を押す"), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find(u8"  allusers=0     現在のユーザーのみ使用する を選ぶ"), std::string::npos) << ran.out;
}

// A package whose pre-command takes a moment, so that the job is running when
// the test acts on it.
class SlowPackage : public Console {
protected:
    void SetUp() override
    {
        Console::SetUp();
        // Wait=true holds the job until the command has ended, and the command sleeps for one
        // second. The message on the screen tells the tests that this second has begun.
        ASSERT_TRUE(package.ScriptLines("[FOLDER]\nFolderName=Slow\n[LOCALFILES]\nSource=files\n"
                                        "[PRECOMMAND0]\nCommand=wait.exe\nMessage=待っています...\nWait=true\n"));
        ASSERT_TRUE(package.File("files\\a.txt", "a"));
        ASSERT_TRUE(package.File("wait.exe", "#!/bin/sh\nsleep 1\n"));
        folder = HostOf(package.Path());
    }

    TestPackage package;
    std::string folder;
};

TEST_F(SlowPackage, CtrlCDuringTheJobIsRefusedOnceAndTheJobEnds)
{
    // The step with an empty text waits for nothing, so the second Ctrl+C follows at once, while
    // the command is still sleeping.
    Ran ran = RunOnTerminal(folder, {{u8"<実行する>", ""}, {"> ", "\n"}, {u8"待っています", "\x03"}, {"", "\x03"},
                                     {u8"<終了>", ""}, {"> ", "\n"}});

    EXPECT_EQ(ran.exitCode, 0) << ran.out;
    // Two presses, one line: the refusal is not repeated.
    EXPECT_EQ(Count(ran.out, "cannot be stopped now"), 1) << ran.out;
    EXPECT_NE(ran.out.find(u8"セットアップは正常に終了しました。"), std::string::npos) << ran.out;
    EXPECT_FALSE(FileMissing("C:\\Program Files\\Slow\\a.txt"));
}

TEST_F(SlowPackage, SigtermEndsTheProgramAtOnceOutsideAJobAndAfterTheJobWithinOne)
{
    // The third member of a step is a signal to send once the text is on the screen.
    for (int signal : {SIGTERM, SIGHUP}) {
        Ran idle = RunOnTerminal(folder, {{u8"<実行する>", "", signal}});

        // The usual shell form for an end by signal: 128 + 15 = 143 for SIGTERM, 128 + 1 = 129 for
        // SIGHUP.
        EXPECT_EQ(idle.exitCode, 128 + signal) << idle.out;
        EXPECT_NE(idle.out.find("ending now"), std::string::npos) << idle.out;
    }
    // Also the ground for the last check of this test: the file found there can only come from the
    // run that follows.
    EXPECT_TRUE(FileMissing("C:\\Program Files\\Slow\\a.txt"));

    Ran busy = RunOnTerminal(folder, {{u8"<実行する>", ""}, {"> ", "\n"}, {u8"待っています", "", SIGTERM}});

    // The status names the signal even though the job ran to its end.
    EXPECT_EQ(busy.exitCode, 128 + SIGTERM) << busy.out;
    // The position of this line is where the next two searches start, so an earlier progress
    // window does not count as the job's end.
    const size_t asked = busy.out.find("SIGTERM: the job is asked to stop");
    ASSERT_NE(asked, std::string::npos) << busy.out;
    // The job's end is shown before the program ends; it left nothing half made.
    EXPECT_NE(busy.out.find(u8"== セットアップの進行状況 ==", asked), std::string::npos) << busy.out;
    EXPECT_NE(busy.out.find("ending now", asked), std::string::npos) << busy.out;
    // The signal came during the pre-command, so this file shows that the job went on to copy
    // instead of stopping there.
    EXPECT_FALSE(FileMissing("C:\\Program Files\\Slow\\a.txt"));
}

}  // namespace
