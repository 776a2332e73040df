// One registry statement that fails anywhere in an uninstallation: the removal
// it struck is reported, every other removal of the job still succeeds, and the
// record stays while anything it lists is left, so running it again finishes
// the job with every counter exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FWinShell.h"
#include "platform/posix/faults/FaultInjection.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"
#include "uninstaller/Uninstaler.h"

using platform::posix::HostCall;

namespace {

const char* const kScript =
    "[LOCALFILES]\nSource=local\nShare0=shared.dll\n"
    "[FILETYPE0]\nName=TavrinFault.Doc\nDispText=Doc\nIconFile=app.exe\nCmd0=open\nCmd0CmdLine=app.exe\n"
    "[FILEEXT0]\nExt=fdc\nFileType=TavrinFault.Doc\n"
    "[UNINSTALL]\nName=TavrinRegistryFault\nDispText=Fault\n";

const char* const kUnfinished =
    "アンインストールは完了していません。いくつかの項目が削除できませんでした。\r\n"
    "残りの項目を削除してアンインストールを完了するには\r\n"
    "もう一度アンインストールを実行してください。";

struct Uninstalled {
    int result = 0;
    std::string status;
    std::vector<std::string> messages;
    int steps = 0;
    bool leftUnfinished = false;
};

Uninstalled Uninstall(const std::string& record, int failAt)
{
    CUninstaller job(record.c_str());
    platform::posix::FailHostCall(HostCall::SqliteStep, failAt, ENOSPC);
    Uninstalled run;
    run.result = job.Start() ? 0 : -2;
    while (job.IsRunning()) {
    }
    run.steps = platform::posix::HostCallCount(HostCall::SqliteStep);
    platform::posix::ClearHostCallFaults();
    if (run.result == 0)
        run.result = job.GetResult();
    run.leftUnfinished = job.LeftUnfinished();
    FString status;
    job.GetStatus(status);
    run.status = status.Text();
    for (int i = 0; i < job.Messages.Count(); ++i)
        run.messages.push_back(job.Messages.GetAt(i)->Text());
    return run;
}

std::string WorkingCopy()
{
    FWinShell shell;
    return std::string(shell.GetWindowsDir()) + "\\_tavrinuninst0644.dat.tmp";
}

// What the installation made that is still there, by name.
std::vector<std::string> Left(const std::string& install)
{
    std::vector<std::string> left;
    std::uint32_t counter = 0;
    if (RegistryKeyPresent(platform::RegistryClassesRoot, ".fdc"))
        left.push_back(".fdc");
    if (RegistryKeyPresent(platform::RegistryClassesRoot, "TavrinFault.Doc"))
        left.push_back("TavrinFault.Doc");
    if (RegistryKeyPresent(platform::RegistryCurrentUser, std::string(kUninstallKey) + "\\TavrinRegistryFault"))
        left.push_back("TavrinRegistryFault");
    if (RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey, install + "\\shared.dll", counter))
        left.push_back("counter " + std::to_string(counter));
    if (!FileMissing(install + "\\shared.dll"))
        left.push_back("shared.dll");
    if (!FileMissing(install + "\\app.exe"))
        left.push_back("app.exe");
    return left;
}

}  // namespace

TEST(UninstallRegistryFault, AFailedStatementIsReportedAndSpoilsNoOtherRemoval)
{
    int steps = INT_MAX;
    int struck = 0;
    for (int nth = 1; nth <= steps; ++nth) {
        SCOPED_TRACE("statement " + std::to_string(nth));
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines(kScript));
        ASSERT_TRUE(package.File("local\\shared.dll", "dll"));
        ASSERT_TRUE(package.File("local\\app.exe", "exe"));
        ScratchDir install;
        {
            PackageJob job(package.Path());
            job->InstallDir.Assign(install.Path().c_str());
            job->SetUseFileTypes(1);
            ASSERT_EQ(job.Run().result, 0);
        }
        const std::string record = install / "_tavrinuninst0644.dat";

        Uninstalled run = Uninstall(record, nth);
        if (steps == INT_MAX)
            steps = run.steps;  // the first run counts the statements of an uninstallation
        const std::vector<std::string> left = Left(install.Path());
        const bool reported = std::any_of(run.messages.begin(), run.messages.end(),
                                          [](const std::string& m) { return m.rfind("エラー:", 0) == 0; });
        EXPECT_EQ(run.result, 0);
        // What a run's exit code reads: unfinished exactly while the record stays.
        EXPECT_EQ(run.leftUnfinished, !FileMissing(record));
        if (left.empty()) {
            EXPECT_TRUE(FileMissing(record)) << (run.messages.empty() ? run.status : run.messages.back());
        } else {
            ++struck;
            // Only the removal the failure struck is left (a counter keeps
            // its file with it), and the Uninstall entry that starts the
            // record again stays with it.
            const size_t struckItems =
                left.size() - static_cast<size_t>(std::count(left.begin(), left.end(), "TavrinRegistryFault"));
            EXPECT_LE(struckItems, 2u) << left[0];
            EXPECT_TRUE(reported) << left[0];
            EXPECT_NE(std::find(left.begin(), left.end(), "TavrinRegistryFault"), left.end())
                << "the entry went while " << left[0] << " is left";
            EXPECT_EQ(run.status, kUnfinished);
            if (FileMissing(record)) {
                ADD_FAILURE() << "the record went while " << left[0] << " is left";
                continue;
            }
            Uninstalled again = Uninstall(record, INT_MAX);
            EXPECT_EQ(again.result, 0);
            EXPECT_FALSE(again.leftUnfinished);
            EXPECT_EQ(again.status, "アンインストールは正常に終了しました。");
            EXPECT_EQ(Left(install.Path()), std::vector<std::string>{});
        }
        EXPECT_TRUE(FileMissing(record));
        EXPECT_TRUE(FileMissing(WorkingCopy()));
    }
    EXPECT_GT(struck, 0) << "no failure struck a removal";
}
