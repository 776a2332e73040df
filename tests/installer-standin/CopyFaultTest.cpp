// A disk that fills up, or a write error reported at close, in the middle of
// an installation's file copy: the copy fails with the disk error naming the
// file, no half-made file is left at that name, and the files copied before
// it are removed again.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/posix/faults/FaultInjection.h"
#include "tests/installer/InstallRun.h"
#include "tests/support/Package.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TestMachine.h"

using platform::posix::HostCall;

TEST(CopyFault, AFailedFileCopyGivesTheDiskErrorAndLeavesNoFile)
{
    struct Fault {
        const char* name;
        HostCall kind;
        int error;
    };
    const Fault faults[] = {
        {"disk full while copying", HostCall::Copy, ENOSPC},
        {"disk full on create", HostCall::Open, ENOSPC},
        {"write error reported at close", HostCall::Close, EIO},
    };
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TestMachine machine;
        ScriptedUserInterface ui;
        TestPackage package;
        ASSERT_TRUE(package.ScriptLines("[LOCALFILES]\nSource=local\n[UNINSTALL]\nName=TavrinCopyFault\n"));
        for (const std::string& name : names)
            ASSERT_TRUE(package.File("local\\" + name, std::string(50000, name[0])));
        ScratchDir install;

        PackageJob job(package.Path());
        job->InstallDir.Assign(install.Path().c_str());
        platform::posix::FailHostCall(fault.kind, 2, fault.error);  // the second file
        InstallOutcome outcome = job.Run();
        platform::posix::ClearHostCallFaults();

        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.status, "ファイルのコピーに失敗しました。");
        ASSERT_EQ(outcome.messages.size(), 1u);
        const std::string prefix = "エラー:ディスクが一杯か書込禁止になっています(" + install.Path() + "\\";
        const std::string& message = outcome.messages[0];
        ASSERT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
        // The failed job removed what it had made: the first file as well.
        for (const std::string& name : names)
            EXPECT_TRUE(FileMissing(install / name)) << name;
        EXPECT_TRUE(FileMissing(install / "_tavrinuninst0644.dat"));
    }
}
