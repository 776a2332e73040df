// The exit-code table: one row per outcome, in the outcomes' order, and two
// codes no other row has; the POSIX codes fit what a shell can see.

#include <gtest/gtest.h>

#include <set>

#include "ui/ExitCodes.h"

TEST(ExitCodes, EveryOutcomeHasItsOwnWindowsAndShellCode)
{
    std::set<int> windows, posix;
    for (int i = 0; i < 10; ++i) {
        const ExitCode& code = kExitCodes[i];
        EXPECT_EQ(static_cast<int>(code.outcome), i);
        EXPECT_EQ(&ExitCodeOf(code.outcome), &code);
        EXPECT_TRUE(windows.insert(code.windows).second) << code.windows;
        EXPECT_TRUE(posix.insert(code.posix).second) << code.posix;
        EXPECT_GE(code.posix, 0);
        EXPECT_LE(code.posix, 125);  // above that the shell has meanings of its own
        EXPECT_EQ(PosixExitCodeOf(code.windows), code.posix);
    }
    EXPECT_EQ(WindowsExitCode(RunOutcome::Done), 0);
    EXPECT_EQ(PosixExitCode(RunOutcome::Done), 0);
    EXPECT_EQ(WindowsExitCode(RunOutcome::RestartPending), 3010);
    EXPECT_EQ(PosixExitCodeOf(1234), 1);  // not a code of the program: a failure
}
