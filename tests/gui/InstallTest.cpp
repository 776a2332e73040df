#include <gtest/gtest.h>

#include <shlobj.h>

#include <set>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavrinSample";

std::wstring ProgramFiles()
{
    return RegistryString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir");
}

}  // namespace

// The sample package installed through its windows with the keyboard, checked
// in the prefix, then removed through the uninstaller that the install left in
// the Windows folder.
TEST(Install, SampleThroughTheWindowsThenUninstall)
{
    TempFolder package;
    ASSERT_TRUE(CopyTree(SamplePackage(), package.Path()));
    const std::wstring target = ProgramFiles() + L"\\Tavrinサンプル";
    RemoveTree(target);
    // What an earlier run may have left outside the installation folder.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    DeleteFileW((std::wstring(system) + L"\\samplectl.dll").c_str());
    wchar_t windowsFolder[MAX_PATH];
    GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    DeleteFileW((std::wstring(windowsFolder) + L"\\tvsample.ini").c_str());
    RemoveTree(SpecialFolder(CSIDL_PROGRAM_FILES_COMMON) + L"\\Tavrinサンプル");

    SetupRun run;
    ASSERT_TRUE(run.StartInstall(package.Path()));
    EXPECT_EQ(TextOf(run.Control(run.Dialog(), L"FolderEdit")), target);
    PressKeyInFocus(run.Dialog(), VK_RETURN);  // OkBtn has the focus
    ASSERT_TRUE(run.WaitForStatusShown());
    HWND status = run.Status();
    HWND label = run.Control(status, L"StatusLabel");
    HWND button = run.Control(status, L"ReBootBtn");
    std::set<std::wstring> seen;
    bool shot = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            seen.insert(TextOf(label));
            if (!shot && seen.size() > 1) {
                Screenshot(L"3-progress");
                shot = true;
            }
            return IsWindowEnabled(button) != 0;
        },
        60000)) << VisibleWindows(run.Id());
    seen.insert(TextOf(label));
    EXPECT_GE(seen.size(), 2u) << "the status text never changed";
    EXPECT_FALSE(IsWindowEnabled(run.Dialog())) << "the progress window is modal";
    Screenshot(L"4-end");

    EXPECT_EQ(TextOf(button), L"終了");
    EXPECT_FALSE(IsWindowVisible(run.Control(status, L"NotReBootBtn")));
    HWND memo = run.Control(status, L"DetailMemo");
    EXPECT_TRUE(IsWindowEnabled(memo));
    const std::wstring messages = TextOf(memo);
    EXPECT_EQ(messages.find(L"エラー:"), std::wstring::npos) << Utf8(messages);
    EXPECT_EQ(FocusIn(status), button);
    PressKeyInFocus(status, VK_RETURN);
    ASSERT_TRUE(run.WaitExit()) << "Enter on the end state closes the program";

    // Files, shortcuts and registry in the prefix.
    EXPECT_TRUE(Exists(target + L"\\sample.exe"));
    EXPECT_TRUE(Exists(target + L"\\はじめにお読みください.txt"));
    EXPECT_TRUE(Exists(target + L"\\data\\例.tvs"));
    EXPECT_TRUE(Exists(target + L"\\_tavrinuninst0644.dat"));
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring uninstaller = std::wstring(windows) + L"\\_tavrinuninst0644.exe";
    EXPECT_TRUE(Exists(uninstaller));
    const std::wstring group = SpecialFolder(CSIDL_PROGRAMS) + L"\\Tavrinサンプル";
    EXPECT_TRUE(Exists(group + L"\\Tavrinサンプル.lnk"));
    EXPECT_TRUE(Exists(group + L"\\はじめにお読みください.lnk"));
    // Wine's shell link object keeps a target's names in the ANSI code page:
    // under another one they read back with '?' (Windows keeps them whole).
    if (GetACP() == 932) {
        EXPECT_EQ(ShortcutTarget(group + L"\\Tavrinサンプル.lnk"), target + L"\\sample.exe");
        EXPECT_EQ(ShortcutTarget(group + L"\\はじめにお読みください.lnk"), target + L"\\はじめにお読みください.txt");
        EXPECT_EQ(ShortcutTarget(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Tavrinサンプル.lnk"), target + L"\\sample.exe");
    }
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_STARTUP) + L"\\Tavrinサンプル.lnk"));
    EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName"), L"Tavrinサンプル 1.0");
    const std::wstring command = RegistryString(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
    EXPECT_EQ(RegistryString(HKEY_CLASSES_ROOT, L".tvs", nullptr), L"TavrinSample.Document");

    // The Uninstall entry's command: the quoted uninstaller, then the record's path, unquoted.
    const std::wstring program = L"\"" + uninstaller + L"\" ";
    ASSERT_EQ(command.compare(0, program.size(), program), 0) << Utf8(command);
    const std::wstring record = command.substr(program.size());
    EXPECT_EQ(record, target + L"\\_tavrinuninst0644.dat");

    SetupRun removal;
    ASSERT_TRUE(removal.StartUninstall(uninstaller, record));
    HWND box = WaitForMessageBox(removal.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"ソフトウエアを削除してよろしいですか？");
    EXPECT_EQ(TextOf(box), L"セットアップ");
    EXPECT_EQ(MessageBoxButtons(box).count(IDYES), 1u);
    EXPECT_EQ(MessageBoxButtons(box).count(IDNO), 1u);
    Screenshot(L"5-uninstall-confirmation");
    ASSERT_TRUE(AnswerMessageBox(box, IDYES));
    ASSERT_TRUE(removal.WaitForEnd());
    EXPECT_EQ(TextOf(removal.Control(removal.Status(), L"ReBootBtn")), L"終了");
    const std::wstring removalMessages = TextOf(removal.Control(removal.Status(), L"DetailMemo"));
    Screenshot(L"6-uninstall-end");
    PressKeyInFocus(removal.Status(), VK_RETURN);
    ASSERT_TRUE(removal.WaitExit());

    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(group)) << Utf8(removalMessages);
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Tavrinサンプル.lnk"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, L".tvs"));
}

// No at the confirmation removes nothing and ends the uninstaller.
TEST(Install, UninstallAnsweredNoRemovesNothing)
{
    TempFolder installed;
    ASSERT_TRUE(WriteFileBytes(installed / L"データ.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(installed / L"_tavrinuninst0644.dat", "[FILE]\r\n0=" "\r\n"));
    SetupRun removal;
    ASSERT_TRUE(removal.StartUninstall(SetupExe(), installed / L"_tavrinuninst0644.dat"));
    HWND box = WaitForMessageBox(removal.Id());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(AnswerMessageBox(box, IDNO));
    EXPECT_TRUE(removal.WaitExit());
    EXPECT_TRUE(Exists(installed / L"データ.txt"));
    EXPECT_TRUE(Exists(installed / L"_tavrinuninst0644.dat"));
}
