#pragma once

#include "foundation/FObject.h"

struct SFILEINFO;
class FFileList;

// Walks a folder tree to delete or copy it, calling a hook before and after
// each step. Hooks answer non-zero for true; a derived class overrides what it
// needs and may keep state across walks. One walker serves one thread at a time.
class FDirectory : public FObject {
public:
    FDirectory() = default;
    ~FDirectory() override = default;

    // Deletes the files (unless keepFiles) and, with recurse, the sub-folders
    // of folder, then folder itself unless keepTop. A folder still holding
    // anything stays. True when the walked folder was removed or kept by
    // keepTop. Refuses, with a warning box, a path that could be a whole drive.
    bool DeleteTree(const char* folder, bool recurse, bool keepFiles, bool keepTop);
    // Copies the contents of source (not source itself) into destination,
    // overwriting, with recurse into sub-folders. Each file is first copied as
    // a new file; only a destination that is there already is replaced, after
    // BeforeReplaceFile. True when the walk ended normally.
    bool CopyTree(const char* source, const char* destination, bool recurse);

    // Nesting depth of the walk in progress; 0 when idle.
    int Depth() const { return depth; }
    // The listing entry of the source file or folder that the copy hook being
    // called is about; null outside BeforeCopyFolder, BeforeCopyFile,
    // BeforeReplaceFile and AfterCopyFile.
    const SFILEINFO* CopyingEntry() const { return copying; }
    // The listing that entry belongs to and its place there, so a hook can
    // look at the entries the walk comes to next; null and -1 with no entry.
    const FFileList* CopyingListing() const { return copyingListing; }
    int CopyingIndex() const { return copyingIndex; }

    virtual int BeginDelete(const char* folder);
    virtual int BeforeDeleteFile(const char* path);
    // False stops the processing of this folder's entries.
    virtual int AfterDeleteFile(const char* path, int deleted);
    // False leaves the sub-folder.
    virtual int BeforeDeleteFolder(const char* path);
    virtual int EndDelete(const char* folder);
    virtual int BeginCopy(const char* source, const char* destination);
    // False skips the file.
    virtual int BeforeCopyFile(const char* source, const char* destination);
    // Called when the copy finds the destination taken already (a file, or
    // anything else of that name); false skips the file, true copies over it.
    virtual int BeforeReplaceFile(const char* source, const char* destination);
    // After a failed copy false aborts the walk; after a copy false ends this
    // folder's entries normally. The default answers the copied flag.
    virtual int AfterCopyFile(const char* source, const char* destination, int copied);
    // False leaves the sub-folder.
    virtual int BeforeCopyFolder(const char* source, const char* destination);
    virtual int EndCopy(const char* source, const char* destination);

protected:
    // The entries of a folder the copy is about to walk (all of them, "*");
    // a walker that listed the tree already, to count it, hands that listing on.
    virtual void ListFolder(const char* folder, FFileList& list);

    int depth = 0;

private:
    const SFILEINFO* copying = nullptr;
    const FFileList* copyingListing = nullptr;
    int copyingIndex = -1;
};
