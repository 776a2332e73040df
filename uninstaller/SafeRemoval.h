#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/FDirectory.h"
#include "foundation/FString.h"
#include "foundation/InstallationNames.h"

// What the uninstaller may remove. An uninstall record is a plain text file in
// the installation folder: it may be damaged, edited by hand, or name folders
// that belong to the machine rather than to the package, and the uninstaller
// often runs elevated. These checks keep it to the package's own files.

// The machine's own folders: the Windows and system folders, Program Files,
// Common Files, and the programs, Startup and Desktop folders of the current
// user and of all users, as the shell reports them when the object is made.
class MachineFolders {
public:
    MachineFolders();

    // The path names one of these folders or a drive root ("C:\", "C:",
    // "\\server\share"), ignoring ASCII letter case, '/' for '\', repeated
    // backslashes and a trailing one.
    bool Contains(const char* path) const;
    // One of these folders lies below the path (so a walk of the path would
    // reach it).
    bool Encloses(const char* path) const;
    // The path names the uninstaller program in the Windows folder, which
    // serves every installation.
    bool IsUninstallerProgram(const char* path) const;
    // The path names the programs folder of the current user or of all users,
    // which an installation with an empty group name records as its group.
    bool IsProgramsFolder(const char* path) const;
    // A link or junction lies on the way to path (path itself included when
    // withLast) below the deepest of these folders that holds it. The
    // machine's own folders and what leads to them are the machine's business
    // (Wine, for one, links the desktop to the user's home folder); a link
    // below them was planted by someone. A folder found to be no link is
    // remembered for the life of this object (one removal run), so the files
    // of one folder cost one look at it.
    bool LinkOnTheWay(const char* path, bool withLast) const;

private:
    std::vector<std::string> folders;  // in the form Contains compares
    std::vector<std::string> programs; // likewise
    std::string uninstaller;           // likewise; empty when the Windows folder is unknown
    mutable std::unordered_set<std::string> linkFree;  // folders seen to be no link, likewise
};

// A path of the record as the system will resolve it (ResolveWindowsPath),
// repeated separators after the start read as one: the copy joins a folder
// that ends in a backslash and a name with another one. False when a
// component is made only of dots and blanks; resolved is then empty.
bool ResolveListedPath(const char* path, FString& resolved);

// Whether two paths name the same file, and whether folder lies above path,
// ignoring ASCII letter case, '/' for '\', repeated and trailing separators.
// Both are given resolved.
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

// A folder path the uninstaller may walk: as for a file, and the folder itself
// is no link or junction either.
bool IsRemovableFolderPath(const char* path, const MachineFolders& machine);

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
