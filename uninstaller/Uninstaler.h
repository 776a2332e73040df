#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/FIniFile.h"
#include "foundation/FJob.h"
#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "foundation/FWinRegistry.h"
#include "foundation/ParsedPath.h"

class MachineFolders;

// The uninstall job: reads the uninstall record that an installation wrote and,
// on its worker thread, undoes its entries in reverse order — the package's
// program, file associations, file classes, files, folders, the Uninstall entry.
// A failed removal becomes a message line; the job goes on.
class CUninstaller : public FJob {
public:
    explicit CUninstaller(const char* recordPath);
    ~CUninstaller() override;

    // 0 when the record was used (also when the package's program stopped the
    // removal), -1 when it could not be.
    int Run() override;
    // A listed item is still there: the record stays for the next run.
    bool LeftUnfinished() const override { return somethingLeft; }

    // Whether the record's SHARE or REG list names the file, ignoring case.
    bool IsSharedFile(const char* path);
    bool IsControlFile(const char* path);

    FIniFile* Record = nullptr;
    FString RecordPath;

private:
    // Builds the SHARE and REG lookups on first use after Record was loaded.
    void LoadLookupLists();
    // A run cut short after the record itself went leaves the record's
    // working copy: when that copy lists this record, it finishes the job.
    bool ResumeFromWorkingCopy(const char* path);
    bool RunPackageProgram();
    void RemoveAssociations();
    void RemoveFiles(const MachineFolders& machine);
    // path as the record lists it, parsed once.
    void RemoveListedFile(const char* path, const ParsedPath& parsed, const MachineFolders& machine);
    void KeepSharedFile(const char* path);
    // Unregisters a control, then deletes the file or schedules its deletion.
    void DeleteListedFile(const char* path, const ParsedPath& parsed, const MachineFolders& machine);
    // The folders of the record's DIR list that hold the record, or the others.
    void RemoveFolders(bool holdingRecord, const MachineFolders& machine);
    void RemoveUninstallEntry();
    // The FILE entries that name the record itself; only they remove it.
    void FindRecordEntries();
    bool HoldsRecord(const ParsedPath& folder) const;
    void RemoveRecord(const MachineFolders& machine);
    // Puts the record back from its working copy, for the entry that stays.
    void RestoreRecord(const char* workingCopy);
    // Retry of a failed deletion of a key below HKEY_CLASSES_ROOT that is
    // already gone.
    bool ClassesKeyGone(const char* path);
    // A message for a listed item that is still there: the record then stays.
    void ReportLeft(const char* message);
    // The same for a registry key that is still there, unless it is kept for
    // what the record does not name; subKeysAreOthers for a key the
    // installation made with values only.
    void ReportKeyKept(const char* message, platform::RegistryKey root, const char* path, bool subKeysAreOthers);
    bool CounterLeft(const char* path);
    // Completes a record an installation was still writing (RecordCompletion.h).
    void CompleteLoadedRecord(const char* file);
    bool UninstallEntryGone(const char* name, bool allUsers);

    // Files counted down in SharedDLLs during this run (upper-cased), and
    // whether they stayed in use by other software.
    std::unordered_map<std::string, bool> sharedOutcome;
    // A listed item could not be removed during this run.
    bool somethingLeft = false;
    bool recordIsJournal = false;
    bool entryListed = true;
    // The record's SHARE and REG lists (upper-cased), read once per record,
    // and the SHARE list as written.
    bool listsLoaded = false;
    std::vector<std::string> sharedFiles;
    std::unordered_set<std::string> sharedList;
    std::unordered_set<std::string> controlList;
    // The record's FILE entries newest first, each parsed once for the run,
    // and whether it names the record itself.
    struct ListedFile {
        std::string entry;
        ParsedPath path;
        bool isRecord = false;
    };
    std::vector<ListedFile> listedFiles;
    // The FILE entries that name the record, and the record's path when there
    // are any.
    std::vector<std::string> recordEntries;
    ParsedPath listedRecord;
};
