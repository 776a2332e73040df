// The progress of a long job on the console: the meter's bar and pipe lines
// from given figures, then tavrin itself, on a terminal (a bar rewritten in
// place and cleared before other lines) and through a pipe (a line each 5 %,
// the last one giving what was copied), with a file the user keeps; and the
// removal, which counts the files its record lists.
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/FileOperations.h"
#include "platform/posix/paths/HostPath.h"
#include "tests/console/Run.h"
#include "tests/support/Package.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"
#include "ui/console/Progress.h"

namespace {

using Clock = ProgressMeter::Clock;
constexpr unsigned long long kMiB = 1024 * 1024;

FormProgress Figures(unsigned long long files, unsigned long long filesTotal, unsigned long long bytes,
                     unsigned long long bytesTotal)
{
    return FormProgress{true, files, filesTotal, bytes, bytesTotal};
}

// English unless a case sets a locale; each case restores what it changed.
class Meter : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
    }
    void TearDown() override { unsetenv("LANG"); }

    ProgressMeter meter;
    const Clock::time_point start = Clock::now();
};

TEST_F(Meter, BarShowsTheShareTheCountAndTheRate)
{
    EXPECT_EQ(meter.Bar(FormProgress{}, start), "") << "nothing before the whole is counted";
    EXPECT_EQ(meter.Bar(Figures(0, 200, 0, 2 * kMiB), start), "[--------------------]   0%  0/200 files  0.0/2.0 MB");
    EXPECT_EQ(meter.Bar(Figures(100, 200, kMiB, 2 * kMiB), start + std::chrono::seconds(1)),
              "[##########----------]  50%  100/200 files  1.0/2.0 MB  1.0 MB/s");
    // Files and bytes weigh alike; all but one byte is not yet all.
    EXPECT_EQ(meter.Bar(Figures(200, 200, 0, 2 * kMiB), start + std::chrono::seconds(2)).substr(0, 27),
              "[##########----------]  50%");
    EXPECT_EQ(meter.Bar(Figures(200, 200, 2 * kMiB - 1, 2 * kMiB), start + std::chrono::seconds(2)).substr(0, 27),
              "[###################-]  99%");
    EXPECT_EQ(meter.Bar(Figures(200, 200, 2 * kMiB, 2 * kMiB), start + std::chrono::seconds(4)),
              "[####################] 100%  200/200 files  2.0/2.0 MB  512.0 KB/s");
}

TEST_F(Meter, WorkWithoutSizesCountsFilesInTheUsersLanguage)
{
    meter.Bar(Figures(0, 10, 0, 0), start);
    EXPECT_EQ(meter.Bar(Figures(4, 10, 0, 0), start + std::chrono::seconds(2)),
              "[########------------]  40%  4/10 files  2 files/s");
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(meter.Bar(Figures(4, 10, 0, 0), start + std::chrono::seconds(2)),
              "[########------------]  40%  4/10 ファイル  2 ファイル/秒");
    EXPECT_EQ(meter.PipeLine(Figures(4, 10, 0, 0), start + std::chrono::seconds(2)),
              "tavrin: 進行状況 40%: 4/10 ファイル, 2 ファイル/秒");
    EXPECT_EQ(ProgressMeter::Percent(Figures(0, 0, 0, 0)), 100) << "an empty whole is done";
}

TEST_F(Meter, PipeGetsALineAtEachFurtherFivePercent)
{
    struct Tick {
        unsigned long long files;
        const char* line;  // "" for none
    };
    // Of 1000 files, a tick each second; the rate counts from the first figures.
    const Tick ticks[] = {
        {30, "tavrin: progress 3%: 30/1000 files"},  // the first figures
        {40, ""},
        {50, "tavrin: progress 5%: 50/1000 files, 10 files/s"},
        {99, ""},
        {270, "tavrin: progress 27%: 270/1000 files, 60 files/s"},  // a jump gives one line
        {299, ""},
        {999, "tavrin: progress 99%: 999/1000 files, 161 files/s"},
        {1000, "tavrin: progress 100%: 1000/1000 files, 138 files/s"},
        {1000, ""},
    };
    int second = 0;
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.files);
        EXPECT_EQ(meter.PipeLine(Figures(tick.files, 1000, 0, 0), start + std::chrono::seconds(second++)), tick.line);
    }
    EXPECT_EQ(meter.PipeLine(FormProgress{}, start), "");
}

std::string HostOf(const std::string& windowsPath)
{
    std::string host;
    platform::posix::ToHostPath(windowsPath.c_str(), host);
    return host;
}

// 203 files of 3 KB in all: keep.txt (1000 bytes) is in the installation
// folder already, and the user keeps it, so 202 files of 3072 bytes are copied
// (the count before the question: 203 files of 4072 bytes).
class LongCopy : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunMachineCommand({"init"}).exitCode, 0);
        ASSERT_TRUE(package.ScriptLines("[FOLDER]\nFolderName=Progress\n[LOCALFILES]\nSource=files\n"
                                        "[UNINSTALL]\nName=Progress\nDispText=Progress\n"));
        ASSERT_TRUE(package.File("files\\keep.txt", std::string(1000, 'k')));
        ASSERT_TRUE(package.File("files\\sub\\b.bin", std::string(2048, 'b')));
        ASSERT_TRUE(package.File("files\\sub\\c.bin", std::string(1024, 'c')));
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(package.File("files\\many\\f" + std::to_string(i) + ".txt", ""));
        ASSERT_TRUE(CreatePath(kTarget));
        ASSERT_TRUE(WriteBytes(std::string(kTarget) + "\\keep.txt", "in place"));
        folder = HostOf(package.Path());
    }

    static constexpr const char* kTarget = "C:\\Program Files\\Progress";
    TestMachine machine;
    TestPackage package;
    std::string folder;
};

TEST_F(LongCopy, PipeGetsALineEachFivePercentEndingWithWhatWasCopied)
{
    // Run, keep the file in place (not for all files), close the end window.
    Ran ran = RunThroughPipes(folder, "\nn\nn\n\n");

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    EXPECT_EQ(ReadBytes(std::string(kTarget) + "\\keep.txt"), "in place");
    const std::regex line("tavrin: progress ([0-9]+)%: ([0-9]+)/([0-9]+) files, ([0-9.]+)/([0-9.]+) KB[^\n]*\n");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(ran.out.begin(), ran.out.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    ASSERT_FALSE(lines.empty()) << ran.out;
    EXPECT_LE(lines.size(), 21u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_GT(std::stoi(lines[i][1]) / 5, std::stoi(lines[i - 1][1]) / 5) << ran.out;
    EXPECT_EQ(lines.back().str().rfind("tavrin: progress 100%: 202/202 files, 3.0/3.0 KB", 0), 0u) << ran.out;
    // The window's end follows the last line.
    EXPECT_NE(ran.out.find(u8"セットアップは正常に終了しました。", lines.back().position()), std::string::npos) << ran.out;

    // The removal counts the files its record lists, without sizes.
    Ran removal = RunThroughPipes(folder, "\n\n", {{std::string(kTarget) + "\\_tavrinuninst0644.dat"}});
    ASSERT_EQ(removal.exitCode, 0) << removal.out;
    const size_t last = removal.out.rfind("tavrin: progress ");
    ASSERT_NE(last, std::string::npos) << removal.out;
    const std::string lastLine = removal.out.substr(last, removal.out.find('\n', last) - last);
    EXPECT_EQ(lastLine.rfind("tavrin: progress 100%: 202/202 files", 0), 0u) << lastLine;
    EXPECT_EQ(lastLine.find("KB"), std::string::npos) << lastLine;
}

TEST_F(LongCopy, TerminalShowsABarInPlaceAndClearsItBeforeOtherLines)
{
    // The question stays up a moment, long enough for the window's ticks to see the copy running.
    Ran ran = RunOnTerminal(folder, {{u8"<実行する>", ""},
                                     {"> ", "\n"},
                                     {"box> ", "n\n", 0, 400},
                                     {"box> ", "n\n"},
                                     {u8"<終了>", ""},
                                     {"> ", "\n"}});

    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    const std::regex bar("\r\x1b\\[K\\[[#-]{20}\\] +[0-9]+%  [0-9]+/20[23] files  [0-9.]+/[34]\\.0 KB");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(ran.out, first, bar)) << ran.out;
    // Every line printed once a bar has been up starts on a cleared line: the
    // box's lines and the window's end.
    const size_t firstBar = static_cast<size_t>(first.position());
    for (const std::string& start : {std::string("-- message box"), std::string(u8"== セットアップの進行状況 ==")}) {
        for (size_t at = ran.out.find(start, firstBar); at != std::string::npos; at = ran.out.find(start, at + 1)) {
            const std::string before = ran.out.substr(at - 3, 3);
            EXPECT_TRUE(before == "\x1b[K" || before.back() == '\n') << start << " at " << at << "\n" << ran.out;
        }
    }
    const size_t end = ran.out.rfind(u8"== セットアップの進行状況 ==");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(ran.out.find(" files", end), std::string::npos) << "no bar after the job's end";
    EXPECT_NE(ran.out.find(u8"セットアップは正常に終了しました。", end), std::string::npos) << ran.out;
}

}  // namespace
