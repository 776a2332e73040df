#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// Files and folders named by Windows paths, opened on the host relative to
// their folder.
namespace platform::posix {

// The folder and name a Windows path comes to on the host, the folder opened
// (O_PATH) so the entry is looked at and opened relative to it, with one walk
// of the folder's path instead of one per call.
struct FolderEntry {
    FolderEntry() = default;
    ~FolderEntry();
    FolderEntry(const FolderEntry&) = delete;
    FolderEntry& operator=(const FolderEntry&) = delete;

    const std::string& Host() const { return host; }
    // The entry's name for the *at calls relative to folderFd.
    const std::string& At() const { return name; }
    // Ready to be filled again, its texts keeping their room: an entry used
    // for call after call allocates nothing once its texts have grown.
    void Reset();

    int folderFd = -1;   // a kept folder's own (KeptFolders.h), valid until the thread's next lookup
    bool kept = false;
    std::string folder;  // host path of the folder
    std::string name;    // the entry's name on disk when it exists, else as given
    std::string host;    // folder + "/" + name
    bool exists = false;
};
// Fills entry for a path that names something inside a folder (not a drive
// root). False when the path is bad or the folder does not exist. The entry
// is matched ignoring case: through the kept folder's names when its folder is
// kept, else as spelled first, then through the folder index. With keep, a
// folder that is to have files made in it is kept from now on.
bool LocateEntry(const char* path, FolderEntry& entry, bool keep = false);
// After making the entry failed with ENOENT (errno, kept): whether it was
// located through a kept folder that has since been removed, which is then
// kept no longer, so the entry is to be located again.
bool MadeInRemovedFolder(const FolderEntry& entry);
// Tells the folder index of a name made in the entry's folder.
void NoteCreatedEntry(const FolderEntry& entry);

// open(2) of an existing entry named by a Windows path, found ignoring case:
// the path as spelled is tried first, without a lookup, relative to its
// folder, which is kept from then on. host is the host path it resolved to.
// -1 with errno on failure.
int OpenHostEntry(const char* path, int flags, std::string& host);
// Makes a new file (O_CREAT | O_EXCL added to flags) named by a Windows path:
// EEXIST when a file of that name exists in any letter case (host then names
// it). The folder index learns of the new name.
int CreateHostFile(const char* path, int flags, mode_t mode, std::string& host);

}  // namespace platform::posix
