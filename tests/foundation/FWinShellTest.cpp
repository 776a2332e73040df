/*
 * Checks the shell wrapper by its effects: a test calls an FWinShell method, then looks at the
 * registry, the files or the exit code the call should have changed. Tests that write to the
 * registry either use a unique name and delete the entry again, or hold a ValueRestorer for a
 * value the machine already has. Output variables start with a marker such as 99 or "old", which
 * tells a written result from an untouched one. A failed ASSERT leaves the test at once, so
 * cleanup written as plain statements runs only if the ASSERT checks before it hold.
 */
#include "foundation/FWinShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FWinRegistry.h"
#include "platform/Folders.h"
#include "platform/Machine.h"
#include "platform/Registry.h"
#include "platform/Shortcut.h"
#include "tests/fixtures/shell/ShellFixtures.h"
#include "tests/support/RegistryReads.h"
#include "tests/support/Scratch.h"
#include "tests/support/ScriptedUserInterface.h"

namespace {

using platform::RegistryKey;

// The size comparison must come first: the subtraction is unsigned, so a tail longer than the text
// would wrap round to a huge offset and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsFolder(const std::string& path)
{
    uint32_t attributes = platform::FileAttributesGet(path.c_str());
    // The marker for a failed query is ruled out before the directory bit is tested, so its bits
    // are never taken for attributes.
    return attributes != platform::AttrInvalid && (attributes & platform::AttrDirectory) != 0;
}

// Reads the key's default value unless a name is given. A value that cannot be read gives the text
// "<missing>", so a comparison tells it from a value that is present but empty.
std::string DefaultValue(RegistryKey root, const std::string& path, const char* name = "")
{
    std::string data;
    if (!RegistryBytes(root, path, name, data))
        return "<missing>";
    // Registry strings are normally stored with their terminator, so the raw bytes "abc\0" are cut
    // to "abc" before they are compared.
    while (!data.empty() && data.back() == '\0')
        data.pop_back();
    return data;
}

// Puts a registry value back as it was when the test began.
class ValueRestorer {
public:
    // Queries twice: first without a buffer to learn the size, then into a buffer of that size.
    // Only when both calls succeed is the value marked as existing.
    ValueRestorer(RegistryKey root, const char* path, const char* name) : root(root), path(path), name(name)
    {
        RegistryKey key{};
        if (platform::RegistryKeyOpen(root, path, &key) == platform::RegistryError::Success) {
            std::uint32_t size = 0;
            if (platform::RegistryValueQuery(key, name, &type, nullptr, &size) == platform::RegistryError::Success) {
                data.assign(size, '\0');
                existed = platform::RegistryValueQuery(key, name, &type, data.data(), &size) ==
                          platform::RegistryError::Success;
                data.resize(size);
            }
            platform::RegistryKeyClose(key);
        }
    }
    // Creates the key rather than opening it, so a key removed during the test comes back too. The
    // bytes are written with their first type and without any conversion, which keeps multi-string
    // values intact. As a destructor it also runs when a failed ASSERT ends the test early.
    ~ValueRestorer()
    {
        RegistryKey key{};
        if (platform::RegistryKeyCreate(root, path, &key) != platform::RegistryError::Success)
            return;
        if (existed)
            platform::RegistryValueSet(key, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
        else
            platform::RegistryValueDelete(key, name);
        platform::RegistryKeyClose(key);
    }

private:
    RegistryKey root;
    // Path and name are kept as bare pointers, so the caller's strings must outlive this object;
    // literals and constants do.
    const char* path;
    const char* name;
    // While this is false the destructor deletes the value instead of writing the saved data back.
    bool existed = false;
    std::uint32_t type = 0;
    std::string data;
};

const char* const CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

}  // namespace

TEST(FWinShellFolders, WindowsSystemFolderAndSystemDrive)
{
    FWinShell shell;
    std::string windows = shell.GetWindowsDir();
    std::string system = shell.GetSystemDir();
    // Stops the test here if the text is too short, because the index and the three-character cut
    // below rely on it.
    ASSERT_GT(windows.size(), 3u);
    EXPECT_EQ(':', windows[1]);
    EXPECT_TRUE(IsFolder(windows)) << windows;
    EXPECT_TRUE(IsFolder(system)) << system;
    // The compared prefix includes the backslash, so the system folder must lie below the Windows
    // folder: for "C:\WINDOWS" the first 11 characters have to be "C:\WINDOWS\".
    EXPECT_EQ(windows + "\\", system.substr(0, windows.size() + 1));

    std::string drive = shell.GetSystemDrive();
    EXPECT_EQ(3u, drive.size());  // the backslash included
    EXPECT_EQ(windows.substr(0, 3), drive);
    EXPECT_EQ(shell.Result(), shell.GetSystemDrive());
}

TEST(FWinShellFolders, DesktopProgramsAndStartupOfBothScopes)
{
    FWinShell shell;
    for (bool allUsers : {false, true}) {
        SCOPED_TRACE(allUsers ? "all users" : "current user");
        std::string desktop = shell.GetDesktopDir(allUsers);
        std::string programs = shell.GetProgramsDir(allUsers);
        std::string startup = shell.GetStartupDir(allUsers);
        EXPECT_TRUE(EndsWith(desktop, "\\Desktop")) << desktop;
        EXPECT_TRUE(EndsWith(programs, "\\Start Menu\\Programs")) << programs;
        EXPECT_EQ(programs + "\\StartUp", startup);
        for (const std::string& folder : {desktop, programs, startup})
            EXPECT_TRUE(IsFolder(folder)) << folder;
    }
    // The first answer is copied into a string before the other scope is asked for, since the next
    // call replaces the shell's result.
    std::string userDesktop = shell.GetDesktopDir(false);
    EXPECT_NE(userDesktop, shell.GetDesktopDir(true));
    std::string userPrograms = shell.GetProgramsDir(false);
    EXPECT_NE(userPrograms, shell.GetProgramsDir(true));
}

TEST(FWinShellFolders, SpecialFolderWithoutAFileSystemPathIsTrueAndEmpty)
{
    FWinShell shell;
    // Fills the result first, so the empty text checked below must come from GetSpecialFolder and
    // not from a fresh object.
    shell.GetWindowsDir();
    EXPECT_TRUE(shell.GetSpecialFolder(0x03));  // CSIDL_CONTROLS: the Control Panel
    EXPECT_STREQ("", shell.Result());
}

TEST(FWinShellFolders, ProgramAndCommonFilesFromTheRegistry)
{
    // Both restorers are set up before anything is changed. They are destroyed after the shell and
    // the key object declared below them, so the machine's own values are the last thing written.
    ValueRestorer programFiles(platform::RegistryLocalMachine, CurrentVersion, "ProgramFilesDir");
    ValueRestorer commonFiles(platform::RegistryLocalMachine, CurrentVersion, "CommonFilesDir");
    FWinShell shell;
    // The expected folders are literals, so this test needs a machine whose registry holds exactly
    // these two.
    EXPECT_STREQ("C:\\Program Files", shell.GetProgramFilesDir());
    EXPECT_STREQ("C:\\Program Files\\Common Files", shell.GetCommonFilesDir());

    FWinRegistry key;
    ASSERT_TRUE(key.OpenKey(platform::RegistryLocalMachine, CurrentVersion));
    ASSERT_TRUE(key.DeleteValue("ProgramFilesDir"));
    // The same shell object answered with a folder a moment ago, so the empty text shows that the
    // registry is read on every call and no earlier answer is kept.
    EXPECT_STREQ("", shell.GetProgramFilesDir());

    // The longest text the 260-byte buffer holds comes back whole; one byte
    // more gives an empty text rather than a folder cut short.
    std::string longest = "C:\\" + std::string(FWinShell::ResultBufferSize - 4, 'p');
    // "C:\" and 256 letters make 259 bytes, which with the terminator fill the 260-byte buffer.
    // The added "q" makes 260 and leaves no room for the terminator.
    ASSERT_TRUE(key.WriteString("CommonFilesDir", longest.c_str()));
    EXPECT_EQ(longest, shell.GetCommonFilesDir());
    ASSERT_TRUE(key.WriteString("CommonFilesDir", (longest + "q").c_str()));
    EXPECT_STREQ("", shell.GetCommonFilesDir());
}

TEST(FWinShellRunProgram, WaitingGivesTheExitCode)
{
    FWinShell shell;
    std::uint32_t code = 99;
    // The quotes keep a path with spaces together as the program name; what follows them is the
    // argument that the fixture ends with.
    std::string quoted = "\"" + ExitCodeProgram() + "\"";
    EXPECT_EQ(1, shell.RunProgram((quoted + " 3").c_str(), true, 1, &code));
    EXPECT_EQ(3u, code);
    // The exit code is optional: a null pointer is accepted even when the call waits.
    EXPECT_EQ(1, shell.RunProgram((quoted + " 0").c_str(), true, 1, nullptr));
    // A bare name is found in the running program's own folder.
    EXPECT_EQ(1, shell.RunProgram("shell_exitcode 4", true, 1, &code));
    EXPECT_EQ(4u, code);
}

TEST(FWinShellRunProgram, NotWaitingGivesZeroWhateverTheProgramEndsWith)
{
    FWinShell shell;
    std::uint32_t code = 99;
    EXPECT_EQ(1, shell.RunProgram(("\"" + ExitCodeProgram() + "\" 5").c_str(), false, 1, &code));
    // The program ends with 5, but without waiting that code is not known yet. The variable is
    // still written, from 99 to 0, so a 0 here says nothing about success.
    EXPECT_EQ(0u, code);
}

TEST(FWinShellRunProgram, AProgramThatCannotStartGivesZero)
{
    ScratchDir dir;
    // This file exists but is no executable image, so the start fails for another reason than with
    // the missing file.
    ASSERT_TRUE(WriteBytes(dir / "document.exe", "not a program"));
    FWinShell shell;
    std::uint32_t code = 99;
    EXPECT_EQ(0, shell.RunProgram(("\"" + (dir / "missing.exe") + "\"").c_str(), true, 1, &code));
    EXPECT_EQ(0, shell.RunProgram(("\"" + (dir / "document.exe") + "\"").c_str(), true, 1, &code));
    EXPECT_EQ(0, shell.RunProgram("", true, 1, &code));
    // None of the three failures touched the variable, so a caller must look at the return value
    // before using the code.
    EXPECT_EQ(99u, code);
}

// The second argument selects the entry point: false registers, true unregisters. The fixture
// libraries write a log beside themselves, which shows which entry points really ran and in what
// order.
TEST(FWinShellRegisterServer, CallsTheEntryPointAndJudgesItsResult)
{
    ScratchDir dir;
    // Working on copies puts the logs into the scratch folder, where each run starts without old
    // lines.
    std::string control = CopyControl(dir, TAVRIN_SHELL_CONTROL, "control.dll");
    std::string failing = CopyControl(dir, TAVRIN_SHELL_CONTROL_FAILS, "failing.dll");
    ASSERT_FALSE(control.empty());
    ASSERT_FALSE(failing.empty());
    FWinShell shell;

    EXPECT_EQ(1, shell.RegisterServer(control.c_str(), false));
    EXPECT_EQ(1, shell.RegisterServer(control.c_str(), true));  // S_FALSE is a success code
    EXPECT_EQ("register\nunregister\n", ReadBytes(control + ".log"));

    EXPECT_EQ(0, shell.RegisterServer(failing.c_str(), false));  // called, returned E_FAIL
    EXPECT_EQ(0, shell.RegisterServer(failing.c_str(), true));   // no DllUnregisterServer
    // The single line shows that the second call ran nothing, so its 0 comes from the entry point
    // that was not found.
    EXPECT_EQ("register-failed\n", ReadBytes(failing + ".log"));

    ASSERT_TRUE(WriteBytes(dir / "text.dll", "not a library"));
    EXPECT_EQ(0, shell.RegisterServer((dir / "text.dll").c_str(), false));
    EXPECT_EQ(0, shell.RegisterServer((dir / "missing.dll").c_str(), false));
}

TEST(FWinShellSharedDlls, CountersRiseFallAndVanishAtZero)
{
    const char* sharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // The unique name keeps the test away from counters that installed programs own. No file of
    // this name is created; the counter is only a registry value named after the path.
    std::string file = "C:\\TavrinTest\\" + UniqueName("shared") + ".dll";
    FWinShell shell;

    EXPECT_EQ(0, shell.GetSharedDllCount(file.c_str()));
    // Lowering a counter that does not exist gives -1, which tells it from 0, the answer when the
    // last user has just gone. It must not leave a value behind either.
    EXPECT_EQ(-1, shell.ChangeSharedDllCount(file.c_str(), false));
    EXPECT_FALSE(RegistryValuePresent(platform::RegistryLocalMachine, sharedDlls, file));

    EXPECT_EQ(1, shell.ChangeSharedDllCount(file.c_str(), true));
    EXPECT_EQ(2, shell.ChangeSharedDllCount(file.c_str(), true));
    EXPECT_EQ(2, shell.GetSharedDllCount(file.c_str()));
    EXPECT_EQ(1, shell.ChangeSharedDllCount(file.c_str(), false));
    // At 1 the value is still stored; the next step down reaches 0 and removes it. The whole run
    // is 1, 2, 1, 0.
    EXPECT_TRUE(RegistryValuePresent(platform::RegistryLocalMachine, sharedDlls, file));
    EXPECT_EQ(0, shell.ChangeSharedDllCount(file.c_str(), false));
    EXPECT_FALSE(RegistryValuePresent(platform::RegistryLocalMachine, sharedDlls, file));
    EXPECT_EQ(0, shell.GetSharedDllCount(file.c_str()));
}

TEST(FWinShellSharedDlls, TheKeyIsEmptyExactlyWhileItHoldsNoValue)
{
    const char* sharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    std::string file = "C:\\TavrinTest\\" + UniqueName("empty") + ".dll";
    // A key that cannot be opened counts as empty, so this stays true when the block below is
    // skipped.
    bool emptyBefore = true;
    RegistryKey key{};
    if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, sharedDlls, &key) == platform::RegistryError::Success) {
        char name[1024];
        std::uint32_t nameSize = sizeof name;
        // Asking for index 0 is enough: only NoMoreItems there means that no value exists. Any
        // other result, even that of a buffer too small for the name, counts as not empty.
        emptyBefore = platform::RegistryValueEnum(key, 0, name, &nameSize, nullptr, nullptr, nullptr) ==
                      platform::RegistryError::NoMoreItems;
        platform::RegistryKeyClose(key);
    }
    FWinShell shell;
    // The machine may or may not have counters of its own, so the expected answer is what was
    // measured above. Only the middle check, with the test's own counter in place, has a fixed
    // answer.
    EXPECT_EQ(shell.SharedDllsEmpty(), emptyBefore);
    ASSERT_EQ(1, shell.ChangeSharedDllCount(file.c_str(), true));
    EXPECT_FALSE(shell.SharedDllsEmpty());
    ASSERT_EQ(0, shell.ChangeSharedDllCount(file.c_str(), false));
    EXPECT_EQ(shell.SharedDllsEmpty(), emptyBefore);
}

TEST(FWinShellSharedDlls, HeldKeyDeletedMeanwhileIsOpenedAgain)
{
    const char* sharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    std::string file = "C:\\TavrinTest\\" + UniqueName("held") + ".dll";
    FWinShell reader;
    EXPECT_EQ(0, reader.GetSharedDllCount(file.c_str()));  // the reader now holds the key

    // The key goes and comes back with the machine's values and a new counter.
    struct Value {
        std::string name;
        std::uint32_t type;
        std::string data;
    };
    std::vector<Value> kept;
    RegistryKey key{};
    ASSERT_EQ(platform::RegistryKeyOpen(platform::RegistryLocalMachine, sharedDlls, &key),
              platform::RegistryError::Success);
    for (std::uint32_t index = 0;; ++index) {
        char name[1024];
        char data[1024];
        // Both sizes go in as the room available and come out as the length stored, so they are
        // set afresh for each index. Otherwise a short value would shrink the room for the next
        // one.
        std::uint32_t nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (platform::RegistryValueEnum(key, index, name, &nameSize, &type, data, &dataSize) !=
            platform::RegistryError::Success)
            break;
        kept.push_back({name, type, std::string(data, dataSize)});
    }
    platform::RegistryKeyClose(key);
    // The reader's handle is still open here. On Windows such a handle goes on referring to the
    // deleted key and does not move over to a new key of the same path.
    ASSERT_EQ(platform::RegistryKeyDelete(platform::RegistryLocalMachine, sharedDlls),
              platform::RegistryError::Success);
    ASSERT_EQ(platform::RegistryKeyCreate(platform::RegistryLocalMachine, sharedDlls, &key),
              platform::RegistryError::Success);
    for (const Value& value : kept)
        platform::RegistryValueSet(key, value.name.c_str(), value.type, value.data.data(),
                                   static_cast<std::uint32_t>(value.data.size()));
    platform::RegistryKeyClose(key);
    // A second shell writes the counter, so that the reader's stale handle is not renewed by a
    // call of its own.
    FWinShell writer;
    ASSERT_EQ(1, writer.ChangeSharedDllCount(file.c_str(), true));

    // The counter exists only in the new key, so 1 can be read only after the reader has opened
    // the path again.
    EXPECT_EQ(1, reader.GetSharedDllCount(file.c_str()));
    EXPECT_EQ(0, writer.ChangeSharedDllCount(file.c_str(), false));
}

TEST(FWinShellClasses, ClassWithIconAndShellCommand)
{
    std::string name = UniqueName("TavrinTest.Document");
    FWinShell shell;
    EXPECT_EQ(1, shell.SetClassValue(name.c_str(), "テスト文書"));
    EXPECT_EQ(1, shell.SetDefaultIcon(name.c_str(), "C:\\テスト\\app.exe", 2));
    EXPECT_EQ(1, shell.SetShellCommand(name.c_str(), "open", "開く(&O)", "\"C:\\テスト\\app.exe\" \"%1\""));

    // One class spreads over four keys: its name, DefaultIcon with path and index joined by a
    // comma, the verb with its menu text, and the command below the verb.
    RegistryKey root = platform::RegistryClassesRoot;
    EXPECT_EQ("テスト文書", DefaultValue(root, name));
    EXPECT_EQ("C:\\テスト\\app.exe,2", DefaultValue(root, name + "\\DefaultIcon"));
    EXPECT_EQ("開く(&O)", DefaultValue(root, name + "\\shell\\open"));
    EXPECT_EQ("\"C:\\テスト\\app.exe\" \"%1\"", DefaultValue(root, name + "\\shell\\open\\command"));

    // One call removes the class together with the DefaultIcon and shell keys below it, unlike
    // DeleteExtension in the next test.
    EXPECT_EQ(1, shell.DeleteClassKey(name.c_str()));
    EXPECT_FALSE(RegistryKeyPresent(root, name));
    EXPECT_EQ(0, shell.DeleteClassKey(""));  // never the whole of HKEY_CLASSES_ROOT
}

TEST(FWinShellClasses, ExtensionsWithAndWithoutContentType)
{
    std::string typed = UniqueName("tvt");
    std::string plain = typed + "p";
    RegistryKey root = platform::RegistryClassesRoot;
    FWinShell shell;

    EXPECT_EQ(1, shell.SetExtension(typed.c_str(), "TavrinTest.Document", "text/plain"));
    EXPECT_EQ("TavrinTest.Document", DefaultValue(root, "." + typed));
    EXPECT_EQ("text/plain", DefaultValue(root, "." + typed, "Content Type"));

    EXPECT_EQ(1, shell.SetExtension(plain.c_str(), "TavrinTest.Document", ""));
    EXPECT_EQ("TavrinTest.Document", DefaultValue(root, "." + plain));
    // An empty content type writes no value at all, rather than an empty one.
    EXPECT_FALSE(RegistryValuePresent(root, "." + plain, "Content Type"));

    // The extension is passed without its dot, here as when it was set; the method puts the dot in
    // front.
    EXPECT_EQ(1, shell.DeleteExtension(typed.c_str()));
    EXPECT_FALSE(RegistryKeyPresent(root, "." + typed));

    // Not recursive: an extension key with a sub-key stays.
    FWinRegistry sub;
    // The sub-key did not exist, so opening it creates it, and that is what blocks the deletion
    // below.
    ASSERT_TRUE(sub.OpenKey(root, ("." + plain + "\\ShellNew").c_str()));
    sub.CloseKey();
    EXPECT_EQ(0, shell.DeleteExtension(plain.c_str()));
    EXPECT_TRUE(RegistryKeyPresent(root, "." + plain));

    FWinRegistry cleanup;
    cleanup.AttachRoot(root);
    // DeleteExtension refuses this key, so it has to be removed as a tree or it would stay on the
    // machine.
    EXPECT_TRUE(cleanup.DeleteKeyTree(("." + plain).c_str(), true));
}

TEST(FWinShellUninstall, EntriesOfBothScopes)
{
    const std::string uninstall = std::string(CurrentVersion) + "\\Uninstall\\";
    for (bool allUsers : {false, true}) {
        SCOPED_TRACE(allUsers ? "all users" : "current user");
        RegistryKey root = allUsers ? platform::RegistryLocalMachine : platform::RegistryCurrentUser;
        std::string name = UniqueName("TavrinTest");
        const char* command = "C:\\WINDOWS\\_tavrinuninst0644.exe C:\\アプリ\\_tavrinuninst0644.dat";
        FWinShell shell;

        EXPECT_EQ(1, shell.SetUninstallEntry(name.c_str(), "テストソフト", command, allUsers));
        // The old texts show that both outputs are replaced, even by empty ones when the entry has
        // no values.
        FString display("old"), uninstallString("old");
        EXPECT_EQ(1, shell.GetUninstallEntry(name.c_str(), display, uninstallString, allUsers));
        EXPECT_STREQ("テストソフト", display.Text());
        EXPECT_STREQ(command, uninstallString.Text());
        EXPECT_EQ(1, shell.DeleteUninstallEntry(name.c_str(), allUsers));
        EXPECT_FALSE(RegistryKeyPresent(root, uninstall + name));
        EXPECT_EQ(0, shell.DeleteUninstallEntry(name.c_str(), allUsers));

        // Probing a free name leaves an empty key of that name behind.
        EXPECT_EQ(1, shell.GetUninstallEntry(name.c_str(), display, uninstallString, allUsers));
        EXPECT_STREQ("", display.Text());
        EXPECT_STREQ("", uninstallString.Text());
        EXPECT_TRUE(RegistryKeyPresent(root, uninstall + name));
        EXPECT_EQ(1, shell.DeleteUninstallEntry(name.c_str(), allUsers));
        // An empty name would mean the Uninstall key itself, with the entries of all programs, so
        // it is refused.
        EXPECT_EQ(0, shell.DeleteUninstallEntry("", allUsers));
    }
}

TEST(FWinShellVersion, NtFamilyAndVersionText)
{
    FWinShell shell;
    // 7 is neither of the two answers, so a method that leaves the variable alone is noticed.
    int ntFamily = 7;
    FString text("old");
    EXPECT_EQ(1, shell.GetOsVersion(ntFamily, &text));
    EXPECT_EQ(1, ntFamily);
    platform::SystemVersion version;
    ASSERT_TRUE(platform::SystemVersionGet(version));
    // Version 5.1 with build 2600 and "Service Pack 2" gives "5.1 Bild2600 Service Pack 2".
    // Without a service pack the text ends in a space.
    std::string expected = std::to_string(version.major) + "." + std::to_string(version.minor) + " Bild" +
                           std::to_string(version.build) + " " + version.servicePack;
    EXPECT_EQ(expected, text.Text());
    ntFamily = 7;
    EXPECT_EQ(1, shell.GetOsVersion(ntFamily));
    EXPECT_EQ(1, ntFamily);
}

TEST(FWinShellMoveFileOnReboot, NtFamilyWritesPendingFileRenameOperations)
{
    const char* sessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    // Without this the entries for the scratch files would stay in the system's list and be
    // carried out at the next restart.
    ValueRestorer restore(platform::RegistryLocalMachine, sessionManager, "PendingFileRenameOperations");
    ScratchDir dir;
    std::string target = dir / "使用中.dll";
    std::string temp = dir / "使用中.dll.TAVRIN.1.2.TMP";
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_TRUE(WriteBytes(temp, "new"));
    FWinShell shell;

    EXPECT_EQ(1, shell.MoveFileOnReboot(temp.c_str(), target.c_str()));
    EXPECT_EQ(1, shell.MoveFileOnReboot(target.c_str(), "nul"));  // any case deletes

    std::string data;
    ASSERT_TRUE(RegistryBytes(platform::RegistryLocalMachine, sessionManager, "PendingFileRenameOperations", data));
    using namespace std::string_literals;
    // The value is a list of pairs, source then target, each text closed by a zero byte. The "!"
    // lets the first move replace an existing target; the empty target of the second pair means
    // deletion. The characters are appended one by one because a zero byte would end a C string.
    std::string pairs = "\\??\\"s + temp + '\0' + "!\\??\\" + target + '\0' + "\\??\\" + target + '\0' + '\0';
    EXPECT_NE(std::string::npos, data.find(pairs));
    // Entries of other programs may stand before these, so only the end is fixed: both pairs in
    // call order, then the one zero byte that closes the list.
    EXPECT_EQ(pairs + '\0', data.substr(data.size() - pairs.size() - 1));
    EXPECT_EQ("old", ReadBytes(target));  // nothing happens before the restart
}

TEST(FWinShellBrowseForFolder, ChosenFolderOrEmptyWhenCancelled)
{
    // Must live as long as the calls below, as it supplies the answer in place of a person at the
    // dialog.
    ScriptedUserInterface ui;
    FWinShell shell;
    ui.ChooseFolder("C:\\選んだフォルダ");
    EXPECT_STREQ("C:\\選んだフォルダ", shell.BrowseForFolder(nullptr, "フォルダの選択"));
    ui.ChooseFolder("");
    // Leaves a folder in the result, so the empty text shows that a cancelled dialog clears it.
    shell.GetWindowsDir();
    EXPECT_STREQ("", shell.BrowseForFolder(nullptr, "フォルダの選択"));
}

TEST(FWinShellOpenDocument, AMissingFileFails)
{
    ScratchDir dir;
    FWinShell shell;
    EXPECT_EQ(0, shell.OpenDocument((dir / "missing.txt").c_str(), 1));
}

TEST(FWinShellPrivileges, ShutdownPrivilegeOnAndOffUnknownOneFails)
{
    FWinShell shell;
    EXPECT_EQ(1, shell.EnablePrivilege("SeShutdownPrivilege", "", true));
    // A privilege belongs to the process token and not to the shell object, so it is switched off
    // again for the tests that follow.
    EXPECT_EQ(1, shell.EnablePrivilege("SeShutdownPrivilege", "", false));
    EXPECT_EQ(0, shell.EnablePrivilege("SeNoSuchPrivilege", "", true));
    // This privilege worked above, so only the unknown computer name can make the call fail.
    EXPECT_EQ(0, shell.EnablePrivilege("SeShutdownPrivilege", "\\\\nosuchcomputer", true));
}

TEST(FWinShellShortcut, SavesAShortcutThatReadsBack)
{
    ScratchDir dir;
    std::string target = dir / "アプリ.exe";
    ASSERT_TRUE(WriteBytes(target, "program"));
    FWinShell shell;
    std::string link = dir / "テスト.lnk";
    EXPECT_EQ(1, shell.CreateShortcut(link.c_str(), target.c_str(), dir.Path().c_str(), "/x \"y z\"", "説明", 7));

    platform::ShortcutInfo info;
    // Reads the file through the platform layer. Each field was given a different value, so two
    // swapped fields would show.
    ASSERT_TRUE(platform::ShortcutRead(link.c_str(), info));
    EXPECT_EQ(target, info.target);
    EXPECT_EQ(dir.Path(), info.workingDir);
    EXPECT_EQ("/x \"y z\"", info.arguments);
    EXPECT_EQ("説明", info.description);
    EXPECT_EQ(7, info.showCommand);

    // The folder for the link does not exist; it is not created, and the call fails.
    EXPECT_EQ(0, shell.CreateShortcut((dir / "missing\\a.lnk").c_str(), target.c_str(), "", "", "", 1));
}
