#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/FDirectory.h"
#include "foundation/FFileList.h"
#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "foundation/FWinShell.h"
#include "foundation/FJobStatus.h"

class CInstaller;

// The copier of the install job's file trees: a folder walker whose hooks ask
// before replacing a newer or unversioned file (once the copy has found the
// target there), schedule files in use for replacement at the next start of
// Windows, and collect the record entries.
// One instance serves all four sections of an installation, so the answers
// "for all later files" hold across sections.
class CInstDirCopy : public FDirectory, public FJobStatus {
public:
    CInstDirCopy(WindowHandle owner, CInstaller* job);
    ~CInstDirCopy() override;

    int BeginCopy(const char* source, const char* destination) override;
    int BeforeCopyFile(const char* source, const char* destination) override;
    int BeforeReplaceFile(const char* source, const char* destination) override;
    int AfterCopyFile(const char* source, const char* destination, int copied) override;
    int BeforeCopyFolder(const char* source, const char* destination) override;

    // Lists source's tree (recursing) as the copy will walk it and adds what
    // the copy would copy to files and bytes: no file is opened, and links
    // are left out as the copy leaves them. The copy's walk then takes these
    // listings instead of listing each folder again.
    void CountTree(const char* source, unsigned long long& files, unsigned long long& bytes);

    WindowHandle OwnerWindow;
    CInstaller* Job;
    int NewerAnswerForAll = 0;
    int NewerAnswer = 0;
    int SameNameAnswerForAll = 0;
    int SameNameAnswer = 0;
    int RestartNeeded = 0;
    int CopyFailed = 0;
    // The destination of the folder the walk entered last; a walk that stops
    // without a message line stopped where it could not make this folder.
    FString EnteredFolder;

protected:
    void ListFolder(const char* folder, FFileList& list) override;

private:
    // Asks a copy question unless its answer holds for all files; yesAnswer
    // is the answer that a Yes stands for. Then asks whether the answer holds
    // for all later files of the same case.
    int Ask(const char* question, const char* details, int yesAnswer, int& answer, int& answerForAll);
    bool ScheduleReplacement(const char* source, const char* destination);
    // The disk error line for a target that cannot be written; fails the copy.
    void FailTarget(const char* path);
    // A counted file the copy leaves: the job's whole no longer holds it.
    void Skipped();

    // Whether the target's name was taken in its folder before the copy
    // wrote there: each folder is listed once, at its first file.
    bool TargetNameTaken(const char* destination);
    // Whether BeforeCopyFile takes the file: not a link, a usable target name,
    // not the job's own record.
    bool TargetUsable(const char* destination) const;
    bool IsRecordPath(const char* destination) const;
    // Lists ahead, in one write, the file about to be copied and the files
    // after it in its folder's listing up to the next folder that the copy
    // will create there; their places are kept in aheadPlaces.
    void ListFolderAhead(const char* destination);
    // Whether the file being copied was listed ahead with an earlier one (and
    // takes its place off the batch).
    bool TakeListedTogether();
    // Cuts the batch before its first name that folds like an earlier one.
    void EndBatchAtRepeatedName();

    // Whether the file being copied went through BeforeReplaceFile.
    bool replacing = false;
    // Whether the file being copied was listed in the record before its copy.
    bool listedAhead = false;
    // The files that ListFolderAhead listed with an earlier file, by their
    // places in aheadListing, in the walk's order; aheadNext is the next to
    // come. A batch ends before a name that folds like an earlier one of it,
    // which is listed again at its own turn.
    const FFileList* aheadListing = nullptr;
    std::vector<int> aheadPlaces;
    std::size_t aheadNext = 0;
    // The target paths and names ListFolderAhead works on, kept so their
    // blocks serve every batch.
    std::string aheadTarget;
    std::vector<const char*> aheadNames;
    std::vector<int> aheadOrder;
    // The names each target folder held at its first file (folded), and the
    // folder of the last file looked up.
    std::unordered_map<std::string, std::unordered_set<std::string>> takenNames;
    std::string lastFolder;
    const std::unordered_set<std::string>* lastTaken = nullptr;
    // The folded name being looked up, kept so its block serves every file.
    std::string foldedName;
    // The status line of the file being copied.
    std::string statusLine;
    // Both versions of the file being replaced, for the job's log (read only when it has one).
    FString versions;
    // One for the whole copy, so the SharedDLLs key is opened once.
    FWinShell shell;
    // Whether the SharedDLLs key was looked at since the copy of this tree
    // began, and held no counter at all then: its files are not looked up.
    bool sharedDllsLooked = false;
    bool noSharedDlls = false;
    // The counting pass's listings by folder path, until the walk takes them.
    std::unordered_map<std::string, std::unique_ptr<FFileList>> counted;
};
