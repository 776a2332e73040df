// Which machine tavrin and tavrin-machine work on when TAVRIN_PREFIX does not
// name one, names a folder of other files, or is relative.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/console/Run.h"
#include "tests/support/TestMachine.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A variable set for one test and put back as it was afterwards.
class Variable {
public:
    Variable(const char* name, const char* value) : name(name)
    {
        const char* before = std::getenv(name);
        had = before != nullptr;
        if (had)
            previous = before;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Variable()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::string previous;
    bool had = false;
};

// A host home folder of its own (inside a fresh machine's prefix, which goes
// with the test), with no package in it.
class DefaultMachine : public testing::Test {
protected:
    void SetUp() override
    {
        char real[PATH_MAX];
        ASSERT_NE(realpath(machine.HostPrefix().c_str(), real), nullptr);
        home = std::string(real) + "/home";
        ASSERT_EQ(mkdir(home.c_str(), 0777), 0);
    }

    TestMachine machine;
    std::string home;
};

}  // namespace

// Right after tavrin made the default machine, tavrin-machine finds it.
TEST_F(DefaultMachine, IsTheSameForBothPrograms)
{
    Variable homeVariable("HOME", home.c_str());
    Variable data("XDG_DATA_HOME", nullptr);
    Variable prefix("TAVRIN_PREFIX", nullptr);
    const std::string expected = home + "/.local/share/tavrin/machine";

    Ran tavrin = RunThroughPipes(home, "\n\n");
    EXPECT_NE(tavrin.out.find("tavrin: machine " + expected + " (made now)"), std::string::npos) << tavrin.out;
    EXPECT_TRUE(IsFolder(expected + "/drive_c"));

    Ran list = RunMachineCommand({"uninstall-list"});
    EXPECT_EQ(list.exitCode, 0) << list.out;
    Ran init = RunMachineCommand({"init"});
    EXPECT_EQ(init.out, expected + "\n");
    EXPECT_FALSE(IsFolder(home + "/.tavrin"));
}

// A folder that holds the user's files is not made into a machine.
TEST_F(DefaultMachine, AFolderOfOtherFilesIsRefused)
{
    const std::string busy = home + "/notes";
    ASSERT_EQ(mkdir(busy.c_str(), 0777), 0);
    std::ofstream(busy + "/todo.txt") << "mine\n";
    Variable prefix("TAVRIN_PREFIX", busy.c_str());

    Ran tavrin = RunOnTerminal(home, {});  // the refusal goes to standard error
    EXPECT_EQ(tavrin.exitCode, 1);
    EXPECT_NE(tavrin.out.find(busy + " holds other files and no machine"), std::string::npos) << tavrin.out;
    Ran init = RunMachineCommand({"init"});
    EXPECT_EQ(init.exitCode, 1);
    EXPECT_FALSE(IsFolder(busy + "/drive_c"));
}

// A relative folder is taken from the folder the program starts in and shown whole.
TEST_F(DefaultMachine, ARelativeFolderIsShownWhole)
{
    Variable prefix("TAVRIN_PREFIX", "machines/mine");
    Ran tavrin = RunThroughPipes(home, "\n\n");
    EXPECT_NE(tavrin.out.find("tavrin: machine " + home + "/machines/mine (made now)"), std::string::npos)
        << tavrin.out;
    EXPECT_TRUE(IsFolder(home + "/machines/mine/drive_c"));
}
