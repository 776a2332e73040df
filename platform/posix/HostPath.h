#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

// Windows paths on the stand-in machine. Drive C: is the prefix's drive_c/,
// drive Z: is the host's /. Lookup ignores ASCII letter case per component, as
// Windows does; host names are UTF-8, the program's are CP932.
namespace platform::posix {

// A full Windows path, resolved against the current folder, without "." and
// ".." components. Components are UTF-8.
struct WinPath {
    char drive = 'C';  // upper case
    std::vector<std::string> parts;
};

// Parses a CP932 path ("C:\a\b", "\a", "a\b", "C:a"; '\' and '/' both separate).
// False for an empty path, a drive the machine does not have, a network path,
// bytes that are not CP932, or a name Windows cannot hold (<>:"|?* and controls).
bool ParseWinPath(const char* path, WinPath& out);
// "C:\a\b" in CP932 ("C:\" for the root); false when a name has no CP932 form.
bool FormatWinPath(const WinPath& path, std::string& out);

// The host path of a Windows path. Existing components are matched ignoring
// case; the first missing one and everything after it are kept as given.
//
// A lookup may tell what it learnt on the way, to spare its caller a stat:
// Exists (st holds the lstat of the host path), Missing (the name is in no
// folder of the machine), or Unknown.
struct HostLookup {
    enum State { Unknown, Exists, Missing } state = Unknown;
    struct stat st {};
};
std::string ToHostPath(const WinPath& path, HostLookup* lookup = nullptr);
bool ToHostPath(const char* path, std::string& host, HostLookup* lookup = nullptr);
// The folder and name a Windows path comes to on the host, the folder opened
// (O_PATH) so the entry is looked at and opened relative to it, with one walk
// of the folder's path instead of one per call.
struct FolderEntry {
    FolderEntry() = default;
    ~FolderEntry();
    FolderEntry(const FolderEntry&) = delete;
    FolderEntry& operator=(const FolderEntry&) = delete;

    std::string Host() const { return folder + "/" + name; }

    int folderFd = -1;
    std::string folder;  // host path of the folder
    std::string name;    // the entry's name on disk when it exists, else as given
    bool exists = false;
    struct stat st {};   // lstat of the entry when it exists
};
// Fills entry for a path that names something inside a folder (not a drive
// root). False when the path is bad or the folder does not exist. The entry
// is matched ignoring case: as spelled first, then through the folder index.
bool LocateEntry(const char* path, FolderEntry& entry);
// Tells the folder index of a name made in the entry's folder.
void NoteCreatedEntry(const FolderEntry& entry);

// open(2) of an existing entry named by a Windows path, found ignoring case:
// the path as spelled is tried first, without a lookup. host is the host path
// it resolved to. -1 with errno on failure.
int OpenHostEntry(const char* path, int flags, std::string& host);
// Makes a new file (O_CREAT | O_EXCL added to flags) named by a Windows path:
// EEXIST when a file of that name exists in any letter case (host then names
// it). The folder index learns of the new name.
int CreateHostFile(const char* path, int flags, mode_t mode, std::string& host);

// The Windows path of a host path: drive C: inside drive_c/, else drive Z:.
bool FromHostPath(const std::string& host, WinPath& out);

// The process's current folder, kept by the machine.
WinPath CurrentDir();
void SetCurrentDirPath(const WinPath& path);

// Keeps the name lookup's folder index in step with the machine's own changes.
void NoteCreated(const std::string& host);
void NoteRemoved(const std::string& host);

// ASCII upper-casing, as the machine compares names.
std::string FoldCase(const std::string& name);

}  // namespace platform::posix
