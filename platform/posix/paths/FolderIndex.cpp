/*
 * Finds the on-disk spelling of a name whatever its ASCII case, from names kept in memory. A
 * lookup asks the calling thread's kept folder first and falls back to an index shared by the
 * process, which lists a folder anew when its stamp differs. NoteCreated and NoteRemoved pass on a
 * change already made on disk and give an indexed folder its new modification time, so that change
 * alone causes no listing. indexLock guards the shared index.
 */
#include "platform/posix/paths/FolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>

#include "platform/posix/paths/HostPath.h"
#include "platform/posix/paths/KeptFolders.h"

namespace platform::posix {
namespace {

struct FolderIndex {
    struct timespec mtime {};
    ino_t inode = 0;
    std::unordered_map<std::string, std::string> names;  // folded -> as on disk
};

std::mutex indexLock;
std::unordered_map<std::string, FolderIndex> folderIndex;

bool SameStamp(const struct stat& st, const FolderIndex& index)
{
    return st.st_ino == index.inode && st.st_mtim.tv_sec == index.mtime.tv_sec &&
           st.st_mtim.tv_nsec == index.mtime.tv_nsec;
}

// Takes indexLock itself and lets it go on return, so it must not be called with the lock held.
bool Indexed(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(indexLock);
    return folderIndex.count(folder) != 0;
}

}  // namespace

std::string FindIgnoringCase(const std::string& folder, const struct stat& st, const std::string& name)
{
    // A folder this thread keeps has its names current without a listing.
    if (KeptFolderUse(folder, false) && KeptFolderAlive(folder)) {
        bool known;
        const std::string* kept = KeptFolderName(folder, name, known);
        if (known)
            return kept != nullptr ? *kept : std::string();
    }
    std::lock_guard<std::mutex> hold(indexLock);
    FolderIndex& index = folderIndex[folder];
    // An entry just made by the lookup above still has inode 0 and a zero time, so its first use
    // lists the folder.
    if (!SameStamp(st, index)) {
        index.names.clear();
        // This stamp was taken before the listing, so a change made in between shows as a
        // different stamp at the next lookup.
        index.inode = st.st_ino;
        index.mtime = st.st_mtim;
        if (DIR* dir = opendir(folder.c_str())) {
            while (struct dirent* entry = readdir(dir))
                index.names.emplace(FoldCase(entry->d_name), entry->d_name);
            closedir(dir);
        }
    }
    auto found = index.names.find(FoldCase(name));
    return found == index.names.end() ? "" : found->second;
}

std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "";
    return FindIgnoringCase(folder, st, name);
}

void NoteCreatedIn(const std::string& folder, const struct stat& st, const std::string& name)
{
    std::lock_guard<std::mutex> hold(indexLock);
    auto found = folderIndex.find(folder);
    if (found == folderIndex.end())
        return;
    found->second.names.emplace(FoldCase(name), name);
    found->second.mtime = st.st_mtim;
}

void NoteCreated(const std::string& host)
{
    std::string folder, name;
    SplitHost(host, folder, name);
    KeptFolderCreated(folder, name);
    if (!Indexed(folder))
        return;  // listed afresh when first asked about
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        NoteCreatedIn(folder, st, name);
}

void NoteRemoved(const std::string& host)
{
    std::string folder, name;
    SplitHost(host, folder, name);
    KeptFolderRemoved(folder, name);
    if (!Indexed(folder))
        return;  // listed afresh when first asked about
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return;
    std::lock_guard<std::mutex> hold(indexLock);
    auto found = folderIndex.find(folder);
    if (found == folderIndex.end())
        return;
    auto entry = found->second.names.find(FoldCase(name));
    // Only the exact spelling is dropped: with "README" indexed, removing "readme" leaves that
    // entry in place.
    if (entry != found->second.names.end() && entry->second == name)
        found->second.names.erase(entry);
    found->second.mtime = st.st_mtim;
}

}  // namespace platform::posix
