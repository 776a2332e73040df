#include "platform/posix/process/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/base/Prefix.h"
#include "tests/fixtures/shell/ShellFixtures.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"

using namespace platform::posix;

namespace {

std::string Script(int exitCode) { return "#!/bin/sh\nexit " + std::to_string(exitCode) + "\n"; }

// The exit code of a command line, or -1 when it does not start.
long RunLine(const std::string& commandLine)
{
    std::uint32_t code = 0;
    return platform::ProcessRun(commandLine.c_str(), true, 1, code) ? static_cast<long>(code) : -1;
}

// Sets PATH for the life of the object.
class HostPathVariable {
public:
    explicit HostPathVariable(const std::string& value)
    {
        if (const char* old = std::getenv("PATH"))
            previous = old;
        setenv("PATH", value.c_str(), 1);
    }
    ~HostPathVariable() { setenv("PATH", previous.c_str(), 1); }

private:
    std::string previous;
};

}  // namespace

TEST(ProcessArguments, SplitAsWindowsProgramsSplitThem)
{
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a b", {"a", "b"}},
        {"  a\t\tb  ", {"a", "b"}},
        {"\"a b\"", {"a b"}},
        {"\"a b", {"a b"}},                // an open quote runs to the end
        {"\"\"", {""}},
        {"a\"\"b", {"ab"}},
        {"\"a\"\"b\"", {"a\"b"}},          // "" inside quotes is one quote
        {"a\\b\\\\c", {"a\\b\\\\c"}},      // backslashes not before a quote stay
        {"a\\\"b", {"a\"b"}},              // 1 backslash + quote: a literal quote
        {"a\\\\\"b c\"", {"a\\b c"}},      // 2 backslashes + quote: one backslash, quoting
        {"a\\\\\\\"b", {"a\\\"b"}},        // 3 backslashes + quote: one backslash, literal quote
        {"\"C:\\Program Files\\\\\" x", {"C:\\Program Files\\", "x"}},
        {"日本語 \"表 示\"", {"日本語", "表 示"}},  // UTF-8 text: no byte is a backslash or quote
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.args, ArgumentsSplit(c.text)) << c.text;
}

// A bare name is looked for in the running program's folder, the current
// folder, the system folder, the Windows folder, then the host's PATH; the first
// file found is the program.
TEST(ProcessLookup, FoldersInWindowsOrder)
{
    TestMachine machine;
    ScratchDir current, onPath;
    CurrentFolder here(current.Path());
    std::string system, windows;
    ASSERT_TRUE(platform::SystemDirGet(system));
    ASSERT_TRUE(platform::WindowsDirGet(windows));
    std::string onPathHost;
    ASSERT_TRUE(ToHostPath(onPath.Path().c_str(), onPathHost));
    HostPathVariable path("/nonexistent:" + onPathHost);

    ASSERT_TRUE(WriteBytes(current / "probe.exe", Script(1)));
    ASSERT_TRUE(WriteBytes(system + "\\probe.exe", Script(2)));
    ASSERT_TRUE(WriteBytes(windows + "\\PROBE.EXE", Script(3)));
    ASSERT_TRUE(WriteBytes(onPath / "probe.exe", Script(4)));
    EXPECT_EQ(1, RunLine("probe"));
    ASSERT_TRUE(platform::FileDelete((current / "probe.exe").c_str()));
    EXPECT_EQ(2, RunLine("probe"));
    ASSERT_TRUE(platform::FileDelete((system + "\\probe.exe").c_str()));
    EXPECT_EQ(3, RunLine("Probe.exe"));
    ASSERT_TRUE(platform::FileDelete((windows + "\\probe.exe").c_str()));
    EXPECT_EQ(4, RunLine("probe"));
    ASSERT_TRUE(platform::FileDelete((onPath / "probe.exe").c_str()));
    EXPECT_EQ(-1, RunLine("probe"));

    // The running program's folder comes before the current one.
    ASSERT_TRUE(WriteBytes(current / "shell_exitcode.exe", Script(9)));
    EXPECT_EQ(5, RunLine("shell_exitcode 5"));
}

TEST(ProcessLookup, NamesWithAFolderOrAnExtension)
{
    TestMachine machine;
    ScratchDir current;
    CurrentFolder here(current.Path());
    std::string system;
    ASSERT_TRUE(platform::SystemDirGet(system));
    ASSERT_TRUE(platform::FolderCreate((current / "sub").c_str()));
    ASSERT_TRUE(WriteBytes(current / "sub\\tool.exe", Script(6)));
    ASSERT_TRUE(WriteBytes(system + "\\other.exe", Script(7)));
    ASSERT_TRUE(WriteBytes(system + "\\run.cmd", Script(8)));

    EXPECT_EQ(6, RunLine("sub\\tool"));
    EXPECT_EQ(6, RunLine("\"" + (current / "sub\\tool.exe") + "\""));
    EXPECT_EQ(-1, RunLine("sub\\other"));  // a folder part is not searched for
    EXPECT_EQ(8, RunLine("run.cmd"));      // an extension of its own is kept
    EXPECT_EQ(-1, RunLine("run"));

    // The first file found is the program even when the host cannot run it.
    ASSERT_TRUE(WriteBytes(current / "other.exe", "MZ\x90"));
    EXPECT_EQ(-1, RunLine("other"));
}

TEST(ProcessRun, RunsInTheMachinesCurrentFolderOnTheSameMachine)
{
    TestMachine machine;
    ScratchDir current;
    CurrentFolder here(current.Path());
    ASSERT_TRUE(WriteBytes(current / "where.exe",
                           "#!/bin/sh\nprintf '%s\\n' \"$TAVRIN_PREFIX\" \"$PWD\" \"$@\" > where.txt\n"));
    std::string currentHost;
    ASSERT_TRUE(ToHostPath(current.Path().c_str(), currentHost));

    EXPECT_EQ(0, RunLine("where \"a b\" c"));
    EXPECT_EQ(PrefixDir() + "\n" + currentHost + "\na b\nc\n", ReadBytes(current / "where.txt"));
}

TEST(ProcessRun, AProgramEndedByASignalGivesTheShellsCode)
{
    ScratchDir current;
    ASSERT_TRUE(WriteBytes(current / "killed.exe", "#!/bin/sh\nkill -9 $$\n"));
    EXPECT_EQ(128 + 9, RunLine("\"" + (current / "killed.exe") + "\""));
}
