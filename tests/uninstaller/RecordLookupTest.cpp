/*
 * Checks how the uninstaller's shared-file and control lookups read their lists from a record,
 * using one written to a scratch folder.
 */
#include <gtest/gtest.h>

#include "foundation/FIniFile.h"
#include "tests/support/Scratch.h"
#include "tests/uninstaller/UninstallRun.h"
#include "uninstaller/Uninstaler.h"

namespace {

// SHARE and REG are lookup lists: read from 0 up to the first missing or
// empty value, compared without ASCII case; their COUNT is not used.
TEST(RecordLookup, ListsEndAtTheirFirstGapAndIgnoreCase)
{
    ScratchDir scratch;
    std::string record = scratch / "record.dat";
    // Both COUNT values disagree with the lists: SHARE says 1 but holds entries 0 and 1 before the
    // empty 2, and REG says 5 but ends at the missing 1.
    ASSERT_TRUE(WriteRecord(record, "[SHARE]\n0=C:\\App\\Shared.dll\nCOUNT=1\n1=C:\\App\\second.dll\n2=\n"
                                    "3=C:\\App\\after-gap.dll\n"
                                    "[REG]\n0=C:\\App\\ctl.ocx\nCOUNT=5\n2=C:\\App\\after-gap.ocx\n"));
    CUninstaller job(record.c_str());
    EXPECT_FALSE(job.IsSharedFile("C:\\App\\Shared.dll")) << "no record is open before the job runs";

    // Setting Record by hand gives the lookups an open record without running the job.
    job.Record = new FIniFile(record.c_str());
    // Each path is asked of both lists, so a shared file must not pass as a control; a trailing
    // space prevents a match.
    const struct {
        const char* path;
        bool shared;
        bool control;
    } cases[] = {
        {"c:\\app\\SHARED.DLL", true, false},
        {"C:\\App\\second.dll", true, false},
        {"C:\\App\\after-gap.dll", false, false},
        {"C:\\App\\CTL.ocx", false, true},
        {"C:\\App\\after-gap.ocx", false, false},
        {"C:\\App\\Shared.dll ", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(job.IsSharedFile(c.path), c.shared) << c.path;
        EXPECT_EQ(job.IsControlFile(c.path), c.control) << c.path;
    }
}

}  // namespace
