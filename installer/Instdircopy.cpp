#include "installer/Instdircopy.h"

#include <algorithm>
#include <cstring>

#include "foundation/CaseFold.h"
#include "foundation/FDateTime.h"
#include "foundation/FFile.h"
#include "foundation/FFileList.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/ParsedPath.h"
#include "installer/Installer.h"
#include "foundation/WindowsPath.h"
#include "installer/InstallerPaths.h"
#include "installer/VersionOrder.h"

namespace {

const char* const kNoVersion = "情報なし";

// A file name that Windows does not resolve away: only a name ending in a dot
// or blank can be one ("..." names the folder it is in), so only those are
// looked at closely.
bool HasUsableName(const char* path)
{
    std::size_t length = std::strlen(path);
    if (length == 0 || (path[length - 1] != '.' && path[length - 1] != ' '))
        return true;
    FString resolved;
    return ResolveJoinedPath(path, resolved);
}

}  // namespace

CInstDirCopy::CInstDirCopy(WindowHandle owner, CInstaller* job) : OwnerWindow(owner), Job(job) {}

CInstDirCopy::~CInstDirCopy() = default;

void CInstDirCopy::CountTree(const char* source, unsigned long long& files, unsigned long long& bytes)
{
    auto listing = std::make_unique<FFileList>();
    FFileList& list = *listing;
    list.List(source, "*");
    counted[source] = std::move(listing);
    for (int i = 0; i < list.Count(); ++i) {
        const SFILEINFO* entry = list.GetAt(i);
        if (entry->isLink)
            continue;
        if (entry->isFolder) {
            CountTree(entry->path.Text(), files, bytes);
        } else {
            ++files;
            bytes += entry->size;
        }
    }
}

void CInstDirCopy::ListFolder(const char* folder, FFileList& list)
{
    auto kept = counted.find(folder);
    if (kept == counted.end()) {
        list.List(folder, "*");
        return;
    }
    list.Swap(*kept->second);
    counted.erase(kept);
}

void CInstDirCopy::Skipped()
{
    const SFILEINFO* entry = CopyingEntry();
    Job->DropFromProgress(1, entry != nullptr ? entry->size : 0);
}

int CInstDirCopy::BeginCopy(const char*, const char*)
{
    Messages.Clear();
    sharedDllsLooked = false;
    aheadListing = nullptr;
    aheadPlaces.clear();
    return 1;
}

void CInstDirCopy::FailTarget(const char* path)
{
    FString message;
    message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", path);
    AddMessage(message.Text());
    CopyFailed = 1;
}

int CInstDirCopy::BeforeCopyFolder(const char* source, const char* destination)
{
    // A link in the package is not followed: it may lead anywhere, or to itself.
    if (IsLink(source)) {
        FString message;
        message.Format("エラー:リンクはコピーしません(%s)", source);
        AddMessage(message.Text());
        return 0;
    }
    // The folders above were judged when they were entered, so only this one is.
    // A name Windows resolves away ("...") or a link planted in the target is
    // never written through.
    FString resolved;
    if (!FitsMaxPath(destination) || !ResolveJoinedPath(destination, resolved) || IsLink(resolved.Text())) {
        FailTarget(destination);
        return 0;
    }
    Job->AddRecordEntry("DIR", destination);
    EnteredFolder.Assign(destination);
    // A folder the walk is about to make holds no names: it is not listed.
    if (!DirExists(destination))
        takenNames.try_emplace(FoldedText(destination));
    return 1;
}

int CInstDirCopy::BeforeCopyFile(const char* source, const char* destination)
{
    replacing = false;
    // Joined piece by piece in a text kept for the whole copy: this runs for
    // every file of the package.
    statusLine.assign("ファイルをコピーしています...\r\n\r\n コピー元:");
    statusLine.append(source).append("\r\n コピー先:").append(destination);
    SetStatus(statusLine.c_str());
    // A link to a file is not followed either: its content lies outside the
    // package. The listing tells, so this costs no look at the disk.
    const SFILEINFO* entry = CopyingEntry();
    if (entry != nullptr ? entry->isLink != 0 : IsLink(source)) {
        FString message;
        message.Format("エラー:リンクはコピーしません(%s)", source);
        AddMessage(message.Text());
        return 0;
    }
    if (!FitsMaxPath(destination) || !HasUsableName(destination)) {
        FailTarget(destination);
        Skipped();
        return 0;
    }
    if (IsRecordPath(destination)) {
        Skipped();
        return 0;
    }
    // A file the copy will create is listed before it is, so a job stopped
    // in the middle of the copy still removes it. A file listed with an
    // earlier one had its name looked up then.
    if (TakeListedTogether()) {
        listedAhead = true;
    } else {
        listedAhead = !TargetNameTaken(destination);
        if (listedAhead)
            ListFolderAhead(destination);
    }
    return 1;
}

bool CInstDirCopy::TakeListedTogether()
{
    if (CopyingListing() != aheadListing || aheadNext >= aheadPlaces.size() ||
        aheadPlaces[aheadNext] != CopyingIndex())
        return false;
    ++aheadNext;
    return true;
}

// A source that is the installation folder itself holds the job's own
// record, which is no file of the package.
bool CInstDirCopy::IsRecordPath(const char* destination) const
{
    const int recordLength = Job->RecordPath.Length();
    return recordLength > 0 && std::strlen(destination) == static_cast<size_t>(recordLength) &&
           Job->RecordPath.CompareNoCase(destination) == 0;
}

bool CInstDirCopy::TargetUsable(const char* destination) const
{
    return FitsMaxPath(destination) && HasUsableName(destination) && !IsRecordPath(destination);
}

// A journal line per file would be a write per file; the files of a folder
// are listed at its first one instead. A name listed that the copy then finds
// taken is taken back (FOUND), as for a single line.
void CInstDirCopy::ListFolderAhead(const char* destination)
{
    const FFileList* listing = CopyingListing();
    aheadListing = listing;
    aheadPlaces.clear();
    aheadNext = 0;
    aheadNames.clear();
    const char* slash = LastPathSeparator(destination);
    if (listing != nullptr && slash != nullptr) {
        aheadTarget.assign(destination, static_cast<size_t>(slash - destination) + 1);
        const std::size_t folderLength = aheadTarget.size();
        for (int i = CopyingIndex() + 1; i < listing->Count(); ++i) {
            const SFILEINFO* entry = listing->GetAt(i);
            if (entry->isFolder)
                break;  // its files come before the ones after it
            if (entry->isLink)
                continue;
            aheadTarget.resize(folderLength);
            aheadTarget.append(entry->name.Text());
            if (!TargetUsable(aheadTarget.c_str()) || TargetNameTaken(aheadTarget.c_str()))
                continue;
            aheadPlaces.push_back(i);
            aheadNames.push_back(entry->name.Text());
        }
        aheadTarget.resize(folderLength);
        EndBatchAtRepeatedName();
    }
    Job->ListAhead("FILE", destination, aheadTarget, aheadNames);
}

// A later file whose name folds like an earlier one of the batch was listed
// under a name the batch holds already: it is listed again, with the files
// after it, when its copy comes. The batch's names are sorted by their
// folded forms, so names alike lie side by side.
void CInstDirCopy::EndBatchAtRepeatedName()
{
    // Names that each fold greater than the one before (the order the system
    // lists a folder in) are all different: no sort is needed.
    bool ascending = true;
    for (std::size_t i = 1; i < aheadNames.size() && ascending; ++i)
        ascending = CompareFolded(aheadNames[i - 1], aheadNames[i]) < 0;
    if (ascending)
        return;
    aheadOrder.resize(aheadNames.size());
    for (std::size_t i = 0; i < aheadOrder.size(); ++i)
        aheadOrder[i] = static_cast<int>(i);
    std::sort(aheadOrder.begin(), aheadOrder.end(), [this](int a, int b) {
        const int order = CompareFolded(aheadNames[static_cast<size_t>(a)], aheadNames[static_cast<size_t>(b)]);
        return order != 0 ? order < 0 : a < b;
    });
    std::size_t end = aheadPlaces.size();
    for (std::size_t i = 1; i < aheadOrder.size(); ++i) {
        const auto later = static_cast<size_t>(aheadOrder[i]);
        if (CompareFolded(aheadNames[static_cast<size_t>(aheadOrder[i - 1])], aheadNames[later]) == 0 && later < end)
            end = later;
    }
    aheadPlaces.resize(end);
}

bool CInstDirCopy::TargetNameTaken(const char* destination)
{
    const char* slash = LastPathSeparator(destination);
    if (slash == nullptr)
        return true;  // not listed ahead: the copy shows whether the name was free
    if (lastTaken == nullptr || lastFolder.size() != static_cast<size_t>(slash - destination) ||
        lastFolder.compare(0, lastFolder.size(), destination, lastFolder.size()) != 0) {
        lastFolder.assign(destination, static_cast<size_t>(slash - destination));
        auto listed = takenNames.try_emplace(FoldedText(lastFolder.c_str()));
        if (listed.second) {
            FFileList list;
            list.List(lastFolder.c_str(), "*");
            for (int i = 0; i < list.Count(); ++i)
                listed.first->second.insert(FoldedText(list.GetAt(i)->name.Text()));
        }
        lastTaken = &listed.first->second;
    }
    if (lastTaken->empty())
        return false;  // a folder the copy makes, or one found empty
    FoldInto(slash + 1, foldedName);
    return lastTaken->count(foldedName) > 0;
}

// The copy found the target's name taken: a file there is replaced only as
// its version or the user's answer says. Anything else of that name is left
// to the copy, which fails on it.
int CInstDirCopy::BeforeReplaceFile(const char* source, const char* destination)
{
    replacing = true;
    // Listed ahead, but there after all (made since its folder was listed, or
    // a name the system also reads as another file's): not the job's file.
    if (listedAhead) {
        Job->ListAhead("FOUND", destination);
        listedAhead = false;
    }
    if (!FileExists(destination))
        return 1;

    FString sourceProduct(kNoVersion), sourceFile(kNoVersion);
    FString targetProduct(kNoVersion), targetFile(kNoVersion);
    bool sourceVersioned = GetFileVersion(source, sourceProduct, sourceFile);
    bool targetVersioned = GetFileVersion(destination, targetProduct, targetFile);
    if (Job->Log != nullptr)
        versions.Format("on the machine PRODUCT %s FILE %s, in the package PRODUCT %s FILE %s", targetProduct.Text(),
                        targetFile.Text(), sourceProduct.Text(), sourceFile.Text());

    FString details;
    details.Format("コピー元  :%s\r\nバージョン:PRODUCT %s FILE %s\r\n\r\nコピー先  :%s\r\nバージョン:PRODUCT %s FILE %s",
                   source, sourceProduct.Text(), sourceFile.Text(), destination, targetProduct.Text(),
                   targetFile.Text());
    if (!sourceVersioned || !targetVersioned) {
        // Yes overwrites the target.
        int replace = Ask("コピー先に同じ名前のファイルが存在します。\r\n\r\n%s\r\n\r\n"
                   "上書きしますか？通常は［はい］を選択してください。",
                   details.Text(), 1, SameNameAnswer, SameNameAnswerForAll);
        if (!replace) {
            LogFormat(Job->Log, "kept as it was: %s (%s)", destination, versions.Text());
            Skipped();
        }
        return replace;
    }

    int product = CompareVersions(sourceProduct.Text(), targetProduct.Text());
    if (product > 0 || (product == 0 && CompareVersions(sourceFile.Text(), targetFile.Text()) >= 0))
        return 1;
    // Yes keeps the newer target.
    int replace = Ask("コピー先に既に新しいファイルが存在します。\r\n\r\n%s\r\n\r\n"
               "新しいファイルをそのまま使用しますか？通常は［はい］を選択してください。",
               details.Text(), 0, NewerAnswer, NewerAnswerForAll);
    if (!replace) {
        LogFormat(Job->Log, "kept as newer: %s (%s)", destination, versions.Text());
        Skipped();
    }
    return replace;
}

int CInstDirCopy::Ask(const char* question, const char* details, int yesAnswer, int& answer, int& answerForAll)
{
    if (answerForAll)
        return answer;
    FString text;
    text.Format(question, details);
    bool yes = ShowMessageBox(OwnerWindow, text.Text(), "セットアップ", MB_YESNO | MB_ICONQUESTION) == IDYES;
    answer = yes ? yesAnswer : 1 - yesAnswer;
    if (ShowMessageBox(OwnerWindow, "これ以降も同様に処理を行いますか？", "セットアップ", MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        answerForAll = 1;
    return answer;
}

// Copies the source beside the target in use and has it moved onto the target
// at the next start of Windows.
bool CInstDirCopy::ScheduleReplacement(const char* source, const char* destination)
{
    FDateTime now;
    now.Now();
    FString date(now.FormatDate("%04d%02d%02d"));
    FString temporary;
    temporary.Format("%s.TAVRIN.%s.%s.TMP", destination, date.Text(), now.FormatTime("%02d%02d%02d"));
    if (!FitsMaxPath(temporary.Text()) || !CopyFileTo(source, temporary.Text(), true))
        return false;
    if (!shell.MoveFileOnReboot(temporary.Text(), destination))
        return false;
    ClearReadOnly(temporary.Text());
    return true;
}

int CInstDirCopy::AfterCopyFile(const char* source, const char* destination, int copied)
{
    if (!copied) {
        FString message;
        if (!FileExists(destination)) {
            message.Format("エラー:ディスクが一杯か書込禁止になっています(%s)", destination);
            AddMessage(message.Text());
            CopyFailed = 1;
            return 0;
        }
        if (!ScheduleReplacement(source, destination)) {
            message.Format("エラー:再起動時ファイル更新の設定に失敗しました(%s)", destination);
            AddMessage(message.Text());
            CopyFailed = 1;
            return 0;
        }
        message.Format("情報:再起動時にファイルを更新します(%s)", destination);
        AddMessage(message.Text());
        RestartNeeded = 1;
        LogFormat(Job->Log, "replaced at the restart (in use): %s (%s)", destination, versions.Text());
    } else if (replacing) {
        LogFormat(Job->Log, "replaced: %s (%s)", destination, versions.Text());
    } else {
        LogFormat(Job->Log, "copied: %s", destination);
    }
    // A new file copied from a source that the listing shows not read-only is
    // not read-only either, so only the other cases ask the disk.
    const SFILEINFO* entry = CopyingEntry();
    if (!copied || replacing || entry == nullptr || entry->isReadOnly)
        ClearReadOnly(destination);
    if (entry != nullptr)
        Job->CopiedBytes += entry->size;
    Job->AdvanceProgress(1, entry != nullptr ? entry->size : 0);
    if (!sharedDllsLooked) {
        noSharedDlls = shell.SharedDllsEmpty();
        sharedDllsLooked = true;
    }
    if (!noSharedDlls && shell.GetSharedDllCount(destination) > 0)
        Job->AddSharedFile(destination);
    if (listedAhead)
        Job->CollectRecordEntry("FILE", destination);
    else
        Job->AddRecordEntry("FILE", destination);
    if (!copied || replacing)
        Job->AddReplacedFile(destination);
    return 1;
}
