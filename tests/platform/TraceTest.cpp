#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "tests/support/Environment.h"
#include "tests/support/Scratch.h"

// TAVRIN_TRACE set to a file name: each failed primitive adds one line to it
// naming the primitive, the path and the Windows error, in both builds.

TEST(Trace, AFailureAddsOneLineToTheFileNamed)
{
    ScratchDir dir;
    const std::string missing = dir / "missing.txt";
    const std::string trace = dir / "trace.log";
    {
        EnvironmentSetting off("TAVRIN_TRACE", "");
        EXPECT_FALSE(platform::FileDelete(missing.c_str()));
    }
    EXPECT_TRUE(FileMissing(trace));
    {
        EnvironmentSetting on("TAVRIN_TRACE", SettingPathOf(dir, "trace.log"));
        EXPECT_FALSE(platform::FileDelete(missing.c_str()));
        EXPECT_FALSE(platform::FileDelete(missing.c_str()));
    }
    const std::string lines = ReadBytes(trace);
    const std::size_t first = lines.find('\n');
    ASSERT_NE(first, std::string::npos) << lines;
    const std::string line = lines.substr(0, first);
    EXPECT_NE(line.find("FileDelete"), std::string::npos) << line;
    EXPECT_NE(line.find("missing.txt"), std::string::npos) << line;
    EXPECT_NE(line.find("Windows error 2"), std::string::npos) << line;
    EXPECT_EQ(lines.find('\n', first + 1), lines.size() - 1) << "one line a failure: " << lines;
}
