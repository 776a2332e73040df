// Targets the system refuses to overwrite (in use, read-only) are replaced at
// the next start of Windows: a copy beside them, a pending move onto them, the
// information line and the restart flag; the machine's restart carries it out.
// Stand-in scenes: they hold files in use and set attributes as only the
// stand-in machine lets a test do reliably (Wine, running as root, overwrites
// read-only files).

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/FFileList.h"
#include "platform/Folders.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/machine/Restart.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

namespace {

const char* const kRestartStatus =
    "セットアップは終了しましたが、いくつかのファイルが使用中でした。\r\n"
    "セットアップを完了するためにはWindowsを再起動する必要があります。\r\n"
    "セットアップしたソフトは再起動後に使用可能となります。";

// The temporary file the copy left beside target: target's full name, then
// ".TAVRIN.", eight digits of date, a dot, six digits of time and ".TMP".
std::string TemporaryBeside(const std::string& folder, const std::string& name)
{
    FFileList list;
    list.List(folder.c_str(), "*");
    const std::string prefix = name + ".TAVRIN.";
    for (int i = 0; i < list.Count(); ++i) {
        const std::string entry = list.GetAt(i)->name.Text();
        if (entry.size() == prefix.size() + 8 + 1 + 6 + 4 && entry.compare(0, prefix.size(), prefix) == 0 &&
            entry.compare(entry.size() - 4, 4, ".TMP") == 0 && entry[prefix.size() + 8] == '.' &&
            entry.find_first_not_of("0123456789", prefix.size()) == prefix.size() + 8)
            return folder + "\\" + entry;
    }
    return "";
}

}  // namespace

TEST(ReplacementAtRestart, InUseAndReadOnlyTargetsAreReplacedAtTheNextStart)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    ui.Answer(IDYES);  // overwrite (the targets have no version resource)
    ui.Answer(IDYES);  // and every later one
    TestPackage package;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n"));
    ASSERT_TRUE(package.File("local\\busy.txt", "new busy"));
    ASSERT_TRUE(package.File("local\\locked.txt", "new locked"));
    ScratchDir install;
    const std::string busy = install / "busy.txt", locked = install / "locked.txt";
    ASSERT_TRUE(WriteBytes(busy, "old busy"));
    ASSERT_TRUE(WriteBytes(locked, "old locked"));
    ASSERT_TRUE(platform::posix::InUseHold(busy.c_str()));
    ASSERT_TRUE(platform::FileAttributesSet(locked.c_str(), platform::AttrReadOnly));

    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.restartNeeded, 1);
    EXPECT_EQ(outcome.status, kRestartStatus);
    std::vector<std::string> messages = outcome.messages;
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"情報:再起動時にファイルを更新します(" + busy + ")",
                                                  "情報:再起動時にファイルを更新します(" + locked + ")"}));
    std::vector<platform::posix::PendingMove> expectedMoves;
    for (const std::string& name : {std::string("busy"), std::string("locked")}) {
        SCOPED_TRACE(name);
        const std::string target = install / (name + ".txt");
        const std::string temporary = TemporaryBeside(install.Path(), name + ".txt");
        ASSERT_FALSE(temporary.empty());
        EXPECT_EQ(ReadBytes(temporary), "new " + name);
        EXPECT_EQ(platform::FileAttributesGet(temporary.c_str()) & platform::AttrReadOnly, 0u);
        EXPECT_EQ(ReadBytes(target), "old " + name);
        expectedMoves.push_back({"\\??\\" + temporary, "\\??\\" + target, true});  // as the NT family keeps them
    }
    // The read-only attribute goes at once; the targets are recorded as installed.
    EXPECT_EQ(platform::FileAttributesGet(locked.c_str()) & platform::AttrReadOnly, 0u);
    std::vector<std::string> files = RecordValues(*job, "FILE");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{busy, locked}));

    std::vector<platform::posix::PendingMove> moves = platform::posix::PendingRenamesRead();
    auto byTarget = [](const platform::posix::PendingMove& a, const platform::posix::PendingMove& b) {
        return a.to < b.to;
    };
    std::sort(moves.begin(), moves.end(), byTarget);
    std::sort(expectedMoves.begin(), expectedMoves.end(), byTarget);
    ASSERT_EQ(moves.size(), expectedMoves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].from, expectedMoves[i].from);
        EXPECT_EQ(moves[i].to, expectedMoves[i].to);
        EXPECT_TRUE(moves[i].replace);
    }

    EXPECT_EQ(platform::posix::MachineRestart(), 0);
    EXPECT_EQ(ReadBytes(busy), "new busy");
    EXPECT_EQ(ReadBytes(locked), "new locked");
    EXPECT_TRUE(TemporaryBeside(install.Path(), "busy.txt").empty());
}

TEST(ReplacementAtRestart, AReplacementThatCannotBeScheduledFailsTheCopy)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir install;
    // The target fits the path limit; its temporary name beside it does not.
    const std::string name(250 - install.Path().size(), 'r');
    const std::string target = install / name;
    ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinUnscheduled\n"));
    ASSERT_TRUE(package.File("local\\" + name, "new"));
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_TRUE(platform::posix::InUseHold(target.c_str()));
    ui.Answer(IDYES);
    ui.Answer(IDYES);

    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    InstallOutcome outcome = job.Run();

    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.status, "ファイルのコピーに失敗しました。");
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"エラー:再起動時ファイル更新の設定に失敗しました(" + target + ")"});
    EXPECT_EQ(outcome.restartNeeded, 0);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_TRUE(platform::posix::PendingRenamesRead().empty());
    EXPECT_TRUE(FileMissing(install / "_tavrinuninst0644.dat"));
}
