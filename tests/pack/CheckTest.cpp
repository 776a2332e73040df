#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/pack/PackRun.h"

// tavrin-pack check on one fixture package per rule: each finds its fault at
// its line with its code; the sample is clean.

namespace {

// A package's script and files; links are (relative path, target).
struct Fixture {
    const char* name;
    std::string script;
    std::map<std::string, std::string> files;
    std::vector<std::pair<std::string, std::string>> links;
    const char* code;  // expected
    int line;
    bool error;
};

// A clean package: every rule's fixture changes one thing in it.
const char kFolder[] = "[FOLDER]\r\nFolderName=App\r\n";
const char kCopy[] = "[LOCALFILES]\r\nSource=files\r\n";
const char kShortcut[] = "[STARTMENU0]\r\nName=App\r\nFile=app.exe\r\n";
const char kUninstall[] = "[UNINSTALL]\r\nName=TestApp\r\nDispText=Test App\r\n";

std::string Clean() { return std::string(kFolder) + kCopy + kShortcut + kUninstall; }
const std::map<std::string, std::string> kAppFiles = {{"files/app.exe", "not a program"}};

std::vector<Fixture> Fixtures()
{
    const std::string longName(120, 'n');
    return {
        {"utf8", std::string(u8"[SETUP]\r\nTitle=メモ帳プラス\r\n") + Clean(), kAppFiles, {}, "encoding-utf8", 2, true},
        {"bom", "\xEF\xBB\xBF; made by an editor\r\n" + Clean(), kAppFiles, {}, "encoding-bom", 1, true},
        {"bytes", "[SETUP]\r\nTitle=\x80\x80\r\n" + Clean(), kAppFiles, {}, "encoding-bytes", 2, true},
        {"lost", "[SETUP]\r\nTitle=メモ?プラス\r\n" + Clean(), kAppFiles, {}, "encoding-lost-character", 2, false},
        {"line", Clean() + "no equals sign\r\n", kAppFiles, {}, "syntax-line", 11, true},
        {"section-twice", Clean() + "[FOLDER]\r\nFolderName=Other\r\n", kAppFiles, {}, "syntax-duplicate-section",
         11, true},
        {"key-twice", "[FOLDER]\r\nFolderName=App\r\nfoldername=Other\r\n" + std::string(kCopy) + kShortcut +
                          kUninstall, kAppFiles, {}, "syntax-duplicate-key", 3, true},
        {"yes-no", Clean() + "[DESKTOP]\r\nSelectable=true\r\nDefault=1\r\n", kAppFiles, {}, "syntax-yesno", 13, false},
        {"colour", "[SETUP]\r\nBackgroundColor=#FF0000\r\n" + Clean(), kAppFiles, {}, "syntax-colour", 2, false},
        {"number", Clean() + "[FILETYPE0]\r\nName=App.Doc\r\nIconFile=app.exe\r\nIconNumber=one\r\n", kAppFiles, {},
         "syntax-number", 14, false},
        {"unknown-section", Clean() + "[STARTMENUS]\r\nGroupName=App\r\n", kAppFiles, {}, "name-unknown-section", 11,
         true},
        {"unknown-key", "[SETUP]\r\nTitel=App\r\n" + Clean(), kAppFiles, {}, "name-unknown-key", 2, true},
        {"section-gap", Clean() + "[STARTMENU2]\r\nName=Two\r\nFile=app.exe\r\n", kAppFiles, {}, "name-gap", 11, true},
        {"key-gap", std::string(kFolder) + "[LOCALFILES]\r\nSource=files\r\nShare0=app.exe\r\nShare2=app.exe\r\n" +
                        kShortcut + kUninstall, kAppFiles, {}, "name-gap", 6, true},
        {"no-section", "Title=Loose\r\n" + Clean(), kAppFiles, {}, "name-no-section", 1, true},
        {"source-missing", std::string(kFolder) + "[LOCALFILES]\r\nSource=filez\r\n" + kUninstall, kAppFiles, {},
         "files-source-missing", 4, true},
        {"source-outside", std::string(kFolder) + "[LOCALFILES]\r\nSource=files\\..\\..\r\n" + kUninstall, kAppFiles,
         {}, "files-source-outside", 4, true},
        {"source-link", std::string(kFolder) + "[LOCALFILES]\r\nSource=elsewhere\r\n" + kUninstall, kAppFiles,
         {{"elsewhere", "/tmp"}}, "files-source-link", 4, true},
        {"link-inside", Clean(), kAppFiles, {{"files/tmp", "/tmp"}}, "files-link", 4, false},
        {"shortcut-target", std::string(kFolder) + kCopy + "[STARTMENU0]\r\nName=App\r\nFile=missing.exe\r\n" +
                                kUninstall, kAppFiles, {}, "files-not-installed", 7, true},
        {"not-control", std::string(kFolder) + "[LOCALFILES]\r\nSource=files\r\nReg0=app.exe\r\n" + kShortcut +
                            kUninstall, kAppFiles, {}, "files-not-control", 5, true},
        {"path-too-long", Clean(), {{"files/app.exe", ""}, {"files/" + longName + "/" + longName + "/a.txt", ""}}, {},
         "files-path-too-long", 4, true},
        {"shortcut-name", std::string(kFolder) + kCopy + "[STARTMENU0]\r\nName=..\\App\r\nFile=app.exe\r\n" +
                              kUninstall, kAppFiles, {}, "names-refused", 6, true},
        {"extension-name", Clean() + "[FILETYPE]\r\nDefault=true\r\n[FILEEXT0]\r\nExt=t:x\r\nFileType=App.Doc\r\n",
         kAppFiles, {}, "names-refused", 14, true},
        {"no-uninstall", std::string(kFolder) + kCopy + kShortcut, kAppFiles, {}, "uninstall-none", 1, false},
        {"command", Clean() + "[PRECOMMAND0]\r\nCommand=prepare.exe\r\nWait=true\r\n", kAppFiles, {},
         "files-command-not-found", 12, false},
    };
}

std::string MakePackage(const HostFolder& folder, const Fixture& fixture)
{
    folder.Write("setup.ini", fixture.script);
    for (const auto& [path, bytes] : fixture.files)
        folder.Write(path, bytes);
    for (const auto& [path, target] : fixture.links)
        folder.Link(path, target);
    return folder.Path();
}

}  // namespace

TEST(PackCheck, EachFixtureFindsItsFaultAtItsLine)
{
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        HostFolder folder;
        const std::string package = MakePackage(folder, fixture);
        const Ran ran = RunPack({"check", package});
        const std::string expected = package + "/setup.ini:" + std::to_string(fixture.line) + ": " +
                                     (fixture.error ? "error" : "warning") + ": ";
        bool found = false;
        std::size_t lines = 0;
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
    ASSERT_EQ(report["warnings"], 2);
    EXPECT_EQ(report["findings"][0]["code"], "uninstall-none");
    EXPECT_EQ(report["findings"][1]["code"], "syntax-yesno");
    EXPECT_EQ(report["findings"][1]["line"], 9);
    EXPECT_EQ(report["findings"][1]["severity"], "warning");
}

TEST(PackCheck, SamplePassesAndAFolderWithoutScriptDoesNot)
{
    const Ran sample = RunPack({"check", TAVRIN_SAMPLE_PACKAGE});
    EXPECT_EQ(sample.exitCode, 0) << sample.out;
    EXPECT_EQ(sample.out.find("error"), std::string::npos) << sample.out;

    HostFolder empty;
    const Ran ran = RunPack({"check", empty.Path()});
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.out.find("[package-no-script]"), std::string::npos);
    EXPECT_EQ(RunPack({"check", empty.Path() + "/missing"}).exitCode, 3);
}
