#include "foundation/FCtsLocker.h"
#include "foundation/FailureCause.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/InstallationNames.h"
#include "foundation/ModuleFile.h"
#include "foundation/SameFile.h"
#include "foundation/WindowsPath.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/Instdircopy.h"
#include "installer/PackageSource.h"
#include "installer/ScriptNames.h"
#include "installer/TargetFolder.h"

using namespace script;

// The copy step: the package's four trees into their target folders, then the
// installer itself into the Windows folder as the shared uninstaller.

namespace {

const char* const kCopiedSections[] = {section::LocalFiles, section::CommonFiles, section::WindowsFiles,
                                       section::SystemFiles};

// The whole of the copy for the job's progress, in one pass over the
// listings of the trees the copy will walk (names and sizes, no file read),
// which the copier keeps for its walk.
void CountCopy(CInstaller& job, CInstDirCopy& copier)
{
    if (!job.CountsProgress)
        return;
    unsigned long long files = 0, bytes = 0;
    for (const char* section : kCopiedSections) {
        job.Script->SelectSection(section);
        FString source(job.Script->ReadString(key::Source, ""));
        if (source.Length() == 0 || !IsInsidePackage(job.SourceDir.Text(), source.Text()))
            continue;
        FString sourceDir;
        sourceDir.Format("%s%s", job.SourceDir.Text(), source.Text());
        if (DirExists(sourceDir.Text()))
            copier.CountTree(sourceDir.Text(), files, bytes);
    }
    job.CountProgress(files, bytes);
}

}  // namespace

bool CInstaller::CopyFiles()
{
    SetStatus("ファイルのコピーをしています...");
    CInstDirCopy* copier;
    {
        FCtsLocker hold(&StatusLock);
        copier = new CInstDirCopy(OwnerWindow, this);
        ActiveCopier = copier;
    }

    bool copied = false;
    if (!RefuseInstallDir()) {
        CountCopy(*this, *copier);
        copied = BeginRecord() && CopySection(section::LocalFiles, InstallDir.Text()) &&
                 CopySection(section::CommonFiles, CommonFilesDir.Text()) &&
                 CopySection(section::WindowsFiles, WindowsDir.Text()) &&
                 CopySection(section::SystemFiles, SystemDir.Text());
    }
    if (copier->RestartNeeded)
        RestartNeeded = 1;
    bool failed = copier->CopyFailed != 0;

    {
        FCtsLocker hold(&StatusLock);
        ActiveCopier = nullptr;
        delete copier;
    }

    FString self, uninstaller;
    JoinName(uninstaller, WindowsDir.Text(), kUninstallerName);
    // An uninstaller already in place with this program's bytes (the last
    // install's copy) is left as it is: rewriting it changes nothing, and
    // emptying a file written moments ago makes the disk write it out first.
    if (!GetModuleFile(self) ||
        (!SameFileContent(self.Text(), uninstaller.Text()) && !CopyFileTo(self.Text(), uninstaller.Text(), true))) {
        FString message;
        message.Format("エラー:アンインストーラーのコピーに失敗しました。%s(%s)", FailureCause(), uninstaller.Text());
        AddMessage(message.Text());
        return false;
    }
    ClearReadOnly(uninstaller.Text());
    LogFormat(Log, "copied: %s (the uninstaller)", uninstaller.Text());
    return copied && !failed;
}

// The installation folder comes from the user or the script; the machine's
// own folders (Common Files, Windows, System) are taken as they are. True,
// with the message line added, when the installation folder cannot be used.
bool CInstaller::RefuseInstallDir()
{
    FString message, link;
    if (!IsShiftJisText(InstallDir.Text())) {
        message.Format("エラー:インストール先のフォルダ名に使えない文字があります(%s)", InstallDir.Text());
    } else {
        switch (JudgeTargetFolder(InstallDir.Text(), nullptr, link)) {
        case TargetFolderState::Usable:
            return false;
        case TargetFolderState::Refused:
            message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", InstallDir.Text());
            break;
        case TargetFolderState::ThroughLink:
            message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", link.Text());
            break;
        }
    }
    AddMessage(message.Text());
    return true;
}

bool CInstaller::CopySection(const char* section, const char* targetDir)
{
    Script->SelectSection(section);
    FString source(Script->ReadString(key::Source, ""));
    if (source.Length() == 0)
        return true;
    FString sourceDir;
    sourceDir.Format("%s%s", SourceDir.Text(), source.Text());
    if (!IsInsidePackage(SourceDir.Text(), source.Text())) {
        FString message;
        message.Format("エラー:コピー元のフォルダがパッケージの中にありません(%s)", sourceDir.Text());
        AddMessage(message.Text());
        return false;
    }

    if (!DirExists(sourceDir.Text())) {
        FString message;
        message.Format("エラー:コピー元のフォルダが見つかりません(%s)", sourceDir.Text());
        AddMessage(message.Text());
        return false;
    }
    ActiveCopier->EnteredFolder.Assign("");
    bool walked = ActiveCopier->CopyTree(sourceDir.Text(), targetDir, true) != 0;
    // A walk that stops without a line of its own stopped where a folder could
    // not be made (a read-only or full disk): the folder entered last, or the
    // target itself. The cause is still the system's last error.
    if (!walked && ActiveCopier->Messages.Count() == 0) {
        const char* folder = ActiveCopier->EnteredFolder.Length() > 0 ? ActiveCopier->EnteredFolder.Text() : targetDir;
        FString message;
        message.Format("エラー:フォルダが作成できませんでした。%s(%s)", FailureCause(), folder);
        AddMessage(message.Text());
    }
    for (int i = 0; i < ActiveCopier->Messages.Count(); ++i)
        AddMessage(ActiveCopier->Messages.GetAt(i)->Text());
    // Handed over: a later section whose walk fails before it begins (and so
    // never empties the lines itself) must not pass them on a second time.
    ActiveCopier->Messages.Clear();
    if (!walked)
        return false;

    Script->SelectSection(section);
    ForEachListedFile(key::RegN, targetDir, &CInstaller::AddControlFile, "エラー:コントロールの登録に失敗しました(%s)");
    ForEachListedFile(key::ShareN, targetDir, &CInstaller::AddSharedFile, "エラー:共有ファイルの登録に失敗しました(%s)");
    return true;
}

// Passes the files named by the numbered key keyFormat (0, 1, ...) of the current script
// section, joined to the target folder, to add; the first empty value ends the
// list. A path that Windows would resolve outside its place ("..", blank
// components) is not passed: the refusal line names it instead.
void CInstaller::ForEachListedFile(const char* keyFormat, const char* targetDir, void (CInstaller::*add)(const char*),
                                   const char* refusal)
{
    for (int n = 0;; ++n) {
        FString keyName, path, resolved;
        keyName.Format(keyFormat, n);
        const char* value = Script->ReadString(keyName.Text(), "");
        if (*value == '\0')
            return;
        JoinName(path, targetDir, value);
        if (ResolveWindowsPath(path.Text(), resolved)) {
            (this->*add)(path.Text());
        } else {
            FString message;
            message.Format(refusal, path.Text());
            AddMessage(message.Text());
        }
    }
}
