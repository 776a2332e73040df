// An uninstallation cut short leaves the record and the Uninstall entry that
// starts it: run again, it finishes the job quietly. Each case is a state a
// killed run can leave behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FWinRegistry.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/UninstallRun.h"

namespace {

using Lines = std::vector<std::string>;

struct Leftover {
    const char* name;
    bool listsItself;     // the record names itself as its last FILE entry
    bool entryLeft;       // the Uninstall entry is still there
    bool extensionLeft;   // the extension key is still there
    Lines filesLeft;      // of the installation, besides the record
    Lines messages;
};

TEST(UninstallResume, RunAgainFinishesWhatWasCutShort)
{
    TestMachine machine;
    ScratchDir scratch;
    const std::string app = scratch / "App";
    const std::string folderStays = "エラー:フォルダが削除できませんでした(" + app + ")";
    const Leftover cases[] = {
        {"nothing removed yet", true, true, true, {"a.txt", "sub\\b.txt", "sub\\c.txt"}, {}},
        {"killed among the files", true, true, false, {"a.txt"}, {}},
        {"killed after the Uninstall entry", true, false, false, {}, {}},
        // A record that does not name itself is never removed, so its folder stays.
        {"a record that does not list itself", false, true, true, {"a.txt"}, {folderStays}},
    };
    const Lines allFiles = {"a.txt", "sub\\b.txt", "sub\\c.txt"};

    for (const Leftover& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string entry = UniqueName("TavrinResume");
        const std::string ext = UniqueName("tvr");
        const std::string record = RecordPathIn(app);
        ASSERT_TRUE(CreatePath((app + "\\sub").c_str()));
        for (const std::string& file : c.filesLeft)
            ASSERT_TRUE(WriteBytes(app + "\\" + file, file));
        FWinShell shell;
        if (c.entryLeft) {
            ASSERT_TRUE(shell.SetUninstallEntry(entry.c_str(), "Resume", "uninstall", true));
        }
        FWinRegistry key;
        if (c.extensionLeft) {
            ASSERT_TRUE(key.OpenKey(platform::RegistryClassesRoot, ("." + ext).c_str()));
        }
        key.CloseKey();

        std::string files;
        for (size_t i = 0; i < allFiles.size(); ++i)
            files += std::to_string(i) + "=" + app + "\\" + allFiles[i] + "\n";
        size_t count = allFiles.size();
        if (c.listsItself)
            files += std::to_string(count++) + "=" + record + "\n";
        ASSERT_TRUE(WriteRecord(record, "[UNINSTALL]\nName=" + entry + "\nAllUser=true\n"
                                        "[DIR]\n0=" + app + "\nCOUNT=2\n1=" + app + "\\sub\n"
                                        "[FILE]\n" + files + "COUNT=" + std::to_string(count) + "\n"
                                        "[FILEEXT]\n0=" + ext + "\nCOUNT=1\n"));

        JobOutcome outcome = RunUninstall(record);

        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.messages, c.messages);
        for (const std::string& file : allFiles)
            EXPECT_TRUE(FileMissing(app + "\\" + file)) << file;
        FString display, command;
        shell.GetUninstallEntry(entry.c_str(), display, command, true);
        EXPECT_EQ(display.Length(), 0) << "the Uninstall entry stays";
        shell.DeleteUninstallEntry(entry.c_str(), true);  // the probe made an empty key
        EXPECT_NE(FileMissing(record), !c.listsItself);
        EXPECT_NE(FolderPresent(app), c.listsItself);
        RemoveFile(record.c_str());
        RemoveFolder(app.c_str());
    }
}

// Killed after the record itself went, the folders that held it are still
// there: the record's working copy in the Windows folder still lists it and
// finishes the job. A working copy of another record is not used.
TEST(UninstallResume, AfterTheRecordWentItsWorkingCopyFinishesTheFolders)
{
    TestMachine machine;
    ScratchDir scratch;
    const std::string app = scratch / "App";
    const std::string record = RecordPathIn(app);
    ASSERT_TRUE(CreatePath((app + "\\sub").c_str()));
    auto copyListing = [&](const std::string& listed) {
        return "[UNINSTALL]\nName=" + UniqueName("TavrinResumeCopy") + "\nAllUser=true\n"
               "[DIR]\n0=" + app + "\nCOUNT=2\n1=" + app + "\\sub\n"
               "[FILE]\n0=" + app + "\\a.txt\nCOUNT=2\n1=" + listed + "\n";
    };

    ASSERT_TRUE(WriteRecord(WorkingCopyPath(), copyListing(scratch / "Other\\_tavrinuninst0644.dat")));
    JobOutcome outcome = RunUninstall(record);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.messages, Lines{"エラー:アンインストール情報ファイルが見つかりません(" + record + ")"});
    EXPECT_TRUE(FolderPresent(app + "\\sub"));

    ASSERT_TRUE(WriteRecord(WorkingCopyPath(), copyListing(record)));
    outcome = RunUninstall(record);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_FALSE(FolderPresent(app));
    EXPECT_TRUE(FileMissing(WorkingCopyPath()));
}

// The record's own entry may be written with the doubled backslash of an
// installation folder that ends in one: it still names the record.
TEST(UninstallResume, RecordNamedWithADoubledBackslashGoesLast)
{
    TestMachine machine;
    ScratchDir scratch;
    const std::string app = scratch / "App";
    const std::string record = RecordPathIn(app);
    ASSERT_TRUE(CreatePath(app.c_str()));
    ASSERT_TRUE(WriteBytes(app + "\\a.txt", "a"));
    const std::string entry = UniqueName("TavrinResume");
    FWinShell shell;
    ASSERT_TRUE(shell.SetUninstallEntry(entry.c_str(), "Resume", "uninstall", true));
    ASSERT_TRUE(WriteRecord(record, "[UNINSTALL]\nName=" + entry + "\nAllUser=true\n[DIR]\n0=" + app +
                                        "\\\nCOUNT=1\n[FILE]\n0=" + app + "\\\\a.txt\nCOUNT=2\n1=" + app +
                                        "\\\\_TAVRINUNINST0644.DAT\n"));

    JobOutcome outcome = RunUninstall(record);

    EXPECT_EQ(outcome.messages, Lines{});
    EXPECT_TRUE(FileMissing(record));
    EXPECT_FALSE(FolderPresent(app));
}

}  // namespace
