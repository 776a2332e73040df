#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>

#include "foundation/FFile.h"
#include "foundation/FIniFile.h"
#include "foundation/FWinShell.h"
#include "foundation/InstallationNames.h"
#include "installer/Installer.h"
#include "foundation/WindowsPath.h"
#include "installer/InstallerPaths.h"
#include "installer/ScriptNames.h"

using namespace script;

// Makes the installation removable: the Uninstall registry entry, the optional
// uninstall shortcut and the uninstall record written from the collected pairs.

namespace {

// The first of base, then base with the suffix of 1, 2, ... inserted before its
// last dot, that names no readable file.
void FreeName(FString& name, const char* base, const char* suffixFormat)
{
    FString baseName(base);
    name.Assign(base);
    for (int n = 1; FileExists(name.Text()); ++n) {
        FString suffix;
        suffix.Format(suffixFormat, n);
        name.Assign(base);
        name.Insert(baseName.FindLast('.'), suffix.Text());
    }
}

}  // namespace

bool CInstaller::SaveUninstallInfo()
{
    SetStatus("アンインストール情報を保存しています...");
    Script->SelectSection(section::Uninstall);
    FString name(Script->ReadString(key::Name, ""));
    FString dispText(Script->ReadString(key::DispText, ""));
    // Without an entry there is no record: the one kept while the job ran goes.
    if (name.Length() == 0) {
        DropRecord();
        return true;
    }
    // The entry is a registry key of its own: a name that would reach another
    // key registers nothing, and no record names it for the uninstaller.
    if (!IsPlainName(name.Text())) {
        FString message;
        message.Format("エラー:アンインストール情報の登録に失敗しました(%s)", name.Text());
        AddMessage(message.Text());
        DropRecord();
        return true;
    }
    // The record is written into the installation folder.
    if (RefuseInstallDir()) {
        DropRecord();
        return true;
    }

    FString uninstaller, recordPath, command;
    JoinName(uninstaller, WindowsDir.Text(), kUninstallerName);
    // The record's name was chosen as the copy began; without one (a path
    // beyond the system's limit) the free name is taken as it would have been.
    if (RecordPath.Length() > 0) {
        recordPath.Assign(RecordPath.Text());
    } else {
        FString recordBase;
        recordBase.Format("%s\\%s", InstallDir.Text(), kRecordName);
        FreeName(recordPath, recordBase.Text(), "~%d");
    }
    command.Format("\"%s\" %s", uninstaller.Text(), recordPath.Text());
    bool allUsers = IsNT ? AllUsers != 0 : true;

    FWinShell shell;
    FString entryName(name.Text()), displayName(dispText.Text());
    // The probe makes no key: a job stopped before the entry is listed leaves
    // none behind.
    for (int n = 1;; ++n) {
        FString probedDisplay;
        shell.PeekUninstallDisplayName(entryName.Text(), probedDisplay, allUsers);
        if (probedDisplay.Length() == 0)
            break;
        entryName.Format("%s(%d)", name.Text(), n);
        displayName.Format("%s(%d)", dispText.Text(), n);
    }
    // Listed before it is written: a job that stops now still removes it.
    ListAhead("ENTRY", entryName.Text());
    ListAhead("ALLUSER", allUsers ? "true" : "false");
    entryListed = true;
    listedEntry.Assign(entryName.Text());
    listedEntryAllUsers = allUsers;
    shell.SetUninstallEntry(entryName.Text(), displayName.Text(), command.Text(), allUsers);
    LogFormat(Log, "registry: Uninstall\\%s\\DisplayName = %s, UninstallString = %s", entryName.Text(),
              displayName.Text(), command.Text());
    WriteUninstallEntryValues(entryName.Text(), uninstaller.Text(), recordPath.Text(), allUsers);
    if (!entryName.IsEqual(name.Text()))
        AddMessage("ご注意：同じソフトを２回以上インストールするとアンインストール項目が複数表示されるようになりますが、"
                   "いずれか１つを削除すると使用できなくなります。");

    Script->SelectSection(section::Uninstall);
    if (Script->ReadBool(key::MakeLink, false)) {
        FString linkName(Script->ReadString(key::LinkName, "")), linkBase, link, workingDir;
        JoinName(linkBase, ProgramsDir.Text(), linkName.Text());
        linkBase.Append(".LNK");
        FreeName(link, linkBase.Text(), "(%d)");
        workingDir.Assign(uninstaller.Text());
        workingDir.KeepBefore(workingDir.FindLast('\\'));
        // An empty LinkName still names the file ".LNK"; any other must stay in the group.
        const bool usable = (linkName.Length() == 0 || IsPlainName(linkName.Text())) && IsGroupFolderUsable() &&
                            FitsMaxPath(link.Text());
        if (usable)
            ListAhead("FILE", link.Text());
        if (usable &&
            shell.CreateShortcut(link.Text(), uninstaller.Text(), workingDir.Text(), recordPath.Text(), "",
                                 kShowCommand)) {
            AddRecordEntry("FILE", link.Text());
        } else {
            FString message;
            message.Format("エラー:ショートカットの作成に失敗しました(%s)", link.Text());
            AddMessage(message.Text());
        }
    }

    // The record's own entry comes last, so it is the first file removed.
    AddRecordEntry("FILE", recordPath.Text());
    // The record is saved through a file beside it, which a job stopped in
    // the middle of the save leaves.
    ListAhead("FILE", (std::string(recordPath.Text()) + FIniFile::SaveTempSuffix).c_str());
    CloseJournal();
    // A record path beyond the system's limit cannot be saved, as on Windows:
    // the entry and the shortcut stay, no record is written.
    if (FitsMaxPath(recordPath.Text()) &&
        !WriteUninstallRecord(recordPath.Text(), entryName.Text(), displayName.Text(), allUsers)) {
        RecordPath.Assign(recordPath.Text());
        RecordWriteFailed();
        return false;
    }
    return true;
}

// Writes the record afresh: the entry's names, the command to run before
// removal, then the collected pairs, each section numbered 0, 1, ... with its
// COUNT after the first key (where a store that counted as it went put it).
// It replaces the record the job kept while it ran in one step, so there is
// always one. False when it could not be written.
bool CInstaller::WriteUninstallRecord(const char* path, const char* entryName, const char* displayName,
                                      bool allUsers)
{
    FIniWriter record(path);
    record.SelectSection("UNINSTALL");
    record.AddKey("Name", entryName);
    record.AddKey("DispText", displayName);
    record.AddKey("AllUser", allUsers ? "true" : "false");

    Script->SelectSection(section::UninstCommand);
    FString uninstCommand(Script->ReadString(key::Command, ""));
    FString programPath, resolved;
    JoinName(programPath, InstallDir.Text(), uninstCommand.Text());
    if (uninstCommand.Length() > 0 && !ResolveWindowsPath(programPath.Text(), resolved)) {
        // The program lies in the installation folder; one that would be
        // found elsewhere is not run at uninstall.
        FString message;
        message.Format("エラー:アンインストール情報の登録に失敗しました(%s)", programPath.Text());
        AddMessage(message.Text());
    } else if (uninstCommand.Length() > 0) {
        FString message(Script->ReadString(key::Message, ""));
        FString option(Script->ReadString(key::Option, ""));
        FString wait(Script->ReadString(key::Wait, ""));
        record.SelectSection("UNINSTCOMMAND");
        record.AddKey("Command", programPath.Text());
        record.AddKey("Message", message.Text());
        record.AddKey("Option", option.Text());
        record.AddKey("Wait", wait.Text());
    }

    // Each section's count is known before its first key is written. The
    // pairs come in runs of one section name, so the last one looked up is
    // kept.
    struct Numbering {
        int total = 0;
        int written = 0;
    };
    std::unordered_map<std::string, Numbering> numbering;
    const char* lastName = nullptr;
    Numbering* last = nullptr;
    auto numberingOf = [&](const char* name) -> Numbering& {
        if (last == nullptr || std::strcmp(lastName, name) != 0) {
            last = &numbering[name];
            lastName = name;
        }
        return *last;
    };
    for (int i = 0; i + 1 < RecordEntries.Count(); i += 2)
        ++numberingOf(RecordEntries.GetAt(i)->Text()).total;
    char key[16];
    auto number = [&key](int n) {
        *std::to_chars(key, key + sizeof key - 1, n).ptr = '\0';
        return key;
    };
    for (int i = 0; i + 1 < RecordEntries.Count(); i += 2) {
        const char* name = RecordEntries.GetAt(i)->Text();
        Numbering& section = numberingOf(name);
        record.SelectSection(name);
        record.AddKey(number(section.written), RecordEntries.GetAt(i + 1)->Text());
        if (section.written++ == 0)
            record.AddKey("COUNT", number(section.total));
    }
    return record.Close();
}
