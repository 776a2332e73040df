/*
 * Tests FLog, which takes CP932 text and writes UTF-8 lines, along with the helpers LogLine and
 * LogFormat and the head and end lines of a run. Each test writes through a log on a scratch file
 * and compares what ReadLogLines gives back. Plain literals are the CP932 input and u8 literals
 * the expected UTF-8, so the comparisons depend on the narrow literals being compiled as CP932.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FLog.h"
#include "foundation/LogHead.h"
#include "tests/support/LogFile.h"
#include "tests/support/Scratch.h"

namespace {

class FLogTest : public testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir / "setup.log";
};

TEST_F(FLogTest, WritesCp932LinesAsUtf8AndEachLineReachesTheFileAtOnce)
{
    FLog log;
    ASSERT_TRUE(log.Open(path.c_str()));
    log.Line("コピーしました: C:\\ソフト\\表.txt");  // 表 has 0x5C as its second byte
    log.Format("%s -> %d", "カウンタ", 2);
    // Read while the log is still open: a killed run leaves these lines.
    EXPECT_EQ(ReadLogLines(path), (std::vector<std::string>{u8"コピーしました: C:\\ソフト\\表.txt", u8"カウンタ -> 2"}));
    EXPECT_TRUE(log.Close());
}

TEST_F(FLogTest, SplitsLineBreaksAndShowsBytesWithoutACharacterAsQuestionMarks)
{
    FLog log;
    ASSERT_TRUE(log.Open(path.c_str()));
    // The final CR LF ends "three" and adds no empty line, while the empty text below does give
    // one. With the last two calls that makes 3 + 1 + 1 + 1 = 6 lines.
    log.Line("one\r\ntwo\nthree\r\n");
    log.Line("");
    log.Line("cut \x82");         // a lead byte at the end
    log.Line("a\x85\x40z");       // a code CP932 leaves unassigned
    log.Close();
    std::vector<std::string> lines = ReadLogLines(path);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "three");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "cut ?");
    // Only the two ends are checked, which leaves open how many marks stand for the two bytes
    // between them.
    EXPECT_EQ(lines[5].front(), 'a');
    EXPECT_EQ(lines[5].back(), 'z');
}

TEST_F(FLogTest, AFileThatCannotBeCreatedLeavesTheLogClosedAndANullLogTakesNothing)
{
    FLog log;
    EXPECT_FALSE(log.Open((dir / "missing\\setup.log").c_str()));
    EXPECT_FALSE(log.IsOpen());
    // A closed log drops the line without an error, so callers need not test IsOpen before each
    // one.
    log.Line("dropped");
    LogLine(nullptr, "dropped");
    LogFormat(nullptr, "%s", "dropped");
    EXPECT_TRUE(FileMissing(dir / "missing\\setup.log"));
}

TEST_F(FLogTest, LinesFromTwoThreadsStayWhole)
{
    FLog log;
    ASSERT_TRUE(log.Open(path.c_str()));
    // Both threads share one log. The text is long and fixed in form, so two lines mixed together
    // would fail the pattern below.
    auto write = [&log](const char* name) {
        for (int i = 0; i < 200; ++i)
            LogFormat(&log, "%s line %03d of this thread's long run of lines", name, i);
    };
    std::thread first(write, "first");
    std::thread second(write, "second");
    first.join();
    second.join();
    log.Close();
    std::vector<std::string> lines = ReadLogLines(path);
    // Two threads with 200 lines each: none may be lost and none split.
    ASSERT_EQ(lines.size(), 400u);
    static const std::regex whole("(first|second) line [0-9]{3} of this thread's long run of lines");
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
}

TEST_F(FLogTest, HeadAndEndLinesSayWhatRanWhereAndHowItEnded)
{
    FLog log;
    ASSERT_TRUE(log.Open(path.c_str()));
    WriteLogHead(log, "/silent /log=C:\\ログ.txt", true, "Z:\\パッケージ");
    WriteLogEnd(log, "completed", 3010, true);
    log.Close();
    std::vector<std::string> lines = ReadLogLines(path);
    ASSERT_EQ(lines.size(), 8u);
    // rfind with position 0 matches only at the start, so this tests a prefix.
    EXPECT_EQ(lines[0].rfind("Tavrin ", 0), 0u);
    EXPECT_EQ(lines[1], u8"command line: /silent /log=C:\\ログ.txt");
    // The version, the user and the administrator state depend on the machine, so only their form
    // is checked.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("Windows: [0-9]+\\.[0-9]+\\.[0-9]+.* \\((NT|9x)\\)"))) << lines[2];
    EXPECT_EQ(lines[3].rfind("user: ", 0), 0u);
    EXPECT_TRUE(lines[4] == "administrator: yes" || lines[4] == "administrator: no") << lines[4];
    EXPECT_EQ(lines[5], "scope: all users");
    EXPECT_EQ(lines[6], u8"package folder: Z:\\パッケージ");
    EXPECT_EQ(lines[7], "end: completed, exit code 3010, restart needed: yes");
}

}  // namespace
