// The options dialog: what FormCreate shows for a script, the folder buttons,
// the checks "実行する" makes before it hands the choices to the job, the
// choices the job receives, and the ways out. Stand-in machine.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "platform/posix/machine/Settings.h"
#include "tests/installer/InstallRun.h"
#include "tests/ui/UiScene.h"

namespace {

// The two states are independent: a disabled box can be checked, and its choice then still
// applies. Values are written {enabled, checked}, so {false, true} is a box that is always
// applied.
struct CheckState {
    bool enabled;
    bool checked;
    bool operator==(const CheckState& other) const { return enabled == other.enabled && checked == other.checked; }
};

CheckState StateOf(const TControl& control) { return {control.Enabled, control.Checked}; }

std::string TextOf(const TControl& control) { return control.Text.Text(); }

}  // namespace

TEST(MainForm, FormCreateShowsTheScriptsTextsChoicesAndWhatMayBeChanged)
{
    // Only the word true counts, in any letter case: TRUE checks the file types, while 1 leaves
    // the startup box unchecked. A section without Selectable, such as [AUTORUN], gives a disabled
    // box.
    UiScene scene(
        "[SETUP]\nTitle=サンプル\nText=説明の一行\nWinTitle=サンプルのセットアップ\nHelpFile=help.txt\n"
        "[FOLDER]\nFolderName=Sample\nFullPath=Apps\n"
        "[STARTMENU]\nGroupName=サンプル\nAllUsers=true\nSelectable=true\n"
        "[DESKTOP]\nSelectable=false\nDefault=true\n"   // always applied: checked, disabled
        "[STARTUP]\nSelectable=true\nDefault=1\n"       // 1 is not true
        "[FILETYPE]\nSelectable=TRUE\nDefault=TRUE\n"
        "[AUTORUN]\nDefault=false\n");
    // The windows read the script while they are created, so the scene must be there first.
    // MainForm is used only while this object lives.
    InstallWindows windows(scene.package.Path());
    TMainForm& form = *MainForm;

    EXPECT_EQ(TextOf(form.TitleLabel), "サンプル");
    EXPECT_EQ(TextOf(form.TextLabel), "説明の一行");
    EXPECT_EQ(std::string(form.Caption.Text()), "サンプルのセットアップ");
    EXPECT_EQ(StateOf(form.DesktopCheck), (CheckState{false, true}));
    EXPECT_EQ(StateOf(form.StartupCheck), (CheckState{true, false}));
    EXPECT_EQ(StateOf(form.FileTypeCheck), (CheckState{true, true}));
    EXPECT_EQ(StateOf(form.AutoRunCheck), (CheckState{false, false}));
    EXPECT_EQ(StateOf(form.AllUsersRadio), (CheckState{true, true}));
    EXPECT_EQ(StateOf(form.CurrentUserRadio), (CheckState{true, false}));
    // The proposed group is both the text of the box and the last entry of its list.
    EXPECT_EQ(TextOf(form.GroupCombo), "サンプル");
    EXPECT_EQ(form.GroupCombo.Items.back(), "サンプル");
    FWinShell shell;
    EXPECT_EQ(TextOf(form.FolderEdit), std::string(shell.GetSystemDrive()) + "Apps\\Sample");
    EXPECT_TRUE(form.HelpBtn.Enabled);
    EXPECT_EQ(form.ActiveControl, &form.OkBtn);
    EXPECT_TRUE(form.OkBtn.IsDefault);
    EXPECT_TRUE(form.CancelBtn.IsCancel);
}

TEST(MainForm, WithoutAScriptEverythingIsEmptyAndDisabledAndOkRefusesToInstallNothing)
{
    UiScene scene;  // no setup.ini anywhere
    InstallWindows windows(scene.package.Path());
    TMainForm& form = *MainForm;

    EXPECT_EQ(TextOf(form.TitleLabel), "");
    EXPECT_EQ(std::string(form.Caption.Text()), "");
    for (TControl* box : {&form.DesktopCheck, &form.StartupCheck, &form.FileTypeCheck, &form.AutoRunCheck})
        EXPECT_EQ(StateOf(*box), (CheckState{false, false})) << box->Name;
    EXPECT_EQ(TextOf(form.FolderEdit), "");
    EXPECT_FALSE(form.HelpBtn.Enabled);
    EXPECT_EQ(BackForm->Color, ColorBlack);

    // The folder typed here is a usable one, so that the missing script is the only reason left
    // for a refusal.
    form.FolderEdit.Type((scene.target / "App").c_str());
    // Enter presses the default button, which is OkBtn.
    EXPECT_TRUE(form.PressEnter());
    EXPECT_EQ(BoxTexts(scene.boxes),
              std::vector<std::string>{"セットアップ情報ファイル(setup.ini)が見つかりません。セットアップを実行できません。"});
    EXPECT_FALSE(scene.host.Closed(form));  // the dialog stays
    // No job was handed to the status window, so nothing has started.
    EXPECT_EQ(StatusForm->Job, nullptr);
}

TEST(MainForm, TheGroupListHoldsBothScopesFoldersThenTheProposedGroup)
{
    UiScene scene("[STARTMENU]\nGroupName=共通\n");
    FWinShell shell;
    const std::string mine = shell.GetProgramsDir(false), all = shell.GetProgramsDir(true);
    // The folders must exist before the windows are created, because the list is filled at that
    // moment. 共通 is made in both scopes and proposed by the script as well: equal names are not
    // merged. The plain file checks that only folders are listed.
    ASSERT_TRUE(CreatePath((mine + "\\共通").c_str()));
    ASSERT_TRUE(CreatePath((all + "\\共通").c_str()));
    ASSERT_TRUE(CreatePath((all + "\\ツール").c_str()));
    ASSERT_TRUE(WriteBytes(mine + "\\file.LNK", "not a folder"));
    InstallWindows windows(scene.package.Path());

    std::vector<std::string> listed = MainForm->GroupCombo.Items;
    auto count = [&](const std::string& name) { return std::count(listed.begin(), listed.end(), name); };
    EXPECT_EQ(count("共通"), 3);  // the current user's, all users', the proposed one
    EXPECT_EQ(count("ツール"), 1);
    EXPECT_EQ(count("file.LNK"), 0);
    EXPECT_EQ(listed.back(), "共通");
}

TEST(MainForm, OutsideTheNtFamilyTheCurrentUserIsCheckedAndNeitherScopeCanBeChosen)
{
    UiScene scene("[STARTMENU]\nAllUsers=true\nSelectable=true\n");
    // The settings are read, changed in one field and written back, so the others keep their
    // values. This has to happen before the windows are created, as the dialog looks at the family
    // then.
    platform::posix::MachineSettings settings = platform::posix::SettingsRead();
    settings.ntFamily = false;
    ASSERT_TRUE(platform::posix::SettingsWrite(settings));
    InstallWindows windows(scene.package.Path());

    // The script asks for all users and lets the user choose; outside the NT family both wishes
    // are overruled.
    EXPECT_EQ(StateOf(MainForm->AllUsersRadio), (CheckState{false, false}));
    EXPECT_EQ(StateOf(MainForm->CurrentUserRadio), (CheckState{false, true}));
    // Click gives false on a disabled control and changes nothing.
    EXPECT_FALSE(MainForm->AllUsersRadio.Click());
}

TEST(MainForm, TheFolderButtonsRestoreTheDefaultOrAppendTheFolderNameToABrowsedFolder)
{
    struct Case {
        const char* script;
        const char* browsed;
        const char* shown;
    };
    const Case cases[] = {
        {"[FOLDER]\nFolderName=Sample\n", "D:\\Apps", "D:\\Apps\\Sample"},
        {"[FOLDER]\nFolderName=Sample\n", "D:\\", "D:\\Sample"},
        {"", "D:\\Apps", "D:\\Apps\\"},  // no folder name: the backslash stays
        // 表 ends in the byte 0x5C, which is no backslash.
        {"[FOLDER]\nFolderName=Sample\n", "D:\\一覧表", "D:\\一覧表\\Sample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browsed);
        UiScene scene(c.script);
        InstallWindows windows(scene.package.Path());
        TMainForm& form = *MainForm;
        const std::string initial = TextOf(form.FolderEdit);

        // No folder has been chosen for the scene yet, so the browse dialog returns as if
        // cancelled.
        form.OpenBtn.Click();  // cancelled: unchanged
        EXPECT_EQ(TextOf(form.FolderEdit), initial);
        scene.boxes.ChooseFolder(c.browsed);
        form.OpenBtn.Click();
        EXPECT_EQ(TextOf(form.FolderEdit), c.shown);
        // The default is the folder shown at the start, not the one typed or browsed last.
        form.DefaultBtn.Click();
        EXPECT_EQ(TextOf(form.FolderEdit), initial);
    }
}

TEST(MainForm, HelpOpensTheHelpFileOrSaysItCannot)
{
    // The script names a help file that the package does not hold. Naming it is enough to enable
    // the button, so the click works and the failure shows only in the box.
    UiScene scene("[SETUP]\nHelpFile=missing\\help.txt\n");
    InstallWindows windows(scene.package.Path());
    ASSERT_TRUE(MainForm->HelpBtn.Click());
    const auto boxes = scene.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ヘルプファイルを開けませんでした。");
    EXPECT_EQ(boxes[0].caption, "セットアップ");
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONERROR));
    // The box must belong to the dialog: an owned box stays in front of its owner.
    EXPECT_EQ(boxes[0].owner, static_cast<WindowHandle>(MainForm));
}

TEST(MainForm, OkRefusesFoldersAndGroupsThatWouldLeaveTheirPlace)
{
    FWinShell shell;
    const std::string windowsDir = shell.GetWindowsDir();
    const std::string programFiles = shell.GetProgramFilesDir();
    struct Case {
        std::string folder;
        std::string group;
        bool folderRefused;
        bool groupRefused;
    };
    const std::vector<Case> cases = {
        {"App", "", true, false},                 // not a full path
        {"", "", true, false},
        {"C:\\", "", true, false},                // a drive root
        {"C:\\ ", "", true, false},               // a blank-only component
        {"C:\\Apps\\..\\Windows", "", true, false},
        {windowsDir, "", true, false},            // the machine's own folder
        {programFiles + "\\", "", true, false},
        {"C:\\Ap|ps", "", true, false},
        {"C:\\Apps\\a:b", "", true, false},
        {"C:\\Apps\tTab", "", true, false},
        {"\\\\server\\share", "", true, false},
        {programFiles + "\\Sample", "..\\..\\Startup", false, true},
        {programFiles + "\\Sample", "\\Group", false, true},
        {programFiles + "\\Sample", "C:Group", false, true},
        {programFiles + "\\Sample", "A\\ \\B", false, true},
        {programFiles + "\\Sample", "Gr?oup", false, true},
        // Accepted: the second byte of ソ (0x5C) and of ー (0x7C is no '|' here).
        {programFiles + "\\ソフト", "ソフト\\サブ", false, false},
        {"\\\\server\\share\\App", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " | " + c.group);
        // Each row gets its own scene, so boxes and windows of an earlier row cannot count for
        // this one.
        UiScene scene("[LOCALFILES]\nSource=local\n");
        InstallWindows windows(scene.package.Path());
        TMainForm& form = *MainForm;
        form.FolderEdit.Type(c.folder.c_str());
        form.GroupCombo.Type(c.group.c_str());
        bool installed = false;
        // Runs while the status window is shown modally, in place of the user and the clock: the
        // ticks carry the job to its end, and ModalResult then ends the modal state. A refused
        // choice never gets this far, so installed stays false.
        scene.host.whileModal = [&](TForm& modal) {
            installed = true;
            EXPECT_TRUE(TickWhileEnabled(StatusForm->StatusTimer));
            modal.ModalResult = mrOk;
        };
        // The click counts as done even when the choices are refused; the refusal shows in the
        // box, the focus and the dialog staying open.
        ASSERT_TRUE(form.OkBtn.Click());

        const std::vector<std::string> boxes = BoxTexts(scene.boxes);
        if (c.folderRefused) {
            EXPECT_EQ(boxes, std::vector<std::string>{"インストール先フォルダが正しくありません。別のフォルダを指定してください。"});
            // The focus goes back to the field that has to be corrected.
            EXPECT_EQ(form.ActiveControl, &form.FolderEdit);
        } else if (c.groupRefused) {
            EXPECT_EQ(boxes, std::vector<std::string>{"グループ名が正しくありません。別の名前を指定してください。"});
            EXPECT_EQ(form.ActiveControl, &form.GroupCombo);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        const bool refused = c.folderRefused || c.groupRefused;
        EXPECT_EQ(installed, !refused);
        // The dialog closes only after the job has run; after a refusal it stays open for another
        // try.
        EXPECT_EQ(scene.host.Closed(form), !refused);
    }
}

TEST(MainForm, OkHandsEveryChoiceToTheJobUnchangedDisabledBoxesIncluded)
{
    // At the start the desktop box is checked but disabled, the file types are checked, and
    // startup and autorun are unchecked. The clicks below turn the last three round, so the job
    // should receive 1, 0, 1 and 1 for desktop, file types, startup and autorun.
    UiScene scene("[DESKTOP]\nDefault=true\n[STARTUP]\nSelectable=true\n[FILETYPE]\nSelectable=true\nDefault=true\n"
                  "[AUTORUN]\nSelectable=true\n[STARTMENU]\nSelectable=true\n");
    InstallWindows windows(scene.package.Path());
    TMainForm& form = *MainForm;
    // The trailing backslash is kept all the way to the job.
    form.FolderEdit.Type("C:\\Apps\\Sample\\");
    form.GroupCombo.Type("グループ\\サブ");
    EXPECT_TRUE(form.StartupCheck.Click());
    EXPECT_TRUE(form.FileTypeCheck.Click());  // unchecked again
    EXPECT_TRUE(form.AutoRunCheck.Click());
    EXPECT_TRUE(form.AllUsersRadio.Click());
    EXPECT_FALSE(form.DesktopCheck.Click());  // disabled: stays checked
    // The two radio buttons exclude each other, so choosing all users has cleared this one.
    EXPECT_FALSE(form.CurrentUserRadio.Checked);
    scene.host.whileModal = [&](TForm& modal) {
        // The status window holds its job as a more general type. The cast is valid because this
        // dialog starts an installer, and the next line checks that it is the dialog's own job.
        CInstaller& job = *static_cast<CInstaller*>(StatusForm->Job);
        EXPECT_EQ(&job, form.InstallJob);
        // The fields are compared before the first tick, so they show what the dialog handed over
        // and not what the job made of it.
        EXPECT_EQ(std::string(job.InstallDir.Text()), "C:\\Apps\\Sample\\");
        EXPECT_EQ(std::string(job.GroupName.Text()), "グループ\\サブ");
        EXPECT_EQ(job.AllUsers, 1);
        EXPECT_EQ(job.UseDesktop, 1);
        EXPECT_EQ(job.UseStartup, 1);
        EXPECT_EQ(job.UseFileTypes, 0);
        EXPECT_EQ(job.UseAutoRun, 1);
        ASSERT_TRUE(TickWhileEnabled(StatusForm->StatusTimer));
        modal.ModalResult = mrOk;
    };
    EXPECT_TRUE(form.PressEnter());
    EXPECT_TRUE(scene.host.Closed(form));
}

TEST(MainForm, CancelAndClosingWhileIdleSayTheSetupWasStoppedAndClose)
{
    for (bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "closed" : "Escape");
        UiScene scene("[LOCALFILES]\nSource=local\n");
        InstallWindows windows(scene.package.Path());
        // Both ways out must give the same box and the same end: closing the background window and
        // pressing Escape in the dialog.
        if (byClose)
            EXPECT_TRUE(BackForm->FormCloseRequest());  // a close of the background is the dialog's
        else
            EXPECT_TRUE(MainForm->PressEscape());
        const auto boxes = scene.boxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "セットアップを中止しました。");
        EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
        EXPECT_TRUE(scene.host.Closed(*MainForm));
        EXPECT_EQ(StatusForm->Job, nullptr);  // nothing installed
    }
}

TEST(MainForm, TheInstalledProgramStartsOnlyAfterAnInstallationThatCompleted)
{
    for (bool completes : {true, false}) {
        SCOPED_TRACE(completes ? "completed" : "aborted after the copy");
        // The program leaves auto.txt in the installation folder when it runs, which is how the
        // test sees whether it was started.
        std::string script =
            "[LOCALFILES]\nSource=local\n"
            "[AUTORUN]\nSelectable=true\nDefault=true\nCommand=probe.exe\nOption=0 auto.txt started\n";
        if (!completes)  // a class name the registry refuses ends the installation after the copy
            script += "[FILETYPE0]\nName=" + std::string(300, 'B') + "\n";
        UiScene scene(script);
        // The script copies from the package's local folder, so the program must be there before
        // the installation runs.
        ASSERT_TRUE(scene.package.HostFile("local\\probe.exe", TAVRIN_FIXTURE_PROBE));
        InstallWindows windows(scene.package.Path());
        MainForm->FolderEdit.Type(scene.installDir.c_str());
        scene.host.whileModal = [&](TForm& modal) {
            EXPECT_TRUE(TickWhileEnabled(StatusForm->StatusTimer));
            // The button's text tells how the job ended: 終了 after a completed installation,
            // セットアップ中断 after a broken one. Enter then leaves the status window in either case.
            EXPECT_EQ(std::string(StatusForm->ReBootBtn.Text.Text()), completes ? "終了" : "セットアップ中断");
            EXPECT_TRUE(modal.PressEnter());
        };
        // The callback above runs inside this click, so the installation is over when it returns.
        EXPECT_TRUE(MainForm->OkBtn.Click());
        EXPECT_TRUE(scene.host.Closed(*MainForm));
        // A failed installation removes what it made, the program too.
        EXPECT_EQ(FileMissing(scene.installDir + "\\probe.exe"), !completes);
        if (completes) {
            // The program runs as a process of its own and may still be at work when the dialog
            // has closed, so its file is waited for.
            EXPECT_TRUE(WaitForFile(scene.installDir + "\\auto.txt"));
        } else {
            // A file that should not appear cannot be waited for; the pause gives a program
            // started by mistake the time to write it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(FileMissing(scene.installDir + "\\auto.txt"));
        }
    }
}
