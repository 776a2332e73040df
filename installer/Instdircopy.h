#pragma once

#include "foundation/FCriticalSection.h"
#include "foundation/FDirectory.h"
#include "foundation/FListTemp.h"
#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "foundation/FWinRegistry.h"

class CInstaller;

// The copier of the install job's file trees: a folder walker whose hooks ask
// before replacing a newer or unversioned file, schedule files in use for
// replacement at the next start of Windows, and collect the record entries.
// One instance serves all four sections of an installation, so the answers
// "for all later files" hold across sections.
class CInstDirCopy : public FDirectory {
public:
    CInstDirCopy(WindowHandle owner, CInstaller* job);
    ~CInstDirCopy() override;

    int BeginCopy(const char* source, const char* destination) override;
    int BeforeCopyFile(const char* source, const char* destination) override;
    int AfterCopyFile(const char* source, const char* destination, int copied) override;
    int BeforeCopyFolder(const char* source, const char* destination) override;

    void SetStatus(const char* text);
    void GetStatus(FString& text);
    void AddMessage(const char* text);

    FString StatusText;
    FCriticalSection StatusLock;
    WindowHandle OwnerWindow;
    CInstaller* Job;
    int NewerAnswerForAll = 0;
    int NewerAnswer = 0;
    int SameNameAnswerForAll = 0;
    int SameNameAnswer = 0;
    int RestartNeeded = 0;
    int CopyFailed = 0;
    FListTemp<FString> Messages;

private:
    int AskNewer(const char* details);
    int AskSameName(const char* details);
    bool AskForAll();
    bool ScheduleReplacement(const char* source, const char* destination);
    void FailTooLong(const char* path);
    // The SharedDLLs counter of an installed file, as FWinShell::GetSharedDllCount
    // reads it (-1 when the key cannot be opened), through one key opened on
    // first use and kept for the whole copy instead of one opening per file.
    int SharedDllCount(const char* path);

    FWinRegistry sharedDlls;
    int sharedDllsState = 0;  // 0 not opened yet, 1 open, -1 cannot be opened
};
