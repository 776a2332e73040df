// Runs with switches through the program's entry, with scripted windows and
// boxes, on the stand-in machine with the real jobs: what each mode shows and
// asks, the exit code of each outcome, the log, and bad inputs that change
// nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FJobLock.h"
#include "foundation/FWinShell.h"
#include "platform/posix/files/Attributes.h"
#include "platform/posix/machine/Restart.h"
#include "tests/ui/UiScene.h"
#include "tests/uninstaller/MachineSnapshot.h"
#include "ui/ChoiceChecks.h"

namespace {

// The Selectable lines decide what the switches may change: group and desktop can be chosen, while
// startup and autorun have no such line and their switches are refused. The tests below rely on
// both.
const char* const kScript =
    "[SETUP]\nTitle=サンプル\n"
    "[FOLDER]\nFolderName=Sample\n"
    "[STARTMENU]\nGroupName=サンプル\nSelectable=true\n"
    "[DESKTOP]\nSelectable=true\n"
    "[LOCALFILES]\nSource=local\n"
    "[STARTMENU0]\nName=サンプル\nFile=app.txt\n"
    "[UNINSTALL]\nName=TavrinUnattendedTest\nDispText=サンプル\n";

// Adds the quotes and escapes nothing, so the text must not contain a quote itself.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A package with one file, current as the program finds it, and a log path.
struct Unattended {
    // The order of the members matters: current needs the package folder made by scene, and record
    // is built from its installDir. The logs have a folder of their own, so they survive an
    // uninstall.
    UiScene scene;
    CurrentFolder current;
    ScratchDir logs;
    std::string log = logs / "run.log";
    std::string record = scene.installDir + "\\_tavrinuninst0644.dat";

    explicit Unattended(const std::string& script = kScript)
        : scene(script), current(scene.package.Path())
    {
        scene.package.File("local\\app.txt", "app");
        // Called only for that effect, and its answer is dropped. Without it the folders would
        // first appear during a run, and Changes would report them for input that should change
        // nothing.
        IsInstallFolderAcceptable("C:\\x");  // the machine makes its own folders on first use
    }

    // What changed on the machine since before, but for the log of the run.
    static std::vector<std::string> Changes(const MachineSnapshot& before)
    {
        // The log is recognised by its file name anywhere in the change's text, so a test that
        // compares changes should give no other file a name containing run.log.
        std::vector<std::string> changes;
        for (const std::string& change : MachineSnapshot::Differences(before, MachineSnapshot::Take()))
            if (change.find("run.log") == std::string::npos)
                changes.push_back(change);
        return changes;
    }

    int Install(const std::string& switches)
    {
        // The folder is added after the switches. A test that passes its own /folder, or wants
        // none, calls RunProgram itself.
        return RunProgram(("setup.exe " + switches + " /folder=" + Quoted(scene.installDir)).c_str());
    }
    int Uninstall(const std::string& switches)
    {
        // The record goes last and without quotes, because the program takes the whole rest of the
        // line as its path.
        return RunProgram(("C:\\windows\\_tavrinuninst0644.exe " + switches + " " + record).c_str());
    }
    // A log that was never written reads as empty, so a search in it fails as a plain expectation.
    std::string Log() const { return FileMissing(log) ? "" : ReadBytes(log); }
    // The windows the run made, in order.
    std::vector<std::string> Windows() const
    {
        std::vector<std::string> made;
        // Position 0 makes rfind test the start of the call only. The prefix has 7 characters, so
        // "create StatusForm" gives "StatusForm".
        for (const std::string& call : scene.host.calls)
            if (call.rfind("create ", 0) == 0)
                made.push_back(call.substr(7));
        return made;
    }
};

}  // namespace

TEST(Unattended, SilentRunsMakeNoWindowAskNobodyAndLogTheRun)
{
    Unattended u;
    EXPECT_EQ(u.Install("/silent /log=" + Quoted(u.log)), 0);
    EXPECT_EQ(u.scene.host.calls, std::vector<std::string>{"title セットアップ"});
    EXPECT_TRUE(u.scene.boxes.Boxes().empty());
    EXPECT_EQ(ReadBytes(u.scene.installDir + "\\app.txt"), "app");
    const std::string log = u.Log();
    // The log starts with the three bytes of the UTF-8 byte order mark.
    EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(log.find("command line: setup.exe /silent"), std::string::npos);
    EXPECT_NE(log.find("exit code 0, restart needed: no"), std::string::npos);

    // Installed again over itself: the same-name question has its fixed answer.
    EXPECT_EQ(u.Install("/silent /log=" + Quoted(u.log)), 0);
    EXPECT_TRUE(u.scene.boxes.Boxes().empty());
    EXPECT_NE(u.Log().find("answer: yes (the file is replaced)"), std::string::npos);

    // The host keeps adding to its list over several runs, so it is emptied to let the next check
    // see the uninstall alone.
    u.scene.host.calls.clear();
    EXPECT_EQ(u.Uninstall("/silent"), 0);  // the confirmation is taken as yes
    EXPECT_EQ(u.scene.host.calls, std::vector<std::string>{"title セットアップ"});
    EXPECT_TRUE(u.scene.boxes.Boxes().empty());
    EXPECT_TRUE(FileMissing(u.scene.installDir + "\\app.txt"));
    EXPECT_TRUE(FileMissing(u.record));
}

TEST(Unattended, PassiveRunsShowTheProgressWindowAloneWhichClosesItself)
{
    Unattended u;
    // Stays set for the uninstall below as well, so both modes are held to the same checks. Here
    // the progress window is the main window even for an installation, where an interactive run
    // shows it modally over the dialog.
    u.scene.host.whileRunning = [&](TForm& main) {
        ASSERT_EQ(&main, StatusForm);
        EXPECT_TRUE(TickWhileEnabled(StatusForm->StatusTimer));
        EXPECT_TRUE(u.scene.host.Closed(*StatusForm));  // no button waits for a person
    };
    EXPECT_EQ(u.Install("/passive"), 0);
    EXPECT_EQ(u.Windows(), std::vector<std::string>{"StatusForm"});
    EXPECT_EQ(ReadBytes(u.scene.installDir + "\\app.txt"), "app");

    u.scene.host.calls.clear();
    EXPECT_EQ(u.Uninstall("/passive"), 0);
    EXPECT_EQ(u.Windows(), std::vector<std::string>{"StatusForm"});
    // The boxes are not cleared between the two runs, so this covers the installation too.
    EXPECT_TRUE(u.scene.boxes.Boxes().empty());  // no confirmation
    EXPECT_TRUE(FileMissing(u.record));
}

TEST(Unattended, EachOutcomeHasItsExitCode)
{
    {
        SCOPED_TRACE("files in use: replaced at the restart, which only /restart starts");
        Unattended u;
        ASSERT_EQ(u.Install("/silent"), 0);
        // The file has to be installed before it can be held. From here on a new installation
        // cannot replace it at once, which leaves a restart pending: 3010 without /restart, 1641
        // with it.
        ASSERT_TRUE(platform::posix::InUseHold((u.scene.installDir + "\\app.txt").c_str()));
        EXPECT_EQ(u.Install("/silent"), 3010);
        // Has to be checked before the next run, which does request the restart.
        EXPECT_FALSE(platform::posix::RestartRequested());
        EXPECT_EQ(u.Install("/silent /restart /log=" + Quoted(u.log)), 1641);
        EXPECT_TRUE(platform::posix::RestartRequested());
        EXPECT_NE(u.Log().find("exit code 1641, restart needed: yes"), std::string::npos);
    }
    {
        SCOPED_TRACE("a job that fails");
        // The package still gets its file under local, but this script names a source folder that
        // is not there, so the job itself fails.
        Unattended u("[LOCALFILES]\nSource=nothere\n[UNINSTALL]\nName=TavrinUnattendedFail\n");
        EXPECT_EQ(u.Install("/silent"), 1603);
    }
    {
        SCOPED_TRACE("no record");
        Unattended u;
        EXPECT_EQ(u.Uninstall("/silent /log=" + Quoted(u.log)), 1605);
        EXPECT_NE(u.Log().find("exit code 1605"), std::string::npos);
    }
    {
        SCOPED_TRACE("no script");
        // With an empty text UiScene writes no script at all, so the package has only its file.
        Unattended u("");
        EXPECT_EQ(u.Install("/silent /log=" + Quoted(u.log)), 1620);
        EXPECT_NE(u.Log().find("no setup script"), std::string::npos);
    }
    {
        SCOPED_TRACE("help");
        Unattended u;
        EXPECT_EQ(RunProgram("setup.exe /?"), 0);
        ASSERT_EQ(u.scene.boxes.Boxes().size(), 1u);
        const std::string help = u.scene.boxes.Boxes()[0].text;
        for (const char* part : {"/silent", "/passive", "/log=FILE", "1618", "1639"})
            EXPECT_NE(help.find(part), std::string::npos) << part;
        EXPECT_TRUE(u.Windows().empty());
    }
}

TEST(Unattended, BadInputGivesItsCodeAndALogLineAndChangesNothing)
{
    struct Case {
        std::string switches;
        int code;
        std::string logged;  // empty: no log can be written
    };
    // Each row has one fault. The folder is refused both when relative and when it is a bare drive
    // root, and the group when it climbs out with "..". The last row faults the log itself, so it
    // has a code but no line to look for.
    const std::vector<Case> cases = {
        {"/silent /startup=2", 1639, "/startup=2: the value must be 0 or 1"},
        {"/passive /quiet", 1639, "/quiet: unknown switch"},
        {"/silent /folder=relative\\App", 1639, "the installation folder is not acceptable"},
        {"/silent /folder=C:\\", 1639, "the installation folder is not acceptable"},
        {"/silent /group=..\\..\\x", 1639, "the group name is not acceptable"},
        {"/silent /autorun=1", 1639, "/autorun: the script does not let this choice be changed"},
        {"/silent /answers=Z:\\nowhere\\a.ini", 1639, "the answers file does not exist"},
        {"/silent /saveanswers=Z:\\nowhere\\a.ini", 1639, "the answers file cannot be written"},
        {"/silent /log=Z:\\nowhere\\run.log", 1622, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        Unattended u;
        // Taken once the fixture is complete, so that the package and the machine's own folders
        // count as there before.
        const MachineSnapshot before = MachineSnapshot::Take();
        // The last row brings its own /log, so none is added to it.
        const std::string logSwitch = c.logged.empty() ? "" : " /log=" + Quoted(u.log);
        // Called directly because Install would add a /folder of its own to the rows that test
        // that switch.
        EXPECT_EQ(RunProgram(("setup.exe " + c.switches + logSwitch).c_str()), c.code);
        EXPECT_EQ(Unattended::Changes(before), std::vector<std::string>{});
        EXPECT_TRUE(u.Windows().empty());
        EXPECT_TRUE(u.scene.boxes.Boxes().empty());
        if (!c.logged.empty()) {
            EXPECT_NE(u.Log().find(c.logged), std::string::npos) << u.Log();
            EXPECT_NE(u.Log().find("exit code " + std::to_string(c.code)), std::string::npos);
        }
    }

    // Another job holds the machine: unattended runs return at once.
    Unattended u;
    // Installed first so that there is a record to uninstall; the refusal is then due to the lock
    // and not to a missing record, which has code 1605. The lock is taken afterwards, as this run
    // needs the machine free.
    ASSERT_EQ(u.Install("/silent"), 0);
    FJobLock held;
    ASSERT_TRUE(held.TryAcquire());
    // Taken with the lock already held, so the lock itself cannot show up as a change.
    const MachineSnapshot before = MachineSnapshot::Take();
    for (const std::string& mode : {"/silent", "/passive"}) {
        EXPECT_EQ(u.Install(mode + " /log=" + Quoted(u.log)), 1618);
        EXPECT_NE(u.Log().find("another install or uninstall job holds the machine"), std::string::npos);
        EXPECT_EQ(u.Uninstall(mode), 1618);
    }
    EXPECT_EQ(Unattended::Changes(before), std::vector<std::string>{});
}

TEST(Unattended, InteractiveSwitchesPresetTheDialogAndItsChoicesCanBeSavedAndReplayed)
{
    Unattended u;
    const std::string answers = u.logs / "answers.ini";
    // Checks that each switch has reached its control before Enter accepts the dialog as it
    // stands.
    u.scene.host.whileRunning = [&](TForm&) {
        EXPECT_EQ(std::string(MainForm->FolderEdit.Text.Text()), u.scene.installDir);
        EXPECT_EQ(std::string(MainForm->GroupCombo.Text.Text()), "別のグループ");
        EXPECT_TRUE(MainForm->AllUsersRadio.Checked);
        EXPECT_TRUE(MainForm->DesktopCheck.Checked);
        EXPECT_TRUE(MainForm->PressEnter());
    };
    u.scene.host.whileModal = [&](TForm& form) {
        auto& status = static_cast<TStatusForm&>(form);
        ASSERT_TRUE(TickWhileEnabled(status.StatusTimer));
        EXPECT_TRUE(status.PressEnter());
    };
    EXPECT_EQ(u.Install("/group=別のグループ /allusers /desktop=1 /saveanswers=" + Quoted(answers)), 0);
    EXPECT_EQ(ReadBytes(u.scene.installDir + "\\app.txt"), "app");
    const std::string saved = ReadBytes(answers);
    // The file holds the dialog's whole state and not just the switches given: startup=0 is saved
    // although no switch named it.
    for (const char* line : {"[Choices]", "group=別のグループ", "scope=allusers", "desktop=1", "startup=0"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;

    // Replayed silently once the installation is gone: the same choices.
    ASSERT_EQ(u.Uninstall("/silent"), 0);
    ASSERT_TRUE(FileMissing(u.scene.installDir + "\\app.txt"));
    // No /folder here, so the installation folder has to come from the answers file. That is why
    // Install is not used.
    EXPECT_EQ(RunProgram(("setup.exe /silent /answers=" + Quoted(answers)).c_str()), 0);
    EXPECT_EQ(ReadBytes(u.scene.installDir + "\\app.txt"), "app");
    FWinShell shell;
    // The shortcut's place shows two replayed choices at once: the programs folder for all users,
    // and the group.
    EXPECT_FALSE(FileMissing(std::string(shell.GetProgramsDir(true)) + "\\別のグループ\\サンプル.lnk"));

    // 中止する in a preset dialog: cancelled.
    u.scene.host.whileRunning = [&](TForm&) { EXPECT_TRUE(MainForm->PressEscape()); };
    // The script lets desktop be chosen, so the preset is accepted and the dialog comes up to be
    // cancelled.
    EXPECT_EQ(u.Install("/desktop=0"), 1602);
    // A refused preset: the reason in an error box, no dialog shown.
    u.scene.host.whileRunning = nullptr;
    EXPECT_EQ(u.Install("/startup=1"), 1639);
    EXPECT_NE(u.scene.boxes.Boxes().back().text.find("/startup"), std::string::npos);
    // No to the uninstall confirmation: cancelled, nothing removed.
    u.scene.boxes.Answer(IDNO);
    u.scene.host.whileRunning = nullptr;
    EXPECT_EQ(u.Uninstall("/log=" + Quoted(u.log)), 1602);
    // The record is the one from the silent replay; neither the cancelled nor the refused run
    // since then has removed it.
    EXPECT_FALSE(FileMissing(u.record));
}
