#include "uninstaller/SafeRemoval.h"

#include "foundation/FFile.h"
#include "foundation/FileAttributes.h"
#include "foundation/FileOperations.h"
#include "foundation/WindowsPath.h"

namespace {

// A full path within the system's limit that resolves as written, repeated
// separators read as one.
bool IsPlainFullPath(const ParsedPath& path)
{
    return path.Resolves() && path.IsFull() && path.FitsMaxPath();
}

}  // namespace

bool ResolveListedPath(const char* path, FString& resolved)
{
    return ResolveJoinedPath(path, resolved);
}

bool SamePath(const char* a, const char* b)
{
    return ParsedPath(a).Key() == ParsedPath(b).Key();
}

bool FolderHolds(const char* folder, const char* path)
{
    return ParsedPath(folder).Holds(ParsedPath(path));
}

bool IsRemovableFilePath(const ParsedPath& path, const MachineFolders& machine)
{
    return IsPlainFullPath(path) && !path.IsRoot() && !machine.LinkOnTheWay(path, false);
}

bool IsRemovableFilePath(const char* path, const MachineFolders& machine)
{
    return IsRemovableFilePath(ParsedPath(path), machine);
}

bool IsRemovableFolderPath(const ParsedPath& path, const MachineFolders& machine)
{
    return IsPlainFullPath(path) && !machine.LinkOnTheWay(path, true);
}

bool IsRemovableFolderPath(const char* path, const MachineFolders& machine)
{
    return IsRemovableFolderPath(ParsedPath(path), machine);
}

bool RemoveLink(const char* path)
{
    // A folder link or junction is removed itself, never what it points to;
    // a link to a file goes as a file.
    return RemoveFolder(path) || RemoveFile(path);
}

int EmptyFolderRemover::BeforeDeleteFolder(const char* path)
{
    if (IsLink(path)) {
        RemoveLink(path);
        return 0;
    }
    return 1;
}
