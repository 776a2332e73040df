#include "uninstaller/Uninstaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/CaseFold.h"
#include "foundation/CommandLog.h"
#include "foundation/FFile.h"
#include "foundation/FJobLock.h"
#include "foundation/FWinRegistry.h"
#include "foundation/FWinShell.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/InstallationNames.h"
#include "foundation/RecordUndo.h"
#include "uninstaller/InstallUndo.h"
#include "uninstaller/RecordCompletion.h"
#include "uninstaller/RecordWalk.h"
#include "uninstaller/SafeRemoval.h"

namespace {

const char* const kUninstallKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The longest name a registry key can have.
constexpr size_t kMaxKeyNameBytes = 255;

size_t LastComponentLength(const char* path)
{
    const char* last = std::strrchr(path, '\\');
    return std::strlen(last != nullptr ? last + 1 : path);
}

// An install job that fails is undone through this job.
bool UndoByRecord(const char* recordPath, FListTemp<FString>& messages)
{
    CUninstaller job(recordPath);
    job.Run();
    for (int i = 0; i < job.Messages.Count(); ++i)
        messages.Add(new FString(job.Messages.GetAt(i)->Text()));
    return !FileExists(recordPath);
}

[[maybe_unused]] const bool undoSet = (SetRecordUndo(&UndoByRecord), true);

}  // namespace

void UseUninstallerForUndo()
{
    SetRecordUndo(&UndoByRecord);
}

CUninstaller::CUninstaller(const char* recordPath) : RecordPath(recordPath) {}

CUninstaller::~CUninstaller()
{
    delete Record;
}

void CUninstaller::LoadLookupLists()
{
    if (listsLoaded || Record == nullptr)
        return;
    sharedFiles = LookupValues(*Record, "SHARE");
    sharedList.clear();
    for (const std::string& path : sharedFiles)
        sharedList.insert(FoldedText(path.c_str()));
    controlList.clear();
    for (const std::string& path : LookupValues(*Record, "REG"))
        controlList.insert(FoldedText(path.c_str()));
    listsLoaded = true;
}

bool CUninstaller::IsSharedFile(const char* path)
{
    LoadLookupLists();
    return Record != nullptr && sharedList.count(FoldedText(path)) > 0;
}

bool CUninstaller::IsControlFile(const char* path)
{
    LoadLookupLists();
    return Record != nullptr && controlList.count(FoldedText(path)) > 0;
}

int CUninstaller::Run()
{
    FJobLock machineJob;  // one install or uninstall job of the machine at a time
    machineJob.AcquireFor(*this);
    Messages.Clear();
    RestartNeeded = 0;
    sharedOutcome.clear();
    somethingLeft = false;
    FString workingCopy;
    {
        FWinShell shell;
        workingCopy.Format("%s\\%s.tmp", shell.GetWindowsDir(), kRecordName);
    }

    FString message;
    if (FileExists(RecordPath.Text())) {
        if (!CopyFileTo(RecordPath.Text(), workingCopy.Text(), true)) {
            AddMessage("エラー:アンインストール権限のないユーザーでログオンしています。");
            return -1;
        }
        delete Record;
        Record = new FIniFile(workingCopy.Text());
        listsLoaded = false;
        // A copy that cannot be read back would be an empty record: nothing
        // would be removed but the job would report the entry it could not find.
        if (Record->LastLoad() != FIniFile::LoadOutcome::Read) {
            if (Record->LastLoad() == FIniFile::LoadOutcome::TooLarge)
                message.Format("エラー:アンインストール情報ファイルが大きすぎます。%dMBまでのファイルが読み込めます(%s)",
                               static_cast<int>(FFile::MaxTextBytes / (1024 * 1024)), RecordPath.Text());
            else
                message.Format("エラー:アンインストール情報ファイルが読み込めませんでした(%s)", workingCopy.Text());
            AddMessage(message.Text());
            delete Record;
            Record = nullptr;
            ::RemoveFile(workingCopy.Text());
            return -1;
        }
        CompleteLoadedRecord(workingCopy.Text());
    } else if (PathNamesEntry(RecordPath.Text())) {
        // There, but no file that can be read: a folder, a device, a pipe.
        message.Format("エラー:アンインストール情報ファイルが読み込めません。通常のファイルではないか、読み取りが禁止されています(%s)",
                       RecordPath.Text());
        AddMessage(message.Text());
        return -1;
    } else if (!ResumeFromWorkingCopy(workingCopy.Text())) {
        message.Format("エラー:アンインストール情報ファイルが見つかりません(%s)", RecordPath.Text());
        AddMessage(message.Text());
        return -1;
    }

    if (!RunPackageProgram())
        return 0;  // the package's program asked to stop: nothing is removed

    // The record, the Uninstall entry that starts it, and the folders that
    // hold the record go last: an uninstallation cut short can be run again
    // and finishes the job.
    FindRecordEntries();
    const MachineFolders machine;  // asked of the shell once for the whole run
    SetStatus("ファイルの関連付けを削除中...");
    RemoveAssociations();
    SetStatus("ファイルを削除中...");
    RemoveFiles(machine);
    SetStatus("フォルダを削除中...");
    RemoveFolders(false, machine);
    SetStatus("アンインストール情報を削除中...");
    // While a listed item is left, the record, the folders that hold it and
    // the Uninstall entry that starts it stay: running the uninstallation
    // again removes the rest. The entry goes last: a run stopped after the
    // record went is started again by it and finishes from the record's
    // working copy; an entry that cannot go gets its record back.
    if (!somethingLeft)
        RemoveRecord(machine);
    if (!somethingLeft)
        RemoveFolders(true, machine);
    if (!somethingLeft) {
        RemoveUninstallEntry();
        if (somethingLeft)
            RestoreRecord(workingCopy.Text());
    }

    delete Record;
    Record = nullptr;
    if (!::RemoveFile(workingCopy.Text())) {
        message.Format("エラー:作業ファイルが削除できませんでした(%s)", workingCopy.Text());
        AddMessage(message.Text());
    }

    if (RestartNeeded)
        SetStatus("アンインストールは正常に終了しましたが、いくつかのファイルが使用中でした。\r\n"
                  "これらのファイルを削除してアンインストールを完了するには\r\n"
                  "Windowsを再起動する必要があります。");
    else if (somethingLeft)
        SetStatus("アンインストールは完了していません。いくつかの項目が削除できませんでした。\r\n"
                  "残りの項目を削除してアンインストールを完了するには\r\n"
                  "もう一度アンインストールを実行してください。");
    else if (Messages.Count() > 0)
        SetStatus("アンインストールは正常に終了しました。\r\nいくつかメッセージがあります。");
    else
        SetStatus("アンインストールは正常に終了しました。");
    return 0;
}

// Runs the record's UNINSTCOMMAND program; false when it ended with a non-zero
// exit code, which stops the uninstallation.
bool CUninstaller::RunPackageProgram()
{
    Record->SelectSection("UNINSTCOMMAND");
    FString command(Record->ReadString("Command", ""));
    if (command.Length() == 0)
        return true;
    SetStatus(Record->ReadString("Message", ""));
    FString line;
    line.Format("\"%s\" %s", command.Text(), Record->ReadString("Option", ""));
    bool wait = Record->ReadBool("WAIT", false);
    std::uint32_t exitCode = 0;
    FWinShell shell;
    FString message;
    CommandLog logged(Log);
    const bool started = shell.RunProgram(line.Text(), wait, kShowCommand, &exitCode) != 0;
    logged.Finish(line.Text(), started, wait, exitCode);
    if (!started) {
        message.Format("エラー:プログラムが起動できませんでした(%s)", line.Text());
        AddMessage(message.Text());
        return true;
    }
    if (exitCode != 0) {
        message.Format("情報:セットアップを中断しました(CODE:%d)", static_cast<int>(exitCode));
        AddMessage(message.Text());
        return false;
    }
    return true;
}

bool CUninstaller::ResumeFromWorkingCopy(const char* path)
{
    if (!FileExists(path))
        return false;
    delete Record;
    Record = new FIniFile(path);
    listsLoaded = false;
    CompleteLoadedRecord(path);
    FindRecordEntries();
    if (!recordEntries.empty())
        return true;
    delete Record;
    Record = nullptr;
    return false;
}

void CUninstaller::FindRecordEntries()
{
    recordEntries.clear();
    listedFiles.clear();
    listedRecord = ParsedPath();
    const ParsedPath record(RecordPath.Text());
    for (std::string& entry : EntriesNewestFirst(*Record, "FILE")) {
        ParsedPath path(entry.c_str());
        const bool isRecord = record.Resolves() && path.Resolves() && path.Key() == record.Key();
        if (isRecord)
            recordEntries.push_back(entry);
        listedFiles.push_back({std::move(entry), std::move(path), isRecord});
    }
    if (!recordEntries.empty())
        listedRecord = record;
}

bool CUninstaller::HoldsRecord(const ParsedPath& folder) const
{
    return listedRecord.Resolves() && folder.Resolves() && folder.Holds(listedRecord);
}

void CUninstaller::RemoveRecord(const MachineFolders& machine)
{
    for (const ListedFile& file : listedFiles) {
        if (file.isRecord)
            RemoveListedFile(file.entry.c_str(), file.path, machine);
    }
}

void CUninstaller::RestoreRecord(const char* workingCopy)
{
    if (recordEntries.empty() || FileExists(RecordPath.Text()))
        return;
    FString folder(RecordPath.Text());
    folder.KeepBefore(folder.FindLastByte('\\'));
    FString message;
    if (CreatePath(folder.Text()) && CopyFileTo(workingCopy, RecordPath.Text(), false)) {
        LogFormat(Log, "restored: %s (its Uninstall entry stays)", RecordPath.Text());
        return;
    }
    message.Format("エラー:アンインストール情報ファイルが書き込めませんでした(%s)", RecordPath.Text());
    AddMessage(message.Text());
}

void CUninstaller::RemoveAssociations()
{
    FWinShell shell;
    FString message;
    for (const std::string& ext : EntriesNewestFirst(*Record, "FILEEXT")) {
        if (!shell.DeleteExtension(ext.c_str()) && !ClassesKeyGone(("." + ext).c_str())) {
            message.Format("エラー:ファイルの関連付が削除できませんでした(%s)", ext.c_str());
            ReportKeyKept(message.Text(), platform::RegistryClassesRoot, ("." + ext).c_str(), true);
        } else {
            LogFormat(Log, "removed: HKEY_CLASSES_ROOT\\.%s", ext.c_str());
        }
    }
    for (const std::string& type : EntriesNewestFirst(*Record, "FILETYPE")) {
        if (!shell.DeleteClassKey(type.c_str()) && !ClassesKeyGone(type.c_str())) {
            message.Format("エラー:ファイルタイプが削除できませんでした(%s)", type.c_str());
            // Its sub-keys are the class's own: it goes with all of them.
            ReportKeyKept(message.Text(), platform::RegistryClassesRoot, type.c_str(), false);
        } else {
            LogFormat(Log, "removed: HKEY_CLASSES_ROOT\\%s", type.c_str());
        }
    }
}

void CUninstaller::RemoveFiles(const MachineFolders& machine)
{
    // The progress counts the files the record lists; it holds no sizes.
    if (CountsProgress)
        CountProgress(std::count_if(listedFiles.begin(), listedFiles.end(),
                                    [](const ListedFile& file) { return !file.isRecord; }),
                      0);
    for (const ListedFile& file : listedFiles) {
        if (!file.isRecord) {
            RemoveListedFile(file.entry.c_str(), file.path, machine);
            AdvanceProgress(1, 0);
        }
    }
    // The installation raised the counter of every SHARE file, also of one it
    // found in place and did not copy, which FILE then does not list (a second
    // installation of the same package): each is counted down once here too,
    // and removed when no other software counts it any more.
    LoadLookupLists();
    for (auto file = sharedFiles.rbegin(); file != sharedFiles.rend(); ++file) {
        const char* path = file->c_str();
        if (!sharedOutcome.emplace(FoldedText(path), false).second)
            continue;
        const ParsedPath parsed(path);
        if (machine.IsUninstallerProgram(parsed))
            continue;
        FWinShell shell;
        int left = shell.ChangeSharedDllCount(path, false);
        if (left >= 0)
            LogFormat(Log, "SharedDLLs counter: %s %d -> %d", path, left + 1, left);
        if (left > 0)
            KeepSharedFile(path);
        else if (left == 0)  // without a counter the file is not known to be the package's
            DeleteListedFile(path, parsed, machine);
        else if (CounterLeft(path))
            sharedOutcome[FoldedText(path)] = true;
    }
}

void CUninstaller::RemoveListedFile(const char* path, const ParsedPath& parsed, const MachineFolders& machine)
{
    // The uninstaller program serves every installation; a record never lists
    // it, a hand-edited one must not remove it.
    if (machine.IsUninstallerProgram(parsed)) {
        LogFormat(Log, "skipped: %s (the uninstaller all installations share)", path);
        KeepSharedFile(path);
        return;
    }
    // A file is counted down once per uninstallation, however often FILE lists
    // it: the installation raised its counter once.
    if (IsSharedFile(path)) {
        auto counted = sharedOutcome.emplace(FoldedText(path), false);
        if (counted.second) {
            FWinShell shell;
            const int left = shell.ChangeSharedDllCount(path, false);
            if (left >= 0)
                LogFormat(Log, "SharedDLLs counter: %s %d -> %d", path, left + 1, left);
            if (left > 0) {
                counted.first->second = true;
                KeepSharedFile(path);
            } else if (left < 0 && CounterLeft(path)) {
                counted.first->second = true;
            }
        }
        if (counted.first->second)
            return;
    }
    DeleteListedFile(path, parsed, machine);
}

void CUninstaller::ReportLeft(const char* message)
{
    AddMessage(message);
    somethingLeft = true;
}

// A key whose name no key can have was never made, and one the installation
// gave only values that now holds sub-keys (another program's, or the
// user's) stays like a folder that holds their files: running the
// uninstallation again would change neither, so neither keeps the record.
// Any other failure does.
void CUninstaller::ReportKeyKept(const char* message, platform::RegistryKey root, const char* path,
                                 bool subKeysAreOthers)
{
    if (std::strlen(path) == 0 || LastComponentLength(path) > kMaxKeyNameBytes) {
        AddMessage(message);
        return;
    }
    FWinRegistry key;
    FListTemp<FString> subKeys;
    if (subKeysAreOthers && key.OpenExistingKey(root, path))
        key.EnumSubKeys(subKeys);
    if (subKeys.Count() > 0)
        AddMessage(message);
    else
        ReportLeft(message);
}

// A counter that could not be taken down while it is still there: the file
// stays with it, and the failure is reported.
bool CUninstaller::CounterLeft(const char* path)
{
    FWinShell shell;
    if (shell.GetSharedDllCount(path) <= 0)
        return false;  // no counter: the file is treated as unshared
    FString message;
    message.Format("エラー:共有ファイルの登録が解除できませんでした(%s)", path);
    ReportLeft(message.Text());
    return true;
}

void CUninstaller::KeepSharedFile(const char* path)
{
    LogFormat(Log, "kept: %s (other software uses it)", path);
    FString message;
    message.Format("情報:他ソフトも使用するので削除しません(%s)", path);
    AddMessage(message.Text());
}

void CUninstaller::DeleteListedFile(const char* path, const ParsedPath& parsed, const MachineFolders& machine)
{
    FWinShell shell;
    FString message;
    // The file is judged and removed as the system resolves its path; the
    // messages name it as the record does.
    if (!IsRemovableFilePath(parsed, machine)) {
        // A relative path, a component of only dots and blanks, or a path
        // that passes through a link planted after the installation, is never
        // followed.
        LogFormat(Log, "skipped: %s (its path leaves its place or passes through a link)", path);
        message.Format("エラー:再起動時ファイル削除の設定ができませんでした(%s)", path);
        AddMessage(message.Text());  // never removable: the record need not stay for it
        return;
    }
    const std::string resolved = parsed.Resolved();
    const char* file = resolved.c_str();
    if (IsControlFile(path)) {
        if (shell.RegisterServer(file, true)) {
            LogFormat(Log, "unregistered control: %s", path);
        } else {
            message.Format("エラー:コントロールの登録が解除できませんでした(%s)", path);
            AddMessage(message.Text());
        }
    }
    if (::RemoveFile(file)) {
        LogFormat(Log, "removed: %s", path);
        return;
    }
    if (!FileExists(file)) {
        LogFormat(Log, "skipped: %s (already gone)", path);
        return;
    }
    if (shell.MoveFileOnReboot(file, "NUL")) {
        LogFormat(Log, "removed at the restart (in use): %s", path);
        message.Format("情報:再起動時にファイルを削除します(%s)", path);
        AddMessage(message.Text());
        RestartNeeded = 1;
    } else {
        message.Format("エラー:再起動時ファイル削除の設定ができませんでした(%s)", path);
        ReportLeft(message.Text());
    }
}

void CUninstaller::RemoveFolders(bool holdingRecord, const MachineFolders& machine)
{
    FString message;
    for (const std::string& folder : EntriesNewestFirst(*Record, "DIR")) {
        const ParsedPath parsed(folder.c_str());
        if (HoldsRecord(parsed) != holdingRecord)
            continue;
        const char* path = folder.c_str();
        const bool resolves = parsed.Resolves();
        const std::string resolved = parsed.Resolved();
        const char* target = resolved.c_str();
        // An empty group name records the programs folder itself: the group
        // is no folder of its own, and nothing is left to report.
        if (resolves && machine.IsProgramsFolder(parsed)) {
            LogFormat(Log, "skipped: %s (the programs folder itself)", path);
            continue;
        }
        // The machine's own folders, drive roots and folders holding machine
        // folders are never walked: their empty sub-folders belong to other
        // software. Nor is a folder reached through a link, or one whose path
        // the system would read as another.
        bool walk = resolves && !machine.Contains(parsed) && !machine.Encloses(parsed) &&
                    IsRemovableFolderPath(parsed, machine);
        if (walk) {
            EmptyFolderRemover remover;
            if (remover.DeleteTree(target, true, true, false)) {
                LogFormat(Log, "removed folder: %s", path);
                continue;
            }
        }
        if (!resolves || DirExists(target)) {
            const char* reason = "reached through a link, or a path Windows reads as another";
            if (walk)
                reason = "not empty";
            else if (!resolves)
                reason = "its path does not resolve";
            else if (machine.Contains(parsed) || machine.Encloses(parsed))
                reason = "a folder of the machine";
            LogFormat(Log, "kept folder: %s (%s)", path, reason);
            message.Format("エラー:フォルダが削除できませんでした(%s)", path);
            AddMessage(message.Text());
        } else {
            LogFormat(Log, "skipped: %s (already gone)", path);
        }
    }
}

void CUninstaller::CompleteLoadedRecord(const char* file)
{
    RecordCompletion completion = CompleteRecord(*Record, file);
    recordIsJournal = completion.journal;
    entryListed = !completion.journal || completion.entryListed;
    if (!completion.journal)
        return;
    FString message;
    for (const std::string& path : completion.replaced) {
        message.Format("情報:置き換えたファイルは元に戻せません(%s)", path.c_str());
        AddMessage(message.Text());
    }
}

void CUninstaller::RemoveUninstallEntry()
{
    // An installation that stopped before its entry was listed made none.
    if (!entryListed)
        return;
    Record->SelectSection("UNINSTALL");
    FString name(Record->ReadString("Name", ""));
    bool allUsers = Record->ReadBool("AllUser", false);
    FWinShell shell;
    // An empty name would name the Uninstall key itself, which holds the
    // entries of all other software: a damaged record fails here instead.
    bool removed = name.Length() > 0 && (shell.DeleteUninstallEntry(name.Text(), allUsers) ||
                                         UninstallEntryGone(name.Text(), allUsers));
    if (!removed) {
        FString message;
        message.Format("エラー:アンインストール情報が削除できませんでした(%s)", name.Text());
        FString key;
        key.Format("%s\\%s", kUninstallKeyPath, name.Text());
        ReportKeyKept(message.Text(), allUsers ? platform::RegistryLocalMachine : platform::RegistryCurrentUser,
                      name.Length() > 0 ? key.Text() : "", true);
    } else {
        LogFormat(Log, "removed: the Uninstall entry %s (%s)", name.Text(), allUsers ? "all users" : "current user");
    }
}

// An earlier run that was cut short may have removed a key already. Opening
// the key makes a missing one, empty: a key without sub-keys then goes
// quietly, and one that still holds sub-keys keeps its message.
bool CUninstaller::ClassesKeyGone(const char* path)
{
    // A path without a name is HKEY_CLASSES_ROOT itself: no class's key, and
    // it holds every other program's, so it is never gone.
    if (std::strspn(path, "\\") == std::strlen(path))
        return false;
    // A missing key is gone; it is looked for without being made, or its
    // parents would be made on the way and left behind.
    FWinRegistry key;
    if (!key.OpenExistingKey(platform::RegistryClassesRoot, path))
        return FWinRegistry::KeyMissing(platform::RegistryClassesRoot, path);
    FListTemp<FString> subKeys;
    key.EnumSubKeys(subKeys);
    key.CloseKey();
    if (subKeys.Count() > 0)
        return false;
    FWinRegistry root;
    root.AttachRoot(platform::RegistryClassesRoot);
    return root.DeleteKeyTree(path, false);
}

bool CUninstaller::UninstallEntryGone(const char* name, bool allUsers)
{
    FWinShell shell;
    FString display, command;
    // Reading the entry makes a missing one, empty.
    if (!shell.GetUninstallEntry(name, display, command, allUsers) || display.Length() > 0 || command.Length() > 0)
        return false;
    return shell.DeleteUninstallEntry(name, allUsers) != 0;
}
