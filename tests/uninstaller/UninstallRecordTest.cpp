// The uninstall job on records written by hand: what it removes, what it
// reports, where it stops, and what a damaged record cannot make it do.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "foundation/FIniFile.h"
#include "foundation/FDirectory.h"
#include "foundation/FFile.h"
#include "foundation/FWinRegistry.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/Registry.h"
#include "tests/support/RegistryReads.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/Scene.h"
#include "tests/uninstaller/UninstallRun.h"
#include "uninstaller/Uninstaler.h"

namespace {

using Lines = std::vector<std::string>;

const char* const kDone = "アンインストールは正常に終了しました。";
const char* const kDoneWithMessages = "アンインストールは正常に終了しました。\r\nいくつかメッセージがあります。";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class UninstallRecord : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreatePath(app.c_str())) << app;
        ASSERT_TRUE(WriteBytes(app + "\\tool.exe", "program"));
        FWinShell shell;
        ASSERT_TRUE(shell.SetUninstallEntry(entry.c_str(), "Sample", "uninstall", true));
    }

    void TearDown() override
    {
        FWinShell shell;
        shell.DeleteUninstallEntry(entry.c_str(), true);
        RemoveFile(WorkingCopyPath().c_str());
    }

    // Writes the record into the installation folder; "{app}" stands for the
    // folder, "{entry}" for the Uninstall entry made for the case.
    std::string Record(const std::string& text)
    {
        std::string path = RecordPathIn(app);
        EXPECT_TRUE(WriteRecord(path, Replaced(Replaced(text, "{app}", app), "{entry}", entry)));
        return path;
    }

    // The record of a plain installation: one program and the record itself
    // in the installation folder, and the Uninstall entry.
    std::string PlainRecord(const std::string& more = "")
    {
        return Record("[UNINSTALL]\nName={entry}\nAllUser=true\n" + more +
                      "[DIR]\n0=\"{app}\"\nCOUNT=1\n"
                      "[FILE]\n0=\"{app}\\tool.exe\"\nCOUNT=2\n1=\"{app}\\_tavrinuninst0644.dat\"\n");
    }

    bool EntryPresent()
    {
        FWinShell shell;
        FString display, command;
        bool present = shell.GetUninstallEntry(entry.c_str(), display, command, true) && display.Length() > 0;
        if (!present)
            shell.DeleteUninstallEntry(entry.c_str(), true);  // the probe made the key
        return present;
    }

    TestMachine machine;  // a fresh stand-in machine per case; Wine's prefix otherwise
    ScratchDir scratch;
    std::string app = scratch / "Sample Tool";  // a blank in every record path
    std::string entry = UniqueName("TavrinRecordTest");
};

TEST_F(UninstallRecord, RemovesWhatTheRecordListsWithThePathTakenWhole)
{
    FWinShell shell;
    std::string type = UniqueName("TavrinTest.Document"), ext = UniqueName("tvt");
    ASSERT_TRUE(shell.SetClassValue(type.c_str(), "document"));
    ASSERT_TRUE(shell.SetShellCommand(type.c_str(), "open", "open", "tool.exe"));
    ASSERT_TRUE(shell.SetExtension(ext.c_str(), type.c_str(), ""));
    ASSERT_TRUE(CreatePath((app + "\\data\\deep").c_str()));
    ASSERT_TRUE(WriteBytes(app + "\\data\\deep\\table.dat", "table"));
    ASSERT_TRUE(CreatePath((app + "\\data\\empty").c_str()));

    std::string record = Record("[UNINSTALL]\nName={entry}\nAllUser=true\n"
                                "[DIR]\n0=\"{app}\"\nCOUNT=3\n1=\"{app}\\data\"\n2=\"{app}\\data\\deep\"\n"
                                "[FILE]\n0=\"{app}\\tool.exe\"\nCOUNT=3\n1=\"{app}\\data\\deep\\table.dat\"\n"
                                "2=\"{app}\\_tavrinuninst0644.dat\"\n"
                                "[FILETYPE]\n0=" + type + "\nCOUNT=1\n[FILEEXT]\n0=" + ext + "\nCOUNT=1\n");
    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_EQ(outcome.status, kDone);
    EXPECT_EQ(outcome.restartNeeded, 0);
    EXPECT_FALSE(FolderPresent(app)) << "the listed folder goes with its empty sub-folders";
    EXPECT_TRUE(FolderPresent(scratch.Path())) << "nothing above the listed folder";
    EXPECT_TRUE(FileMissing(WorkingCopyPath()));
    EXPECT_FALSE(EntryPresent());
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, type)) << "the class key goes with its sub-keys";
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, "." + ext));
}

TEST_F(UninstallRecord, MissingRecordStopsWithItsMessageOnly)
{
    std::string missing = app + "\\_tavrinuninst0644~1.dat";
    JobOutcome outcome = RunUninstall(missing);

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.messages, Lines{"エラー:アンインストール情報ファイルが見つかりません(" + missing + ")"});
    EXPECT_EQ(outcome.status, "");
    EXPECT_TRUE(FileMissing(WorkingCopyPath()));
    EXPECT_FALSE(FileMissing(app + "\\tool.exe"));
    EXPECT_TRUE(EntryPresent());
}

TEST_F(UninstallRecord, WindowsFolderThatCannotTakeTheWorkingCopyStopsTheJob)
{
    // A folder in the working copy's place makes the copy fail as a Windows
    // folder without write permission does, on every machine.
    std::string record = PlainRecord();
    ASSERT_TRUE(CreatePath(WorkingCopyPath().c_str()));
    JobOutcome outcome = RunUninstall(record);
    FDirectory().DeleteTree(WorkingCopyPath().c_str(), false, false, false);

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.messages, Lines{"エラー:アンインストール権限のないユーザーでログオンしています。"});
    EXPECT_EQ(outcome.status, "");
    EXPECT_FALSE(FileMissing(record));
    EXPECT_FALSE(FileMissing(app + "\\tool.exe"));
    EXPECT_TRUE(EntryPresent());
}

TEST_F(UninstallRecord, FailuresBecomeMessagesAndTheJobGoesOn)
{
    // Keys that hold a sub-key of other software cannot go without it; a
    // key that is already gone is no failure.
    FWinShell shell;
    FWinRegistry held;
    std::string ext = UniqueName("tvm");
    ASSERT_TRUE(held.OpenKey(platform::RegistryClassesRoot, ("." + ext + "\\ShellNew").c_str()));
    ASSERT_TRUE(held.OpenKey(platform::RegistryLocalMachine,
                             ("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry + "\\Other").c_str()));
    held.CloseKey();
    ASSERT_TRUE(WriteBytes(app + "\\notes.txt", "the user's own file"));
    std::string gone = UniqueName("tvg");
    std::string record = PlainRecord("[FILEEXT]\n0=" + ext + "\n1=" + gone + "\nCOUNT=2\n");
    JobOutcome outcome = RunUninstall(record);
    FWinRegistry root;
    root.AttachRoot(platform::RegistryClassesRoot);
    root.DeleteKeyTree(("." + ext).c_str(), true);
    held.OpenKey(platform::RegistryLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    held.DeleteKeyTree(entry.c_str(), true);
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, "." + gone));

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, (Lines{"エラー:ファイルの関連付が削除できませんでした(" + ext + ")",
                                       "エラー:フォルダが削除できませんでした(" + app + ")",
                                       "エラー:アンインストール情報が削除できませんでした(" + entry + ")"}));
    // What other software and the user hold stays without keeping the record:
    // running the uninstallation again could not remove it either.
    EXPECT_EQ(outcome.status, kDoneWithMessages);
    EXPECT_TRUE(FileMissing(record));
    EXPECT_TRUE(FileMissing(app + "\\tool.exe"));
    EXPECT_FALSE(FileMissing(app + "\\notes.txt"));
}

struct ProgramCase {
    const char* name;
    bool startable;
    const char* option;
    const char* wait;
    bool stops;
};

TEST_F(UninstallRecord, PackageProgramRunsFirstAndMayStopTheJob)
{
    const ProgramCase cases[] = {
        {"exit 3, waited for", true, "3", "TRUE", true},
        {"exit 3, Wait=1 is no wait", true, "3", "1", false},
        {"exit 0, waited for", true, "0", "true", false},
        {"cannot be started", false, "3", "TRUE", false},
    };
    std::string program = HostToWinPath(TAVRIN_UNINSTALL_EXIT_PROGRAM);
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        FWinShell shell;
        shell.SetUninstallEntry(entry.c_str(), "Sample", "uninstall", true);
        ASSERT_TRUE(WriteBytes(app + "\\tool.exe", "program"));
        std::string command = c.startable ? program : app + "\\missing.exe";
        std::string record = PlainRecord(std::string("[UNINSTCOMMAND]\nCommand=\"") + command +
                                         "\"\nMessage=\"後始末 をしています...\"\nOption=" + c.option +
                                         "\nWait=" + c.wait + "\n");
        JobOutcome outcome = RunUninstall(record);

        EXPECT_EQ(outcome.result, 0);
        if (c.stops) {
            EXPECT_EQ(outcome.messages, Lines{"情報:セットアップを中断しました(CODE:3)"});
            EXPECT_EQ(outcome.status, "後始末 をしています...");
            EXPECT_FALSE(FileMissing(app + "\\tool.exe")) << "nothing is removed";
            EXPECT_TRUE(EntryPresent());
            EXPECT_EQ(ReadBytes(WorkingCopyPath()), ReadBytes(record)) << "the working copy stays as copied";
            RemoveFile(WorkingCopyPath().c_str());
        } else {
            Lines expected;
            if (!c.startable)
                expected.push_back("エラー:プログラムが起動できませんでした(\"" + command + "\" 3)");
            EXPECT_EQ(outcome.messages, expected);
            EXPECT_EQ(outcome.status, expected.empty() ? kDone : kDoneWithMessages);
            EXPECT_TRUE(FileMissing(app + "\\tool.exe"));
            EXPECT_FALSE(FolderPresent(app));
            EXPECT_FALSE(EntryPresent());
            ASSERT_TRUE(CreatePath(app.c_str()));
        }
    }
}

TEST_F(UninstallRecord, SharedFileIsCountedDownOnceHoweverOftenItIsListed)
{
    // Counter 2: this installation and one other. The file is listed twice,
    // as a file copied twice is; lowering twice would delete it from under
    // the other software.
    std::string shared = app + "\\shared.dll";
    ASSERT_TRUE(WriteBytes(shared, "shared"));
    FWinShell shell;
    ASSERT_EQ(shell.ChangeSharedDllCount(shared.c_str(), true), 1);
    ASSERT_EQ(shell.ChangeSharedDllCount(shared.c_str(), true), 2);
    std::string record = Record("[UNINSTALL]\nName={entry}\nAllUser=true\n"
                                "[FILE]\n0=\"{app}\\shared.dll\"\nCOUNT=3\n1=\"{app}\\SHARED.DLL\"\n"
                                "2=\"{app}\\_tavrinuninst0644.dat\"\n"
                                "[SHARE]\n0=\"{app}\\Shared.dll\"\nCOUNT=1\n");
    JobOutcome outcome = RunUninstall(record);
    int counter = shell.GetSharedDllCount(shared.c_str());
    while (shell.ChangeSharedDllCount(shared.c_str(), false) > 0) {
    }

    EXPECT_EQ(counter, 1);
    EXPECT_FALSE(FileMissing(shared));
    EXPECT_EQ(outcome.messages, Lines{"情報:他ソフトも使用するので削除しません(" + app + "\\SHARED.DLL)"});
}

TEST_F(UninstallRecord, MachineFoldersAndDriveRootsAreNeverWalked)
{
    // An empty folder of other software inside each machine folder: a walk
    // would remove it. The Start menu holds the programs folder. Blank
    // components resolve to the folder before them, so they are refused too.
    FWinShell shell;
    std::string windows = shell.GetWindowsDir(), programFiles = shell.GetProgramFilesDir();
    std::string programs = shell.GetProgramsDir(true), userPrograms = shell.GetProgramsDir(false);
    std::string startMenu = programs.substr(0, programs.find_last_of('\\'));
    struct Listed {
        std::string path;
        bool reported;
    };
    const Listed listed[] = {
        {"C:\\", true},
        {windows + "\\", true},
        {programFiles, true},
        {startMenu, true},
        {"C:\\ ", true},
        {programFiles + "\\ ", true},
        {"C:\\ \\" + programFiles.substr(3), true},
        {windows + ". .", true},
        // What an empty group name records: the programs folder, passed over.
        {programs, false},
        {userPrograms + "\\", false},
    };
    std::string other = UniqueName("TavrinOther");
    std::vector<std::string> empties;
    for (const std::string& folder : {std::string("C:\\"), windows, programFiles, startMenu, programs, userPrograms}) {
        empties.push_back(JoinPath(folder, other));
        ASSERT_TRUE(CreatePath(empties.back().c_str())) << empties.back();
    }
    std::string dirs = "[DIR]\n";
    Lines expected;
    for (size_t i = 0; i < std::size(listed); ++i) {
        dirs += std::to_string(i) + "=\"" + listed[i].path + "\"\n";
        if (listed[i].reported)
            expected.insert(expected.begin(), "エラー:フォルダが削除できませんでした(" + listed[i].path + ")");
    }
    dirs += "COUNT=" + std::to_string(std::size(listed)) + "\n";
    JobOutcome outcome = RunUninstall(Record("[UNINSTALL]\nName={entry}\nAllUser=true\n" + dirs));

    EXPECT_EQ(outcome.messages, expected);
    for (const std::string& empty : empties) {
        EXPECT_TRUE(FolderPresent(empty)) << empty;
        FDirectory().DeleteTree(empty.c_str(), false, false, false);
    }
}

}  // namespace

TEST_F(UninstallRecord, AGoneFileTypeUnderAMissingKeyMakesNoKeyOnTheWay)
{
    // The type's key and the key above it were never there (or went with
    // something else): the record's entry is done, and nothing is made.
    const std::string parent = UniqueName("TavrinGoneParent");
    const std::string record = PlainRecord("[FILETYPE]\n0=" + parent + "\\Document\nCOUNT=1\n");
    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, parent));
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryClassesRoot, parent + "\\Document"));
}
