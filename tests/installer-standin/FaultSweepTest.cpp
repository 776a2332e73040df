// Each kind of host call (file open, write, content copy, rename, close,
// registry statement, folder creation) failing at 30 positions spread over an installation,
// and over an uninstallation: a job that reports success made or removed
// everything, and after a failure no file is left that no record lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/CaseFold.h"
#include "foundation/FFile.h"
#include "foundation/FFileList.h"
#include "foundation/FIniFile.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "platform/posix/faults/FaultInjection.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"
#include "uninstaller/Uninstaler.h"

using platform::posix::HostCall;

namespace {

using Lines = std::vector<std::string>;

// MissingFromInstallation and Left look for what these sections make: Share0 the counter,
// STARTMENU0 the Sweep link, MakeLink the Uninstall link, FILETYPE0 and FILEEXT0 the two class
// keys. A change here has to be made there too.
const char* const kScript =
    "[LOCALFILES]\nSource=local\nShare0=sub\\shared.dll\n"
    "[STARTMENU0]\nName=Sweep\nFile=app.exe\n"
    "[FILETYPE0]\nName=TavrinSweep.Doc\nDispText=Doc\nIconFile=app.exe\nCmd0=open\nCmd0CmdLine=app.exe\n"
    "[FILEEXT0]\nExt=tvsweep\nFileType=TavrinSweep.Doc\n"
    "[UNINSTALL]\nName=TavrinSweep\nDispText=Sweep\nMakeLink=true\nLinkName=Uninstall\n";
// Each file is written with its own relative path as its content, so a test can tell a packaged
// file from one that was there before.
const Lines kPackageFiles = {"app.exe", "readme.txt", "sub\\shared.dll", "sub\\data.txt"};
const HostCall kKinds[] = {HostCall::Open,  HostCall::Write,      HostCall::Copy,      HostCall::Rename,
                           HostCall::Close, HostCall::SqliteStep, HostCall::MakeFolder};
// Read with the same index as kKinds, so both arrays need the same order and length.
const char* const kKindNames[] = {"open", "write", "copy", "rename", "close", "step", "mkdir"};
constexpr int kPositions = 30;

// Appends to files without clearing it, so callers can gather several folders in one list. Folders
// are walked into but not added themselves.
void FilesBelow(const std::string& folder, Lines& files)
{
    FFileList list;
    list.List(folder.c_str(), "*");
    for (int i = 0; i < list.Count(); ++i) {
        if (list.GetAt(i)->isFolder)
            FilesBelow(list.GetAt(i)->path.Text(), files);
        else
            files.push_back(list.GetAt(i)->path.Text());
    }
}

// The FILE entries of a record (a journal's too: the uninstall job reads both).
std::unordered_set<std::string> ListedFiles(const std::string& record)
{
    std::unordered_set<std::string> listed;
    FIniFile store(record.c_str());
    // Every value in [FILE] is a path, whatever its key. In [INSTALLING] only the values whose key
    // is FILE are taken. A record need not have both sections, hence the null test in the loop.
    for (const char* section : {"FILE", "INSTALLING"}) {
        SINISECTION* entries = store.FindSection(section);
        for (int i = 0; entries != nullptr && i < entries->values.Count(); ++i) {
            const SINIVALUE* entry = entries->values.GetAt(i);
            if (std::string(section) == "FILE" || entry->key.IsEqual("FILE"))
                listed.insert(FoldedText(entry->value.Text()));
        }
    }
    return listed;
}

// One machine with its package and target paths, used for a single trial. Members are built in the
// order of declaration and destroyed in reverse, so the machine is there before the other fixtures
// and outlives them.
struct Scene {
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    ScratchDir scratch;
    std::string installDir, group, record;

    explicit Scene(const std::string& script = kScript)
    {
        // ASSERT cannot be used in a constructor, so a failed set-up marks the test as failed and
        // the scene is still handed out.
        EXPECT_TRUE(package.ScriptLines(script));
        for (const std::string& file : kPackageFiles)
            EXPECT_TRUE(package.File("local\\" + file, file));
        installDir = scratch / "Sweep\\App";  // its parent is made too
        FWinShell shell;
        group = std::string(shell.GetProgramsDir(false)) + "\\Sweep";
        record = installDir + "\\_tavrinuninst0644.dat";
    }

    // Positions count from 1, and INT_MAX stands for a run in which nothing fails. The number of
    // calls of that kind comes back in calls, which is how the tests learn the range of positions
    // to try.
    InstallOutcome Install(HostCall kind, int nth, int& calls)
    {
        PackageJob job(package.Path());
        job->InstallDir.Assign(installDir.c_str());
        job->GroupName.Assign("Sweep");
        job->SetUseFileTypes(1);
        platform::posix::FailHostCall(kind, nth, ENOSPC);
        InstallOutcome outcome = job.Run();
        calls = platform::posix::HostCallCount(kind);
        // Cleared here so that the checks made on the scene afterwards read files and registry
        // without a fault.
        platform::posix::ClearHostCallFaults();
        return outcome;
    }

    // The files of the installation that the record (if any) does not list.
    Lines Unlisted() const
    {
        Lines files, unlisted;
        // The record lies below this folder as well, so a record that stays behind has to list
        // itself or it is returned here.
        FilesBelow(scratch / "Sweep", files);
        FilesBelow(group, files);
        // Without a record nothing counts as listed, so every file still there is returned. A
        // failed installation that keeps no record must therefore leave no file at all.
        const std::unordered_set<std::string> listed =
            FileExists(record.c_str()) ? ListedFiles(record) : std::unordered_set<std::string>{};
        for (const std::string& file : files) {
            if (listed.count(FoldedText(file.c_str())) == 0)
                unlisted.push_back(file);
        }
        return unlisted;
    }

    // Everything a complete installation makes, as far as it is missing.
    Lines MissingFromInstallation() const
    {
        Lines missing;
        for (const std::string& file : kPackageFiles) {
            if (FileMissing(installDir + "\\" + file))
                missing.push_back(file);
        }
        for (const char* link : {"Sweep.LNK", "Uninstall.LNK"}) {
            if (FileMissing(group + "\\" + link))
                missing.push_back(link);
        }
        // Only the presence of the counter matters here and in Left; its value is not compared.
        std::uint32_t counter = 0;
        if (!RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey, installDir + "\\sub\\shared.dll", counter))
            missing.push_back("counter");
        if (!RegistryKeyPresent(platform::RegistryClassesRoot, ".tvsweep"))
            missing.push_back(".tvsweep");
        if (!RegistryKeyPresent(platform::RegistryClassesRoot, "TavrinSweep.Doc"))
            missing.push_back("TavrinSweep.Doc");
        if (!RegistryKeyPresent(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinSweep"))
            missing.push_back("entry");
        std::string text = ReadBytes(record);
        // The record must begin with [UNINSTALL]. A file of that name that starts in any other way
        // counts as missing.
        if (FileMissing(record) || text.rfind("[UNINSTALL]", 0) != 0)
            missing.push_back("record");
        return missing;
    }

    // What of the installation is left after its removal.
    Lines Left() const
    {
        // The list mixes full paths of files with short tags for registry items. The uninstall
        // sweep searches it for the tag "entry", so that word has to stay the same in both places.
        Lines left;
        FilesBelow(scratch / "Sweep", left);
        FilesBelow(group, left);
        std::uint32_t counter = 0;
        if (RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey, installDir + "\\sub\\shared.dll", counter))
            left.push_back("counter");
        for (const char* key : {".tvsweep", "TavrinSweep.Doc"}) {
            if (RegistryKeyPresent(platform::RegistryClassesRoot, key))
                left.push_back(key);
        }
        if (RegistryKeyPresent(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinSweep"))
            left.push_back("entry");
        return left;
    }
};

// Compared with the job's status as a whole, line breaks included.
const char* const kUnfinished =
    "アンインストールは完了していません。いくつかの項目が削除できませんでした。\r\n"
    "残りの項目を削除してアンインストールを完了するには\r\n"
    "もう一度アンインストールを実行してください。";

// The result stays 0 when the job does not start, so a caller has to look at the messages as well
// before it takes the run for a success.
struct Uninstalled {
    int result = 0;
    std::string status;
    std::vector<std::string> messages;
    int calls = 0;
    bool restartNeeded = false;
};

// The job is built before the fault is set, so the fault covers the run and not the constructor.
// Status and messages are collected after it is cleared.
Uninstalled Uninstall(const std::string& record, HostCall kind, int nth)
{
    CUninstaller job(record.c_str());
    platform::posix::FailHostCall(kind, nth, ENOSPC);
    Uninstalled run;
    if (job.Start()) {
        while (job.IsRunning()) {
        }
        run.result = job.GetResult();
    }
    run.calls = platform::posix::HostCallCount(kind);
    platform::posix::ClearHostCallFaults();
    FString status;
    job.GetStatus(status);
    run.status = status.Text();
    run.restartNeeded = job.RestartNeeded != 0;
    for (int i = 0; i < job.Messages.Count(); ++i)
        run.messages.push_back(job.Messages.GetAt(i)->Text());
    return run;
}

// Only lines that begin with the error prefix count; an information line does not turn a run into
// a failure.
bool AnyError(const std::vector<std::string>& messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const std::string& m) { return m.rfind("エラー:", 0) == 0; });
}

// 30 positions spread over the calls a clean run makes (all of them when fewer).
std::vector<int> Positions(int calls)
{
    std::vector<int> positions;
    // With 100 calls the positions are 1, 4, 7, 11 and so on up to 97, since 29 * 100 / 30 is 96.
    // With 12 calls the divisor is 12 and each of 1 to 12 is taken. With 0 calls the loop is not
    // entered, so there is no division by zero. The product is made in long long so that a large
    // count cannot overflow.
    for (int i = 0; i < kPositions && i < calls; ++i)
        positions.push_back(1 + static_cast<int>(static_cast<long long>(i) * calls / std::min(calls, kPositions)));
    return positions;
}

}  // namespace

TEST(FaultSweep, AFailedInstallIsReportedAndLeavesNoFileNoRecordLists)
{
    int trials = 0, failed = 0;
    size_t successMissing = 0, unlisted = 0;
    std::string tried;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        int calls = 0;
        {
            // The clean scene only supplies the number of calls. Its block ends before the first
            // trial, so no two machines exist at once.
            Scene clean;
            ASSERT_EQ(clean.Install(kKinds[k], INT_MAX, calls).result, 0);
        }
        tried += std::string(" ") + kKindNames[k] + " " + std::to_string(Positions(calls).size());
        for (int nth : Positions(calls)) {
            SCOPED_TRACE(std::string(kKindNames[k]) + ":" + std::to_string(nth));
            // Every position gets a new scene, so nothing left by one failure can affect the next.
            Scene scene;
            int ignored = 0;
            InstallOutcome outcome = scene.Install(kKinds[k], nth, ignored);
            ++trials;
            // A result of 0 with an error line still counts as a reported failure. Only a run that
            // claims full success has to have made everything; the others are checked for stray
            // files.
            if (outcome.result == 0 && !AnyError(outcome.messages)) {
                const Lines missing = scene.MissingFromInstallation();
                EXPECT_EQ(missing, Lines{}) << "a failure reported as success";
                successMissing += missing.empty() ? 0 : 1;
            } else {
                ++failed;
                const Lines files = scene.Unlisted();
                EXPECT_EQ(files, Lines{});
                unlisted += files.size();
            }
        }
    }
    // The totals are for the reader of the log; the expectations above decide whether the test
    // passes.
    std::printf("install faults: %d trials (positions:%s), %d reported as failures, %zu failures reported as "
                "success, %zu files no record lists\n",
                trials, tried.c_str(), failed, successMissing, unlisted);
}

TEST(FaultSweep, AFailedUninstallIsReportedAndKeepsTheRecordOfWhatIsLeft)
{
    int trials = 0, failed = 0;
    size_t successLeft = 0, unlisted = 0, secondLeft = 0;
    std::string tried;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        int calls = 0;
        {
            Scene clean;
            int ignored = 0;
            ASSERT_EQ(clean.Install(kKinds[k], INT_MAX, ignored).result, 0);
            // The positions come from the calls of the uninstallation alone. The installation
            // before it runs without a fault, here and in each trial.
            calls = Uninstall(clean.record, kKinds[k], INT_MAX).calls;
        }
        tried += std::string(" ") + kKindNames[k] + " " + std::to_string(Positions(calls).size());
        for (int nth : Positions(calls)) {
            SCOPED_TRACE(std::string(kKindNames[k]) + ":" + std::to_string(nth));
            Scene scene;
            int ignored = 0;
            ASSERT_EQ(scene.Install(kKinds[k], INT_MAX, ignored).result, 0);
            Uninstalled run = Uninstall(scene.record, kKinds[k], nth);
            ++trials;
            // Taken before the second uninstall below, so it shows what the failed run left.
            const Lines left = scene.Left();
            if (run.result == 0 && !AnyError(run.messages)) {
                EXPECT_EQ(left, Lines{}) << "a failure reported as success";
                successLeft += left.empty() ? 0 : 1;
                continue;
            }
            ++failed;
            // A run may report an error and still have removed everything; then there is nothing
            // more to check.
            if (!left.empty()) {
                // The record stays, and so does the entry that starts it; the
                // status says the job is not done.
                EXPECT_FALSE(FileMissing(scene.record)) << "the record went while " << left[0] << " is left";
                EXPECT_NE(std::find(left.begin(), left.end(), "entry"), left.end())
                    << "the entry went while " << left[0] << " is left";
                // The unfinished status is expected only when the job ran to its end with result 0
                // and does not ask for a restart.
                if (run.result == 0 && !run.restartNeeded)
                    EXPECT_EQ(run.status, kUnfinished) << left[0];
                const Lines files = scene.Unlisted();
                EXPECT_EQ(files, Lines{});
                unlisted += files.size();
                // The same record without a fault must finish the work: nothing left, no record
                // and no message. Left is called again because the earlier list describes the
                // first run.
                Uninstalled again = Uninstall(scene.record, kKinds[k], INT_MAX);
                EXPECT_EQ(scene.Left(), Lines{}) << "the second uninstall";
                secondLeft += scene.Left().empty() ? 0 : 1;
                EXPECT_TRUE(FileMissing(scene.record));
                EXPECT_EQ(again.messages, Lines{});
            }
        }
    }
    std::printf("uninstall faults: %d trials (positions:%s), %d reported as failures, %zu failures reported as "
                "success, %zu files no record lists, %zu left after the second uninstall\n",
                trials, tried.c_str(), failed, successLeft, unlisted, secondLeft);
}

TEST(FaultSweep, ARecordThatCannotBeWrittenFailsTheInstallAndUndoesIt)
{
    // The last open, write, close and rename of an install are its record's
    // final replacement; the first write is its journal's first line.
    struct Fault {
        const char* name;
        HostCall kind;
        // True picks the last call of the kind, false the first. If a clean install makes 12
        // opens, the record's open is tried with position 12.
        bool last;
    };
    const Fault faults[] = {
        {"the journal's first write", HostCall::Write, false}, {"open of the record", HostCall::Open, true},
        {"write of the record", HostCall::Write, true},        {"close of the record", HostCall::Close, true},
        {"rename of the record", HostCall::Rename, true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        int calls = 0;
        {
            Scene clean;
            ASSERT_EQ(clean.Install(fault.kind, INT_MAX, calls).result, 0);
        }
        Scene scene;
        int ignored = 0;
        InstallOutcome outcome = scene.Install(fault.kind, fault.last ? calls : 1, ignored);
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, "アンインストール情報の保存に失敗しました。") << (outcome.messages.empty() ? "" : outcome.messages[0]);
        // The message must appear exactly once and name the full path of the record.
        EXPECT_EQ(std::count(outcome.messages.begin(), outcome.messages.end(),
                             "エラー:アンインストール情報ファイルが書き込めませんでした(" + scene.record + ")"),
                  1);
        // The undo has to take back links, registry keys and the counter too, not just the copied
        // files.
        EXPECT_EQ(scene.Left(), Lines{});
        EXPECT_TRUE(FileMissing(scene.record));
    }
}

TEST(FaultSweep, AFailedInstallKeepsTheFilesItReplacedAndNamesThem)
{
    // A class name the registry refuses stops the job after the copy.
    Scene scene(std::string(kScript) + "[FILETYPE1]\nName=" + std::string(300, 'B') + "\n");
    // Also makes the installation folder itself, which the older readme needs.
    ASSERT_TRUE(CreatePath((scene.installDir + "\\sub").c_str()));
    ASSERT_TRUE(WriteBytes(scene.installDir + "\\readme.txt", "the user's older readme"));
    scene.ui.Answer(IDYES);  // overwrite it
    scene.ui.Answer(IDYES);  // and every later one
    int ignored = 0;
    // INT_MAX means no host call fails, so the kind given here does not matter; the class name
    // alone stops the job.
    InstallOutcome outcome = scene.Install(HostCall::Rename, INT_MAX, ignored);
    ASSERT_EQ(outcome.result, -1) << outcome.status;
    // The packaged readme holds its own name as text, so this shows that the new file stays in
    // place of the user's. The app.exe checked below had no predecessor and is removed.
    EXPECT_EQ(ReadBytes(scene.installDir + "\\readme.txt"), "readme.txt");
    EXPECT_NE(std::find(outcome.messages.begin(), outcome.messages.end(),
                        "情報:置き換えたファイルは元に戻せません(" + scene.installDir + "\\readme.txt)"),
              outcome.messages.end());
    EXPECT_TRUE(FileMissing(scene.installDir + "\\app.exe"));
    EXPECT_TRUE(FileMissing(scene.record));
}
