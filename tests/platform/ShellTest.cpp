/*
 * Asks for well-known folders and starts programs, then compares the results with what Windows
 * gives. The launch tests run a helper whose command line begins with the exit code it is to
 * return; that code, and the arguments it writes to shell_args.txt, show what reached it.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FWinShell.h"
#include "platform/Folders.h"
#include "tests/fixtures/shell/ShellFixtures.h"
#include "tests/support/Scratch.h"

TEST(ShellFolders, WindowsAndSystemFolderAsTheShellNamesThem)
{
    std::string windows, system, special;
    ASSERT_TRUE(platform::WindowsDirGet(windows));
    ASSERT_TRUE(platform::SystemDirGet(system));
    ASSERT_TRUE(platform::SpecialFolderGet(0x24, special));  // CSIDL_WINDOWS
    EXPECT_EQ(windows, special);
    ASSERT_TRUE(platform::SpecialFolderGet(0x25, special));  // CSIDL_SYSTEM
    EXPECT_EQ(system, special);
    ASSERT_TRUE(platform::SpecialFolderGet(0x26, special));  // CSIDL_PROGRAM_FILES
    EXPECT_STREQ(FWinShell().GetProgramFilesDir(), special.c_str());
}

TEST(ShellFolders, AnIdentifierTheShellDoesNotKnowGivesAnEmptyPath)
{
    std::string path = "old";
    // An unknown identifier is still a success, so a caller has to look at the path itself. The
    // old content is cleared, not kept.
    EXPECT_TRUE(platform::SpecialFolderGet(0x31, path));
    EXPECT_EQ("", path);
}

// How the program's startup code splits the arguments it is given; the same
// command line gives the same arguments on both machines.
TEST(ShellProcess, ArgumentsReachTheProgramSplitByWindowsRules)
{
    struct Case {
        const char* arguments;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a  b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\b c\\\\", {"a\\b", "c\\\\"}},
        {"\"a\\\"b\"", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"\" x", {"", "x"}},
        {"ab\"c d\"e", {"abc de"}},
    };
    ScratchDir dir;
    // shell_args.txt is looked for in dir, so the current folder must be set before the program
    // starts.
    CurrentFolder current(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string line = "\"" + ExitCodeProgram() + "\" 0 " + c.arguments;
        std::uint32_t code = 99;
        ASSERT_TRUE(platform::ProcessRun(line.c_str(), true, 1, code));
        EXPECT_EQ(0u, code);
        std::string expected;
        for (const std::string& arg : c.expected)
            expected += arg + "\n";
        EXPECT_EQ(expected, ReadBytes(dir / "shell_args.txt"));
    }
}

TEST(ShellProcess, AnUnquotedProgramPathMayHoldBlanks)
{
    ScratchDir dir;
    std::string bytes = ReadBytes(ExitCodeProgram());
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(platform::FolderCreate((dir / "with blank").c_str()));
    ASSERT_TRUE(WriteBytes(dir / "with blank\\prog.exe", bytes));
    std::uint32_t code = 99;
    // Cutting the line at its first blank would leave a program path ending in "with", which does
    // not exist.
    EXPECT_TRUE(platform::ProcessRun(((dir / "with blank\\prog.exe") + " 6").c_str(), true, 1, code));
    EXPECT_EQ(6u, code);
    // ".exe" is added to a name without an extension.
    EXPECT_TRUE(platform::ProcessRun(((dir / "with blank\\prog") + " 8").c_str(), true, 1, code));
    EXPECT_EQ(8u, code);
}
