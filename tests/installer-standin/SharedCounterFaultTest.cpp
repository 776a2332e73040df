// A registry statement that fails anywhere in an installation that counts a
// shared file: the counter is either raised and recorded, or left as it was
// with the step's error line; never raised without a record, nor recorded
// without being raised.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/faults/FaultInjection.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

using platform::posix::HostCall;

namespace {

struct CountingRun {
    std::vector<std::string> messages;
    std::vector<std::string> shared;  // the job's SHARE entries
    std::uint32_t counter = 0;        // 0: no counter
    int steps = 0;                    // statements stepped while the job ran
};

CountingRun InstallCounting(int failAt)
{
    TestMachine machine;
    ScriptedUserInterface ui;
    TestPackage package;
    EXPECT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\nShare0=shared.dll\n"));
    EXPECT_TRUE(package.File("local\\shared.dll", "dll"));
    ScratchDir install;
    CountingRun run;
    PackageJob job(package.Path());
    job->InstallDir.Assign(install.Path().c_str());
    platform::posix::FailHostCall(HostCall::SqliteStep, failAt, ENOSPC);
    InstallOutcome outcome = job.Run();
    run.steps = platform::posix::HostCallCount(HostCall::SqliteStep);
    platform::posix::ClearHostCallFaults();
    run.messages = outcome.messages;
    run.shared = RecordValues(*job, "SHARE");
    RegistryDword(platform::RegistryLocalMachine, kSharedDllsKey, install / "shared.dll", run.counter);
    return run;
}

}  // namespace

TEST(SharedCounterFault, AFailedCounterChangeIsReportedAndNotRecorded)
{
    const int steps = InstallCounting(INT_MAX).steps;
    ASSERT_GT(steps, 0);
    int reported = 0;
    for (int nth = 1; nth <= steps; ++nth) {
        SCOPED_TRACE(nth);
        CountingRun run = InstallCounting(nth);
        const bool error = std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
            return m.rfind("エラー:共有ファイルの登録に失敗しました(", 0) == 0;
        });
        if (error) {
            ++reported;
            EXPECT_EQ(run.counter, 0u);
            EXPECT_TRUE(run.shared.empty());
        } else {
            EXPECT_EQ(run.counter, run.shared.empty() ? 0u : 1u);
        }
    }
    EXPECT_GT(reported, 0) << "no failure struck the counter change";
}
