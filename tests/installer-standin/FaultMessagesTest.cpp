// A host call that fails anywhere in an install or an uninstall (a file
// open, a folder on a read-only disk): a job that stops leaves at least one
// message line, and every line names the path it is about, never an empty one.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/posix/faults/FaultInjection.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"
#include "uninstaller/Uninstaler.h"

using platform::posix::HostCall;

namespace {

// The sections cover what the tests below look at: local files to copy, a start menu icon, and the
// [UNINSTALL] name that goes with the _tavrinuninst0644.dat file the uninstall test opens.
const char* const kScript = "[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinOpenFault\n"
                            "[STARTMENU]\nGroupName=TavrinOpenFault\n[ICON0]\nName=App\nPath=app.exe\n";

// A failed ASSERT returns from this helper only. The calling test is marked as failed but goes on
// with whatever was written so far.
void MakePackage(TestPackage& package)
{
    ASSERT_TRUE(package.ScriptLines(kScript));
    ASSERT_TRUE(package.File("local\\app.exe", "exe"));
    ASSERT_TRUE(package.File("local\\doc\\read.txt", "text"));
}

// Messages carry their path in parentheses, so "()" is how a line with an empty path would look.
// Lines of a job that returned 0 are checked too; only the demand for at least one line depends on
// the result.
void ExpectNamedMessages(int result, const std::vector<std::string>& messages)
{
    if (result != 0)
        EXPECT_FALSE(messages.empty()) << "a job that stops says why";
    for (const std::string& line : messages)
        EXPECT_EQ(line.find("()"), std::string::npos) << line;
}

}  // namespace

TEST(FaultMessages, AnInstallWhoseOpenFailsNamesThePath)
{
    int opens = 0;  // counted by the run without a failure (nth 0)
    // Round 0 lets every open succeed and sets the upper bound for the rest. With 5 opens counted
    // the body runs six times, for nth 0 to 5. The test for nth == 0 is needed because opens is
    // still 0 on entry.
    for (int nth = 0; nth == 0 || nth <= opens; ++nth) {
        SCOPED_TRACE("open " + std::to_string(nth));
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        MakePackage(package);
        ScratchDir install;
        PackageJob job(package.Path());
        job->InstallDir.Assign(install.Path().c_str());
        // Set after the package is written, so its own opens cannot be the ones that fail.
        platform::posix::FailHostCall(HostCall::Open, nth == 0 ? INT_MAX : nth, EACCES);
        const InstallOutcome outcome = job.Run();
        if (nth == 0)
            opens = platform::posix::HostCallCount(HostCall::Open);
        // Cleared before the checks and before the fixtures are destroyed, so a position the job
        // did not reach cannot strike there.
        platform::posix::ClearHostCallFaults();
        ExpectNamedMessages(outcome.result, outcome.messages);
    }
    // With a count of 0 the loop would end after round 0 and no failure would have been tried.
    EXPECT_GT(opens, 3);
}

TEST(FaultMessages, AnUninstallWhoseOpenFailsNamesThePath)
{
    int opens = 0;
    for (int nth = 0; nth == 0 || nth <= opens; ++nth) {
        SCOPED_TRACE("open " + std::to_string(nth));
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        MakePackage(package);
        ScratchDir install;
        {
            // The installation runs without a fault, and its job is destroyed at the end of this
            // block, before the uninstaller is built on the record.
            PackageJob job(package.Path());
            job->InstallDir.Assign(install.Path().c_str());
            ASSERT_EQ(job.Run().result, 0);
        }
        CUninstaller job((install / "_tavrinuninst0644.dat").c_str());
        platform::posix::FailHostCall(HostCall::Open, nth == 0 ? INT_MAX : nth, EACCES);
        ASSERT_TRUE(job.Start());
        // Result and messages are read only after the job has stopped running.
        while (job.IsRunning()) {
        }
        if (nth == 0)
            opens = platform::posix::HostCallCount(HostCall::Open);
        platform::posix::ClearHostCallFaults();
        std::vector<std::string> messages;
        for (int i = 0; i < job.Messages.Count(); ++i)
            messages.push_back(job.Messages.GetAt(i)->Text());
        ExpectNamedMessages(job.GetResult(), messages);
    }
    EXPECT_GT(opens, 1);
}

TEST(FaultMessages, AReadOnlyTargetIsNamedWithTheCause)
{
    int folders = 0;  // counted by the run without a failure (nth 0)
    int struck = 0;
    for (int nth = 0; nth == 0 || nth <= folders; ++nth) {
        SCOPED_TRACE("folder " + std::to_string(nth));
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        MakePackage(package);
        ScratchDir target;
        PackageJob job(package.Path());
        // App does not exist yet below the scratch folder, so the job has at least one folder to
        // make and the fault has something to hit.
        job->InstallDir.Assign((target / "App").c_str());
        platform::posix::FailHostCall(HostCall::MakeFolder, nth == 0 ? INT_MAX : nth, EROFS);
        const InstallOutcome outcome = job.Run();
        if (nth == 0)
            folders = platform::posix::HostCallCount(HostCall::MakeFolder);
        platform::posix::ClearHostCallFaults();
        ExpectNamedMessages(outcome.result, outcome.messages);
        // A run that still succeeds, such as the one without a failure, has no cause to name.
        if (outcome.result == 0)
            continue;
        ++struck;
        bool named = false;
        for (const std::string& line : outcome.messages)
            named = named || (line.find("書込禁止") != std::string::npos && line.find("(" + target.Path()) != std::string::npos);
        EXPECT_TRUE(named) << (outcome.messages.empty() ? outcome.status : outcome.messages[0]);
    }
    EXPECT_GT(struck, 0) << "no folder of the target failed";
}

TEST(FaultMessages, AnInstallWhoseRegistryFailsNamesTheKey)
{
    // The file type and the extension give the job registry entries to write; SetUseFileTypes(1)
    // below switches them on.
    const char* const script = "[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinStepFault\n"
                               "[FILETYPE0]\nName=TavrinStep.Doc\nDispText=Doc\nIconFile=app.exe\nCmd0=open\n"
                               "Cmd0CmdLine=app.exe\n[FILEEXT0]\nExt=tsd\nFileType=TavrinStep.Doc\n";
    int steps = 0;  // counted by the run without a failure (nth 0)
    for (int nth = 0; nth == 0 || nth <= steps; ++nth) {
        SCOPED_TRACE("statement " + std::to_string(nth));
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines(script));
        ASSERT_TRUE(package.File("local\\app.exe", "exe"));
        ScratchDir install;
        PackageJob job(package.Path());
        job->InstallDir.Assign(install.Path().c_str());
        job->SetUseFileTypes(1);
        platform::posix::FailHostCall(HostCall::SqliteStep, nth == 0 ? INT_MAX : nth, ENOSPC);
        const InstallOutcome outcome = job.Run();
        if (nth == 0)
            steps = platform::posix::HostCallCount(HostCall::SqliteStep);
        platform::posix::ClearHostCallFaults();
        ExpectNamedMessages(outcome.result, outcome.messages);
    }
    EXPECT_GT(steps, 3);
}
