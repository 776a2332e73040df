/*
 * Runs the check command on packages laid out in temporary host folders and judges it by its
 * standard output and exit code alone. Most faults come from the shared fixture table; the other
 * tests write short scripts of their own for name hints, strict mode, the JSON report and folders
 * without a script. The exit codes expected are 0 without errors, 1 with an error, 2 for warnings
 * under --strict and 3 for a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/pack/Fixtures.h"

// tavrin-pack check on one fixture package per rule: each finds its fault at
// its line with its code; the sample is clean.

namespace {

// The clean package's parts, for the cases below.
const char kFolder[] = "[FOLDER]\r\nFolderName=App\r\n";
const char kCopy[] = "[LOCALFILES]\r\nSource=files\r\n";
const char kShortcut[] = "[STARTMENU0]\r\nName=App\r\nFile=app.exe\r\n";

}  // namespace

TEST(PackCheck, EachFixtureFindsItsFaultAtItsLine)
{
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        HostFolder folder;
        const std::string package = MakePackage(folder, fixture);
        const Ran ran = RunPack({"check", package});
        // A finding starts with its place and severity, such as "<package>/setup.ini:2: error: ",
        // and carries its code in square brackets further on.
        const std::string expected = package + "/setup.ini:" + std::to_string(fixture.line) + ": " +
                                     (fixture.error ? "error" : "warning") + ": ";
        bool found = false;
        std::size_t lines = 0;
        // Walks the output line by line; a last line without a newline still counts, as find then
        // gives npos and the walk ends at the output's size.
        for (std::size_t at = 0; at < ran.out.size(); ++lines) {
            const std::size_t end = ran.out.find('\n', at);
            const std::string line = ran.out.substr(at, end - at);
            if (line.rfind(expected, 0) == 0 && line.find(std::string("[") + fixture.code + "]") != std::string::npos)
                found = true;
            at = end == std::string::npos ? ran.out.size() : end + 1;
        }
        EXPECT_TRUE(found) << ran.out;
        // One fault, one finding: a rule does not set off the others.
        EXPECT_EQ(lines, 1u) << ran.out;
        EXPECT_EQ(ran.exitCode, fixture.error ? 1 : 0);
    }
}

// One hint each for swapped letters in a key, a section in the wrong case and a number with a
// leading zero. Other findings may appear beside the hint.
TEST(PackCheck, HintsTheNearestName)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[FOLDER]\r\nFolderNmae=App\r\n", "did you mean FolderName?"},
        {"[setup]\r\nTitle=App\r\n", "did you mean [SETUP]?"},
        {"[STARTMENU01]\r\nName=App\r\n", "did you mean [STARTMENU1]?"},
    };
    for (const auto& [script, hint] : cases) {
        HostFolder folder;
        folder.Write("setup.ini", script);
        const Ran ran = RunPack({"check", folder.Path()});
        EXPECT_NE(ran.out.find(hint), std::string::npos) << ran.out;
    }
}

TEST(PackCheck, StrictFailsOnWarningsAndJsonListsEveryFinding)
{
    HostFolder folder;
    folder.Write("setup.ini", std::string(kFolder) + kCopy + kShortcut + "[DESKTOP]\r\nDefault=yes\r\n");
    folder.Write("files/app.exe", "");
    EXPECT_EQ(RunPack({"check", folder.Path()}).exitCode, 0);
    EXPECT_EQ(RunPack({"check", folder.Path(), "--strict"}).exitCode, 2);

    const Ran ran = RunPack({"check", "--json", folder.Path()});
    const nlohmann::json report = nlohmann::json::parse(ran.out);
    EXPECT_EQ(report["errors"], 0);
    // Stops the test here if the count is wrong, because the findings are read by index below.
    ASSERT_EQ(report["warnings"], 2);
    EXPECT_EQ(report["findings"][0]["code"], "uninstall-none");
    EXPECT_EQ(report["findings"][1]["code"], "syntax-yesno");
    EXPECT_EQ(report["findings"][1]["line"], 9);
    EXPECT_EQ(report["findings"][1]["severity"], "warning");
}

TEST(PackCheck, SamplePassesAndAFolderWithoutScriptDoesNot)
{
    const Ran sample = RunPack({"check", TAVRIN_SAMPLE_PACKAGE, "--strict"});
    EXPECT_EQ(sample.exitCode, 0) << sample.out;
    EXPECT_EQ(sample.out, "");

    HostFolder empty;
    const Ran ran = RunPack({"check", empty.Path()});
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.out.find("[package-no-script]"), std::string::npos);
    EXPECT_EQ(RunPack({"check", empty.Path() + "/missing"}).exitCode, 3);
}
