#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"

// Shortcuts in the Start-menu group and, when chosen, in Startup and on the desktop.

namespace {
constexpr int kShowNormal = 5;  // SW_SHOW
}  // namespace

bool CInstaller::CreateShortcuts()
{
    SetStatus("メニューにアイコンを登録しています...");
    CreatePath(ProgramsDir.Text());
    AddRecordEntry("DIR", ProgramsDir.Text());
    CreateSectionShortcuts("STARTMENU", ProgramsDir.Text());
    if (UseStartup)
        CreateSectionShortcuts("STARTUP", StartupDir.Text());
    if (UseDesktop)
        CreateSectionShortcuts("DESKTOP", DesktopDir.Text());
    return true;
}

bool CInstaller::CreateSectionShortcuts(const char* prefix, const char* folder)
{
    FWinShell shell;
    for (int n = 0;; ++n) {
        FString section, name, link, target, workingDir;
        section.Format("%s%d", prefix, n);
        Script->SelectSection(section.Text());
        name.Assign(Script->ReadString("Name", ""));
        if (name.Length() == 0)
            return true;
        JoinName(link, folder, name.Text());
        link.Append(".LNK");
        JoinName(target, InstallDir.Text(), Script->ReadString("File", ""));
        workingDir.Assign(target.Text());
        workingDir.KeepBefore(workingDir.FindLast('\\'));

        // A shortcut path beyond the system's limit fails like any shortcut that
        // cannot be written.
        if (FitsMaxPath(link.Text()) &&
            shell.CreateShortcut(link.Text(), target.Text(), workingDir.Text(), "", "", kShowNormal)) {
            AddRecordEntry("FILE", link.Text());
        } else {
            FString message;
            message.Format("エラー:ショートカットの作成に失敗しました(%s)", link.Text());
            AddMessage(message.Text());
        }
    }
}
