#include "foundation/FJobLock.h"
#include "foundation/FWinShell.h"
#include "installer/Installer.h"

void CInstaller::ResolveFolders()
{
    if (!IsNT)
        AllUsers = 0;
    FWinShell shell;
    ProgramsDir.Assign(shell.GetProgramsDir(AllUsers != 0));
    StartupDir.Assign(shell.GetStartupDir(AllUsers != 0));
    DesktopDir.Assign(shell.GetDesktopDir(AllUsers != 0));
    CommonFilesDir.Assign(shell.GetCommonFilesDir());
    WindowsDir.Assign(shell.GetWindowsDir());
    SystemDir.Assign(shell.GetSystemDir());
    if (ProgramsDir.LastChar() != '\\')
        ProgramsDir.Append("\\");
    ProgramsDir.Append(GroupName.Text());
}

// The job body: resolves the folders of the chosen user scope and runs the
// steps in their fixed order, stopping at the first that fails; what the job
// made until then is removed again.
int CInstaller::Run()
{
    FJobLock machineJob;  // one install or uninstall job of the machine at a time
    machineJob.AcquireFor(*this);
    Messages.Clear();
    RecordEntries.Clear();
    CopiedBytes = 0;
    RecordPath.Assign("");
    replacedFiles.clear();
    recordFailed = entryListed = false;
    RestartNeeded = 0;
    ResolveFolders();

    struct Step {
        bool (CInstaller::*run)();
        const char* failure;
    };
    static const char* const recordFailure = "アンインストール情報の保存に失敗しました。";
    static const Step steps[] = {
        {&CInstaller::CheckScript, "セットアップの処理を中断しました。"},
        {&CInstaller::RunPreCommands, "セットアップの処理を中断しました。"},
        {&CInstaller::CopyFiles, "ファイルのコピーに失敗しました。"},
        {&CInstaller::CreateShortcuts, "アイコンの登録に失敗しました。"},
        {&CInstaller::RegisterControls, "コントロールのレジストリ登録に失敗しました。"},
        {&CInstaller::RegisterSharedFiles, "共有ファイルのレジストリ登録に失敗しました。"},
        {&CInstaller::RegisterFileTypes, "ファイルの関連付けに失敗しました。"},
        {&CInstaller::SaveUninstallInfo, recordFailure},
    };
    for (const Step& step : steps) {
        const bool goOn = (this->*step.run)();
        // A record that cannot be written fails the job: what is made after
        // it could not be removed.
        if (!goOn || recordFailed) {
            SetStatus(recordFailed ? recordFailure : step.failure);
            UndoInstallation();
            return -1;
        }
    }

    if (!RunEndCommands())
        AddMessage("エラー:セットアップの処理を中断しました。");

    if (Messages.Count() == 0)
        SetStatus("セットアップは正常に終了しました。");
    else if (RestartNeeded)
        SetStatus("セットアップは終了しましたが、いくつかのファイルが使用中でした。\r\n"
                  "セットアップを完了するためにはWindowsを再起動する必要があります。\r\n"
                  "セットアップしたソフトは再起動後に使用可能となります。");
    else
        SetStatus("セットアップは終了しました。\r\nいくつかメッセージがあります。");
    return 0;
}
