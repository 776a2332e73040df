/*
 * Carries one job from its start to the user's last choice. FormShow confirms a removal where
 * needed and calls StartJob, which turns on the timer; each tick copies the job's status and
 * progress, and the tick that finds the job no longer running fills in the result and enables the
 * buttons. The window then ends by Close in uninstall mode and by a ModalResult in install mode.
 * The flags confirming, started and ended decide when a close request is refused. The job must be
 * set before the window is shown, or FormShow does nothing.
 */
#include "ui/Status.h"

#include "foundation/FJob.h"
#include "foundation/FWinShell.h"
#include "uninstaller/Uninstaler.h"

TStatusForm::TStatusForm()
    : TForm("StatusForm"),
      StatusLabel(*this, "StatusLabel", ControlKind::Label, nullptr, {8, 8, 473, 49}, -1),
      Label1(*this, "Label1", ControlKind::Label, nullptr, {8, 64, 473, 25}, -1),
      DetailMemo(*this, "DetailMemo", ControlKind::Memo, nullptr, {8, 88, 477, 135}, 2),
      ReBootBtn(*this, "ReBootBtn", ControlKind::Button, nullptr, {292, 230, 193, 33}, 0),
      NotReBootBtn(*this, "NotReBootBtn", ControlKind::Button, nullptr, {92, 230, 193, 33}, 1),
      StatusTimer(*this, "StatusTimer", 100)
{
    Caption.Assign("セットアップの進行状況");
    Width = 500;
    Height = 300;
    SizeIsClient = false;
    MinWidth = 500;
    MinHeight = 300;
    Border = FormBorder::Sizeable;

    StatusLabel.Anchors = AnchorLeft | AnchorTop | AnchorRight;
    StatusLabel.Text.Assign("しばらくお待ちください...");
    Label1.Anchors = AnchorLeft | AnchorTop | AnchorRight;
    Label1.Text.Assign("詳細なメッセージ");
    Label1.VerticalCenter = true;
    DetailMemo.Anchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    DetailMemo.Color = ColorButtonFace;
    DetailMemo.Enabled = false;
    DetailMemo.ReadOnly = true;
    DetailMemo.VerticalScrollBar = true;
    DetailMemo.Text.Assign("メッセージはありません。");
    ReBootBtn.Anchors = AnchorRight | AnchorBottom;
    ReBootBtn.Text.Assign("終了");
    ReBootBtn.IsDefault = true;
    ReBootBtn.Enabled = false;
    ReBootBtn.Font.bold = true;
    ReBootBtn.OnClick = [this] { ReBootBtnClick(); };
    NotReBootBtn.Anchors = AnchorRight | AnchorBottom;
    NotReBootBtn.Text.Assign("あとでWindowsを再起動する");
    NotReBootBtn.IsCancel = true;
    NotReBootBtn.Visible = false;
    NotReBootBtn.OnClick = [this] { NotReBootBtnClick(); };
    StatusTimer.OnTimer = [this] { StatusTimerTimer(); };
}

TStatusForm::~TStatusForm()
{
    if (Uninstalling)
        delete Job;
}

void TStatusForm::SetInstallJob(FJob* job)
{
    Job = job;
    Uninstalling = false;
}

void TStatusForm::SetUninstallJob(FJob* job)
{
    // Handing in the same job again must not delete it, and an install job held before belongs to
    // the dialog.
    if (Uninstalling && Job != job)
        delete Job;
    Job = job;
    Uninstalling = true;
}

void TStatusForm::CreateUninstallJob(const char* recordPath) { SetUninstallJob(new CUninstaller(recordPath)); }

FormWork TStatusForm::Work()
{
    // A job that is set but not started yet also counts as Ended, because only IsRunning is asked.
    if (Job == nullptr)
        return FormWork::None;
    return Job->IsRunning() ? FormWork::Running : FormWork::Ended;
}

void TStatusForm::FormShow()
{
    if (started || Job == nullptr)
        return;
    if (Uninstalling && !ClosesItself) {
        // While the box is up FormCloseRequest refuses, so the form is not closed underneath the
        // FormShow that waits here.
        confirming = true;
        const int answer = ShowMessageBox(Handle(), "ソフトウエアを削除してよろしいですか？", "セットアップ",
                                          MB_YESNO | MB_ICONQUESTION);
        confirming = false;
        if (answer != IDYES) {
            // After a No, JobStarted and StartFailed both stay false, which tells a declined
            // removal from a start that failed.
            Close();
            return;
        }
    }
    StartJob();
}

void TStatusForm::StartJob()
{
    // Set before the attempt, so a failed start is not tried again when the window is shown once
    // more.
    started = true;
    // The owner has to be known before Start, since the job's message boxes belong to this window.
    Job->OwnerWindow = Handle();
    if (!Job->Start()) {
        // Without this a failed start would look like a running job, and FormCloseRequest would
        // refuse for good.
        ended = true;
        StartFailed = true;
        ShowMessageBox(Handle(), Uninstalling ? "アンインストールを開始できませんでした。" : "セットアップを開始できませんでした。",
                       "セットアップ", MB_OK | MB_ICONERROR);
        if (Uninstalling || ClosesItself)
            Close();
        else
            ModalResult = mrAbort;
        return;
    }
    JobStarted = true;
    StatusTimer.SetEnabled(true);
}

void TStatusForm::StatusTimerTimer()
{
    if (Job == nullptr)
        return;
    FString status;
    Job->GetStatus(status);
    StatusLabel.Text.Assign(status.Text());
    ReadProgress();
    if (Job->IsRunning())
        return;
    // Read again now that the job has ended: the figures are its last ones.
    ReadProgress();

    // Lifts the refusal in FormCloseRequest; with the timer stopped as well, the result below is
    // built once.
    ended = true;
    StatusTimer.SetEnabled(false);
    ReBootBtn.Enabled = true;
    DetailMemo.Enabled = true;
    if (Job->GetResult() != 0) {
        ReBootBtn.Text.Assign(Uninstalling ? "アンインストール中断" : "セットアップ中断");
    } else if (Job->RestartNeeded) {
        ReBootBtn.Text.Assign(Uninstalling ? "Windowsを再起動する" : "すぐにWindowsを再起動する");
        NotReBootBtn.Text.Assign("あとでWindowsを再起動する");
        NotReBootBtn.Enabled = true;
        NotReBootBtn.Visible = true;
    }

    FListTemp<FString>& messages = Job->Messages;
    if (messages.Count() > 0) {
        FString text;
        // Lines are joined by CR LF with none after the last: messages a and b give a, CR LF, b.
        // Without messages the memo keeps the text set in the constructor.
        for (int i = 0; i < messages.Count(); ++i) {
            if (i > 0)
                text.Append("\r\n");
            text.Append(messages.GetAt(i)->Text());
        }
        DetailMemo.Text.Assign(text.Text());
    }
    ActiveControl = &ReBootBtn;
    if (ClosesItself)
        Close();
}

void TStatusForm::ReadProgress()
{
    progress = Job->GetProgress();
}

void TStatusForm::ReBootBtnClick()
{
    if (Job == nullptr)
        return;
    if (Uninstalling) {
        // The window closes whether or not Windows accepts the restart; a refusal has been
        // reported by then and leaves RestartStarted false.
        if (Job->RestartNeeded)
            RestartStarted = RequestRestart(Handle());
        Close();
        return;
    }
    // mrCancel stands for a restart chosen now, mrOk for none. The other button and a close
    // request also give mrOk, even when a restart is still needed.
    ModalResult = Job->RestartNeeded ? mrCancel : mrOk;
}

void TStatusForm::NotReBootBtnClick()
{
    if (Uninstalling) {
        ShowMessageBox(Handle(), "手動でWindowsを再起動してください。いくつかのファイルは再起動されるまで削除されずに残ります。",
                       "情報", MB_OK | MB_ICONINFORMATION);
        Close();
        return;
    }
    ShowMessageBox(Handle(), "手動でWindowsを再起動してください。インストールしたソフトウェアは再起動するまで使用しないで下さい。",
                   "警告", MB_OK | MB_ICONWARNING);
    ModalResult = mrOk;
}

bool TStatusForm::FormCloseRequest()
{
    if (confirming || (started && !ended))
        return false;
    // Uninstalling, the window is the main one and Close ends the run; installing, it is modal and
    // a result ends it.
    if (Uninstalling || Job == nullptr)
        Close();
    else
        ModalResult = mrOk;
    return true;
}

bool RequestRestart(WindowHandle owner)
{
    FWinShell shell;
    if (shell.RebootWindows())
        return true;
    ShowMessageBox(owner,
                   "Windowsの再起動に失敗しました。再起動の権限をもたないユーザーでログオンしています。"
                   "手動で再起動してください。",
                   "セットアップ", MB_OK | MB_ICONERROR);
    return false;
}
