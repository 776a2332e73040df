// Damaged and hand-edited records: the job never crashes or hangs on them,
// never removes what they do not name, and reports what it could not do.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/UninstallRun.h"

namespace {

using Lines = std::vector<std::string>;

// One row of the table: a record text and the complete outcome expected of it. Both lists are
// exact, so a row with empty ones asserts that the job stays silent and leaves both installed
// files alone.
struct BadRecord {
    const char* name;
    // A row that keeps withEntry true must not bring its own [UNINSTALL] section, because the loop
    // puts one in front of this text.
    std::string text;      // the record; the Uninstall entry section is added
    Lines messages;        // exactly these, in this order
    // Bare names, matched against a.txt and b.txt only.
    Lines removed;         // files of the installation folder that must go
    bool withEntry = true; // the record names the case's Uninstall entry
};

// One machine and one scratch folder serve every row, so the loop rebuilds whatever an earlier row
// may have removed, while the keep folder is made once and has to outlast them all.
TEST(UninstallBadRecord, NeverRemovesWhatItDoesNotNameAndReports)
{
    TestMachine machine;
    ScratchDir scratch;
    // What must survive every case: a file and an empty folder beside the
    // installation, and the current folder, where relative paths lead.
    std::string keep = scratch / "keep";
    std::string app = scratch / "app";
    ASSERT_TRUE(CreatePath((keep + "\\empty").c_str()));
    ASSERT_TRUE(WriteBytes(keep + "\\data.txt", "keep"));
    FString previous;
    GetCurrentDir(previous);
    // The current folder belongs to the whole process, so it is saved first and put back at the
    // end. From here a record's "data.txt" would lead to keep\data.txt if the job accepted
    // relative paths.
    ASSERT_TRUE(SetCurrentDir(keep.c_str()));

    const std::string huge(3 * 1024 * 1024, 'a');
    const std::string hugeName(1024 * 1024, 'n');
    const std::string uninstaller = WindowsDir() + "\\_tavrinuninst0644.exe";
    // The flag becomes true only if the program was missing and this test wrote it; one that was
    // already there is neither overwritten here nor deleted at the end.
    bool uninstallerMade = FileMissing(uninstaller) && WriteBytes(uninstaller, "shared uninstaller");
    // keep as "C:\ \...\keep", a blank component after the drive.
    const std::string blankDrive = keep.substr(0, 3) + " \\" + keep.substr(3);
    // keep as "C:..\...\keep": no root after the drive, so ".." climbs from
    // the drive's current folder, not from its root.
    const std::string driveUp = keep.substr(0, 2) + ".." + keep.substr(2);
    // These prefixes stop at the opening bracket; a row adds the path or name exactly as its
    // record spells it, not as resolved, and then ")".
    const std::string cannotSchedule = "エラー:再起動時ファイル削除の設定ができませんでした(";
    const std::string folderStays = "エラー:フォルダが削除できませんでした(";
    const std::string entryStays = "エラー:アンインストール情報が削除できませんでした(";

    // Messages are expected in the job's working order: file types, files, folders, then the
    // Uninstall entry, with higher entry numbers first, so file 1 is reported before file 0.
    // Entries run from 0 to COUNT-1: COUNT=3 asks for keys 0, 1 and 2, which "01" and "+2" do not
    // match. 99999999999999999999 modulo 2^32 is 1661992959, still positive as a signed number, so
    // entry 0 is reached.
    const BadRecord cases[] = {
        {"an empty file", "", {entryStays + ")"}, {}, false},
        {"Name without a value", "[UNINSTALL]\nName=\n", {entryStays + ")"}, {}, false},
        {"entries without COUNT", "[FILE]\n0=" + app + "\\a.txt\n[DIR]\n0=" + app + "\n", {}, {}},
        {"negative COUNT", "[FILE]\n0=" + app + "\\a.txt\nCOUNT=-5\n", {}, {}},
        {"COUNT beyond the keys present",
         "[FILE]\n0=" + app + "\\a.txt\nCOUNT=1000\n999=" + app + "\\b.txt\n", {}, {"a.txt", "b.txt"}},
        {"the largest COUNT",
         "[FILE]\n0=" + app + "\\a.txt\nCOUNT=2147483647\n2147483646=" + app + "\\b.txt\n", {}, {"a.txt", "b.txt"}},
        {"COUNT beyond 32 bits, which wraps to a positive count",
         "[FILE]\n0=" + app + "\\a.txt\nCOUNT=99999999999999999999\n", {}, {"a.txt"}},
        {"keys that are not entry numbers",
         "[FILE]\nCOUNT=3\n-1=" + app + "\\a.txt\n01=" + app + "\\a.txt\n+2=" + app + "\\a.txt\nx=" + app +
             "\\a.txt\n",
         {}, {}},
        {"empty values", "[FILE]\n0=\nCOUNT=2\n1=\n[DIR]\n0=\nCOUNT=1\n[FILEEXT]\n0=\nCOUNT=1\n", {}, {}},
        {"relative paths",
         "[FILE]\n0=data.txt\nCOUNT=2\n1=\\" + keep.substr(3) + "\\data.txt\n[DIR]\n0=empty\nCOUNT=1\n",
         {cannotSchedule + "\\" + keep.substr(3) + "\\data.txt)", cannotSchedule + "data.txt)", folderStays + "empty)"},
         {}},
        {"drive-relative paths, from the current folder of their drive",
         "[FILE]\n0=" + driveUp + "\\data.txt\nCOUNT=2\n1=" + keep.substr(0, 2) + "data.txt\n[DIR]\n0=" + driveUp +
             "\\empty\nCOUNT=1\n",
         {cannotSchedule + keep.substr(0, 2) + "data.txt)", cannotSchedule + driveUp + "\\data.txt)",
          folderStays + driveUp + "\\empty)"},
         {}},
        {"paths that climb out with ..",
         "[FILE]\n0=" + app + "\\..\\keep\\data.txt\nCOUNT=1\n[DIR]\n0=" + app + "\\..\\keep\nCOUNT=1\n",
         {cannotSchedule + app + "\\..\\keep\\data.txt)", folderStays + app + "\\..\\keep)"}, {}},
        {"components of blanks, which the system drops",
         "[FILE]\n0=" + blankDrive + "\\data.txt\nCOUNT=1\n[DIR]\n0=" + keep + "\\ \nCOUNT=1\n",
         {cannotSchedule + blankDrive + "\\data.txt)", folderStays + keep + "\\ )"}, {}},
        {"values of megabytes",
         "[UNINSTALL]\nName=" + hugeName + "\n[FILE]\n0=" + app + "\\" + huge + "\nCOUNT=1\n[DIR]\n0=" + app + "\\" +
             huge + "\nCOUNT=1\n[SHARE]\n0=" + huge + "\n[FILETYPE]\n0=" + huge + "\nCOUNT=1\n",
         {"エラー:ファイルタイプが削除できませんでした(" + huge + ")", cannotSchedule + app + "\\" + huge + ")",
          entryStays + hugeName + ")"},
         {},
         false},
        {"bytes that are not Shift-JIS",
         "[UNINSTALL]\nName=\xFF\xFE\n[FILE]\n0=" + app + "\\\x80\xFF\xA0.txt\nCOUNT=1\n[DIR]\n0=" + app +
             "\\\xFD\xFE\nCOUNT=1\n",
         {entryStays + "\xFF\xFE)"}, {}, false},
        {"the shared uninstaller program",
         "[FILE]\n0=" + uninstaller + "\nCOUNT=1\n", {"情報:他ソフトも使用するので削除しません(" + uninstaller + ")"}, {}},
    };

    for (const BadRecord& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CreatePath(app.c_str()));
        // Written afresh for each row, since an earlier one may have deleted either file.
        ASSERT_TRUE(WriteBytes(app + "\\a.txt", "a") && WriteBytes(app + "\\b.txt", "b"));
        std::string entry = UniqueName("TavrinBadRecord");
        FWinShell shell;
        std::string text = c.text;
        if (c.withEntry) {
            ASSERT_TRUE(shell.SetUninstallEntry(entry.c_str(), "Bad", "uninstall", true));
            // AllUser=true has to agree with the last argument of SetUninstallEntry above, so that
            // the job looks for the entry where it was made.
            text = "[UNINSTALL]\nName=" + entry + "\nAllUser=true\n" + text;
        }
        // Kept outside app, so the record is not among the files a row may remove.
        std::string record = scratch / "record.dat";
        ASSERT_TRUE(WriteRecord(record, text));

        JobOutcome outcome = RunUninstall(record);

        // Refused entries show up as messages only; the result stays 0 for every row.
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.messages, c.messages);
        for (const char* name : {"a.txt", "b.txt"}) {
            bool listed = std::find(c.removed.begin(), c.removed.end(), name) != c.removed.end();
            // Checks both directions: a listed file that stays fails, and so does an unlisted one
            // that disappears.
            EXPECT_EQ(FileMissing(app + "\\" + name), listed) << name;
        }
        EXPECT_EQ(ReadBytes(keep + "\\data.txt"), "keep");
        EXPECT_TRUE(FolderPresent(keep + "\\empty"));
        EXPECT_FALSE(FileMissing(uninstaller));
        // Even a damaged record must not leave the job's working copy behind.
        EXPECT_TRUE(FileMissing(WorkingCopyPath()));
        if (c.withEntry)
            shell.DeleteUninstallEntry(entry.c_str(), true);
    }

    // Leaves keep before scratch is destroyed, as Windows does not remove a folder that is a
    // process's current one.
    SetCurrentDir(previous.Text());
    if (uninstallerMade)
        RemoveFile(uninstaller.c_str());
}

}  // namespace
