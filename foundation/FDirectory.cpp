/*
 * Deletes or copies a folder tree by listing one folder at a time and calling itself for the
 * sub-folders. Around each step it calls hook methods, whose results decide whether an entry is
 * skipped or the loop over a folder ends. The member depth counts the nested calls, so that the
 * Begin and End hooks run for the outermost folder only.
 */
#include "foundation/FDirectory.h"

#include <string>

#include "foundation/FFile.h"
#include "foundation/FFileList.h"
#include "foundation/FString.h"
#include "foundation/FUserInterface.h"
#include "foundation/FileOperations.h"
#include "platform/Folders.h"

namespace {

// A path this short is a drive ("C:") or its root ("C:\").
bool RefuseDriveWipe(const char* folder, bool recurse, bool keepFiles)
{
    // Up to two characters are refused whatever the flags are. Three characters, such as "C:\",
    // are refused only when sub-folders and files would both be deleted.
    FString path(folder);
    if (path.Length() > 3 || (path.Length() == 3 && (keepFiles || !recurse)))
        return false;
    FString text("プログラムはドライブの全てのファイルを消しかねない動作をしました。");
    text.Append("\r\n以下の削除動作は行いません。");
    text.Append("\r\n\r\n 全削除しようとしたパス：[");
    text.Append(path.Text());
    text.Append("]");
    ShowMessageBox(nullptr, text.Text(), "重大なデバッグ用の警告", MB_ICONERROR | MB_OK);
    return true;
}

}  // namespace

bool FDirectory::DeleteTree(const char* folder, bool recurse, bool keepFiles, bool keepTop)
{
    if (folder == nullptr || RefuseDriveWipe(folder, recurse, keepFiles))
        return false;
    if (!DirExists(folder))
        return false;
    if (depth == 0)
        BeginDelete(folder);
    FFileList list;
    list.List(folder, "*");
    ++depth;
    for (int i = 0; i < list.Count(); ++i) {
        const SFILEINFO* entry = list.GetAt(i);
        const char* path = entry->path.Text();
        if (entry->isFolder) {
            // The nested call's result is not looked at, so the walk goes on with the next entry.
            if (recurse && BeforeDeleteFolder(path))
                DeleteTree(path, true, keepFiles, false);
        } else if (!keepFiles && BeforeDeleteFile(path)) {
            bool deleted = RemoveFile(path);
            // A zero ends the loop for this folder only: the folders above carry on, and EndDelete
            // is still called.
            if (!AfterDeleteFile(path, deleted ? 1 : 0))
                break;
        }
    }
    --depth;
    if (depth == 0) {
        EndDelete(folder);
        // keepTop matters only here, for the outermost folder; the result is then true whatever
        // became of the entries.
        if (keepTop)
            return true;
    }
    return platform::FolderRemove(folder);
}

bool FDirectory::CopyTree(const char* source, const char* destination, bool recurse)
{
    if (source == nullptr || destination == nullptr || !DirExists(source))
        return false;
    FFileList list;
    // Listed before the destination is created. Otherwise a new destination inside the source
    // would show up in the listing and be copied into itself again and again.
    ListFolder(source, list);
    if (!CreatePath(destination))
        return false;
    if (depth == 0)
        BeginCopy(source, destination);
    ++depth;
    bool walked = true;
    // Always one backslash, even after a destination that ends in one.
    std::string targetText(destination);
    targetText.append("\\");
    const std::size_t folderLength = targetText.size();
    for (int i = 0; i < list.Count(); ++i) {
        const SFILEINFO* entry = list.GetAt(i);
        const char* path = entry->path.Text();
        if (entry->isFolder && !recurse)
            continue;
        // One buffer serves all entries: it is cut back to the folder and its backslash before the
        // next name is added. "D:\out\" keeps its 7 characters, and "a.txt" gives way to "b.txt".
        // The pointer in target holds only until the next change.
        targetText.resize(folderLength);
        targetText.append(entry->name.Text());
        const char* target = targetText.c_str();
        // These three members show the hooks which entry is being handled. A nested call clears
        // them when it returns, so they are set anew for each entry.
        copying = entry;
        copyingListing = &list;
        copyingIndex = i;
        if (entry->isFolder) {
            if (!BeforeCopyFolder(path, target))
                continue;
            if (!CopyTree(path, target, true)) {
                walked = false;
                break;
            }
            continue;
        }
        if (!BeforeCopyFile(path, target))
            continue;
        // Creating the file exclusively is also the test whether it is there.
        NewFileCopy outcome = CopyNewFile(path, target);
        // The replace question is asked only when the target exists. A zero leaves that file
        // alone, and AfterCopyFile is not called for it.
        if (outcome == NewFileCopy::TargetExists && !BeforeReplaceFile(path, target))
            continue;
        // Any outcome other than these two counts as a failed copy and is not tried again with
        // overwriting.
        bool copied = outcome == NewFileCopy::Copied ||
                      (outcome == NewFileCopy::TargetExists && CopyFileTo(path, target, true));
        if (!AfterCopyFile(path, target, copied ? 1 : 0)) {
            // Stopping after a good copy ends this folder only and still counts as success.
            // Stopping after a failed one returns false through every level, so the whole copy
            // ends.
            walked = copied;
            break;
        }
    }
    // The listing is a local object, so the pointers to it must not outlive this call.
    copying = nullptr;
    copyingListing = nullptr;
    copyingIndex = -1;
    --depth;
    // EndCopy is called only when the walk succeeded, so BeginCopy may go without its counterpart.
    if (walked && depth == 0)
        EndCopy(source, destination);
    return walked;
}

void FDirectory::ListFolder(const char* folder, FFileList& list) { list.List(folder, "*"); }

// The results of the Begin and End hooks are not used; a zero from a Before hook skips that entry.
int FDirectory::BeginDelete(const char*) { return 1; }
int FDirectory::BeforeDeleteFile(const char*) { return 1; }
int FDirectory::AfterDeleteFile(const char*, int) { return 1; }
int FDirectory::BeforeDeleteFolder(const char*) { return 1; }
int FDirectory::EndDelete(const char*) { return 1; }
int FDirectory::BeginCopy(const char*, const char*) { return 1; }
int FDirectory::BeforeCopyFile(const char*, const char*) { return 1; }
int FDirectory::BeforeReplaceFile(const char*, const char*) { return 1; }
// Hands on the outcome, so with this answer the first failed copy ends the walk; a nonzero answer
// would let it continue.
int FDirectory::AfterCopyFile(const char*, const char*, int copied) { return copied; }
int FDirectory::BeforeCopyFolder(const char*, const char*) { return 1; }
int FDirectory::EndCopy(const char*, const char*) { return 1; }
