/*
 * Works out what an installation would do and fills an InstallPlan with it: items to show or
 * check, and the section and value pairs of the uninstall record. One planner goes through the job
 * in order: commands to run first, copying, shortcuts, registrations, file types, the uninstall
 * entry, closing commands. The order matters, because copying gathers the controls and shared
 * files that registration lists, and the file items and total size that the uninstall entry reads.
 * Refusals become items of the plan like the rest. When copying fails the plan ends there, with
 * the step and the message that stopped it.
 */
#include "installer/InstallPlan.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "foundation/CaseFold.h"
#include "foundation/FFile.h"
#include "foundation/FFileList.h"
#include "foundation/FWinShell.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/WindowsPath.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/PackageSource.h"
#include "installer/ScriptNames.h"
#include "installer/TargetFolder.h"
#include "installer/UninstallEntryValues.h"
#include "installer/VersionOrder.h"

// Each part below follows one step of the job (InstallerCopy.cpp,
// Instdircopy.cpp, InstallerShortcuts.cpp, ...) decision for decision, asking
// the machine only what the step would find there and writing nothing.

using namespace script;

namespace {

const char* const kClassesRoot = "HKEY_CLASSES_ROOT\\";
// Begins and ends with a backslash: it is put straight between a root's name and the entry's name.
const char* const kUninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Files whose version resource is looked up for every file of the plan; any
// other file is read only when the machine holds its target already, where
// the version decides what happens.
bool IsProgramName(const char* name)
{
    // Compared with the end of the name, both folded. A name that is nothing but the extension,
    // such as ".exe", counts too.
    static const char* const kExtensions[] = {".exe", ".dll", ".ocx", ".sys", ".drv", ".cpl", ".scr", ".ax"};
    const std::size_t length = std::strlen(name);
    for (const char* ext : kExtensions) {
        const std::size_t n = std::strlen(ext);
        if (length >= n && FoldedText(name + length - n) == FoldedText(ext))
            return true;
    }
    return false;
}

std::string Text(const FString& text) { return text.Text(); }

// Serves one plan: the lists and sets below are filled while copying is planned and are not
// emptied, so a second Make on the same object would start with leftovers.
class Planner {
public:
    Planner(CInstaller& job, InstallPlan& plan) : job(job), plan(plan) {}
    void Make();

private:
    // The reference points into plan.items, so treat it as valid only until the next Add. Callers
    // fill in their item's fields before they add another.
    PlanItem& Add(PlanKind kind, const char* step, const std::string& path)
    {
        plan.items.push_back(PlanItem{kind, step, path, {}, {}, {}, {}, {}, 0, {}});
        return plan.items.back();
    }
    // Only lists the refusal. Whether the step goes on, skips this entry or fails is up to the
    // caller.
    void Refuse(const char* step, const std::string& what, const std::string& message)
    {
        Add(PlanKind::Refused, step, what).detail = message;
    }
    // Entries keep the order of the calls, and duplicates are not dropped here.
    void Record(const char* section, const std::string& value) { plan.record.emplace_back(section, value); }
    // As the job lists a folder it makes: each missing folder above it, made
    // with it, then the folder itself.
    void ListFolderToMake(const char* step, const char* folder)
    {
        for (const std::string& above : MissingFoldersAbove(folder)) {
            Add(PlanKind::Folder, step, above).outcome = "new";
            Record("DIR", above);
        }
        // The folder itself gets a record entry but no plan item, as the calling step adds that
        // with its own outcome. With C:\A missing, a call for C:\A\B adds an item and a DIR entry
        // for C:\A, then only the DIR entry for C:\A\B.
        Record("DIR", folder);
    }
    // Every value starts out as REG_SZ; EntryValues changes the type of its numbers afterwards. An
    // empty name stands for the key's default value.
    void Registry(const char* step, const std::string& key, const char* name, const std::string& value)
    {
        PlanItem& item = Add(PlanKind::RegistryValue, step, key);
        item.detail = name;
        item.value = value;
        item.type = "REG_SZ";
    }
    // The entry's values for deployment tools, the main program's version read
    // from the package's file that the copy installs as it.
    void EntryValues(const char* step, const std::string& entryKey, const std::string& uninstaller,
                     const std::string& recordPath)
    {
        // Finds the main program among the files already planned, by its target path, so this
        // works only after Copy. Should several sections install to that path, the last one
        // counts, as the later copy does. With no match the source stays empty.
        FString target;
        JoinName(target, job.InstallDir.Text(), MainProgramName(*job.Script).c_str());
        std::string source;
        for (const PlanItem& item : plan.items)
            if (item.kind == PlanKind::File && FoldedText(item.path.c_str()) == FoldedText(target.Text()))
                source = item.source;
        // plan.totalSize has to be final by now. Numbers are passed on as decimal text, and the
        // type is then corrected on the last item, which is the one Registry has just added.
        for (const UninstallEntryValue& value : UninstallEntryValues(*job.Script, job.InstallDir.Text(), source,
                                                                     plan.totalSize, uninstaller, recordPath)) {
            Registry(step, entryKey, value.name, value.isNumber ? std::to_string(value.number) : value.text);
            if (value.isNumber)
                plan.items.back().type = "REG_DWORD";
        }
    }
    // Notes where and why the plan ends but does not end it: the caller must still return false up
    // to Make.
    void Stop(const char* step, const char* text)
    {
        plan.stoppedAt = step;
        plan.stopText = text;
    }

    void Commands(const char* step, const char* sectionFormat);
    bool Copy();
    bool InstallDirUsable(const char* step);
    // There are two ways to fail. Returning false leaves out the sections that follow, while
    // setting failed lets the walk go on and list everything else before Copy ends the plan.
    bool CopySection(const char* sectionName, const char* targetDir, bool& failed);
    // targetNew: the target folder is not there yet, so neither is any file in it.
    bool Walk(const std::string& source, const std::string& target, bool targetNew, bool& failed);
    void PlanFile(const SFILEINFO& entry, const std::string& target, bool targetNew, bool& failed);
    void ListedFiles(const char* keyFormat, const char* targetDir, bool control, const char* refusal);
    void Shortcuts();
    void SectionShortcuts(const char* prefix, const char* folder, bool folderUsable);
    void Registrations();
    void FileTypes();
    void Uninstall();

    CInstaller& job;
    InstallPlan& plan;
    // Used only through its Peek calls, which keeps planning free of changes to the machine.
    FWinShell shell;
    // Filled during the copy step in the order found, and turned into items and record entries by
    // Registrations.
    std::vector<std::string> controls, shared;
    // Folded paths already put in the lists above, so that a file named twice, or in another case,
    // is registered once.
    std::unordered_set<std::string> controlSeen, sharedSeen;
    std::unordered_set<std::string> counted;  // files the machine counts as shared already
};

void Planner::Make()
{
    // Comes first because the steps below build their paths from the job's folders. The shared
    // files must likewise be known before Copy, since PlanFile looks each target up in them.
    job.ResolveFolders();
    shell.PeekSharedDlls(counted);
    Commands("RunPreCommands", section::PreCommandN);
    // A failed copy drops the closing commands as well as the steps between.
    if (!Copy())
        return;
    Shortcuts();
    Registrations();
    FileTypes();
    Uninstall();
    Commands("RunEndCommands", section::EndCommandN);
}

void Planner::Commands(const char* step, const char* sectionFormat)
{
    FIniFile& script = *job.Script;
    // Sections are numbered from 0 and the first one without a command ends the list, so a gap in
    // the numbering hides whatever comes after it.
    for (int n = 0;; ++n) {
        FString name, line;
        name.Format(sectionFormat, n);
        script.SelectSection(name.Text());
        FString command(script.ReadString(key::Command, ""));
        if (command.Length() == 0)
            return;
        // The program is quoted so that a path with spaces stays one word: Command setup.exe with
        // Option /q gives "setup.exe" /q.
        line.Format("\"%s\" %s", command.Text(), script.ReadString(key::Option, ""));
        PlanItem& item = Add(PlanKind::Command, step, Text(line));
        item.detail = script.ReadString(key::Message, "");
        item.outcome = script.ReadBool(key::Wait, false) ? "wait" : "start";
    }
}

// Asked by both the copy step and the uninstall step; step decides under which of them the refusal
// is listed. Every answer but Usable ends in a refusal.
bool Planner::InstallDirUsable(const char* step)
{
    FString message, link;
    if (!IsShiftJisText(job.InstallDir.Text())) {
        message.Format("エラー:インストール先のフォルダ名に使えない文字があります(%s)", job.InstallDir.Text());
    } else {
        switch (JudgeTargetFolder(job.InstallDir.Text(), nullptr, link)) {
        case TargetFolderState::Usable:
            return true;
        case TargetFolderState::Refused:
            message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", job.InstallDir.Text());
            break;
        case TargetFolderState::ThroughLink:
            // Names the link on the way rather than the installation folder, as that is what
            // stands in the way.
            message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", link.Text());
            break;
        }
    }
    Refuse(step, Text(job.InstallDir), Text(message));
    return false;
}

bool Planner::Copy()
{
    bool copied = false, failed = false;
    if (InstallDirUsable("CopyFiles")) {
        ListFolderToMake("CopyFiles", job.InstallDir.Text());
        // The sections go in this order and the first that returns false keeps the later ones out
        // of the plan. Sections that only set failed do not break the chain.
        copied = CopySection(section::LocalFiles, job.InstallDir.Text(), failed) &&
                 CopySection(section::CommonFiles, job.CommonFilesDir.Text(), failed) &&
                 CopySection(section::WindowsFiles, job.WindowsDir.Text(), failed) &&
                 CopySection(section::SystemFiles, job.SystemDir.Text(), failed);
    }
    FString uninstaller;
    JoinName(uninstaller, job.WindowsDir.Text(), "_tavrinuninst0644.exe");
    // Listed even when the sections above failed or were never tried. It adds nothing to the total
    // size and has no FILE entry in the record.
    PlanItem& self = Add(PlanKind::File, "CopyFiles", Text(uninstaller));
    self.source = "(the installer program)";
    self.outcome = FileExists(uninstaller.Text()) ? "replaced" : "new";
    if (copied && !failed)
        return true;
    Stop("CopyFiles", "ファイルのコピーに失敗しました。");
    return false;
}

bool Planner::CopySection(const char* sectionName, const char* targetDir, bool& failed)
{
    FIniFile& script = *job.Script;
    script.SelectSection(sectionName);
    FString source(script.ReadString(key::Source, ""));
    // A section without a source has nothing to copy and counts as a success; its lists of
    // controls and shared files are then not read either.
    if (source.Length() == 0)
        return true;
    FString sourceDir;
    // Joined with nothing in between, so the separator has to come from one of the two parts.
    sourceDir.Format("%s%s", job.SourceDir.Text(), source.Text());
    // Tested before the folder is looked for, so a source outside the package is refused without
    // asking the disk about it.
    if (!IsInsidePackage(job.SourceDir.Text(), source.Text())) {
        FString message;
        message.Format("エラー:コピー元のフォルダがパッケージの中にありません(%s)", sourceDir.Text());
        Refuse("CopyFiles", Text(sourceDir), Text(message));
        return false;
    }
    if (!DirExists(sourceDir.Text()))
        return false;  // the walk fails before it begins, without a message
    // Settled once for the whole section: below a folder that is not there yet, no target needs to
    // be looked up.
    const bool targetNew = !DirExists(targetDir);
    if (targetNew)
        Add(PlanKind::Folder, "CopyFiles", targetDir).outcome = "new";
    if (!Walk(Text(sourceDir), targetDir, targetNew, failed))
        return false;
    // ListedFiles reads its keys from whichever section is selected, so it has to be this one.
    script.SelectSection(sectionName);
    ListedFiles(key::RegN, targetDir, true, "エラー:コントロールの登録に失敗しました(%s)");
    ListedFiles(key::ShareN, targetDir, false, "エラー:共有ファイルの登録に失敗しました(%s)");
    return true;
}

// Goes depth first and adds each folder before its contents, so the items stand in an order in
// which they could be made.
bool Planner::Walk(const std::string& source, const std::string& target, bool targetNew, bool& failed)
{
    FFileList list;
    list.List(source.c_str(), "*");
    for (int i = 0; i < list.Count(); ++i) {
        const SFILEINFO& entry = *list.GetAt(i);
        const std::string to = target + "\\" + entry.name.Text();
        // A link, to a file or a folder, is not copied: its content lies outside the package.
        if (entry.isLink) {
            FString message;
            message.Format("エラー:リンクはコピーしません(%s)", entry.path.Text());
            // Unlike the refusals below, this one leaves failed alone: a package with a link in it
            // can still be planned to the end.
            Refuse("CopyFiles", entry.path.Text(), Text(message));
            continue;
        }
        if (!entry.isFolder) {
            PlanFile(entry, to, targetNew, failed);
            continue;
        }
        FString resolved;
        // A target folder that is too long, does not resolve or is itself a link cannot be copied
        // into. Its contents are skipped and the copy counts as failed, but its neighbours are
        // still listed.
        if (!FitsMaxPath(to.c_str()) || !ResolveJoinedPath(to.c_str(), resolved) || IsLink(resolved.Text())) {
            FString message;
            message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", to.c_str());
            Refuse("CopyFiles", to, Text(message));
            failed = true;
            continue;
        }
        // Recorded whether or not the folder exists already; only the item's outcome tells the two
        // apart.
        Record("DIR", to);
        // Newness is handed down: with C:\App new, C:\App\data is new as well, and the disk is not
        // asked.
        const bool folderNew = targetNew || !DirExists(to.c_str());
        Add(PlanKind::Folder, "CopyFiles", to).outcome = folderNew ? "new" : "exists";
        if (!Walk(entry.path.Text(), to, folderNew, failed))
            return false;
    }
    return true;
}

void Planner::PlanFile(const SFILEINFO& entry, const std::string& target, bool targetNew, bool& failed)
{
    const std::size_t length = target.size();
    bool usable = FitsMaxPath(target.c_str());
    // Windows drops dots and spaces at the end of a name, so such a target may not mean the file
    // it spells. Only these names are resolved, which spares the work for ordinary ones.
    if (usable && length > 0 && (target[length - 1] == '.' || target[length - 1] == ' ')) {
        FString resolved;
        usable = ResolveJoinedPath(target.c_str(), resolved);
    }
    if (!usable) {
        FString message;
        message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", target.c_str());
        Refuse("CopyFiles", target, Text(message));
        failed = true;
        return;
    }
    PlanItem& item = Add(PlanKind::File, "CopyFiles", target);
    item.source = entry.path.Text();
    item.size = entry.size;
    // Refused files have returned above and are not counted. Files that would raise a question
    // are, as if the answer were yes.
    plan.totalSize += entry.size;

    const bool exists = !targetNew && FileExists(target.c_str());
    FString sourceProduct, sourceFile;
    bool sourceVersioned = false;
    if (exists || IsProgramName(entry.name.Text())) {
        sourceVersioned = GetFileVersion(entry.path.Text(), sourceProduct, sourceFile);
        if (sourceVersioned)
            item.version = std::string("product ") + sourceProduct.Text() + " file " + sourceFile.Text();
    }
    if (!exists) {
        item.outcome = "new";
    } else {
        FString targetProduct, targetFile;
        const bool targetVersioned = GetFileVersion(target.c_str(), targetProduct, targetFile);
        // Without a version on both sides there is nothing to compare, so the user would be asked.
        if (!sourceVersioned || !targetVersioned) {
            item.outcome = "ask-same-name";
        } else {
            // The product version decides, and the file version only breaks a tie. Product 2.0
            // file 1.0 replaces product 1.9 file 5.0; with both versions equal the file is
            // replaced too; product 1.9 over 2.0 gives "ask-newer".
            const int product = CompareVersions(sourceProduct.Text(), targetProduct.Text());
            const bool notOlder =
                product > 0 || (product == 0 && CompareVersions(sourceFile.Text(), targetFile.Text()) >= 0);
            item.outcome = notOlder ? "replaced" : "ask-newer";
        }
    }
    // A target the machine already counts as shared gets its counter raised even if the script
    // does not list it. Going through sharedSeen keeps a later ShareN line for the same file from
    // raising it twice.
    const std::string folded = FoldedText(target.c_str());
    if (counted.count(folded) > 0 && sharedSeen.insert(folded).second)
        shared.push_back(target);
    Record("FILE", target);
}

// Reads numbered keys from 0 until the first empty one. An entry that does not resolve is refused
// and passed over, without making the copy fail.
void Planner::ListedFiles(const char* keyFormat, const char* targetDir, bool control, const char* refusal)
{
    FIniFile& script = *job.Script;
    for (int n = 0;; ++n) {
        FString keyName, path, resolved;
        keyName.Format(keyFormat, n);
        const char* value = script.ReadString(keyName.Text(), "");
        if (*value == '\0')
            return;
        JoinName(path, targetDir, value);
        // Resolving serves only as a test: the lists and the sets keep the joined path, not the
        // resolved one.
        if (!ResolveWindowsPath(path.Text(), resolved)) {
            FString message;
            message.Format(refusal, path.Text());
            Refuse("CopyFiles", Text(path), Text(message));
            continue;
        }
        auto& seen = control ? controlSeen : sharedSeen;
        if (seen.insert(FoldedText(path.Text())).second)
            (control ? controls : shared).push_back(Text(path));
    }
}

void Planner::Shortcuts()
{
    const bool groupUsable = job.IsGroupFolderUsable();
    if (groupUsable) {
        // An unusable group folder is neither listed nor recorded. The start menu's shortcuts are
        // still gone through below, so that each appears as a refusal.
        ListFolderToMake("CreateShortcuts", job.ProgramsDir.Text());
        Add(PlanKind::Folder, "CreateShortcuts", Text(job.ProgramsDir)).outcome =
            DirExists(job.ProgramsDir.Text()) ? "exists" : "new";
    }
    SectionShortcuts(section::StartMenu, job.ProgramsDir.Text(), groupUsable);
    // The startup and desktop folders are passed as usable without a test here; the name and
    // length of each link are still checked.
    if (job.UseStartup)
        SectionShortcuts(section::Startup, job.StartupDir.Text(), true);
    if (job.UseDesktop)
        SectionShortcuts(section::Desktop, job.DesktopDir.Text(), true);
}

void Planner::SectionShortcuts(const char* prefix, const char* folder, bool folderUsable)
{
    FIniFile& script = *job.Script;
    for (int n = 0;; ++n) {
        FString sectionName, name, link, target, workingDir;
        sectionName.Format("%s%d", prefix, n);
        script.SelectSection(sectionName.Text());
        name.Assign(script.ReadString(key::Name, ""));
        if (name.Length() == 0)
            return;
        JoinName(link, folder, name.Text());
        link.Append(".LNK");
        JoinName(target, job.InstallDir.Text(), script.ReadString(key::File, ""));
        // The working folder is the target cut at its last backslash: C:\App\bin\a.exe gives
        // C:\App\bin.
        workingDir.Assign(target.Text());
        workingDir.KeepBefore(workingDir.FindLast('\\'));
        // All three conditions must hold. One refused shortcut does not end the section; the next
        // number is tried.
        if (folderUsable && IsPlainName(name.Text()) && FitsMaxPath(link.Text())) {
            PlanItem& item = Add(PlanKind::Shortcut, "CreateShortcuts", Text(link));
            item.source = target.Text();
            item.detail = workingDir.Text();
            Record("FILE", Text(link));
        } else {
            FString message;
            message.Format("エラー:ショートカットの作成に失敗しました(%s)", link.Text());
            Refuse("CreateShortcuts", Text(link), Text(message));
        }
    }
}

void Planner::Registrations()
{
    for (const std::string& path : controls) {
        Add(PlanKind::Control, "RegisterControls", path);
        Record("REG", path);
    }
    for (const std::string& path : shared) {
        const int before = shell.PeekSharedDllCount(path.c_str());
        PlanItem& item = Add(PlanKind::SharedCounter, "RegisterSharedFiles", path);
        // A negative count is taken as 0, so such a file shows "0 -> 1", and one counted three
        // times shows "3 -> 4".
        item.value = std::to_string(before < 0 ? 0 : before) + " -> " + std::to_string((before < 0 ? 0 : before) + 1);
        Record("SHARE", path);
    }
}

void Planner::FileTypes()
{
    const char* step = "RegisterFileTypes";
    FIniFile& script = *job.Script;
    const std::string installDir = job.InstallDir.Text();
    for (int n = 0;; ++n) {
        FString sectionName;
        sectionName.Format(section::FileTypeN, n);
        script.SelectSection(sectionName.Text());
        const std::string name = script.ReadString(key::Name, "");
        if (name.empty())
            break;
        // A first pass over all the commands, before anything is listed: one command line that
        // does not resolve refuses the whole type, so no type is planned with only some of its
        // keys.
        bool resolves = true;
        for (int m = 0; resolves; ++m) {
            FString keyName, path, resolved;
            keyName.Format(key::CmdN, m);
            if (*script.ReadString(keyName.Text(), "") == '\0')
                break;
            keyName.Format(key::CmdNCmdLine, m);
            path.Format("%s\\%s", installDir.c_str(), script.ReadString(keyName.Text(), ""));
            resolves = ResolveWindowsPath(path.Text(), resolved);
        }
        if (!IsPlainName(name.c_str()) || !resolves) {
            FString message;
            message.Format("エラー:ファイルの関連付けに失敗しました(%s)", name.c_str());
            Refuse(step, name, Text(message));
            continue;
        }
        const std::string classKey = kClassesRoot + name;
        Registry(step, classKey, "", script.ReadString(key::DispText, ""));
        FString icon;
        // The icon's file and its number in one value, parted by a comma, as in C:\App\app.exe,0.
        icon.Format("%s\\%s,%d", installDir.c_str(), script.ReadString(key::IconFile, ""),
                    script.ReadInt(key::IconNumber, 0));
        Registry(step, classKey + "\\DefaultIcon", "", Text(icon));
        for (int m = 0;; ++m) {
            FString keyName, commandLine;
            keyName.Format(key::CmdN, m);
            const std::string verb = script.ReadString(keyName.Text(), "");
            if (verb.empty())
                break;
            keyName.Format(key::CmdNDispText, m);
            const std::string caption = script.ReadString(keyName.Text(), "");
            keyName.Format(key::CmdNOption, m);
            const std::string option = script.ReadString(keyName.Text(), "");
            keyName.Format(key::CmdNCmdLine, m);
            // The doubled percent sign leaves a plain %1 in the value, where the shell puts the
            // opened file. The result looks like "C:\App\app.exe" "%1" /o, with the option last.
            commandLine.Format("\"%s\\%s\" \"%%1\" %s", installDir.c_str(), script.ReadString(keyName.Text(), ""),
                               option.c_str());
            Registry(step, classKey + "\\shell\\" + verb, "", caption);
            Registry(step, classKey + "\\shell\\" + verb + "\\command", "", Text(commandLine));
        }
        Record("FILETYPE", name);
    }
    // This choice covers the extensions only; the types above are planned either way.
    if (!job.UseFileTypes)
        return;
    for (int n = 0;; ++n) {
        FString sectionName;
        sectionName.Format(section::FileExtN, n);
        script.SelectSection(sectionName.Text());
        const std::string ext = script.ReadString(key::Ext, "");
        if (ext.empty())
            return;
        if (!IsPlainName(ext.c_str())) {
            FString message;
            message.Format("エラー:ファイルの関連付けに失敗しました(%s)", ext.c_str());
            Refuse(step, ext, Text(message));
            continue;
        }
        // The dot is added here, so the script gives the extension without it: txt becomes
        // HKEY_CLASSES_ROOT\.txt. The record keeps the form without the dot.
        const std::string extKey = std::string(kClassesRoot) + "." + ext;
        Registry(step, extKey, "", script.ReadString(key::FileTypeName, ""));
        const std::string mime = script.ReadString(key::Mime, "");
        if (!mime.empty())
            Registry(step, extKey, "Content Type", mime);
        Record("FILEEXT", ext);
    }
}

// The first of base, then base with suffix 1, 2, ... before its last dot, that
// names no readable file.
std::string FreeName(const std::string& base, const char* suffixFormat)
{
    // baseName stays untouched to give the place of the last dot, and name is built from base
    // again in each round, so suffixes do not pile up. With a.dat and a~1.dat taken, the result is
    // a~2.dat. The base needs a dot, which both callers see to by giving it an extension.
    FString baseName(base.c_str()), name(base.c_str());
    for (int n = 1; FileExists(name.Text()); ++n) {
        FString suffix;
        suffix.Format(suffixFormat, n);
        name.Assign(base.c_str());
        name.Insert(baseName.FindLast('.'), suffix.Text());
    }
    return name.Text();
}

void Planner::Uninstall()
{
    const char* step = "SaveUninstallInfo";
    FIniFile& script = *job.Script;
    script.SelectSection(section::Uninstall);
    const std::string name = script.ReadString(key::Name, "");
    const std::string dispText = script.ReadString(key::DispText, "");
    // Without a name there is no entry, no record file and no link; the closing commands still
    // follow.
    if (name.empty())
        return;
    if (!IsPlainName(name.c_str())) {
        FString message;
        message.Format("エラー:アンインストール情報の登録に失敗しました(%s)", name.c_str());
        Refuse(step, name, Text(message));
        return;
    }
    if (!InstallDirUsable(step))
        return;

    FString uninstaller, recordBase;
    JoinName(uninstaller, job.WindowsDir.Text(), "_tavrinuninst0644.exe");
    recordBase.Format("%s\\%s", job.InstallDir.Text(), "_tavrinuninst0644.dat");
    // An earlier record in the same folder is kept: the new one takes the name with ~1, ~2 and so
    // on before the extension.
    const std::string recordPath = FreeName(recordBase.Text(), "~%d");
    // The per-user choice counts only on NT; elsewhere the entry is always made for all users.
    const bool allUsers = job.IsNT ? job.AllUsers != 0 : true;

    std::string entryName = name, displayName = dispText;
    // An entry name is free when no display name is found under it. The plain name is tried first,
    // then name(1), name(2) and so on, and the display name takes the same number. With App and
    // App(1) taken, both end in (2).
    for (int n = 1;; ++n) {
        FString probed;
        shell.PeekUninstallDisplayName(entryName.c_str(), probed, allUsers);
        if (probed.Length() == 0)
            break;
        entryName = name + "(" + std::to_string(n) + ")";
        displayName = dispText + "(" + std::to_string(n) + ")";
    }
    const std::string entryKey = std::string(allUsers ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") + kUninstallKey +
                                 entryName;
    Registry(step, entryKey, "DisplayName", displayName);
    Registry(step, entryKey, "UninstallString", "\"" + Text(uninstaller) + "\" " + recordPath);
    EntryValues(step, entryKey, Text(uninstaller), recordPath);
    plan.entryName = entryName;
    plan.displayName = displayName;
    plan.allUsers = allUsers;

    // EntryValues has passed the script to other functions, which may have selected another
    // section, so this one is selected again before reading on.
    script.SelectSection(section::Uninstall);
    if (script.ReadBool(key::MakeLink, false)) {
        FString linkName(script.ReadString(key::LinkName, "")), linkBase, workingDir;
        JoinName(linkBase, job.ProgramsDir.Text(), linkName.Text());
        linkBase.Append(".LNK");
        const std::string link = FreeName(linkBase.Text(), "(%d)");
        workingDir.Assign(uninstaller.Text());
        workingDir.KeepBefore(workingDir.FindLast('\\'));
        // An empty LinkName is let through without the plain name test. A refused link does not
        // undo the entry planned above.
        if ((linkName.Length() == 0 || IsPlainName(linkName.Text())) && job.IsGroupFolderUsable() &&
            FitsMaxPath(link.c_str())) {
            PlanItem& item = Add(PlanKind::Shortcut, step, link);
            item.source = uninstaller.Text();
            item.detail = workingDir.Text();
            // Shortcuts from the script's own sections leave this field empty; here it carries the
            // record the uninstaller is to work from.
            item.value = recordPath;
            Record("FILE", link);
        } else {
            FString message;
            message.Format("エラー:ショートカットの作成に失敗しました(%s)", link.c_str());
            Refuse(step, link, Text(message));
        }
    }
    // The record names itself too, after every other file.
    Record("FILE", recordPath);
    // plan.recordPath is set only for a path that fits; otherwise it keeps the value of a fresh
    // plan.
    if (FitsMaxPath(recordPath.c_str())) {
        plan.recordPath = recordPath;
        PlanItem& item = Add(PlanKind::File, step, recordPath);
        item.source = "(the uninstall record)";
        item.outcome = "new";
    }
}

}  // namespace

void MakeInstallPlan(CInstaller& job, InstallPlan& plan)
{
    // Emptied first because the planner only appends items and adds to the total size, so a plan
    // used before would be mixed with the new one.
    plan = InstallPlan{};
    Planner(job, plan).Make();
}
