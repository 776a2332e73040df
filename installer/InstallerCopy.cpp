#include "foundation/FCtsLocker.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/ModuleFile.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/Instdircopy.h"

// The copy step: the package's four trees into their target folders, then the
// installer itself into the Windows folder as the shared uninstaller.

bool CInstaller::CopyFiles()
{
    SetStatus("ファイルのコピーをしています...");
    CInstDirCopy* copier;
    {
        FCtsLocker hold(&JobLock);
        copier = new CInstDirCopy(OwnerWindow, this);
        ActiveCopier = copier;
    }

    AddRecordEntry("DIR", InstallDir.Text());
    bool copied = CopySection("LOCALFILES", InstallDir.Text()) &&
                  CopySection("COMMONFILES", CommonFilesDir.Text()) &&
                  CopySection("WINDOWSFILES", WindowsDir.Text()) &&
                  CopySection("SYSTEMFILES", SystemDir.Text());
    if (copier->RestartNeeded)
        RestartNeeded = 1;
    bool failed = copier->CopyFailed != 0;

    {
        FCtsLocker hold(&JobLock);
        ActiveCopier = nullptr;
        delete copier;
    }

    FString self, uninstaller;
    JoinName(uninstaller, WindowsDir.Text(), "_tavrinuninst0644.exe");
    if (!GetModuleFile(self) || !CopyFileTo(self.Text(), uninstaller.Text(), true))
        return false;
    ClearReadOnly(uninstaller.Text());
    return copied && !failed;
}

bool CInstaller::CopySection(const char* section, const char* targetDir)
{
    Script->SelectSection(section);
    FString source(Script->ReadString("Source", ""));
    if (source.Length() == 0)
        return true;
    FString sourceDir;
    sourceDir.Format("%s%s", SourceDir.Text(), source.Text());

    bool walked = ActiveCopier->CopyTree(sourceDir.Text(), targetDir, true) != 0;
    for (int i = 0; i < ActiveCopier->Messages.Count(); ++i)
        AddMessage(ActiveCopier->Messages.GetAt(i)->Text());
    // Handed over: a later section whose walk fails before it begins (and so
    // never empties the lines itself) must not pass them on a second time.
    ActiveCopier->Messages.Clear();
    if (!walked)
        return false;

    Script->SelectSection(section);
    ForEachListedFile("Reg", targetDir, &CInstaller::AddControlFile);
    ForEachListedFile("Share", targetDir, &CInstaller::AddSharedFile);
    return true;
}

// Passes the files named by prefix0, prefix1, ... of the current script
// section, joined to the target folder, to add; the first empty value ends the list.
void CInstaller::ForEachListedFile(const char* prefix, const char* targetDir, void (CInstaller::*add)(const char*))
{
    for (int n = 0;; ++n) {
        FString key, path;
        key.Format("%s%d", prefix, n);
        const char* value = Script->ReadString(key.Text(), "");
        if (*value == '\0')
            return;
        JoinName(path, targetDir, value);
        (this->*add)(path.Text());
    }
}
