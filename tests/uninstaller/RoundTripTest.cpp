// Install a package with the install job, uninstall it with the record the
// installation wrote, and compare the machine with its state before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FDirectory.h"
#include "foundation/FFile.h"
#include "foundation/FLog.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/Registry.h"
#include "tests/support/LogFile.h"
#include "tests/support/Package.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/MachineSnapshot.h"
#include "tests/uninstaller/Scene.h"
#include "tests/uninstaller/UninstallRun.h"
#include "foundation/MachineFolders.h"

namespace {

using Lines = std::vector<std::string>;

const char* const kDone = "アンインストールは正常に終了しました。";
const char* const kDoneWithMessages = "アンインストールは正常に終了しました。\r\nいくつかメッセージがあります。";
const char* const kDoneButRestart =
    "アンインストールは正常に終了しましたが、いくつかのファイルが使用中でした。\r\n"
    "これらのファイルを削除してアンインストールを完了するには\r\n"
    "Windowsを再起動する必要があります。";

// The machine's restart-time moves (PendingFileRenameOperations), kept as
// they were when the object was made so that a test can put them back.
class PendingMoves {
public:
    PendingMoves() { hadValue = Read(before); }

    std::string Now()
    {
        std::string data;
        Read(data);
        return data;
    }

    void Restore()
    {
        platform::RegistryKey key{};
        if (platform::RegistryKeyCreate(platform::RegistryLocalMachine, kSessionManager, &key) !=
            platform::RegistryError::Success)
            return;
        if (hadValue)
            platform::RegistryValueSet(key, kValue, platform::RegistryType::MultiString, before.data(),
                                       static_cast<std::uint32_t>(before.size()));
        else
            platform::RegistryValueDelete(key, kValue);
        platform::RegistryKeyClose(key);
    }

private:
    static constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    static constexpr const char* kValue = "PendingFileRenameOperations";

    static bool Read(std::string& data)
    {
        platform::RegistryKey key{};
        if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, kSessionManager, &key) !=
            platform::RegistryError::Success)
            return false;
        std::uint32_t size = 0;
        bool found = platform::RegistryValueQuery(key, kValue, nullptr, nullptr, &size) ==
                     platform::RegistryError::Success;
        data.assign(size, '\0');
        if (found)
            found = platform::RegistryValueQuery(key, kValue, nullptr, data.data(), &size) ==
                    platform::RegistryError::Success;
        data.resize(found ? size : 0);
        platform::RegistryKeyClose(key);
        return found;
    }

    std::string before;
    bool hadValue = false;
};

std::string FolderStays(const std::string& folder) { return "エラー:フォルダが削除できませんでした(" + folder + ")"; }

class RoundTrip : public testing::Test {
protected:
    void SetUp() override
    {
        // The shell makes some of its folders on first use; let it before
        // the machine is looked at.
        MachineFolders warmUp;
        choices.installDir = JoinPath(ProgramFilesDir(), "表示 " + name);
        choices.groupName = "サンプル " + name;
    }

    // The full package: program files in sub-folders, a control, shared files
    // in the installation and in Common Files, shortcuts in the group, Startup
    // and on the desktop, a file class with its extension, the uninstall
    // shortcut and a program run before the removal.
    void FullPackage()
    {
        ASSERT_TRUE(package.File("APP\\tool.exe", "tool program"));
        ASSERT_TRUE(package.File("APP\\readme.txt", "読んでください"));
        ASSERT_TRUE(package.File("APP\\doc\\manual.txt", "manual"));
        ASSERT_TRUE(package.Folder("APP\\doc\\img"));
        ASSERT_TRUE(package.File("APP\\bin\\ctl.dll", FixtureBytes(TAVRIN_UNINSTALL_CONTROL)));
        ASSERT_TRUE(package.File("APP\\bin\\shared.dll", "shared library"));
        ASSERT_TRUE(package.File("APP\\stop.exe", FixtureBytes(TAVRIN_UNINSTALL_EXIT_PROGRAM)));
        ASSERT_TRUE(package.File("COMMON\\" + name + "\\common.dll", "common library"));
        ASSERT_TRUE(package.ScriptLines("[SETUP]\nTitle=サンプル\n"
                                        "[LOCALFILES]\nSource=APP\nReg0=bin\\ctl.dll\nShare0=bin\\shared.dll\n"
                                        "[COMMONFILES]\nSource=COMMON\nShare0=" + name + "\\common.dll\n"
                                        "[STARTMENU0]\nName=サンプル\nFile=tool.exe\n"
                                        "[STARTUP0]\nName=サンプル常駐\nFile=tool.exe\n"
                                        "[DESKTOP0]\nName=サンプル\nFile=tool.exe\n"
                                        "[FILETYPE0]\nName=" + name + ".Document\nDispText=サンプル文書\n"
                                        "IconFile=tool.exe\nIconNumber=0\nCmd0=open\nCmd0DispText=開く\n"
                                        "Cmd0CmdLine=tool.exe\n"
                                        "[FILEEXT0]\nExt=" + name + "\nFileType=" + name + ".Document\n"
                                        "MIME=application/x-sample\n"
                                        "[UNINSTALL]\nName=" + name + "\nDispText=サンプル 1.0\nMakeLink=true\n"
                                        "LinkName=アンインストール\n"
                                        "[UNINSTCOMMAND]\nCommand=stop.exe\nOption=0\n"
                                        "Message=後始末をしています...\nWait=TRUE\n"));
    }

    // A small package: one program, more files as given, the Uninstall entry.
    void SmallPackage(const std::string& localKeys = "")
    {
        ASSERT_TRUE(package.File("APP\\tool.exe", "tool program"));
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=APP\n" + localKeys + "[UNINSTALL]\nName=" + name +
                                        "\nDispText=サンプル\n"));
    }

    std::string Installed(const std::string& relative) const { return JoinPath(choices.installDir, relative); }

    // Installs the package; the path of the record it wrote: the first
    // installation into a folder writes _tavrinuninst0644.dat, the next ones
    // _tavrinuninst0644~1.dat and so on.
    std::string Install()
    {
        JobOutcome installed = InstallPackage(package, choices);
        EXPECT_EQ(installed.result, 0) << installed.status;
        std::string record = installs == 0 ? RecordPathIn(choices.installDir)
                                           : Installed("_tavrinuninst0644~" + std::to_string(installs) + ".dat");
        ++installs;
        EXPECT_FALSE(FileMissing(record)) << record;
        return record;
    }

    // What differs from the machine before the installation, but for the
    // shared uninstaller program, which stays by design, and the Uninstall and
    // SharedDLLs keys, which the shell's services make when they open them.
    // Anything left inside those keys is a line of its own and still counts.
    Lines ChangedSince(const MachineSnapshot& before)
    {
        const Lines madeByOpening = {
            "+ key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
            "+ key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
            "+ key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
            // Windows always has it; the stand-in makes it with its first restart-time move.
            "+ key HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager",
        };
        Lines changed;
        for (const std::string& line : MachineSnapshot::Differences(before, MachineSnapshot::Take())) {
            if (line.find("_tavrinuninst0644.exe") == std::string::npos &&
                std::find(madeByOpening.begin(), madeByOpening.end(), line) == madeByOpening.end())
                changed.push_back(line);
        }
        return changed;
    }

    TestMachine machine;  // a fresh stand-in machine per case; Wine's prefix otherwise
    TestPackage package;
    std::string name = UniqueName("TavrinSample");
    InstallChoices choices;
    int installs = 0;
};

TEST_F(RoundTrip, FullPackageLeavesTheMachineAsItWas)
{
    FullPackage();
    MachineSnapshot before = MachineSnapshot::Take();
    std::string record = Install();
    ASSERT_FALSE(FileMissing(Installed("bin\\ctl.dll")));

    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_EQ(outcome.status, kDone);
    EXPECT_EQ(ChangedSince(before), Lines{});
    EXPECT_FALSE(FileMissing(WindowsDir() + "\\_tavrinuninst0644.exe")) << "the uninstaller serves every installation";
}

TEST_F(RoundTrip, TheUninstallLogsEveryEntryItRemovesOrSkipsAndWhy)
{
    FullPackage();
    // Other software counts the shared library already: it stays.
    const std::string shared = Installed("bin\\shared.dll");
    FWinShell shell;
    ASSERT_EQ(shell.ChangeSharedDllCount(shared.c_str(), true), 1);
    std::string record = Install();
    ASSERT_TRUE(RemoveFile(Installed("doc\\manual.txt").c_str()));  // gone before the uninstall

    ScratchDir logDir;
    FLog log;
    ASSERT_TRUE(log.Open((logDir / "uninstall.log").c_str()));
    JobOutcome outcome = RunUninstall(record, &log);
    log.Close();
    EXPECT_EQ(outcome.result, 0);

    const Lines lines = ReadLogLines(logDir / "uninstall.log");
    const std::string common = JoinPath(shell.GetCommonFilesDir(), name + "\\common.dll");
    const struct {
        std::string line;
        bool prefix;
    } expected[] = {
        {"command: \"" + Installed("stop.exe") + "\" 0, exit code 0, ", true},
        {"removed: HKEY_CLASSES_ROOT\\." + name, false},
        {"removed: HKEY_CLASSES_ROOT\\" + name + ".Document", false},
        {"removed: " + Installed("tool.exe"), false},
        {"skipped: " + Installed("doc\\manual.txt") + " (already gone)", false},
        {"unregistered control: " + Installed("bin\\ctl.dll"), false},
        {"SharedDLLs counter: " + shared + " 2 -> 1", false},
        {"kept: " + shared + " (other software uses it)", false},
        {"SharedDLLs counter: " + common + " 1 -> 0", false},
        {"removed: " + common, false},
        {"removed folder: " + Installed("doc\\img"), false},
        {"removed: the Uninstall entry " + name + " (all users)", false},
        {"removed: " + record, false},
        {"message: 情報:他ソフトも使用するので削除しません(" + shared + ")", false},
    };
    for (const auto& want : expected)
        EXPECT_TRUE(HasLogLine(lines, want.line, want.prefix)) << want.line;
    // The installation folder holds the kept library.
    EXPECT_TRUE(HasLogLine(lines, "kept folder: " + choices.installDir + " (not empty)", false));

    EXPECT_EQ(shell.ChangeSharedDllCount(shared.c_str(), false), 0);
    FDirectory().DeleteTree(choices.installDir.c_str(), false, false, false);
}

TEST_F(RoundTrip, InstallationFolderEndingInABackslash)
{
    // What the folder dialog gives for a script without a folder name: the
    // copy joins its sub-folders with one more backslash ("App\\doc"), which
    // Windows reads as one.
    FullPackage();
    choices.installDir = JoinPath(ProgramFilesDir(), "Slash Test " + name) + "\\";
    MachineSnapshot before = MachineSnapshot::Take();
    std::string record = Install();
    EXPECT_EQ(ReadBytes(Installed("doc\\manual.txt")), "manual");
    EXPECT_TRUE(FolderPresent(Installed("doc\\img")));

    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_EQ(outcome.status, kDone);
    EXPECT_EQ(ChangedSince(before), Lines{});
}

TEST_F(RoundTrip, FileInUseIsDeletedAtTheNextStart)
{
    SmallPackage();
    MachineSnapshot before = MachineSnapshot::Take();
    std::string record = Install();
    std::string tool = Installed("tool.exe");
    PendingMoves pending;
    ASSERT_TRUE(HoldInUse(tool));

    JobOutcome outcome = RunUninstall(record);
    ReleaseInUse(tool);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages,
              (Lines{"情報:再起動時にファイルを削除します(" + tool + ")", FolderStays(choices.installDir)}));
    EXPECT_EQ(outcome.status, kDoneButRestart);
    EXPECT_EQ(outcome.restartNeeded, 1);
    EXPECT_FALSE(FileMissing(tool));
    EXPECT_NE(pending.Now().find(tool.substr(2)), std::string::npos) << "the deletion is scheduled";
    if (!RestartMachine()) {
        // The test run cannot restart Wine: undo by hand what the restart would.
        pending.Restore();
        RemoveFile(tool.c_str());
        FDirectory().DeleteTree(choices.installDir.c_str(), false, false, false);
        GTEST_SKIP() << "this machine cannot be restarted by the test";
    }
    EXPECT_TRUE(FileMissing(tool));
    // The folder held the file while the job ran, so only the file went.
    EXPECT_EQ(ChangedSince(before), Lines{"+ folder " + choices.installDir});
}

TEST_F(RoundTrip, ControlIsUnregisteredBeforeItsDeletion)
{
    // The marking control writes "<library>.log" beside itself when called:
    // an unregistration after the deletion could not load it.
    ASSERT_TRUE(package.File("APP\\bin\\mark.dll", FixtureBytes(TAVRIN_UNINSTALL_MARKING_CONTROL)));
    SmallPackage("Reg0=bin\\mark.dll\n");
    std::string record = Install();
    std::string control = Installed("bin\\mark.dll");

    JobOutcome outcome = RunUninstall(record);

    EXPECT_TRUE(FileMissing(control));
    EXPECT_EQ(ReadBytes(control + ".log"), "register\nunregister\n");
    // The mark is no file of the package, so its folders stay.
    EXPECT_EQ(outcome.messages, (Lines{FolderStays(Installed("bin")), FolderStays(choices.installDir)}));
    FDirectory().DeleteTree(choices.installDir.c_str(), true, false, false);
}

TEST_F(RoundTrip, SharedFileStaysWhileOtherSoftwareCountsIt)
{
    const struct {
        const char* name;
        int othersBefore;
    } cases[] = {{"counted by one other program", 1}, {"counted by this installation only", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine fresh;
        TestPackage small;
        ASSERT_TRUE(small.File("APP\\shared.dll", "shared library"));
        ASSERT_TRUE(small.ScriptLines("[LOCALFILES]\nSource=APP\nShare0=shared.dll\n[UNINSTALL]\nName=" + name +
                                      "\nDispText=サンプル\n"));
        std::string shared = Installed("shared.dll");
        FWinShell shell;
        for (int i = 0; i < c.othersBefore; ++i)
            shell.ChangeSharedDllCount(shared.c_str(), true);
        JobOutcome installed = InstallPackage(small, choices);
        ASSERT_EQ(installed.result, 0);
        ASSERT_EQ(shell.GetSharedDllCount(shared.c_str()), c.othersBefore + 1);

        JobOutcome outcome = RunUninstall(RecordPathIn(choices.installDir));

        EXPECT_EQ(shell.GetSharedDllCount(shared.c_str()), c.othersBefore);
        platform::RegistryKey key{};
        bool valueLeft = false;
        if (platform::RegistryKeyOpen(platform::RegistryLocalMachine,
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                      &key) == platform::RegistryError::Success) {
            valueLeft = platform::RegistryValueQuery(key, shared.c_str(), nullptr, nullptr, nullptr) ==
                        platform::RegistryError::Success;
            platform::RegistryKeyClose(key);
        }
        EXPECT_EQ(valueLeft, c.othersBefore > 0) << "a counter that reaches 0 is deleted";
        if (c.othersBefore > 0) {
            EXPECT_FALSE(FileMissing(shared));
            EXPECT_EQ(outcome.messages, (Lines{"情報:他ソフトも使用するので削除しません(" + shared + ")",
                                               FolderStays(choices.installDir)}));
            shell.ChangeSharedDllCount(shared.c_str(), false);
            FDirectory().DeleteTree(choices.installDir.c_str(), true, false, false);
        } else {
            EXPECT_TRUE(FileMissing(shared));
            EXPECT_EQ(outcome.messages, Lines{});
            EXPECT_FALSE(FolderPresent(choices.installDir));
        }
    }
}

TEST_F(RoundTrip, FileTheUserAddedKeepsItsFolder)
{
    SmallPackage();
    std::string record = Install();
    std::string mine = Installed("メモ.txt");
    ASSERT_TRUE(WriteBytes(mine, "the user's notes"));

    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.messages, Lines{FolderStays(choices.installDir)});
    EXPECT_EQ(outcome.status, kDoneWithMessages);
    EXPECT_EQ(ReadBytes(mine), "the user's notes");
    EXPECT_TRUE(FileMissing(Installed("tool.exe")));
    FDirectory().DeleteTree(choices.installDir.c_str(), true, false, false);
}

class TwoInstallations : public RoundTrip, public testing::WithParamInterface<bool> {};

TEST_P(TwoInstallations, UninstallInEitherOrder)
{
    // The same package twice into the same folder: the second writes the
    // record ~1 and the entry "(1)"; both raise the shared file's counter,
    // but the second finds the files in place, copies none and so lists none
    // under FILE: only its SHARE list names the shared file.
    ASSERT_TRUE(package.File("APP\\shared.dll", "shared library"));
    SmallPackage("Share0=shared.dll\n");
    MachineSnapshot before = MachineSnapshot::Take();
    std::string first = Install();
    std::string second = Install();
    ASSERT_NE(first, second);
    bool secondFirst = GetParam();
    std::string earlier = secondFirst ? second : first, later = secondFirst ? first : second;

    JobOutcome outcome = RunUninstall(earlier);

    EXPECT_EQ(outcome.messages, (Lines{"情報:他ソフトも使用するので削除しません(" + Installed("shared.dll") + ")",
                                       FolderStays(choices.installDir)}));
    EXPECT_FALSE(FileMissing(later)) << "the other installation's record stays";
    FWinShell shell;
    FString display, command;
    std::string laterEntry = secondFirst ? name : name + "(1)";
    ASSERT_TRUE(shell.GetUninstallEntry(laterEntry.c_str(), display, command, true));
    EXPECT_NE(std::string(command.Text()).find(later), std::string::npos) << command.Text();

    outcome = RunUninstall(later);

    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_EQ(ChangedSince(before), Lines{});
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, TwoInstallations, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SecondFirst" : "FirstFirst";
                         });

}  // namespace
