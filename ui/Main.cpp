/*
 * Lays out the install options dialog and drives an installation from it. FormCreate makes the
 * install job and fills the controls from it, so the handlers and Preset may run only after that.
 * OkBtnClick checks the input, copies the controls into an InstallChoices, hands that to the job
 * and blocks in the progress window, whose modal result decides about a restart or an automatic
 * start. The result stays in ProgressResult and RestartStarted for whoever ran the dialog, and the
 * installing flag keeps it from closing or starting twice meanwhile.
 */
#include "ui/Main.h"

#include "foundation/FFileList.h"
#include "foundation/FWinShell.h"
#include "foundation/FFile.h"
#include "installer/Installer.h"
#include "foundation/FLog.h"
#include "ui/ChoiceChecks.h"
#include "ui/InstallChoices.h"
#include "ui/ProgramWindows.h"
#include "ui/Status.h"

namespace {

void Hinted(TControl& control, const char* text, const char* hint)
{
    control.Text.Assign(text);
    control.Hint.Assign(hint);
}

}  // namespace

// The controls are built in the order the header declares them, whatever the order here, and each
// adds itself to the form. Rectangles are left, top, width and height: OkBtn ends at 384 + 88 =
// 472 of the 480 wide client area.
TMainForm::TMainForm()
    : TForm("MainForm"),
      TitleLabel(*this, "TitleLabel", ControlKind::Label, nullptr, {8, 8, 393, 25}, -1),
      TextLabel(*this, "TextLabel", ControlKind::Label, nullptr, {8, 40, 465, 17}, -1),
      HelpBtn(*this, "HelpBtn", ControlKind::Button, nullptr, {408, 8, 67, 25}, 0),
      StartmenuGroup(*this, "StartmenuGroup", ControlKind::GroupBox, nullptr, {8, 64, 465, 73}, 1),
      Label3(*this, "Label3", ControlKind::Label, &StartmenuGroup, {8, 24, 60, 12}, -1),
      GroupCombo(*this, "GroupCombo", ControlKind::ComboBox, &StartmenuGroup, {80, 24, 377, 20}, 0),
      AllUsersRadio(*this, "AllUsersRadio", ControlKind::RadioButton, &StartmenuGroup, {96, 48, 169, 17}, 1),
      CurrentUserRadio(*this, "CurrentUserRadio", ControlKind::RadioButton, &StartmenuGroup, {272, 48, 185, 17}, 2),
      InstallGroup(*this, "InstallGroup", ControlKind::GroupBox, nullptr, {8, 144, 465, 81}, 2),
      Label4(*this, "Label4", ControlKind::Label, &InstallGroup, {8, 24, 48, 12}, -1),
      FolderEdit(*this, "FolderEdit", ControlKind::Edit, &InstallGroup, {80, 24, 377, 20}, 0),
      DefaultBtn(*this, "DefaultBtn", ControlKind::Button, &InstallGroup, {288, 48, 81, 25}, 1),
      OpenBtn(*this, "OpenBtn", ControlKind::Button, &InstallGroup, {376, 48, 81, 25}, 2),
      MiscGroup(*this, "MiscGroup", ControlKind::GroupBox, nullptr, {8, 232, 369, 73}, 3),
      StartupCheck(*this, "StartupCheck", ControlKind::CheckBox, &MiscGroup, {8, 24, 177, 17}, 0),
      DesktopCheck(*this, "DesktopCheck", ControlKind::CheckBox, &MiscGroup, {200, 24, 161, 17}, 1),
      FileTypeCheck(*this, "FileTypeCheck", ControlKind::CheckBox, &MiscGroup, {8, 48, 177, 17}, 2),
      AutoRunCheck(*this, "AutoRunCheck", ControlKind::CheckBox, &MiscGroup, {200, 48, 161, 17}, 3),
      OkBtn(*this, "OkBtn", ControlKind::Button, nullptr, {384, 272, 88, 33}, 4),
      CancelBtn(*this, "CancelBtn", ControlKind::Button, nullptr, {384, 240, 89, 25}, 5)
{
    // Stands only until FormCreate puts the job's window title here.
    Caption.Assign("#");
    Width = 480;
    Height = 320;
    Border = FormBorder::Dialog;
    Placement = FormPlacement::DesktopCenter;
    ActiveControl = &OkBtn;

    TitleLabel.Font.height = 24;
    TitleLabel.Font.bold = true;
    TitleLabel.Font.italic = true;
    TitleLabel.VerticalCenter = true;
    TextLabel.VerticalCenter = true;
    Hinted(HelpBtn, "ヘルプ...", "セットアップの説明を表示します");
    StartmenuGroup.Text.Assign("スタートメニュー登録");
    Label3.Text.Assign("グループ名");
    Label3.AutoSize = true;
    Label3.VerticalCenter = true;
    GroupCombo.Hint.Assign("「スタート」メニューに登録するグループ名を指定します");
    Hinted(AllUsersRadio, "全てのユーザーが使用する", "全てのユーザーの「スタート」メニューに登録します");
    Hinted(CurrentUserRadio, "現在のユーザーのみ使用する", "現在使用しているユーザーの「スタート」メニューに登録します");
    InstallGroup.Text.Assign("インストール先");
    Label4.Text.Assign("フォルダ");
    Label4.AutoSize = true;
    Label4.VerticalCenter = true;
    FolderEdit.Hint.Assign("ファイルをインストールするフォルダを指定します");
    Hinted(DefaultBtn, "標準に戻す", "このソフトの標準のフォルダにします");
    Hinted(OpenBtn, "参照...", "フォルダを自分で選択します");
    MiscGroup.Text.Assign("そのほかの設定");
    Hinted(StartupCheck, "スタートアップに登録する", "Windowsを使うとき自動的に起動します");
    Hinted(DesktopCheck, "デスクトップに登録する", "ディスクトップにアイコンを登録します");
    Hinted(FileTypeCheck, "ファイルの関連付けを行う", "このソフトで使用するファイルの関連付けを行います");
    Hinted(AutoRunCheck, "インストール後すぐに起動", "セットアップ終了後自動的に起動します");
    Hinted(OkBtn, "実行する", "セットアップを実行します");
    OkBtn.Font.bold = true;
    OkBtn.IsDefault = true;
    Hinted(CancelBtn, "中止する", "セットアップを中止します");
    CancelBtn.IsCancel = true;

    // The handlers hold the form's address; that stays valid because a TForm can't be copied and
    // the controls are its own members.
    HelpBtn.OnClick = [this] { HelpBtnClick(); };
    DefaultBtn.OnClick = [this] { DefaultBtnClick(); };
    OpenBtn.OnClick = [this] { OpenBtnClick(); };
    OkBtn.OnClick = [this] { OkBtnClick(); };
    CancelBtn.OnClick = [this] { CancelBtnClick(); };
}

void TMainForm::FormCreate()
{
    // The job is the source of everything shown below, so it has to exist before the first Get
    // call and before DefaultBtnClick.
    InstallJob = new CInstaller();
    CInstaller& job = *InstallJob;

    FString text;
    job.GetTitle(text);
    TitleLabel.Text.Assign(text.Text());
    job.GetText(text);
    TextLabel.Text.Assign(text.Text());
    job.GetWindowTitle(text);
    Caption.Assign(text.Text());

    // Enabled and Checked are set independently: a choice the user may not change still shows the
    // script's default, only greyed out.
    DesktopCheck.Enabled = job.IsDesktopSelectable();
    StartupCheck.Enabled = job.IsStartupSelectable();
    FileTypeCheck.Enabled = job.IsFileTypeSelectable();
    AutoRunCheck.Enabled = job.IsAutoRunSelectable();
    DesktopCheck.Checked = job.IsDesktopDefault();
    StartupCheck.Checked = job.IsStartupDefault();
    FileTypeCheck.Checked = job.IsFileTypeDefault();
    AutoRunCheck.Checked = job.IsAutoRunDefault();

    const bool allUsers = job.IsAllUsersDefault();
    AllUsersRadio.Checked = allUsers;
    // The two buttons are set as opposites here and in Preset; OkBtnClick reads only
    // AllUsersRadio.
    CurrentUserRadio.Checked = !allUsers;
    const bool scopeSelectable = job.IsAllUsersSelectable();
    AllUsersRadio.Enabled = scopeSelectable;
    CurrentUserRadio.Enabled = scopeSelectable;

    {
        // Existing groups from both programs folders are offered. Names aren't compared, so a
        // group found in both is listed twice.
        FWinShell shell;
        AddGroupsOf(shell.GetProgramsDir(false));
        AddGroupsOf(shell.GetProgramsDir(true));
    }
    job.GetGroupName(text);
    // The script's group goes to the end of the list but is the one preselected through Text.
    GroupCombo.Items.emplace_back(text.Text());
    GroupCombo.Text.Assign(text.Text());

    DefaultBtnClick();
    HelpBtn.Enabled = job.HasHelpFile();
}

void TMainForm::AddGroupsOf(const char* programsDir)
{
    // Without a folder to list, the combo box simply gets no names from it.
    if (programsDir == nullptr || *programsDir == '\0')
        return;
    FFileList list;
    list.List(programsDir, "*");
    for (int i = 0; i < list.Count(); ++i) {
        const SFILEINFO* entry = list.GetAt(i);
        // Program groups are folders, so loose files in the programs folder are skipped.
        if (entry->isFolder)
            GroupCombo.Items.emplace_back(entry->name.Text());
    }
}

void TMainForm::FormDestroy()
{
    delete InstallJob;
    // FormDestroy is the only place that frees the job; nothing may use InstallJob from here on.
    InstallJob = nullptr;
}

void TMainForm::HelpBtnClick()
{
    if (!InstallJob->OpenHelpFile())
        ShowMessageBox(Handle(), "ヘルプファイルを開けませんでした。", "セットアップ", MB_OK | MB_ICONERROR);
}

void TMainForm::DefaultBtnClick()
{
    FString folder;
    InstallJob->GetDefaultFolder(folder);
    FolderEdit.Text.Assign(folder.Text());
}

void TMainForm::OpenBtnClick()
{
    FWinShell shell;
    FString folder(shell.BrowseForFolder(Handle(), "インストール先フォルダを選択してください。"));
    // Empty means no folder was chosen; the typed folder stays as it was.
    if (folder.Length() == 0)
        return;
    if (folder.LastChar() != '\\')
        folder.Append("\\");
    FString name;
    InstallJob->GetFolderName(name);
    folder.Append(name.Text());
    FolderEdit.Text.Assign(folder.Text());
}

// Stops at the first problem, so the user sees one box at a time. A missing script comes first,
// since no change in the dialog can cure it and no field gets the focus.
bool TMainForm::ChoicesAccepted()
{
    if (!ScriptFound(*InstallJob)) {
        ShowMessageBox(Handle(), "セットアップ情報ファイル(setup.ini)が見つかりません。セットアップを実行できません。",
                       "セットアップ", MB_OK | MB_ICONERROR);
        return false;
    }
    if (!IsInstallFolderAcceptable(FolderEdit.Text.Text())) {
        ShowMessageBox(Handle(), "インストール先フォルダが正しくありません。別のフォルダを指定してください。",
                       "セットアップ", MB_OK | MB_ICONERROR);
        ActiveControl = &FolderEdit;
        return false;
    }
    if (!IsGroupNameAcceptable(GroupCombo.Text.Text())) {
        ShowMessageBox(Handle(), "グループ名が正しくありません。別の名前を指定してください。", "セットアップ",
                       MB_OK | MB_ICONERROR);
        ActiveControl = &GroupCombo;
        return false;
    }
    return true;
}

void TMainForm::OkBtnClick()
{
    // The flag is tested first, so a click that arrives while the progress window is open shows no
    // box and starts nothing.
    if (installing || !ChoicesAccepted())
        return;
    CInstaller& job = *InstallJob;
    InstallChoices choices;
    choices.group = GroupCombo.Text.Text();
    choices.folder = FolderEdit.Text.Text();
    choices.allUsers = AllUsersRadio.Checked;
    choices.desktop = DesktopCheck.Checked;
    choices.startup = StartupCheck.Checked;
    choices.fileTypes = FileTypeCheck.Checked;
    choices.autoRun = AutoRunCheck.Checked;
    HandChoicesToJob(job, choices);
    // Saved before the job starts, so the file is written even if the installation then fails.
    // Here a failed write is only logged and the installation goes on.
    if (!SaveAnswersTo.empty() && !SaveAnswersFile(SaveAnswersTo.c_str(), choices))
        LogFormat(job.Log, "the answers file cannot be written: %s", SaveAnswersTo.c_str());

    // Must surround ShowModal: while it is set, FormCloseRequest refuses to close the dialog under
    // the running job.
    installing = true;
    StatusForm->SetInstallJob(&job);
    const int result = StatusForm->ShowModal();
    installing = false;
    ProgressResult = result;
    // From the progress window mrCancel means that a restart is wanted, not that the user gave up.
    // The automatic start is skipped in that case.
    if (result == mrCancel)
        RestartStarted = RequestRestart(Handle());
    else if (result == mrOk && job.GetResult() == 0)
        job.RunAutoRun();  // only after an installation that completed
    // The dialog ends after a failure too; there is no second try with the same job.
    Close();
}

// ProgressResult is left at mrNone, by which the caller knows that no installation was started.
void TMainForm::CancelBtnClick()
{
    ShowMessageBox(Handle(), "セットアップを中止しました。", "セットアップ", MB_OK | MB_ICONINFORMATION);
    Close();
}

// Call it after FormCreate, which would overwrite these values. It ignores Enabled, so locked
// choices must have been checked beforehand, as ApplyGivenChoices does.
void TMainForm::Preset(const InstallChoices& choices)
{
    FolderEdit.Text.Assign(choices.folder.c_str());
    GroupCombo.Text.Assign(choices.group.c_str());
    AllUsersRadio.Checked = choices.allUsers;
    CurrentUserRadio.Checked = !choices.allUsers;
    StartupCheck.Checked = choices.startup;
    DesktopCheck.Checked = choices.desktop;
    FileTypeCheck.Checked = choices.fileTypes;
    AutoRunCheck.Checked = choices.autoRun;
}

bool TMainForm::FormCloseRequest()
{
    if (installing)
        return false;
    // Shows the cancel box and closes the form itself, so true reports a close already under way.
    CancelBtnClick();
    return true;
}
