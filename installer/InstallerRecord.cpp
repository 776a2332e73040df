#include <cstring>
#include <string>

#include "foundation/CaseFold.h"
#include "foundation/FFile.h"
#include "foundation/FIniFile.h"
#include "foundation/FileOperations.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "foundation/RecordUndo.h"

// The uninstall record while the job runs. It is made in the installation
// folder before the first file, as a journal: a section INSTALLING whose lines
// (section name = value) are appended as the job goes, each written out before
// the job goes on. Every change is listed before it is made: a file the copy
// is about to create, as its folder's listing shows the name free (FOUND
// takes it back when the copy finds the name taken after all); a file it
// replaces, once replaced, as only the replacing shows it was the job's. The last step replaces the journal, atomically, with the
// record in its usual form; an installation that fails is undone by its
// record; one that was killed leaves the journal, which the uninstall job
// reads like a record and the next installation into the folder undoes first.

namespace {

const char* const kRecordName = "_tavrinuninst0644.dat";
const char* const kJournalSection = "INSTALLING";

std::string RecordBase(const char* installDir)
{
    return std::string(installDir) + "\\" + kRecordName;
}

// base, then base with "~n" before its last dot for n = 1, 2, ...
std::string RecordName(const std::string& base, int n)
{
    if (n == 0)
        return base;
    FString name(base.c_str());
    FString suffix;
    suffix.Format("~%d", n);
    name.Insert(name.FindLast('.'), suffix.Text());
    return name.Text();
}

// A record that an installation was still writing.
bool IsJournal(const char* path)
{
    FFile file;
    FString line;
    return file.Open(path, "rb") && file.ReadLine(line) && line.IsEqual("[INSTALLING]");
}

// A journal cut short before its first line was whole: it lists nothing.
bool IsEmptyJournal(const char* path)
{
    static const char header[] = "[INSTALLING]\r\n";
    FFile file;
    char start[sizeof header];
    if (!file.Open(path, "rb"))
        return false;
    const int got = file.Read(start, sizeof start);
    return got >= 0 && got < static_cast<int>(sizeof header - 1) && std::memcmp(start, header, got) == 0;
}

// The folders a journal lists, in its order.
std::vector<std::string> JournalFolders(const char* path)
{
    std::vector<std::string> folders;
    FIniFile journal(path);
    SINISECTION* lines = journal.FindSection(kJournalSection);
    for (int i = 0; lines != nullptr && i < lines->values.Count(); ++i) {
        const SINIVALUE* line = lines->values.GetAt(i);
        if (line->key.IsEqual("DIR") && line->value.Length() > 0)
            folders.emplace_back(line->value.Text());
    }
    return folders;
}

// The whole lines of a text file, without their line ends; a last line
// without one (cut short as it was written) is left out.
std::vector<std::string> WholeLines(const char* path)
{
    std::vector<std::string> lines;
    FFile file;
    if (!file.Open(path, "rb"))
        return lines;
    std::string text;
    char buffer[4096];
    for (int got; (got = file.Read(buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

}  // namespace

std::vector<std::string> MissingFoldersAbove(const char* path)
{
    std::vector<std::string> missing;
    FString prefix, rest;
    SplitCreateRoot(path, prefix, rest);
    if (rest.LastChar() == '\\')
        rest.DeleteLast();
    bool exists = true;
    for (int at = rest.Find('\\'); at > 0; at = rest.Find('\\')) {
        FString component(rest.Text());
        component.KeepBefore(at);
        rest.KeepAfter(at);
        prefix.Append("\\");
        prefix.Append(component.Text());
        exists = exists && DirExists(prefix.Text());
        if (!exists)
            missing.emplace_back(prefix.Text());
    }
    return missing;
}

void CInstaller::ListFolderToMake(const char* folder)
{
    for (const std::string& above : MissingFoldersAbove(folder))
        AddRecordEntry("DIR", above.c_str());
    AddRecordEntry("DIR", folder);
}

bool CInstaller::BeginRecord()
{
    const std::string base = RecordBase(InstallDir.Text());
    // A record an interrupted installation left here is finished first: its
    // uninstallation removes what that installation made.
    RecordUndo undo = GetRecordUndo();
    int n = 0;
    for (std::string name = base; FileExists(name.c_str()); name = RecordName(base, ++n)) {
        if (IsEmptyJournal(name.c_str())) {
            RemoveFile(name.c_str());
            continue;
        }
        if (undo == nullptr || !IsJournal(name.c_str()))
            continue;
        FString message;
        message.Format("情報:中断されたインストールを元に戻しました(%s)", name.c_str());
        AddMessage(message.Text());
        const std::vector<std::string> folders = JournalFolders(name.c_str());
        undo(name.c_str(), Messages);
        // Folders of that job that stay (a file it made before it could list
        // it keeps them) are this job's to remove now.
        for (const std::string& folder : folders) {
            if (!InstallDir.IsEqual(folder.c_str()) && DirExists(folder.c_str()))
                AddRecordEntry("DIR", folder.c_str());
        }
    }
    const std::vector<std::string> madeFolders = WholeLines(FolderNotePath().c_str());
    // Folders a killed job made before its journal could list them: the
    // note in the Windows folder names them; those still empty go.
    for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder)
        RemoveFolder(folder->c_str());
    RemoveFile(FolderNotePath().c_str());

    n = 0;
    std::string name = base;
    while (FileExists(name.c_str()))
        name = RecordName(base, ++n);

    installDirExisted = DirExists(InstallDir.Text());
    std::vector<std::string> toMake = MissingFoldersAbove(InstallDir.Text());
    if (!installDirExisted)
        toMake.emplace_back(InstallDir.Text());
    ListFolderToMake(InstallDir.Text());
    // A record path beyond the system's limit cannot be written, as on Windows.
    if (!FitsMaxPath(name.c_str()))
        return true;
    // The folders are made before the record can be: until it lists them, a
    // note in the Windows folder does.
    if (!toMake.empty()) {
        std::string note;
        for (const std::string& folder : toMake)
            note.append(folder).append("\r\n");
        FFile file;
        if (!file.Open(FolderNotePath().c_str(), "wb") ||
            file.Write(note.data(), static_cast<int>(note.size())) != static_cast<int>(note.size()) ||
            !file.Close()) {
            RecordPath.Assign(name.c_str());
            RecordWriteFailed();
            return false;
        }
    }
    if (!CreatePath(InstallDir.Text()))
        return true;  // the copy finds the folder unusable itself
    RecordPath.Assign(name.c_str());
    // The record removes itself; the folders above come first. All go out in
    // one write: a journal is empty, and the note still names the folders,
    // or it lists them all.
    std::string start = "[INSTALLING]\r\n";
    AppendJournalLine(start, "FILE", RecordPath.Text());
    for (int i = 0; i + 1 < RecordEntries.Count(); i += 2)
        AppendJournalLine(start, RecordEntries.GetAt(i)->Text(), RecordEntries.GetAt(i + 1)->Text());
    journal = new FFile;
    const int length = static_cast<int>(start.size());
    if (!journal->Open(RecordPath.Text(), "wb") || journal->Write(start.data(), length) != length ||
        !journal->Flush()) {
        RecordWriteFailed();
        return false;
    }
    if (!toMake.empty())
        RemoveFile(FolderNotePath().c_str());
    return true;
}

std::string CInstaller::FolderNotePath() const
{
    return std::string(WindowsDir.Text()) + "\\_tavrinuninst0644.dir";
}

// Always quoted: the store then reads any value back as it was.
void CInstaller::AppendJournalLine(std::string& text, const char* name, const char* value, const char* leaf)
{
    text.append(name).append("=\"").append(value).append(leaf).append("\"\r\n");
}

// The lines built in journalLine, in one write and out at once: every line is
// on the disk before the job goes on.
void CInstaller::WriteJournalLines()
{
    const int length = static_cast<int>(journalLine.size());
    if (journal->Write(journalLine.data(), length) != length || !journal->Flush())
        RecordWriteFailed();
}

void CInstaller::AppendToJournal(const char* name, const char* value)
{
    if (journal == nullptr || recordFailed)
        return;
    journalLine.clear();
    AppendJournalLine(journalLine, name, value);
    WriteJournalLines();
}

void CInstaller::RecordWriteFailed()
{
    if (recordFailed)
        return;
    recordFailed = true;
    FString message;
    message.Format("エラー:アンインストール情報ファイルが書き込めませんでした(%s)", RecordPath.Text());
    AddMessage(message.Text());
}

void CInstaller::AddRecordEntry(const char* name, const char* value)
{
    RecordEntries.Add(name);
    RecordEntries.Add(value);
    AppendToJournal(name, value);
}

void CInstaller::ListAhead(const char* name, const char* value)
{
    AppendToJournal(name, value);
}

void CInstaller::ListAhead(const char* name, const char* first, const std::string& folder,
                           const std::vector<const char*>& names)
{
    if (journal == nullptr || recordFailed)
        return;
    journalLine.clear();
    AppendJournalLine(journalLine, name, first);
    for (const char* leaf : names)
        AppendJournalLine(journalLine, name, folder.c_str(), leaf);
    WriteJournalLines();
}

void CInstaller::CollectRecordEntry(const char* name, const char* value)
{
    RecordEntries.Add(name);
    RecordEntries.Add(value);
}

void CInstaller::AddReplacedFile(const char* path)
{
    replacedFiles.emplace_back(path);
    AppendToJournal("REPLACED", path);
}

void CInstaller::CloseJournal()
{
    if (journal == nullptr)
        return;
    journal->Close();  // every line was written out as it was added
    delete journal;
    journal = nullptr;
}

void CInstaller::DropRecord()
{
    CloseJournal();
    if (RecordPath.Length() > 0)
        RemoveFile(RecordPath.Text());
    RecordPath.Assign("");
}

void CInstaller::UndoInstallation()
{
    CloseJournal();
    RecordUndo undo = GetRecordUndo();
    if (RecordPath.Length() == 0 || undo == nullptr || !FileExists(RecordPath.Text()))
        return;
    // The journal also names what the job was about to make when it failed;
    // the collected entries are exactly what it made. When they cannot be
    // written, the journal serves.
    {
        FIniFile record(RecordPath.Text());
        record.Clear();
        record.SelectSection(kJournalSection);
        record.AddKey("FILE", RecordPath.Text());
        // What a stop in the middle of this save leaves beside it.
        record.AddKey("FILE", (std::string(RecordPath.Text()) + FIniFile::SaveTempSuffix).c_str());
        for (int i = 0; i + 1 < RecordEntries.Count(); i += 2) {
            const char* name = RecordEntries.GetAt(i)->Text();
            const char* value = RecordEntries.GetAt(i + 1)->Text();
            // An installation folder that was there before stays, with
            // whatever else it holds.
            if (installDirExisted && std::strcmp(name, "DIR") == 0 && InstallDir.IsEqual(value))
                continue;
            record.AddKey(name, value);
        }
        for (const std::string& path : replacedFiles)
            record.AddKey("REPLACED", path.c_str());
        if (entryListed) {
            record.AddKey("ENTRY", listedEntry.Text());
            record.AddKey("ALLUSER", listedEntryAllUsers ? "true" : "false");
        }
        record.Close();
    }
    undo(RecordPath.Text(), Messages);
    RecordPath.Assign("");
}
