#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/FIniFile.h"
#include "foundation/FJob.h"
#include "foundation/FListTemp.h"
#include "foundation/FString.h"
#include "foundation/FTextList.h"
#include "foundation/FUserInterface.h"

class CInstDirCopy;
class FFile;

// The install job: loads the package's setup script, answers the options
// dialog's questions, takes the user's choices and, on its worker thread, runs
// the installation steps in their fixed order (Run).
//
// The fields are public: the dialog writes InstallDir and GroupName, the
// progress window sets OwnerWindow and reads RestartNeeded and Messages after
// the job has ended. Everything the worker writes is read by the user-interface
// thread only once IsRunning() has turned false; StatusText and ActiveCopier
// are guarded by StatusLock (taken before the copier's own).
class CInstaller : public FJob {
public:
    CInstaller();
    ~CInstaller() override;

    // Questions about the script. The text questions assign the value (empty
    // when missing) and return whether it is non-empty.
    bool GetTitle(FString& text);
    bool GetText(FString& text);
    bool GetWindowTitle(FString& text);
    int GetBackgroundColor();
    bool HasHelpFile();
    bool OpenHelpFile();
    bool GetCopyrightTitle(FString& text);
    bool GetCopyright(FString& text);
    bool GetUrl(FString& text);
    // These two leave the caller's text unchanged when FOLDER FolderName is missing.
    bool GetDefaultFolder(FString& folder);
    bool GetFolderName(FString& name);
    bool GetGroupName(FString& text);
    bool IsAllUsersSelectable();
    bool IsAllUsersDefault();
    bool IsStartupSelectable();
    bool IsStartupDefault();
    bool IsDesktopSelectable();
    bool IsDesktopDefault();
    bool IsFileTypeSelectable();
    bool IsFileTypeDefault();
    bool IsAutoRunSelectable();
    bool IsAutoRunDefault();

    // The user's choices, stored unchanged.
    void SetAllUsers(int flag) { AllUsers = flag; }
    void SetUseDesktop(int flag) { UseDesktop = flag; }
    void SetUseStartup(int flag) { UseStartup = flag; }
    void SetUseFileTypes(int flag) { UseFileTypes = flag; }
    void SetUseAutoRun(int flag) { UseAutoRun = flag; }

    // The copier's status line while it runs, else the job's.
    bool GetStatus(FString& text) override;
    // Collects a pair for the uninstall record and lists it in the record the
    // job keeps while it runs.
    void AddRecordEntry(const char* name, const char* value);
    // Lists in the running record what the job is about to make, before it is
    // made; the pair itself is collected once it was made.
    void ListAhead(const char* name, const char* value);
    // ListAhead for several values of one name, written out together: first,
    // then folder (with its backslash) joined with each of names.
    void ListAhead(const char* name, const char* first, const std::string& folder,
                   const std::vector<const char*>& names);
    // Collects a pair that ListAhead already listed in the running record.
    void CollectRecordEntry(const char* name, const char* value);
    // A file the copy replaced: an installation that fails keeps it, as its
    // earlier version is gone.
    void AddReplacedFile(const char* path);
    void AddSharedFile(const char* path);
    void AddControlFile(const char* path);

    // The job body: 0 when the installation completed, -1 when a step failed.
    int Run() override;
    // The folders of the chosen user scope, as Run resolves them before the
    // steps (AllUsers cleared outside the NT family).
    void ResolveFolders();
    // Whether the Start-menu group folder resolves as written and leads
    // through no link below the programs folder.
    bool IsGroupFolderUsable();

    // The steps; each returns true to go on.
    // A setup.ini that is there but could not be read whole (no file, a
    // device, beyond the text limit) stops the job with its message line;
    // a package without one installs what its empty script says.
    bool CheckScript();
    bool RunPreCommands();
    bool CopyFiles();
    bool CopySection(const char* section, const char* targetDir);
    bool CreateShortcuts();
    // folderUsable false fails every shortcut of the section (its folder was refused).
    bool CreateSectionShortcuts(const char* prefix, const char* folder, bool folderUsable = true);
    bool RegisterControls();
    bool RegisterSharedFiles();
    bool RegisterFileTypes();
    bool SaveUninstallInfo();
    bool RunEndCommands();

    // Starts the installed program; called on the user-interface thread after
    // the progress window has closed.
    bool RunAutoRun();

    FString SourceDir;
    int IsNT = 0;
    FString ProgramsDir;
    FString StartupDir;
    FString DesktopDir;
    FString InstallDir;
    FString CommonFilesDir;
    FString WindowsDir;
    FString SystemDir;
    FString GroupName;
    int AllUsers = 0;
    int UseStartup = 0;
    int UseDesktop = 0;
    int UseFileTypes = 0;
    int UseAutoRun = 0;
    FIniFile* Script = nullptr;
    FString ScriptPath;  // where Script was loaded from
    CInstDirCopy* ActiveCopier = nullptr;
    // The record's pairs, name then value, in the order the job made them.
    FTextList RecordEntries;
    FListTemp<FString> SharedFiles;
    FListTemp<FString> ControlFiles;
    // The bytes of the package's files the copy wrote (or will write at the restart).
    unsigned long long CopiedBytes = 0;
    // The uninstall record's path, chosen before the first file is copied.
    FString RecordPath;

private:
    bool RefuseInstallDir();
    bool ReadText(const char* section, const char* key, FString& text);
    bool ReadFlag(const char* section, const char* key);
    // namesFailures: a message line for each program that cannot be started or ends with a non-zero code.
    bool RunCommandSections(const char* sectionFormat, bool namesFailures);
    void ForEachListedFile(const char* keyFormat, const char* targetDir, void (CInstaller::*add)(const char*),
                           const char* refusal);
    // The Uninstall entry's values that deployment tools read, beside its name and command.
    void WriteUninstallEntryValues(const char* entryName, const char* uninstaller, const char* recordPath,
                                   bool allUsers);
    bool WriteUninstallRecord(const char* path, const char* entryName, const char* displayName, bool allUsers);
    // The running record (InstallerRecord.cpp).
    bool BeginRecord();
    void ListFolderToMake(const char* folder);
    // The note of the folders the job is about to make, kept until its
    // journal lists them.
    std::string FolderNotePath() const;
    // The line of name and the value, with leaf after it.
    static void AppendJournalLine(std::string& text, const char* name, const char* value, const char* leaf = "");
    void WriteJournalLines();
    void AppendToJournal(const char* name, const char* value);
    void RecordWriteFailed();
    void CloseJournal();
    // No record is kept (the script names no Uninstall entry).
    void DropRecord();
    // Removes what a failed job made, by its record, through the uninstall job.
    void UndoInstallation();
    FFile* journal = nullptr;
    // The journal line being written, kept so its block serves every line.
    std::string journalLine;
    bool recordFailed = false;
    bool installDirExisted = false;
    bool entryListed = false;
    FString listedEntry;
    bool listedEntryAllUsers = false;
    std::vector<std::string> replacedFiles;
    // SharedFiles and ControlFiles hold no two paths equal ignoring ASCII case;
    // these sets of upper-cased paths keep that test constant-time.
    std::unordered_set<std::string> sharedSeen;
    std::unordered_set<std::string> controlSeen;
};
