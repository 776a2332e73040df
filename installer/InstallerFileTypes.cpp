#include "foundation/FWinShell.h"
#include "foundation/WindowsPath.h"
#include "installer/Installer.h"
#include "installer/ScriptNames.h"

// File classes are always registered; extensions are bound to them only when
// the user chose file associations.

namespace {

// A class or extension whose name or program path would leave its place is
// refused as a whole, before any of its keys is written.
void RefuseAssociation(CInstaller& job, const char* name)
{
    FString message;
    message.Format("エラー:ファイルの関連付けに失敗しました(%s)", name);
    job.AddMessage(message.Text());
}

// The verbs' programs lie in the installation folder: no component of their
// path may be resolved away ("..", blanks).
bool ProgramsResolve(FIniFile& script, const char* installDir)
{
    for (int m = 0;; ++m) {
        FString key, path, resolved;
        key.Format("Cmd%d", m);
        if (*script.ReadString(key.Text(), "") == '\0')
            return true;
        key.Format("Cmd%dCmdLine", m);
        path.Format("%s\\%s", installDir, script.ReadString(key.Text(), ""));
        if (!ResolveWindowsPath(path.Text(), resolved))
            return false;
    }
}

}  // namespace

bool CInstaller::RegisterFileTypes()
{
    SetStatus("ファイルの関連付けをしています...");
    FWinShell shell;
    for (int n = 0;; ++n) {
        FString section, name, dispText, iconPath;
        section.Format("FILETYPE%d", n);
        Script->SelectSection(section.Text());
        name.Assign(Script->ReadString("Name", ""));
        dispText.Assign(Script->ReadString("DispText", ""));
        iconPath.Format("%s\\%s", InstallDir.Text(), Script->ReadString("IconFile", ""));
        if (name.Length() == 0)
            break;
        if (!IsPlainName(name.Text()) || !ProgramsResolve(*Script, InstallDir.Text())) {
            RefuseAssociation(*this, name.Text());
            continue;
        }
        if (!shell.SetClassValue(name.Text(), dispText.Text()))
            return false;
        if (!shell.SetDefaultIcon(name.Text(), iconPath.Text(), Script->ReadInt("IconNumber", 0)))
            return false;
        for (int m = 0;; ++m) {
            FString key, verb, caption, option, program, commandLine;
            key.Format("Cmd%d", m);
            verb.Assign(Script->ReadString(key.Text(), ""));
            key.Format("Cmd%dDispText", m);
            caption.Assign(Script->ReadString(key.Text(), ""));
            key.Format("Cmd%dOption", m);
            option.Assign(Script->ReadString(key.Text(), ""));
            key.Format("Cmd%dCmdLine", m);
            program.Assign(Script->ReadString(key.Text(), ""));
            commandLine.Format("\"%s\\%s\" \"%%1\" %s", InstallDir.Text(), program.Text(), option.Text());
            if (verb.Length() == 0)
                break;
            if (!shell.SetShellCommand(name.Text(), verb.Text(), caption.Text(), commandLine.Text()))
                return false;
        }
        AddRecordEntry("FILETYPE", name.Text());
    }

    if (!UseFileTypes)
        return true;
    for (int n = 0;; ++n) {
        FString section, ext;
        section.Format("FILEEXT%d", n);
        Script->SelectSection(section.Text());
        ext.Assign(Script->ReadString("Ext", ""));
        if (ext.Length() == 0)
            return true;
        if (!IsPlainName(ext.Text())) {
            RefuseAssociation(*this, ext.Text());
            continue;
        }
        FString fileType(Script->ReadString("FileType", ""));
        FString mime(Script->ReadString("MIME", ""));
        if (!shell.SetExtension(ext.Text(), fileType.Text(), mime.Text()))
            return false;
        AddRecordEntry("FILEEXT", ext.Text());
    }
}
