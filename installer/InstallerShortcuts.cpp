#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "foundation/InstallationNames.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/ScriptNames.h"
#include "installer/TargetFolder.h"

using namespace script;

// Shortcuts in the Start-menu group and, when chosen, in Startup and on the desktop.

// The group folder below the programs folder comes from the user or the
// script: it must resolve as written and lead through no link. The programs,
// Startup and desktop folders themselves are the machine's.
bool CInstaller::IsGroupFolderUsable()
{
    FWinShell shell;
    FString programs(shell.GetProgramsDir(AllUsers != 0)), link;
    return JudgeTargetFolder(ProgramsDir.Text(), programs.Text(), link) == TargetFolderState::Usable;
}

bool CInstaller::CreateShortcuts()
{
    SetStatus("メニューにアイコンを登録しています...");
    // An unusable group is neither made nor recorded; each of its shortcuts fails.
    const bool groupUsable = IsGroupFolderUsable();
    if (groupUsable) {
        // Listed before they are made: a group name with a backslash makes
        // the folders above the group too.
        ListFolderToMake(ProgramsDir.Text());
        CreatePath(ProgramsDir.Text());
    }
    CreateSectionShortcuts(section::StartMenu, ProgramsDir.Text(), groupUsable);
    if (UseStartup)
        CreateSectionShortcuts(section::Startup, StartupDir.Text());
    if (UseDesktop)
        CreateSectionShortcuts(section::Desktop, DesktopDir.Text());
    return true;
}

bool CInstaller::CreateSectionShortcuts(const char* prefix, const char* folder, bool folderUsable)
{
    FWinShell shell;
    for (int n = 0;; ++n) {
        FString section, name, link, target, workingDir;
        section.Format("%s%d", prefix, n);
        Script->SelectSection(section.Text());
        name.Assign(Script->ReadString(key::Name, ""));
        if (name.Length() == 0)
            return true;
        JoinName(link, folder, name.Text());
        link.Append(".LNK");
        JoinName(target, InstallDir.Text(), Script->ReadString(key::File, ""));
        workingDir.Assign(target.Text());
        workingDir.KeepBefore(workingDir.FindLast('\\'));

        // A name that would leave the folder, or a path beyond the system's
        // limit, fails like any shortcut that cannot be written.
        const bool usable = folderUsable && IsPlainName(name.Text()) && FitsMaxPath(link.Text());
        if (usable)
            ListAhead("FILE", link.Text());
        if (usable && shell.CreateShortcut(link.Text(), target.Text(), workingDir.Text(), "", "", kShowCommand)) {
            AddRecordEntry("FILE", link.Text());
            LogFormat(Log, "shortcut: %s -> %s", link.Text(), target.Text());
        } else {
            FString message;
            message.Format("エラー:ショートカットの作成に失敗しました(%s)", link.Text());
            AddMessage(message.Text());
        }
    }
}
