/*
 * Writes registry entries through the platform API in this process, then runs the machine command
 * as a child and compares what it prints or starts. Both sides work on the registry of the current
 * test machine, and the helpers close each key before a command runs. The texts here are CP932
 * while the command speaks UTF-8, so expected output and Japanese arguments pass through Utf8.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Registry.h"
#include "tests/tools/MachineCommand.h"

namespace {

using MachineRegistryCommand = MachineCommandTest;

// A failed ASSERT leaves only this helper, not the calling test, which goes on and fails at its
// own checks.
void SetString(platform::RegistryKey root, const std::string& key, const char* name, const std::string& text)
{
    platform::RegistryKey opened{};
    ASSERT_EQ(0, platform::RegistryKeyCreate(root, key.c_str(), &opened));
    // The size counts the ending zero byte: "mine" is stored as 5 bytes.
    EXPECT_EQ(0, platform::RegistryValueSet(opened, name, platform::RegistryType::String, text.c_str(),
                                            static_cast<std::uint32_t>(text.size() + 1)));
    platform::RegistryKeyClose(opened);
}

void SetDword(platform::RegistryKey root, const std::string& key, const char* name, std::uint32_t number)
{
    platform::RegistryKey opened{};
    ASSERT_EQ(0, platform::RegistryKeyCreate(root, key.c_str(), &opened));
    EXPECT_EQ(0, platform::RegistryValueSet(opened, name, platform::RegistryType::Dword, &number, 4));
    platform::RegistryKeyClose(opened);
}

}  // namespace

// One key with its sub-keys and nothing else, Japanese data shown in UTF-8.
TEST_F(MachineRegistryCommand, RegeditShowsAKeyAndItsSubKeys)
{
    SetString(platform::RegistryCurrentUser, "Software\\ソフト", "名前", "日本語の値");
    SetDword(platform::RegistryCurrentUser, "Software\\ソフト\\Sub", "Count", 7);
    SetString(platform::RegistryCurrentUser, "Software\\Other", "Name", "not shown");

    // The key is asked for by its short root name and in lower case; the output has the long root
    // name and the letter case the key was made with.
    CommandResult key = RunMachine({"regedit", Utf8("hkcu\\software\\ソフト")});
    ASSERT_EQ(0, key.exitCode) << key.err;
    EXPECT_EQ(Utf8("REGEDIT4\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software\\ソフト]\n"
                   "\"名前\"=\"日本語の値\"\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software\\ソフト\\Sub]\n"
                   "\"Count\"=dword:00000007\n"
                   "\n"),
              key.out);

    // Without a key the whole registry is printed, with values this test did not write, so only
    // two lines are looked for. Backslashes are doubled in the data but single in key names.
    CommandResult whole = RunMachine({"regedit"});
    ASSERT_EQ(0, whole.exitCode) << whole.err;
    EXPECT_NE(std::string::npos, whole.out.find("\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"));
    EXPECT_NE(std::string::npos, whole.out.find("[HKEY_CURRENT_USER\\Software\\Other]\n"));
}

// Entries of both scopes are listed, HKLM first; running one starts its
// UninstallString on the machine, waits, and gives its exit code. A name in
// both scopes must say which.
TEST_F(MachineRegistryCommand, UninstallEntriesAreListedAndRun)
{
    const std::string program = scratch / "uninst.exe";
    // The uninstaller is a shell script that writes its first argument, without a newline, to
    // ran.txt in the prefix. Its exit code 3 cannot be mistaken for the command's own 0, 1 or 2.
    ASSERT_TRUE(WriteBytes(program, "#!/bin/sh\nprintf '%s' \"$1\" > \"$TAVRIN_PREFIX/ran.txt\"\nexit 3\n"));
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // The argument differs for each entry, so ran.txt tells which of them was started.
    auto entry = [&](platform::RegistryKey root, const std::string& name, const std::string& display,
                     const std::string& argument) {
        SetString(root, uninstall + name, "DisplayName", display);
        SetString(root, uninstall + name, "UninstallString", "\"" + program + "\" " + argument);
    };
    entry(platform::RegistryLocalMachine, "共有", "共有アプリ", "machine");
    entry(platform::RegistryCurrentUser, "共有", "共有アプリ", "user");
    entry(platform::RegistryCurrentUser, "Mine", "私のアプリ", "mine");

    CommandResult list = RunMachine({"uninstall-list"});
    ASSERT_EQ(0, list.exitCode) << list.err;
    // Tabs separate scope, key name, display name and command line. Mine comes before 共有 within
    // HKCU although it was written after it, so the order is not that of creation.
    EXPECT_EQ(Utf8("HKLM\t共有\t共有アプリ\t\"" + program + "\" machine\n"
                   "HKCU\tMine\t私のアプリ\t\"" + program + "\" mine\n"
                   "HKCU\t共有\t共有アプリ\t\"" + program + "\" user\n"),
              list.out);

    // Reads the file anew at each call to see the latest run; a missing file gives an empty text.
    auto ran = [&] {
        std::ifstream file(machine.HostPrefix() + "/ran.txt");
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // The entry is called Mine: names match in any letter case.
    CommandResult mine = RunMachine({"uninstall-run", "mine"});
    EXPECT_EQ(3, mine.exitCode) << mine.err;
    EXPECT_EQ("mine", ran());

    // Exit code 1 instead of the script's 3 shows that neither of the two entries was started.
    CommandResult both = RunMachine({"uninstall-run", Utf8("共有")});
    EXPECT_EQ(1, both.exitCode);
    EXPECT_NE(std::string::npos, both.err.find("both HKLM and HKCU")) << both.err;

    // The scope in front of the name settles which 共有 is meant; ran.txt changes from "mine" to
    // "user".
    EXPECT_EQ(3, RunMachine({"uninstall-run", Utf8("hkcu\\共有")}).exitCode);
    EXPECT_EQ("user", ran());

    // --quiet runs the QuietUninstallString instead, before or after the name.
    SetString(platform::RegistryCurrentUser, uninstall + "Mine", "QuietUninstallString",
              "\"" + program + "\" /silent mine");
    using Args = std::vector<std::string>;
    // The quiet string passes "/silent mine", so the script's first argument is /silent and not
    // the "mine" of the UninstallString.
    for (const Args& args : {Args{"uninstall-run", "--quiet", "mine"}, Args{"uninstall-run", "mine", "--quiet"}}) {
        CommandResult quiet = RunMachine(args);
        EXPECT_EQ(3, quiet.exitCode) << quiet.err;
        EXPECT_EQ("/silent", ran());
    }
    // The HKLM entry has only an UninstallString. The command refuses instead of falling back to
    // it, since that could show windows in a run asked to be quiet.
    CommandResult none = RunMachine({"uninstall-run", "--quiet", Utf8("hklm\\共有")});
    EXPECT_EQ(1, none.exitCode);
    EXPECT_NE(std::string::npos, none.err.find("no QuietUninstallString")) << none.err;
}
