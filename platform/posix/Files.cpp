#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/Folders.h"
#include "platform/posix/Attributes.h"
#include "platform/posix/HostPath.h"

namespace platform {

using namespace platform::posix;

std::FILE* FileOpen(const char* path, const char* mode)
{
    std::string host;
    HostLookup lookup;
    if (mode == nullptr || !ToHostPath(path, host, &lookup))
        return nullptr;
    bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (!writes && lookup.state == HostLookup::Missing)
        return nullptr;  // nothing to read, as the lookup already found
    struct stat st;
    if (writes && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Root writes through host modes; the machine keeps Windows' refusals.
        FileRecord record = RecordOf(host, st.st_ino);
        if (record.held || (record.attributes & AttrReadOnly))
            return nullptr;
    }
    std::FILE* file = std::fopen(host.c_str(), mode);
    if (file == nullptr)
        return nullptr;
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);  // Windows does not open a folder as a file
        return nullptr;
    }
    if (writes)
        NoteCreated(host);
    return file;
}

bool FileDelete(const char* path)
{
    std::string host;
    if (!ToHostPath(path, host))
        return false;
    struct stat st, target;
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // A link to a folder is a folder to DeleteFile: RemoveDirectory removes it.
    if (S_ISLNK(st.st_mode) && stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return false;
    FileRecord record = RecordOf(host, st.st_ino);
    if (record.held || (record.attributes & AttrReadOnly))
        return false;
    if (unlink(host.c_str()) != 0)
        return false;
    NoteRemoved(host);
    RecordDropped(host);
    return true;
}

// As Wine does, a read-only or hidden target is replaced; a target in use is
// not. A source in use moves, and stays in use under its new name.
bool FileReplace(const char* from, const char* to)
{
    std::string hostFrom, hostTo;
    if (!ToHostPath(from, hostFrom) || !ToHostPath(to, hostTo))
        return false;
    struct stat st;
    if (lstat(hostFrom.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (lstat(hostTo.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || RecordOf(hostTo, st.st_ino).held)
            return false;
    }
    if (std::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
        return false;
    NoteRemoved(hostFrom);
    NoteCreated(hostTo);
    RecordMoved(hostFrom, hostTo);
    return true;
}

}  // namespace platform
