/*
 * Finds and loads the package's setup script when the job is constructed, then answers the options
 * dialog's questions from it. The questions go through ReadText and ReadFlag, which select a
 * section of the one Script object before reading, so each call leaves that section selected for
 * the next reader. CheckScript turns a failed load into a message line and a false result.
 * GetStatus and the two Add methods serve the running job: the first picks the status line to
 * show, the others build the file lists without duplicates.
 */
#include "installer/Installer.h"

#include "foundation/CaseFold.h"
#include "foundation/FCtsLocker.h"
#include "foundation/FFile.h"
#include "foundation/FWinShell.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/InstallationNames.h"
#include "installer/Instdircopy.h"
#include "installer/ScriptNames.h"

using namespace script;

CInstaller::CInstaller()
{
    FWinShell shell;
    int nt = 0;
    // When the version query fails, IsNT keeps its 0, and both all-users questions then answer
    // false.
    if (shell.GetOsVersion(nt))
        IsNT = nt;

    GetCurrentDir(SourceDir);
    if (SourceDir.LastChar() != '\\')
        SourceDir.Append("\\");

    FString scriptPath;
    if (PathNamesEntry("setup.ini"))  // one that cannot be read is refused, not passed over
        scriptPath.Format("%s%s", SourceDir.Text(), "setup.ini");
    else
        scriptPath.Format("%sFILES\\%s", SourceDir.Text(), "setup.ini");
    ScriptPath.Assign(scriptPath.Text());
    Script = new FIniFile(scriptPath.Text());
}

bool CInstaller::CheckScript()
{
    FString message;
    switch (Script->LastLoad()) {
    case FIniFile::LoadOutcome::Read:
    case FIniFile::LoadOutcome::Missing:
        return true;
    case FIniFile::LoadOutcome::Unreadable:
        message.Format("エラー:セットアップ情報ファイルが読み込めません。通常のファイルではないか、読み取りが禁止されています(%s)",
                       ScriptPath.Text());
        break;
    case FIniFile::LoadOutcome::TooLarge:
        // The limit is kept in bytes and shown in whole megabytes; the cast matches the argument
        // to %d.
        message.Format("エラー:セットアップ情報ファイルが大きすぎます。%dMBまでのファイルが読み込めます(%s)",
                       static_cast<int>(FFile::MaxTextBytes / (1024 * 1024)), ScriptPath.Text());
        break;
    }
    AddMessage(message.Text());
    return false;
}

CInstaller::~CInstaller()
{
    delete Script;  // closes the store; an unchanged script is not rewritten
    // Normally null here, because CopyFiles deletes its copier and clears the pointer itself.
    delete ActiveCopier;
    CloseJournal();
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

bool CInstaller::GetTitle(FString& text) { return ReadText(section::Setup, key::Title, text); }
bool CInstaller::GetText(FString& text) { return ReadText(section::Setup, key::Text, text); }
bool CInstaller::GetWindowTitle(FString& text) { return ReadText(section::Setup, key::WinTitle, text); }

int CInstaller::GetBackgroundColor()
{
    FString value;
    // The result is not tested, as a missing entry just leaves value empty. A value of 1FF8040
    // comes out as FF8040.
    ReadText(section::Setup, key::BackgroundColor, value);
    // A colour of more than six digits keeps its low 24 bits (0x00BBGGRR).
    return value.HexToInt() & 0xFFFFFF;
}

bool CInstaller::HasHelpFile()
{
    FString value;
    return ReadText(section::Setup, key::HelpFile, value);
}

bool CInstaller::OpenHelpFile()
{
    FString help, path;
    // Ask HasHelpFile first: with no entry, the path below would be SourceDir alone.
    ReadText(section::Setup, key::HelpFile, help);
    path.Format("%s%s", SourceDir.Text(), help.Text());
    FWinShell shell;
    return shell.OpenDocument(path.Text(), kShowCommand) != 0;
}

bool CInstaller::GetCopyrightTitle(FString& text) { return ReadText(section::Copyright, key::Title, text); }
bool CInstaller::GetCopyright(FString& text) { return ReadText(section::Copyright, key::Copyright, text); }
bool CInstaller::GetUrl(FString& text) { return ReadText(section::Copyright, key::Url, text); }

bool CInstaller::GetFolderName(FString& name)
{
    // Read into a local because ReadText empties its argument when the entry is missing, and the
    // caller's name must survive that.
    FString value;
    if (!ReadText(section::Folder, key::FolderName, value))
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
    // FullPath is a path without a drive, put after the system drive; FolderName always comes
    // last. FullPath \Tools with FolderName App gives \Tools\App on the system drive, and without
    // FullPath the result is App under the Program Files folder.
    if (ReadText(section::Folder, key::FullPath, fullPath)) {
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

bool CInstaller::GetGroupName(FString& text) { return ReadText(section::StartMenu, key::GroupName, text); }
// Outside the NT family this and the next question answer false without reading the script.
bool CInstaller::IsAllUsersSelectable() { return IsNT && ReadFlag(section::StartMenu, key::Selectable); }
bool CInstaller::IsAllUsersDefault() { return IsNT && ReadFlag(section::StartMenu, key::AllUsers); }
bool CInstaller::IsStartupSelectable() { return ReadFlag(section::Startup, key::Selectable); }
bool CInstaller::IsStartupDefault() { return ReadFlag(section::Startup, key::Default); }
bool CInstaller::IsDesktopSelectable() { return ReadFlag(section::Desktop, key::Selectable); }
bool CInstaller::IsDesktopDefault() { return ReadFlag(section::Desktop, key::Default); }
bool CInstaller::IsFileTypeSelectable() { return ReadFlag(section::FileType, key::Selectable); }
bool CInstaller::IsFileTypeDefault() { return ReadFlag(section::FileType, key::Default); }
bool CInstaller::IsAutoRunSelectable() { return ReadFlag(section::AutoRun, key::Selectable); }
bool CInstaller::IsAutoRunDefault() { return ReadFlag(section::AutoRun, key::Default); }

bool CInstaller::GetStatus(FString& text)
{
    // Held through the copier's own GetStatus, since CopyFiles deletes the copier under the same
    // lock. Released earlier, the call could reach a deleted object.
    FCtsLocker hold(&StatusLock);
    if (ActiveCopier != nullptr)
        ActiveCopier->GetStatus(text);
    else
        text.Assign(StatusText.Text());
    return true;
}

void CInstaller::AddSharedFile(const char* path)
{
    // The set holds the folded path and the list the path as first written, so a second A.DLL in
    // other case is dropped. Add to the list only through here, or the two fall out of step.
    if (sharedSeen.insert(FoldedText(path)).second)
        SharedFiles.Add(new FString(path));
}

void CInstaller::AddControlFile(const char* path)
{
    // This set is separate from the shared files' one, so one file may stand in both lists.
    if (controlSeen.insert(FoldedText(path)).second)
        ControlFiles.Add(new FString(path));
}
