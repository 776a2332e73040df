#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/Attributes.h"
#include "platform/posix/FolderIndex.h"
#include "platform/posix/HostPath.h"

namespace platform {

using namespace platform::posix;

namespace {

bool SameFolder(const WinPath& a, const WinPath& b)
{
    if (a.drive != b.drive || a.parts.size() != b.parts.size())
        return false;
    for (size_t i = 0; i < a.parts.size(); ++i)
        if (FoldCase(a.parts[i]) != FoldCase(b.parts[i]))
            return false;
    return true;
}

}  // namespace

bool FolderCreate(const char* path)
{
    WinPath win;
    if (!ParseWinPath(path, win) || win.parts.empty())
        return false;  // a drive root always exists
    std::string host = ToHostPath(win);
    if (mkdir(host.c_str(), 0777) != 0)
        return false;
    NoteCreated(host);
    return true;
}

bool FolderRemove(const char* path)
{
    WinPath win;
    if (!ParseWinPath(path, win) || win.parts.empty())
        return false;
    // The process holds its current folder, so Windows will not remove it.
    if (SameFolder(win, CurrentDir()))
        return false;
    std::string host = ToHostPath(win);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // A link to a folder is removed itself, as RemoveDirectory removes a
        // junction without touching what it points to.
        struct stat target;
        if (stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode) || unlink(host.c_str()) != 0)
            return false;
    } else if (!S_ISDIR(st.st_mode) || rmdir(host.c_str()) != 0) {
        return false;
    }
    NoteRemoved(host);
    RecordDropped(host);
    return true;
}

bool CurrentFolderGet(std::string& path)
{
    return FormatWinPath(CurrentDir(), path);
}

bool CurrentFolderSet(const char* path)
{
    WinPath win;
    if (!ParseWinPath(path, win))
        return false;
    struct stat st;
    if (stat(ToHostPath(win).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    SetCurrentDirPath(win);
    return true;
}

uint32_t FileAttributesGet(const char* path)
{
    std::string host;
    HostLookup lookup;
    if (!ToHostPath(path, host, &lookup) || lookup.state == HostLookup::Missing)
        return AttrInvalid;
    struct stat st = lookup.st;
    if (lookup.state != HostLookup::Exists && lstat(host.c_str(), &st) != 0)
        return AttrInvalid;
    bool link = S_ISLNK(st.st_mode);
    if (link && stat(host.c_str(), &st) != 0)
        return AttrInvalid;  // a dangling link names nothing
    return WindowsAttributes(S_ISDIR(st.st_mode), RecordOf(host, st.st_ino), link);
}

bool FileAttributesSet(const char* path, uint32_t attributes)
{
    return AttributesSet(path, attributes);
}

// The machine's volumes keep no 8.3 names, so an existing path is its own short form.
bool ShortPathGet(const char* path, std::string& shortPath)
{
    std::string host;
    struct stat st;
    if (!ToHostPath(path, host) || stat(host.c_str(), &st) != 0)
        return false;
    shortPath = path;
    return true;
}

}  // namespace platform
