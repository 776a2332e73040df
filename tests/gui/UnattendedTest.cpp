/*
 * Runs the sample package's setup.exe without any input, once with /silent and once with /passive,
 * then removes the installation with the command that the install left in the registry. While a
 * program runs, the condition of the wait also looks for its visible windows and remembers a
 * sighting, so one wait checks both the end and the silence. Both tests use the same Uninstall
 * entry, so they must not run at the same time for one user.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "tests/gui/Session.h"

using namespace robot;

namespace {

const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavrinSample";

std::wstring ProgramFiles()
{
    return RegistryString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir");
}

// The windows of setup.exe that a person could see: its forms and its boxes.
bool AnyWindowShown(DWORD processId)
{
    // FindTopLevel counts visible windows only by default, so forms that exist but stay hidden do
    // not matter here.
    for (const wchar_t* name : {L"TavrinApplication", L"TavrinBackForm", L"TavrinMainForm", L"TavrinStatusForm", L"#32770"})
        if (FindTopLevel(processId, name) != nullptr)
            return true;
    return false;
}

// Runs the command of the Uninstall entry's QuietUninstallString (a quoted
// program, then its tail) and returns its exit code; -1 when it did not end.
long RunQuietUninstall(std::wstring* command)
{
    *command = RegistryString(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
    // This also turns away the "<missing>" that RegistryString returns when there is no entry.
    if (command->size() < 2 || (*command)[0] != L'"')
        return -1;
    const std::size_t end = command->find(L'"', 1);
    if (end == std::wstring::npos)
        return -1;
    const std::wstring program = command->substr(1, end - 1);
    // For "C:\a.exe" /silent the closing quote is at 9, so the program is the 8 characters from 1
    // and the tail starts at 11, past the quote and the blank. The min keeps substr from throwing
    // when nothing follows the quote.
    const std::wstring tail = command->substr(std::min(command->size(), end + 2));
    SetupRun removal;
    if (!removal.StartUninstall(program, tail))
        return -1;
    bool shown = false;
    DWORD code = 0;
    const bool ended = WaitUntil(
        [&] {
            shown = shown || AnyWindowShown(removal.Id());
            return !removal.Process().Running();
        },
        60000);
    // A window seen also gives -1, so comparing the result with 0 checks the silence as well as
    // the exit code.
    if (!ended || shown || !removal.Process().WaitExit(1000, &code))
        return -1;
    return static_cast<long>(code);
}

}  // namespace

// setup.exe /silent /log=... of the sample shows nothing, exits with 0 and
// logs the run; the entry's QuietUninstallString removes it the same way.
TEST(Unattended, SilentInstallAndQuietUninstallOfTheSample)
{
    TempFolder package;
    ASSERT_TRUE(CopyTree(SamplePackage(), package.Path()));
    TempFolder logs(L"ログ");
    const std::wstring target = ProgramFiles() + L"\\Tavrinサンプル";
    // Clears what an earlier run may have left, so that the sample.exe found below comes from this
    // install.
    RemoveTree(target);

    robot::Process setup;
    ASSERT_TRUE(setup.Start(package / L"setup.exe", L"/silent /log=\"" + (logs / L"install.log") + L"\"",
                            package.Path()));
    bool shown = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Once true, shown stays true, even if the window is gone at the next poll.
            shown = shown || AnyWindowShown(setup.Id());
            return !setup.Running();
        },
        120000));
    // A start value other than 0 keeps an exit code that was never written from passing as
    // success.
    DWORD code = 99;
    ASSERT_TRUE(setup.WaitExit(1000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(shown) << "a silent run shows no window";
    const std::string log = ReadFileBytes(logs / L"install.log");
    // The log must begin with the UTF-8 byte order mark. A missing log fails here as well, since
    // "<missing>" starts differently.
    EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(log.find("exit code 0"), std::string::npos) << log;
    EXPECT_NE(GetFileAttributesW((target + L"\\sample.exe").c_str()), INVALID_FILE_ATTRIBUTES);

    std::wstring command;
    // The command is filled in before any check that can fail, so the failure message can show it.
    EXPECT_EQ(RunQuietUninstall(&command), 0) << Utf8(command);
    EXPECT_NE(command.find(L" /silent "), std::wstring::npos) << Utf8(command);
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
}

// setup.exe /passive: the progress window alone, no dialog or background, and
// it closes itself at the end with exit code 0.
TEST(Unattended, PassiveShowsTheProgressWindowOnlyAndClosesItself)
{
    TempFolder package;
    ASSERT_TRUE(CopyTree(SamplePackage(), package.Path()));
    const std::wstring target = ProgramFiles() + L"\\パッシブ";
    RemoveTree(target);

    robot::Process setup;
    ASSERT_TRUE(setup.Start(package / L"setup.exe", L"/passive /folder=\"" + target + L"\"", package.Path()));
    HWND status = WaitForTopLevel(setup.Id(), L"TavrinStatusForm", 30000);
    ASSERT_NE(status, nullptr) << VisibleWindows(setup.Id());
    Screenshot(L"7-passive-progress");
    bool otherShown = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // TavrinStatusForm is not in this list because it is the one window that /passive is
            // expected to show.
            for (const wchar_t* name : {L"TavrinBackForm", L"TavrinMainForm", L"#32770"})
                otherShown = otherShown || FindTopLevel(setup.Id(), name) != nullptr;
            return !setup.Running();
        },
        120000));
    DWORD code = 99;
    ASSERT_TRUE(setup.WaitExit(1000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(otherShown) << "only the progress window is shown";
    EXPECT_NE(GetFileAttributesW((target + L"\\sample.exe").c_str()), INVALID_FILE_ATTRIBUTES);

    std::wstring command;
    EXPECT_EQ(RunQuietUninstall(&command), 0) << Utf8(command);
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
}
