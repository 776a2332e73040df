// Host calls that fail midway (a full disk, a failed rename, a failing
// registry statement): the operation reports the failure and leaves no
// half-written file or half-made change behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "foundation/FIniFile.h"
#include "foundation/FWinShell.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/posix/faults/FaultInjection.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"

using platform::posix::HostCall;

namespace {

// Every test starts and ends with nothing planned.
class FaultInjection : public ::testing::Test {
protected:
    // Planned faults live outside the fixture object and would carry over into the next test.
    // Clearing in TearDown as well covers a test that a failed ASSERT ends early, because TearDown
    // still runs then.
    void SetUp() override { platform::posix::ClearHostCallFaults(); }
    void TearDown() override { platform::posix::ClearHostCallFaults(); }
    TestMachine machine;
};

// One planned failure: the nth call of this kind, counted from 1, fails with error as its errno.
struct Fault {
    const char* name;
    HostCall kind;
    int nth;
    int error;
};

const std::string kOldRecord = "[UNINSTALL]\r\nName=old\r\n";

}  // namespace

TEST_F(FaultInjection, AFailedRecordSaveKeepsTheOldRecordAndLeavesNoTemporaryFile)
{
    const Fault faults[] = {
        {"disk full on create", HostCall::Open, 1, ENOSPC},
        {"disk full on write", HostCall::Write, 1, ENOSPC},
        {"rename refused", HostCall::Rename, 1, EIO},
        {"write error seen only at close", HostCall::Close, 1, EIO},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        ScratchDir dir;
        const std::string path = dir / "record.dat";
        ASSERT_TRUE(WriteBytes(path, kOldRecord));
        {
            FIniFile record(path.c_str());
            record.SelectSection("UNINSTALL");
            record.WriteString("Name", "new");
            record.WriteString("DispText", std::string(20000, 'x').c_str());  // more than one stream buffer

            // Planned only now, because WriteBytes above makes host calls too, and nth 1 has to
            // mean the first such call inside Save.
            platform::posix::FailHostCall(fault.kind, fault.nth, fault.error);
            EXPECT_FALSE(record.Save());
            // Cleared before the checks, so that reading the file back cannot run into the fault
            // itself.
            platform::posix::ClearHostCallFaults();
            EXPECT_EQ(ReadBytes(path), kOldRecord);
            EXPECT_TRUE(FileMissing(path + FIniFile::SaveTempSuffix));

            // Saving the same object again shows that the failed attempt did not lose the changes
            // held in memory.
            EXPECT_TRUE(record.Save());  // the disk has room again
        }
        // A new object reads the values from the disk, not from the memory of the one that saved
        // them.
        FIniFile reread(path.c_str());
        reread.SelectSection("UNINSTALL");
        EXPECT_STREQ(reread.ReadString("Name", ""), "new");
        EXPECT_TRUE(FileMissing(path + FIniFile::SaveTempSuffix));
    }
}

TEST_F(FaultInjection, AFailedCopyToANewNameLeavesNoFile)
{
    const Fault faults[] = {
        {"disk full on create", HostCall::Open, 1, ENOSPC},
        {"disk full while copying", HostCall::Copy, 1, ENOSPC},
        {"write error reported at close", HostCall::Close, 1, EIO},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        ScratchDir dir;
        const std::string source = dir / "source.bin", target = dir / "target.bin";
        ASSERT_TRUE(WriteBytes(source, std::string(100000, 's')));

        platform::posix::FailHostCall(fault.kind, fault.nth, fault.error);
        EXPECT_FALSE(platform::FileCopy(source.c_str(), target.c_str(), platform::ExistingTarget::Keep));
        platform::posix::ClearHostCallFaults();
        EXPECT_TRUE(FileMissing(target));

        // The retry uses the same name, so it also shows that the failed copy left nothing in the
        // way.
        EXPECT_TRUE(platform::FileCopy(source.c_str(), target.c_str(), platform::ExistingTarget::Keep));
        EXPECT_EQ(ReadBytes(target).size(), 100000u);
    }
}

// The Uninstall entry as the registry holds it, read without creating anything.
std::string EntryState(const char* name)
{
    const std::string path = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name;
    platform::RegistryKey key{};
    if (platform::RegistryKeyOpen(platform::RegistryLocalMachine, path.c_str(), &key) != 0)
        return "absent";
    int values = 0;
    for (const char* value : {"DisplayName", "UninstallString"}) {
        std::uint32_t type = 0, size = 0;
        // With no data buffer the query returns only type and size, which is enough to tell that
        // the value exists.
        if (platform::RegistryValueQuery(key, value, &type, nullptr, &size) == 0)
            ++values;
    }
    platform::RegistryKeyClose(key);
    // A key that is left with neither value also counts as partial, not absent.
    return values == 2 ? "whole" : "partial";
}

// The Uninstall entry is deleted in one registry change: a statement failing
// at any point of it either leaves the entry whole and the call reports the
// failure, or did not matter and the entry is gone.
TEST_F(FaultInjection, AFailedRegistryDeleteLeavesTheEntryWhole)
{
    FWinShell shell;
    bool reached = true;
    int failures = 0;
    // Moves the fault one statement further each round until the delete finishes without reaching
    // it. If a delete took 5 steps, rounds 1 to 5 would hit the fault and round 6 would count only
    // 5, set reached to false and end the loop.
    for (int nth = 1; nth < 100 && reached; ++nth) {
        SCOPED_TRACE(nth);
        // Made anew each round, since the round before may have deleted it.
        ASSERT_TRUE(shell.SetUninstallEntry("FaultApp", "Fault App", "uninst.exe record.dat", true));
        ASSERT_EQ(EntryState("FaultApp"), "whole");
        platform::posix::FailHostCall(HostCall::SqliteStep, nth, ENOSPC);
        const int result = shell.DeleteUninstallEntry("FaultApp", true);
        // Has to be read before the faults are cleared, because clearing also sets the counts back
        // to zero.
        reached = platform::posix::HostCallCount(HostCall::SqliteStep) >= nth;
        platform::posix::ClearHostCallFaults();

        // Only the result decides what is expected: a fault may be hit and the delete still return
        // 1, and then the entry must be gone.
        EXPECT_EQ(EntryState("FaultApp"), result == 1 ? "absent" : "whole") << "result " << result;
        failures += result == 0;
    }
    // If the limit of 100 had ended the loop, some statements would never have been tried with a
    // fault.
    EXPECT_FALSE(reached);
    // At least one fault must really make the delete fail, or the check for a whole entry was
    // never put to use.
    EXPECT_GT(failures, 0);
}

TEST(FaultInjectionPlan, OnlyThePlannedCallFails)
{
    TestMachine machine;
    ScratchDir dir;
    platform::posix::FailHostCall(HostCall::Open, 2, EACCES);
    EXPECT_TRUE(WriteBytes(dir / "first", "1"));
    // Set to zero so that the EACCES below can only come from the second write.
    errno = 0;
    EXPECT_FALSE(WriteBytes(dir / "second", "2"));
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(WriteBytes(dir / "third", "3"));
    // The failed open is counted as well: three writes, three opens.
    EXPECT_EQ(platform::posix::HostCallCount(HostCall::Open), 3);
    platform::posix::ClearHostCallFaults();
    EXPECT_EQ(platform::posix::HostCallCount(HostCall::Open), 0);
}
