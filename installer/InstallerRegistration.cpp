#include "foundation/FWinShell.h"
#include "installer/Installer.h"

// Controls register themselves; shared files have their counters raised. Both
// lists were collected by the copy.

bool CInstaller::RegisterControls()
{
    SetStatus("コントロールを登録しています...");
    FWinShell shell;
    for (int i = 0; i < ControlFiles.Count(); ++i) {
        const char* path = ControlFiles.GetAt(i)->Text();
        ListAhead("REG", path);  // a registration cut short is undone too
        if (shell.RegisterServer(path, false)) {
            AddRecordEntry("REG", path);
            LogFormat(Log, "registered control: %s", path);
        } else {
            FString message;
            message.Format("エラー:コントロールの登録に失敗しました(%s)", path);
            AddMessage(message.Text());
        }
    }
    return true;
}

bool CInstaller::RegisterSharedFiles()
{
    SetStatus("共有ファイルを登録しています...");
    FWinShell shell;
    for (int i = 0; i < SharedFiles.Count(); ++i) {
        const char* path = SharedFiles.GetAt(i)->Text();
        // The counter as it was, listed before it is raised: a job that stops
        // before the raise is listed as done can tell whether it happened.
        FString before;
        before.Format("%d:%s", shell.GetSharedDllCount(path), path);
        ListAhead("RAISING", before.Text());
        const int count = shell.ChangeSharedDllCount(path, true);
        if (count > 0) {
            AddRecordEntry("SHARE", path);
            LogFormat(Log, "SharedDLLs counter: %s %d -> %d", path, count - 1, count);
        } else {
            FString message;
            message.Format("エラー:共有ファイルの登録に失敗しました(%s)", path);
            AddMessage(message.Text());
        }
    }
    return true;
}
