/*
 * Turns the script's numbered file-type and extension sections into keys below HKEY_CLASSES_ROOT,
 * classes first. Each class or extension gets a journal line through ListAhead before its first
 * write and a record entry after its last. A refused name only adds a message and the loop goes
 * on, while a failed registry write returns false, on which Run undoes the whole job.
 */
#include "foundation/FWinShell.h"
#include "foundation/WindowsPath.h"
#include "installer/Installer.h"
#include "installer/ScriptNames.h"

using namespace script;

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
    // Reads from the section the caller has selected. It stops at the first number without a verb,
    // as the writing loop in RegisterFileTypes does, so the verbs checked are the verbs written:
    // with numbers 0, 1 and 3 present, both stop at 2.
    for (int m = 0;; ++m) {
        FString keyName, path, resolved;
        keyName.Format(key::CmdN, m);
        if (*script.ReadString(keyName.Text(), "") == '\0')
            return true;
        keyName.Format(key::CmdNCmdLine, m);
        path.Format("%s\\%s", installDir, script.ReadString(keyName.Text(), ""));
        if (!ResolveWindowsPath(path.Text(), resolved))
            return false;
    }
}

// A write of the classes' registry that failed stops the step: the line
// names the key. False, for `return RefuseRegistryWrite(...)`.
bool RefuseRegistryWrite(CInstaller& job, const char* key, const char* below = "")
{
    // below is joined on as it stands and so brings its own backslash: "Doc" with "\DefaultIcon"
    // is reported as HKEY_CLASSES_ROOT\Doc\DefaultIcon.
    FString message;
    message.Format("エラー:レジストリに書込めませんでした(HKEY_CLASSES_ROOT\\%s%s)", key, below);
    job.AddMessage(message.Text());
    return false;
}

}  // namespace

bool CInstaller::RegisterFileTypes()
{
    SetStatus("ファイルの関連付けをしています...");
    FWinShell shell;
    for (int n = 0;; ++n) {
        FString sectionName, name, dispText, iconPath;
        sectionName.Format(section::FileTypeN, n);
        Script->SelectSection(sectionName.Text());
        name.Assign(Script->ReadString(key::Name, ""));
        dispText.Assign(Script->ReadString(key::DispText, ""));
        iconPath.Format("%s\\%s", InstallDir.Text(), Script->ReadString(key::IconFile, ""));
        // An empty name ends the list, so the sections must be numbered from 0 without a gap. A
        // refused class keeps its number and does not end it.
        if (name.Length() == 0)
            break;
        if (!IsPlainName(name.Text()) || !ProgramsResolve(*Script, InstallDir.Text())) {
            RefuseAssociation(*this, name.Text());
            continue;
        }
        // Goes to the journal alone: a job killed before AddRecordEntry below still leaves the
        // class named there for a later undo.
        ListAhead("FILETYPE", name.Text());
        if (!shell.SetClassValue(name.Text(), dispText.Text()))
            return RefuseRegistryWrite(*this, name.Text());
        LogFormat(Log, "registry: HKEY_CLASSES_ROOT\\%s = %s", name.Text(), dispText.Text());
        if (!shell.SetDefaultIcon(name.Text(), iconPath.Text(), Script->ReadInt(key::IconNumber, 0)))
            return RefuseRegistryWrite(*this, name.Text(), "\\DefaultIcon");
        LogFormat(Log, "registry: HKEY_CLASSES_ROOT\\%s\\DefaultIcon = %s,%d", name.Text(), iconPath.Text(),
                  Script->ReadInt(key::IconNumber, 0));
        for (int m = 0;; ++m) {
            FString keyName, verb, caption, option, program, commandLine;
            keyName.Format(key::CmdN, m);
            verb.Assign(Script->ReadString(keyName.Text(), ""));
            keyName.Format(key::CmdNDispText, m);
            caption.Assign(Script->ReadString(keyName.Text(), ""));
            keyName.Format(key::CmdNOption, m);
            option.Assign(Script->ReadString(keyName.Text(), ""));
            keyName.Format(key::CmdNCmdLine, m);
            program.Assign(Script->ReadString(keyName.Text(), ""));
            // The quotes keep paths with blanks in one piece, and "%%1" comes out as %1, which
            // Windows replaces with the opened file. Folder C:\App, program edit.exe and option /o
            // give "C:\App\edit.exe" "%1" /o.
            commandLine.Format("\"%s\\%s\" \"%%1\" %s", InstallDir.Text(), program.Text(), option.Text());
            if (verb.Length() == 0)
                break;
            if (!shell.SetShellCommand(name.Text(), verb.Text(), caption.Text(), commandLine.Text()))
                return RefuseRegistryWrite(*this, name.Text(), "\\shell");
            LogFormat(Log, "registry: HKEY_CLASSES_ROOT\\%s\\shell\\%s = %s, command %s", name.Text(), verb.Text(),
                      caption.Text(), commandLine.Text());
        }
        // Reached only once the class, its icon and its verbs are all written, so RecordEntries
        // never holds a half-written class.
        AddRecordEntry("FILETYPE", name.Text());
    }

    // Leaving the extensions out counts as success, so Run goes on to the next step.
    if (!UseFileTypes)
        return true;
    for (int n = 0;; ++n) {
        FString sectionName, ext;
        sectionName.Format(section::FileExtN, n);
        Script->SelectSection(sectionName.Text());
        ext.Assign(Script->ReadString(key::Ext, ""));
        if (ext.Length() == 0)
            return true;
        if (!IsPlainName(ext.Text())) {
            RefuseAssociation(*this, ext.Text());
            continue;
        }
        FString fileType(Script->ReadString(key::FileTypeName, ""));
        FString mime(Script->ReadString(key::Mime, ""));
        ListAhead("FILEEXT", ext.Text());
        if (!shell.SetExtension(ext.Text(), fileType.Text(), mime.Text())) {
            // The script gives the extension without its dot; the message adds it to name the key,
            // "txt" becoming ".txt".
            FString key(".");
            key.Append(ext.Text());
            return RefuseRegistryWrite(*this, key.Text());
        }
        LogFormat(Log, "registry: HKEY_CLASSES_ROOT\\.%s = %s%s%s", ext.Text(), fileType.Text(),
                  mime.Length() > 0 ? ", Content Type " : "", mime.Text());
        AddRecordEntry("FILEEXT", ext.Text());
    }
}
