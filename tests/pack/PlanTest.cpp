#include <gtest/gtest.h>

#include <iconv.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "foundation/CaseFold.h"
#include "foundation/FIniFile.h"
#include "tests/pack/Fixtures.h"
#include "tests/support/TestMachine.h"
#include "tests/uninstaller/MachineSnapshot.h"

// tavrin-pack plan against what an installation then does: on a fresh
// machine, the plan changes nothing, and the installation with the script's
// defaults makes exactly the files, folders and registry values the plan
// lists, and writes the record the plan lists.

namespace {

std::string ToCp932(const std::string& utf8)
{
    iconv_t convert = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* to = out.data();
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    iconv(convert, &in, &inLeft, &to, &outLeft);
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

// The snapshot's name of a registry key the plan names.
std::string SnapshotKey(std::string key)
{
    const std::pair<const char*, const char*> roots[] = {{"HKEY_CLASSES_ROOT\\", "HKLM\\Software\\Classes\\"},
                                                        {"HKEY_LOCAL_MACHINE\\", "HKLM\\"},
                                                        {"HKEY_CURRENT_USER\\", "HKCU\\"}};
    for (const auto& [from, to] : roots)
        if (key.rfind(from, 0) == 0)
            return to + key.substr(std::strlen(from));
    return key;
}

// What the plan says the machine gains: "file ...", "folder ...", "value ...".
std::set<std::string> PlannedChanges(const nlohmann::json& plan)
{
    std::set<std::string> changes;
    for (const auto& item : plan["items"]) {
        const std::string kind = item["kind"], path = ToCp932(item["path"]);
        if (kind == "file" || kind == "shortcut")
            changes.insert("file " + path);
        else if (kind == "folder" && !item["exists"].get<bool>())
            changes.insert("folder " + path);
        // The snapshot holds a file class's own values, not those of its sub-keys.
        else if (kind == "registry-value" && path.rfind("HKEY_CLASSES_ROOT\\", 0) == 0 &&
                 path.find('\\', std::strlen("HKEY_CLASSES_ROOT\\")) != std::string::npos)
            continue;
        else if (kind == "registry-value")
            changes.insert("value " + SnapshotKey(path) + "\\" + ToCp932(item["name"]));
        else if (kind == "shared-counter")
            changes.insert("value HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\" + path);
    }
    return changes;
}

// What the machine gained (keys are implied by their values).
std::set<std::string> MadeChanges(const MachineSnapshot& before, const MachineSnapshot& after)
{
    std::set<std::string> changes;
    for (const std::string& line : MachineSnapshot::Differences(before, after)) {
        EXPECT_EQ(line.substr(0, 2), "+ ") << "changed or removed: " << line;
        if (line.rfind("+ key ", 0) != 0)
            changes.insert(line.substr(2));
    }
    return changes;
}

std::set<std::string> Folded(const std::set<std::string>& texts)
{
    std::set<std::string> folded;
    for (const std::string& text : texts)
        folded.insert(FoldedText(text.c_str()));
    return folded;
}

// switches: setup's, given to both the plan and the (then silent) installation.
void ExpectInstallFollowsPlan(const std::string& package, const std::vector<std::string>& switches = {})
{
    TestMachine machine;
    RunIn(".", TAVRIN_MACHINE_COMMAND, {"init"});
    const MachineSnapshot before = MachineSnapshot::Take();
    std::vector<std::string> planArgs = {"plan", "--json", package};
    planArgs.insert(planArgs.end(), switches.begin(), switches.end());
    const Ran planned = RunPack(planArgs);
    ASSERT_EQ(planned.exitCode, 0) << planned.out;
    const nlohmann::json plan = nlohmann::json::parse(planned.out);
    EXPECT_TRUE(MachineSnapshot::Differences(before, MachineSnapshot::Take()).empty()) << "the plan changed the machine";

    // Enter for 実行する, then for 終了; with switches no window at all.
    std::vector<std::string> installArgs = switches;
    if (!switches.empty())
        installArgs.push_back("/silent");
    RunIn(package, TAVRIN_CONSOLE_PROGRAM, installArgs, switches.empty() ? "\n\n" : "");
    const MachineSnapshot after = MachineSnapshot::Take();
    std::set<std::string> made = Folded(MadeChanges(before, after));
    if (!plan["completes"].get<bool>()) {
        // A job that stops removes again what it made; only the shared
        // uninstaller program, copied once the files are, stays.
        for (const std::string& change : made)
            EXPECT_NE(change.find("_TAVRINUNINST0644.EXE"), std::string::npos) << "left by the stopped job: " << change;
        return;
    }
    const std::set<std::string> expected = Folded(PlannedChanges(plan));
    for (const std::string& change : expected)
        EXPECT_EQ(made.count(change), 1u) << "planned, not made: " << change;
    for (const std::string& change : made)
        EXPECT_EQ(expected.count(change), 1u) << "made, not planned: " << change;

    // The record: each section's entries in the order the plan collects them.
    const std::string recordPath = ToCp932(plan["recordPath"]);
    if (recordPath.empty())
        return;
    FIniFile record(recordPath.c_str());
    std::map<std::string, int> next;
    for (const auto& entry : plan["record"]) {
        const std::string section = entry["section"];
        record.SelectSection(section.c_str());
        const std::string key = std::to_string(next[section]++);
        EXPECT_EQ(record.ReadString(key.c_str(), "<missing>"), ToCp932(entry["value"])) << section << " " << key;
    }
    for (const auto& [section, count] : next) {
        record.SelectSection(section.c_str());
        EXPECT_EQ(record.ReadInt("COUNT", -1), count) << section;
    }
}

}  // namespace

TEST(PackPlan, TheSampleInstallsAsPlanned)
{
    ExpectInstallFollowsPlan(TAVRIN_SAMPLE_PACKAGE);
}

TEST(PackPlan, SwitchesChangeThePlanAsTheyChangeTheInstallation)
{
    ExpectInstallFollowsPlan(TAVRIN_SAMPLE_PACKAGE, {"/desktop=0", "/startup=1", "/folder=C:\\Apps\\Tool"});

    const nlohmann::json plan =
        nlohmann::json::parse(RunPack({"plan", "--json", TAVRIN_SAMPLE_PACKAGE, "/folder=C:\\Apps\\My Tool"}).out);
    EXPECT_EQ(plan["installFolder"], "C:\\Apps\\My Tool");
    // A choice the script does not let the user change is refused, as setup refuses it.
    HostFolder folder;
    folder.Write("setup.ini", "[FOLDER]\r\nFolderName=App\r\n[DESKTOP]\r\nSelectable=false\r\nDefault=false\r\n");
    EXPECT_EQ(RunPack({"plan", folder.Path(), "/desktop=1"}).exitCode, 3);
    EXPECT_EQ(RunPack({"plan", folder.Path(), "/desktop=0"}).exitCode, 0);
}

TEST(PackPlan, EveryFixtureInstallsAsPlanned)
{
    for (const Fixture& fixture : Fixtures()) {
        // A package program's exit code and a control's registration are
        // known only by running them; the plan takes both to succeed.
        if (std::string(fixture.code) == "files-command-not-found" || std::string(fixture.code) == "files-not-control")
            continue;
        SCOPED_TRACE(fixture.name);
        HostFolder folder;
        ExpectInstallFollowsPlan(MakePackage(folder, fixture));
    }
}
