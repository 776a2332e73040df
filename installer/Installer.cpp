#include "installer/Installer.h"

#include "foundation/CaseFold.h"
#include "foundation/FCtsLocker.h"
#include "foundation/FFile.h"
#include "foundation/FWinShell.h"
#include "foundation/FileOperations.h"
#include "installer/Instdircopy.h"

namespace {
constexpr int kShowNormal = 5;  // SW_SHOW
}

CInstaller::CInstaller()
{
    FWinShell shell;
    int nt = 0;
    if (shell.GetOsVersion(nt))
        IsNT = nt;

    GetCurrentDir(SourceDir);
    if (SourceDir.LastChar() != '\\')
        SourceDir.Append("\\");

    FString scriptPath;
    if (FileExists("setup.ini"))
        scriptPath.Format("%s%s", SourceDir.Text(), "setup.ini");
    else
        scriptPath.Format("%sFILES\\%s", SourceDir.Text(), "setup.ini");
    Script = new FIniFile(scriptPath.Text());
}

CInstaller::~CInstaller()
{
    delete Script;  // closes the store; an unchanged script is not rewritten
    delete ActiveCopier;
}

bool CInstaller::ReadText(const char* section, const char* key, FString& text)
{
    Script->SelectSection(section);
    text.Assign(Script->ReadString(key, ""));
    return text.Length() > 0;
}

bool CInstaller::ReadFlag(const char* section, const char* key)
{
    Script->SelectSection(section);
    return Script->ReadBool(key, false);
}

bool CInstaller::GetTitle(FString& text) { return ReadText("SETUP", "Title", text); }
bool CInstaller::GetText(FString& text) { return ReadText("SETUP", "Text", text); }
bool CInstaller::GetWindowTitle(FString& text) { return ReadText("SETUP", "WinTitle", text); }

int CInstaller::GetBackgroundColor()
{
    FString value;
    ReadText("SETUP", "BackgroundColor", value);
    // A colour of more than six digits keeps its low 24 bits (0x00BBGGRR).
    return value.HexToInt() & 0xFFFFFF;
}

bool CInstaller::HasHelpFile()
{
    FString value;
    return ReadText("SETUP", "HelpFile", value);
}

bool CInstaller::OpenHelpFile()
{
    FString help, path;
    ReadText("SETUP", "HelpFile", help);
    path.Format("%s%s", SourceDir.Text(), help.Text());
    FWinShell shell;
    return shell.OpenDocument(path.Text(), kShowNormal) != 0;
}

bool CInstaller::GetCopyrightTitle(FString& text) { return ReadText("COPYRIGHT", "Title", text); }
bool CInstaller::GetCopyright(FString& text) { return ReadText("COPYRIGHT", "Copyright", text); }
bool CInstaller::GetUrl(FString& text) { return ReadText("COPYRIGHT", "URL", text); }

bool CInstaller::GetFolderName(FString& name)
{
    FString value;
    if (!ReadText("FOLDER", "FolderName", value))
        return false;
    name.Assign(value.Text());
    return true;
}

bool CInstaller::GetDefaultFolder(FString& folder)
{
    FString name, fullPath;
    if (!GetFolderName(name))
        return false;
    FWinShell shell;
    FString base;
    if (ReadText("FOLDER", "FullPath", fullPath)) {
        base.Assign(shell.GetSystemDrive());
        base.Append(fullPath.Text());
    } else {
        base.Assign(shell.GetProgramFilesDir());
    }
    if (base.LastChar() != '\\')
        base.Append("\\");
    base.Append(name.Text());
    folder.Assign(base.Text());
    return true;
}

bool CInstaller::GetGroupName(FString& text) { return ReadText("STARTMENU", "GroupName", text); }
bool CInstaller::IsAllUsersSelectable() { return IsNT && ReadFlag("STARTMENU", "Selectable"); }
bool CInstaller::IsAllUsersDefault() { return IsNT && ReadFlag("STARTMENU", "AllUsers"); }
bool CInstaller::IsStartupSelectable() { return ReadFlag("STARTUP", "Selectable"); }
bool CInstaller::IsStartupDefault() { return ReadFlag("STARTUP", "Default"); }
bool CInstaller::IsDesktopSelectable() { return ReadFlag("DESKTOP", "Selectable"); }
bool CInstaller::IsDesktopDefault() { return ReadFlag("DESKTOP", "Default"); }
bool CInstaller::IsFileTypeSelectable() { return ReadFlag("FILETYPE", "Selectable"); }
bool CInstaller::IsFileTypeDefault() { return ReadFlag("FILETYPE", "Default"); }
bool CInstaller::IsAutoRunSelectable() { return ReadFlag("AUTORUN", "Selectable"); }
bool CInstaller::IsAutoRunDefault() { return ReadFlag("AUTORUN", "Default"); }

bool CInstaller::GetStatus(FString& text)
{
    FCtsLocker hold(&StatusLock);
    if (ActiveCopier != nullptr)
        ActiveCopier->GetStatus(text);
    else
        text.Assign(StatusText.Text());
    return true;
}

void CInstaller::AddRecordEntry(const char* name, const char* value)
{
    RecordEntries.Add(new FString(name));
    RecordEntries.Add(new FString(value));
}

void CInstaller::AddSharedFile(const char* path)
{
    if (sharedSeen.insert(FoldedText(path)).second)
        SharedFiles.Add(new FString(path));
}

void CInstaller::AddControlFile(const char* path)
{
    if (controlSeen.insert(FoldedText(path)).second)
        ControlFiles.Add(new FString(path));
}
