/*
 * Installs the sample package once through its real windows, removes it again through the command
 * that the install registered, and lets many small tests judge the result. The suite's setup does
 * all the driving and stores what it saw in one shared record; the fixture's tests only read that
 * record, so they can run in any order. The install, the look at its results and the removal must
 * follow one another, since each uses what the one before left. A separate test at the end answers
 * No to the removal question and needs no installation.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>
#include <set>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

// Looked up under HKEY_CURRENT_USER, both after the install and after the removal.
const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavrinSample";

// Read from the registry instead of written out, so the expected target follows the system the
// test runs on.
std::wstring ProgramFiles()
{
    return RegistryString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir");
}

std::wstring WindowsFolder()
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return windows;
}

// What an earlier run may have left outside the installation folder.
void RemoveEarlierTraces(const std::wstring& target)
{
    RemoveTree(target);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    DeleteFileW((std::wstring(system) + L"\\samplectl.dll").c_str());
    DeleteFileW((WindowsFolder() + L"\\tvsample.ini").c_str());
    RemoveTree(SpecialFolder(CSIDL_PROGRAM_FILES_COMMON) + L"\\Tavrinサンプル");
}

// The sample package installed through its windows with the keyboard over a
// file that an earlier version left in the installation folder, then removed
// through the uninstaller that the install left in the Windows folder, once
// for the suite. What the windows showed and what the prefix held after
// each half is kept, so each test checks one aspect, and the removal runs
// whenever the install left an entry to run, whatever else failed.
class SampleInstall : public testing::Test {
protected:
    // The flags start at the value that fails their test, such as started = false and targetLeft =
    // true, so a half that stops early cannot pass for a good one. questionsOwnedByStatus starts
    // true because each box is ANDed into it; the test that reads it first requires two questions.
    struct Run {
        // Members are initialised in the order they are declared, so target has to stay above
        // readme, which is built from it.
        std::wstring target = ProgramFiles() + L"\\Tavrinサンプル";
        std::wstring uninstaller = WindowsFolder() + L"\\_tavrinuninst0644.exe";
        std::wstring group = SpecialFolder(CSIDL_PROGRAMS) + L"\\Tavrinサンプル";
        std::wstring desktopLink = SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Tavrinサンプル.lnk";
        std::wstring readme = target + L"\\はじめにお読みください.txt";

        // The install's windows.
        bool packageCopied = false;
        bool readmePlanted = false;
        std::wstring packageReadme;  // in the package copy the install ran from
        bool started = false;
        std::wstring folderEdit;
        bool statusShown = false;
        bool ended = false;
        std::string windowsWhenStuck;
        std::set<std::wstring> statusTexts;
        std::vector<std::wstring> questions;  // the boxes the copy asked, each answered Yes
        bool questionsOwnedByStatus = true;
        bool dialogEnabled = true;
        std::wstring endButton;
        bool otherButtonVisible = true;
        bool memoEnabled = false;
        std::wstring messages;
        bool focusOnEndButton = false;
        bool exited = false;

        // The prefix after the install.
        std::set<std::wstring> present;  // of the paths looked at
        std::string readmeBytes;
        std::wstring groupLinkTarget, readmeLinkTarget, desktopLinkTarget;
        std::wstring displayName, command, tvsClass;

        // The removal's windows.
        bool removalStarted = false;
        bool boxShown = false;
        std::wstring boxText, boxCaption;
        std::set<int> boxButtons;
        bool removalEnded = false;
        std::wstring removalEndButton;
        std::wstring removalMessages;
        bool removalExited = false;

        // The prefix after the removal.
        bool targetLeft = true, groupLeft = true, desktopLinkLeft = true, entryLeft = true, tvsLeft = true;
    };

    static void SetUpTestSuite()
    {
        // Created before anything can fail, because the tests read it without a null check, even
        // when the package could not be copied.
        run = new Run;
        TempFolder package;
        run->packageCopied = CopyTree(SamplePackage(), package.Path());
        if (!run->packageCopied)
            return;
        RemoveEarlierTraces(run->target);
        run->packageReadme = package / L"files\\app\\はじめにお読みください.txt";
        // Has to come after RemoveEarlierTraces, which deletes the whole target folder, and before
        // Install, which is to find the file there and ask about it.
        run->readmePlanted = WriteFileBytes(run->readme, "Tavrin sample 0.9\r\n");
        Install(package);
        LookAtTheInstallation();
        // The command must start with the quoted uninstaller and a blank; what follows is the
        // record's path. An empty or different command fails the comparison, and then nothing is
        // removed.
        const std::wstring program = L"\"" + run->uninstaller + L"\" ";
        if (run->command.compare(0, program.size(), program) == 0)
            Remove(run->command.substr(program.size()));
    }

    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
    }

    // Returns at the first step that fails and leaves the later fields at their defaults.
    // Everything shown in the windows is read before Enter closes the program.
    static void Install(const TempFolder& package)
    {
        SetupRun setup;
        run->started = setup.StartInstall(package.Path());
        if (!run->started)
            return;
        run->folderEdit = TextOf(setup.Control(setup.Dialog(), L"FolderEdit"));
        PressKeyInFocus(setup.Dialog(), VK_RETURN);  // OkBtn has the focus
        run->statusShown = setup.WaitForStatusShown();
        if (!run->statusShown)
            return;
        HWND status = setup.Status();
        HWND label = setup.Control(status, L"StatusLabel");
        HWND button = setup.Control(status, L"ReBootBtn");
        bool shot = false, stuck = false;
        // Each pass samples the status text, answers a box if one is up, and then looks at the end
        // button, whose becoming enabled marks the end. A box that cannot be answered sets stuck,
        // which stops the wait at once instead of after the full 60 seconds, and the && !stuck
        // keeps that from counting as an end.
        run->ended = WaitUntil(
            [&] {
                run->statusTexts.insert(TextOf(label));
                // The set holds distinct texts, so a size above 1 means the text has changed at
                // least once and the picture shows the work under way.
                if (!shot && run->statusTexts.size() > 1) {
                    Screenshot(L"2-progress");
                    shot = true;
                }
                if (HWND box = FindMessageBox(setup.Id())) {
                    run->questions.push_back(MessageBoxText(box));
                    run->questionsOwnedByStatus &= GetWindow(box, GW_OWNER) == status;
                    if (run->questions.size() == 1)
                        Screenshot(L"3-question");
                    // Waiting until the box is gone keeps the next pass from finding the same one
                    // and recording its question twice.
                    stuck = !AnswerMessageBox(box, IDYES) || !WaitGone(box);
                }
                return stuck || IsWindowEnabled(button) != 0;
            },
            60000) && !stuck;
        if (!run->ended) {
            run->windowsWhenStuck = VisibleWindows(setup.Id());
            return;
        }
        // The text may have changed between its last sampling and the moment the button was found
        // enabled.
        run->statusTexts.insert(TextOf(label));
        // Read while the progress window is still open, since the point is whether the dialog
        // behind it is disabled.
        run->dialogEnabled = IsWindowEnabled(setup.Dialog()) != 0;
        Screenshot(L"4-end");
        run->endButton = TextOf(button);
        run->otherButtonVisible = IsWindowVisible(setup.Control(status, L"NotReBootBtn")) != 0;
        HWND memo = setup.Control(status, L"DetailMemo");
        run->memoEnabled = IsWindowEnabled(memo) != 0;
        run->messages = TextOf(memo);
        run->focusOnEndButton = FocusIn(status) == button;
        PressKeyInFocus(status, VK_RETURN);
        run->exited = setup.WaitExit();
    }

    // Must run before Remove, which takes these files, links and registry entries away again. What
    // the tests need is copied into the record here.
    static void LookAtTheInstallation()
    {
        const std::wstring& target = run->target;
        // The startup link is on the list although none is expected: a test checks that it is
        // absent.
        for (const std::wstring& path :
             {target + L"\\sample.exe", target + L"\\はじめにお読みください.txt", target + L"\\data\\例.tvs",
              target + L"\\_tavrinuninst0644.dat", run->uninstaller, run->group + L"\\Tavrinサンプル.lnk",
              run->group + L"\\はじめにお読みください.lnk", SpecialFolder(CSIDL_STARTUP) + L"\\Tavrinサンプル.lnk"})
            if (Exists(path))
                run->present.insert(path);
        run->readmeBytes = ReadFileBytes(run->readme);
        run->groupLinkTarget = ShortcutTarget(run->group + L"\\Tavrinサンプル.lnk");
        run->readmeLinkTarget = ShortcutTarget(run->group + L"\\はじめにお読みください.lnk");
        run->desktopLinkTarget = ShortcutTarget(run->desktopLink);
        run->displayName = RegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName");
        run->command = RegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
        // The null value name asks for the key's default value, which holds the class of the
        // extension.
        run->tvsClass = RegistryString(HKEY_CLASSES_ROOT, L".tvs", nullptr);
    }

    // Takes the record's path as cut from the registered command, so the removal runs with the
    // argument that the install itself wrote.
    static void Remove(const std::wstring& record)
    {
        SetupRun removal;
        run->removalStarted = removal.StartUninstall(run->uninstaller, record);
        if (!run->removalStarted)
            return;
        HWND box = WaitForMessageBox(removal.Id());
        run->boxShown = box != nullptr;
        if (!run->boxShown)
            return;
        run->boxText = MessageBoxText(box);
        run->boxCaption = TextOf(box);
        // Only the button ids are kept, which is enough to test for Yes and No.
        for (const auto& button : MessageBoxButtons(box))
            run->boxButtons.insert(button.first);
        Screenshot(L"5-uninstall-confirmation");
        if (!AnswerMessageBox(box, IDYES))
            return;
        run->removalEnded = removal.WaitForEnd();
        if (!run->removalEnded)
            return;
        run->removalEndButton = TextOf(removal.Control(removal.Status(), L"ReBootBtn"));
        run->removalMessages = TextOf(removal.Control(removal.Status(), L"DetailMemo"));
        Screenshot(L"6-uninstall-end");
        PressKeyInFocus(removal.Status(), VK_RETURN);
        run->removalExited = removal.WaitExit();

        // Looked at only after waiting for the uninstaller to exit. On an earlier return these
        // stay true, which reads as not removed.
        run->targetLeft = Exists(run->target);
        run->groupLeft = Exists(run->group);
        run->desktopLinkLeft = Exists(run->desktopLink);
        run->entryLeft = RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey);
        run->tvsLeft = RegistryKeyExists(HKEY_CLASSES_ROOT, L".tvs");
    }

    // Also false for a path that LookAtTheInstallation did not look at, so a new path tested with
    // this has to be added to its list.
    static bool Present(const std::wstring& path) { return run->present.count(path) != 0; }

    static Run* run;
};

// Null outside the suite: SetUpTestSuite fills it before the first test and TearDownTestSuite
// deletes it after the last.
SampleInstall::Run* SampleInstall::run = nullptr;

}  // namespace

TEST_F(SampleInstall, DialogOffersTheProgramFilesFolder)
{
    ASSERT_TRUE(run->packageCopied);
    ASSERT_TRUE(run->started);
    EXPECT_EQ(run->folderEdit, run->target);
}

TEST_F(SampleInstall, ProgressWindowShowsTheStepsModally)
{
    ASSERT_TRUE(run->statusShown);
    ASSERT_TRUE(run->ended) << run->windowsWhenStuck;
    // Two distinct texts are the least that proves a change, because the first pass already
    // records one.
    EXPECT_GE(run->statusTexts.size(), 2u) << "the status text never changed";
    EXPECT_FALSE(run->dialogEnabled) << "the progress window is modal";
}

// The readme of an earlier version at the target: the same-name question and
// its follow-up, from the progress window; Yes overwrites it.
TEST_F(SampleInstall, AsksBeforeOverwritingWhatAnEarlierVersionLeft)
{
    ASSERT_TRUE(run->readmePlanted);
    ASSERT_TRUE(run->ended) << run->windowsWhenStuck;
    // An ASSERT, because the lines below index both questions: the first about the readme, the
    // second asking whether to go on the same way.
    ASSERT_EQ(run->questions.size(), 2u);
    const std::wstring& question = run->questions[0];
    EXPECT_EQ(question.rfind(L"コピー先に同じ名前のファイルが存在します。", 0), 0u) << Utf8(question);
    // Neither file has a version resource.
    const std::wstring noVersion = L"\r\nバージョン:PRODUCT 情報なし FILE 情報なし";
    EXPECT_NE(question.find(L"コピー元  :" + run->packageReadme + noVersion), std::wstring::npos) << Utf8(question);
    EXPECT_NE(question.find(L"コピー先  :" + run->readme + noVersion), std::wstring::npos) << Utf8(question);
    EXPECT_EQ(run->questions[1], L"これ以降も同様に処理を行いますか？");
    EXPECT_TRUE(run->questionsOwnedByStatus);
    // Compared with the sample package itself, as the copy the install ran from is local to
    // SetUpTestSuite. A match also rules out the planted text.
    EXPECT_EQ(run->readmeBytes, ReadFileBytes(SamplePackage() + L"\\files\\app\\はじめにお読みください.txt"));
}

TEST_F(SampleInstall, EndStateOffersTheEndButtonAndNoError)
{
    ASSERT_TRUE(run->ended) << run->windowsWhenStuck;
    EXPECT_EQ(run->endButton, L"終了");
    EXPECT_FALSE(run->otherButtonVisible);
    EXPECT_TRUE(run->memoEnabled);
    // The memo may hold other messages; only the error prefix must not occur in it.
    EXPECT_EQ(run->messages.find(L"エラー:"), std::wstring::npos) << Utf8(run->messages);
    EXPECT_TRUE(run->focusOnEndButton);
    EXPECT_TRUE(run->exited) << "Enter on the end state closes the program";
}

TEST_F(SampleInstall, CopiesTheFilesTheRecordAndTheUninstaller)
{
    EXPECT_TRUE(Present(run->target + L"\\sample.exe"));
    EXPECT_TRUE(Present(run->target + L"\\はじめにお読みください.txt"));
    EXPECT_TRUE(Present(run->target + L"\\data\\例.tvs"));
    EXPECT_TRUE(Present(run->target + L"\\_tavrinuninst0644.dat"));
    EXPECT_TRUE(Present(run->uninstaller));
}

TEST_F(SampleInstall, MakesTheShortcutsItWasAskedFor)
{
    EXPECT_TRUE(Present(run->group + L"\\Tavrinサンプル.lnk"));
    EXPECT_TRUE(Present(run->group + L"\\はじめにお読みください.lnk"));
    // Wine's shell link object keeps a target's names in the ANSI code page:
    // under another one they read back with '?' (Windows keeps them whole).
    if (GetACP() == 932) {
        EXPECT_EQ(run->groupLinkTarget, run->target + L"\\sample.exe");
        EXPECT_EQ(run->readmeLinkTarget, run->target + L"\\はじめにお読みください.txt");
        EXPECT_EQ(run->desktopLinkTarget, run->target + L"\\sample.exe");
    }
    EXPECT_FALSE(Present(SpecialFolder(CSIDL_STARTUP) + L"\\Tavrinサンプル.lnk"));
}

TEST_F(SampleInstall, RegistersTheEntryAndTheFileType)
{
    EXPECT_EQ(run->displayName, L"Tavrinサンプル 1.0");
    EXPECT_EQ(run->tvsClass, L"TavrinSample.Document");
}

// The Uninstall entry's command: the quoted uninstaller, then the record's path, unquoted.
TEST_F(SampleInstall, EntryCommandNamesTheUninstallerAndTheRecord)
{
    const std::wstring program = L"\"" + run->uninstaller + L"\" ";
    // An ASSERT, because substr below throws when the command is shorter than the expected start.
    ASSERT_EQ(run->command.compare(0, program.size(), program), 0) << Utf8(run->command);
    EXPECT_EQ(run->command.substr(program.size()), run->target + L"\\_tavrinuninst0644.dat");
}

TEST_F(SampleInstall, RemovalAsksFirst)
{
    ASSERT_TRUE(run->removalStarted);
    ASSERT_TRUE(run->boxShown);
    EXPECT_EQ(run->boxText, L"ソフトウエアを削除してよろしいですか？");
    EXPECT_EQ(run->boxCaption, L"セットアップ");
    EXPECT_EQ(run->boxButtons.count(IDYES), 1u);
    EXPECT_EQ(run->boxButtons.count(IDNO), 1u);
}

TEST_F(SampleInstall, RemovalEndsWithTheEndButton)
{
    ASSERT_TRUE(run->removalEnded);
    EXPECT_EQ(run->removalEndButton, L"終了");
    EXPECT_TRUE(run->removalExited);
}

TEST_F(SampleInstall, RemovalLeavesNothingOfTheInstallation)
{
    // Without a finished removal, the checks below would only report the defaults.
    ASSERT_TRUE(run->removalEnded);
    EXPECT_FALSE(run->targetLeft);
    EXPECT_FALSE(run->groupLeft) << Utf8(run->removalMessages);
    EXPECT_FALSE(run->desktopLinkLeft);
    EXPECT_FALSE(run->entryLeft);
    EXPECT_FALSE(run->tvsLeft);
}

// No at the confirmation removes nothing and ends the uninstaller.
TEST(Install, UninstallAnsweredNoRemovesNothing)
{
    TempFolder installed;
    // A file that the record does not name, so both it and the record itself can be checked
    // afterwards.
    ASSERT_TRUE(WriteFileBytes(installed / L"データ.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(installed / L"_tavrinuninst0644.dat", "[FILE]\r\n0=" "\r\n"));
    SetupRun removal;
    // Runs setup.exe directly with a handwritten record, so this test depends on neither the
    // sample install nor its uninstaller.
    ASSERT_TRUE(removal.StartUninstall(SetupExe(), installed / L"_tavrinuninst0644.dat"));
    HWND box = WaitForMessageBox(removal.Id());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(AnswerMessageBox(box, IDNO));
    // Waits for the exit before looking at the files, so that a late deletion would still be
    // noticed.
    EXPECT_TRUE(removal.WaitExit());
    EXPECT_TRUE(Exists(installed / L"データ.txt"));
    EXPECT_TRUE(Exists(installed / L"_tavrinuninst0644.dat"));
}
