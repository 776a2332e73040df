#pragma once

#include "foundation/FDirectory.h"
#include "foundation/FString.h"
#include "foundation/MachineFolders.h"
#include "foundation/ParsedPath.h"

// What the uninstaller may remove. An uninstall record is a plain text file in
// the installation folder: it may be damaged, edited by hand, or name folders
// that belong to the machine rather than to the package, and the uninstaller
// often runs elevated. These checks keep it to the package's own files.

// A path of the record as the system will resolve it (ResolveJoinedPath):
// repeated separators after the start read as one, since the copy joins a
// folder that ends in a backslash and a name with another one. False when a
// component is made only of dots and blanks; resolved is then empty.
bool ResolveListedPath(const char* path, FString& resolved);

// Whether two paths name the same file, and whether folder lies above path,
// by their keys (ParsedPath): ASCII letter case, '/' for '\', repeated and
// trailing separators make no difference.
bool SamePath(const char* a, const char* b);
bool FolderHolds(const char* folder, const char* path);

// The guards below judge a path on its resolved form: a path that does not
// resolve is refused.
//
// A file path the uninstaller may delete: a full path ("X:\..." or
// "\\server\share\...") shorter than the system's limit of 260 characters, no
// "." or ".." component (nor one of only dots and blanks, which Windows reads
// as one), and no link or junction on the way to it below the machine's own
// folders.
bool IsRemovableFilePath(const char* path, const MachineFolders& machine);
// The same for a path already parsed as written.
bool IsRemovableFilePath(const ParsedPath& path, const MachineFolders& machine);

// A folder path the uninstaller may walk: as for a file, and the folder itself
// is no link or junction either.
bool IsRemovableFolderPath(const char* path, const MachineFolders& machine);
bool IsRemovableFolderPath(const ParsedPath& path, const MachineFolders& machine);

// Removes a link or junction itself, never what it points to. True when it is
// gone.
bool RemoveLink(const char* path);

// The walker of the uninstaller's folder removal: a link or junction met inside
// the walked folder is removed as a link, and the walk never enters it, so
// nothing it points to is removed.
class EmptyFolderRemover : public FDirectory {
public:
    int BeforeDeleteFolder(const char* path) override;
};
