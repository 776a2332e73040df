/*
 * Compares what the script names with what the plan would install, and reports the differences at
 * the script's lines. FileCheck first indexes the plan's files by case-folded target path, and its
 * methods then look up registrations, shared files, shortcuts, commands and file types in that
 * index. The copy sections come first, because they record the source and target folders that
 * RefusedCopies uses to place its findings. All methods read through one script store with a
 * selected section, so each selects its section before it reads a key.
 */
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/CaseFold.h"
#include "foundation/FFile.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "installer/InstallPlan.h"
#include "installer/Installer.h"
#include "installer/InstallerPaths.h"
#include "installer/PackageSource.h"
#include "installer/ScriptNames.h"
#include "tools/pack/Check.h"
#include "tools/pack/Machine.h"
#include "tools/pack/ScriptTable.h"

// The files an installation copies and names: the source folders, the links
// in them, what shortcuts, commands, controls and shared files point at, and
// paths longer than Windows allows.

namespace pack {
namespace {

using namespace script;

// Where a key stands: its line, else its section's header, else 1.
int LineOf(FIniFile& store, const char* sectionName, const char* keyName)
{
    // A missing key still gets a useful place: the header of its section, where the key would
    // belong. keyName may be null to ask for the header directly.
    SINISECTION* section = store.FindSection(sectionName);
    if (section == nullptr)
        return 1;
    const SINIVALUE* value = keyName != nullptr ? section->FindValue(keyName) : nullptr;
    if (value != nullptr && value->line > 0)
        return value->line;
    return section->line > 0 ? section->line : 1;
}

// Holds references to the job, the plan and the findings, and pointers to source paths inside the
// plan's items. All of them must outlive the object, and plan.items must not change while it is in
// use.
class FileCheck {
public:
    FileCheck(CInstaller& job, const InstallPlan& plan, std::vector<Finding>& findings)
        : job(job), store(*job.Script), plan(plan), findings(findings)
    {
        // Only items of kind File are indexed, so refused copies do not count as installed. If two
        // items fold to the same target, emplace keeps the source of the first.
        installed.reserve(plan.items.size());
        for (const PlanItem& item : plan.items)
            if (item.kind == PlanKind::File)
                installed.emplace(FoldedText(item.path.c_str()), &item.source);
    }

    void Run()
    {
        // Pairs each copy section with the folder its files go to.
        const struct {
            const char* name;
            const char* target;
        } copies[] = {{section::LocalFiles, job.InstallDir.Text()},
                      {section::CommonFiles, job.CommonFilesDir.Text()},
                      {section::WindowsFiles, job.WindowsDir.Text()},
                      {section::SystemFiles, job.SystemDir.Text()}};
        for (const auto& copy : copies)
            CopySection(copy.name, copy.target);
        RefusedCopies();
        for (const char* prefix : {section::StartMenu, section::Startup, section::Desktop})
            Shortcuts(prefix);
        Commands();
        FileTypes();
    }

private:
    void Add(int line, bool error, const char* code, const std::string& text)
    {
        findings.push_back({line, error, code, text});
    }
    // Both sides are folded, so a difference in case between the script and the plan does not
    // matter.
    bool Installed(const std::string& path) const { return installed.count(FoldedText(path.c_str())) > 0; }
    std::string InInstallDir(const char* relative) const
    {
        FString path;
        JoinName(path, job.InstallDir.Text(), relative);
        return path.Text();
    }
    void CopySection(const char* sectionName, const char* targetDir);
    void ListedFiles(const char* sectionName, const char* keyFormat, const char* targetDir, bool control);
    void RefusedCopies();
    void Shortcuts(const char* prefix);
    void Commands();
    void FileTypes();

    CInstaller& job;
    FIniFile& store;
    const InstallPlan& plan;
    std::vector<Finding>& findings;
    std::unordered_map<std::string, const std::string*> installed;  // folded target -> source
    std::vector<std::pair<std::string, int>> sources;         // source and target folders, line of their Source
};

// The first folder on the way to source that is a link, or empty.
std::string LinkOnTheWay(const std::string& packageDir, const std::string& source)
{
    // Grows by one part at a time: for the source "data\bin" it tests the package's "data" and
    // then "data\bin". packageDir must not be empty, because its last character decides whether a
    // backslash is added.
    std::string folder = packageDir;
    std::string part;
    // Runs one step past the last character, so that a final part without a separator is tested
    // too.
    for (std::size_t i = 0; i <= source.size(); ++i) {
        const bool end = i == source.size() || source[i] == '\\' || source[i] == '/';
        if (!end) {
            part += source[i];
            // The second byte of a double-byte character can be 5C, the code of the backslash, so
            // it is taken along with the first and not read as a separator.
            if (static_cast<unsigned char>(source[i]) >= 0x81 && i + 1 < source.size())
                part += source[++i];
            continue;
        }
        if (!part.empty() && part != ".") {
            folder += (folder.back() == '\\' ? "" : "\\") + part;
            if (IsLink(folder.c_str()))
                return folder;
        }
        part.clear();
    }
    return {};
}

void FileCheck::CopySection(const char* sectionName, const char* targetDir)
{
    store.SelectSection(sectionName);
    const std::string source = store.ReadString(key::Source, "");
    if (source.empty())
        return;
    const int line = LineOf(store, sectionName, key::Source);
    // SourceDir is joined without a separator, so it has to bring its own.
    const std::string folder = std::string(job.SourceDir.Text()) + source;
    // Recorded before the checks that return early, so that RefusedCopies knows these folders even
    // when the section has failed here.
    sources.emplace_back(folder, line);
    sources.emplace_back(targetDir, line);
    if (!IsInsidePackage(job.SourceDir.Text(), source.c_str())) {
        // A source can fail the test for lying inside the package because a folder on the way is a
        // link, or because the path itself leads out; looking for the link tells the two apart.
        const std::string link = LinkOnTheWay(job.SourceDir.Text(), source);
        if (!link.empty())
            Add(line, true, "files-source-link",
                "Source=" + Utf8(source) + " is reached through the link " + Utf8(link) +
                    ": the copy refuses it and the installation fails");
        else
            Add(line, true, "files-source-outside",
                "Source=" + Utf8(source) + " lies outside the package: the copy refuses it and the installation fails");
        return;
    }
    if (!DirExists(folder.c_str())) {
        Add(line, true, "files-source-missing",
            "Source=" + Utf8(source) + ": the folder " + Utf8(folder) +
                " does not exist, so the installation fails with \"" + Utf8("ファイルのコピーに失敗しました。") + "\"");
        return;
    }
    // Both lists must name installed files, but only the Reg entries must also be able to register
    // themselves.
    ListedFiles(sectionName, key::RegN, targetDir, true);
    ListedFiles(sectionName, key::ShareN, targetDir, false);
}

void FileCheck::ListedFiles(const char* sectionName, const char* keyFormat, const char* targetDir, bool control)
{
    // Numbering starts at 0 and ends at the first missing or empty key: with entries 0, 1 and 3,
    // the last is not looked at.
    for (int n = 0;; ++n) {
        store.SelectSection(sectionName);
        const std::string keyName = Numbered(keyFormat, n);
        const std::string value = store.ReadString(keyName.c_str(), "");
        if (value.empty())
            return;
        FString path;
        JoinName(path, targetDir, value.c_str());
        const int line = LineOf(store, sectionName, keyName.c_str());
        auto found = installed.find(FoldedText(path.Text()));
        if (found == installed.end()) {
            Add(line, true, "files-not-installed",
                keyName + "=" + Utf8(value) + ": " + Utf8(path.Text()) + " is not a file the installation holds");
        } else if (control && !ExportsRegistration(found->second->c_str())) {
            // Tests the source file in the package, because the target exists only in the plan.
            Add(line, true, "files-not-control",
                keyName + "=" + Utf8(value) + ": " + Utf8(*found->second) +
                    " is not a PE file with a DllRegisterServer entry, so its registration fails");
        }
    }
}

// What the plan's copy refuses: folders that are links (skipped), and targets
// the job cannot write (too long, or a name Windows resolves away).
void FileCheck::RefusedCopies()
{
    // Takes only refusals from the step CopyFiles; those of other steps are passed over.
    for (const PlanItem& item : plan.items) {
        if (item.kind != PlanKind::Refused || std::string(item.step) != "CopyFiles")
            continue;
        int line = 1;
        bool isSource = false;  // reported with its Source key
        for (const auto& [folder, at] : sources)
            isSource = isSource || FoldedText(folder.c_str()) == FoldedText(item.path.c_str());
        if (isSource)
            continue;
        for (const auto& [folder, at] : sources)
            if (FoldedText(item.path.c_str()).compare(0, folder.size(), FoldedText(folder.c_str())) == 0)
                line = at;
        // The plan gives its reason only as text, so a link is recognised by the Japanese word for
        // it in that text. Changing the plan's wording means changing this test as well. A link is
        // a warning because the copy goes on without it; the other two cases are errors.
        if (item.detail.find("リンク") != std::string::npos)
            Add(line, false, "files-link",
                Utf8(item.path) + " is a link: the copy skips it (put the files themselves in the package)");
        else if (!FitsMaxPath(item.path.c_str()))
            Add(line, true, "files-path-too-long",
                Utf8(item.path) + " is " + std::to_string(item.path.size()) +
                    " characters long under the default installation folder: Windows allows 259, so the copy fails");
        else
            Add(line, true, "files-target-refused", Utf8(item.detail));
    }
}

void FileCheck::Shortcuts(const char* prefix)
{
    // The sections are the prefix followed by 0, 1, 2 and so on, and the first one without a Name
    // ends the list.
    for (int n = 0;; ++n) {
        const std::string sectionName = prefix + std::to_string(n);
        store.SelectSection(sectionName.c_str());
        const std::string name = store.ReadString(key::Name, "");
        if (name.empty())
            return;
        const std::string file = store.ReadString(key::File, "");
        const std::string target = InInstallDir(file.c_str());
        if (!Installed(target))
            Add(LineOf(store, sectionName.c_str(), key::File), true, "files-not-installed",
                "[" + sectionName + "] File=" + Utf8(file) + ": the shortcut's target " + Utf8(target) +
                    " is not a file the installation holds");
    }
}

void FileCheck::Commands()
{
    // These two commands count as found only when the plan installs them; a file that is merely in
    // the package is not enough.
    for (const char* sectionName : {section::AutoRun, section::UninstCommand}) {
        store.SelectSection(sectionName);
        const std::string command = store.ReadString(key::Command, "");
        const std::string path = InInstallDir(command.c_str());
        if (!command.empty() && !Installed(path))
            Add(LineOf(store, sectionName, key::Command), true, "files-not-installed",
                "[" + std::string(sectionName) + "] Command=" + Utf8(command) + ": " + Utf8(path) +
                    " is not a file the installation holds");
    }
    // A command given with a drive or from the root is the system's business;
    // a relative one is looked for beside the installer (the package) before
    // the commands of ENDCOMMAND are run in the installation folder.
    for (int pass = 0; pass < 2; ++pass) {
        const char* format = pass == 0 ? section::PreCommandN : section::EndCommandN;
        for (int n = 0;; ++n) {
            FString sectionName;
            sectionName.Format(format, n);
            store.SelectSection(sectionName.Text());
            const std::string command = store.ReadString(key::Command, "");
            if (command.empty())
                break;
            if (command.find(':') != std::string::npos || command[0] == '\\' || command[0] == '/')
                continue;
            const std::string inPackage = std::string(job.SourceDir.Text()) + command;
            // In pass 0 nothing is installed yet, so only the package counts. In pass 1 a command
            // such as "tool.exe" is also found when the plan puts it in the installation folder. A
            // miss is a warning, since the system may still find the command elsewhere.
            const bool found = FileExists(inPackage.c_str()) || (pass == 1 && Installed(InInstallDir(command.c_str())));
            if (!found)
                Add(LineOf(store, sectionName.Text(), key::Command), false, "files-command-not-found",
                    "[" + std::string(sectionName.Text()) + "] Command=" + Utf8(command) + " is " +
                        (pass == 0 ? "not in the package" : "neither in the package nor installed") +
                        ": the system must find it elsewhere, or the step fails");
        }
    }
}

// Goes through the numbered file types up to the first without a Name. The icon and the command
// lines are optional, so an empty value is skipped, and one that names no installed file gives a
// warning.
void FileCheck::FileTypes()
{
    for (int n = 0;; ++n) {
        FString sectionName;
        sectionName.Format(section::FileTypeN, n);
        store.SelectSection(sectionName.Text());
        if (*store.ReadString(key::Name, "") == '\0')
            return;
        std::vector<std::string> keys = {key::IconFile};
        // Collects a command-line key for each numbered command, stopping at the first empty one:
        // with commands 0 and 1, keys holds three names, the icon's included.
        for (int m = 0;; ++m) {
            if (*store.ReadString(Numbered(key::CmdN, m).c_str(), "") == '\0')
                break;
            keys.push_back(Numbered(key::CmdNCmdLine, m));
        }
        for (const std::string& keyName : keys) {
            const std::string value = store.ReadString(keyName.c_str(), "");
            const std::string path = std::string(job.InstallDir.Text()) + "\\" + value;
            if (!value.empty() && !Installed(path))
                Add(LineOf(store, sectionName.Text(), keyName.c_str()), false, "files-not-installed",
                    "[" + std::string(sectionName.Text()) + "] " + keyName + "=" + Utf8(value) + ": " + Utf8(path) +
                        " is not a file the installation holds");
        }
    }
}

}  // namespace

// The checker lives only for this call, so its references and pointers into the plan cannot
// outlast the arguments.
void CheckFiles(CInstaller& job, const InstallPlan& plan, std::vector<Finding>& findings)
{
    FileCheck(job, plan, findings).Run();
}

}  // namespace pack
