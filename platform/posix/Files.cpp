#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/posix/HostPath.h"

namespace platform {

using namespace platform::posix;

std::FILE* FileOpen(const char* path, const char* mode)
{
    std::string host;
    if (mode == nullptr || !ToHostPath(path, host))
        return nullptr;
    std::FILE* file = std::fopen(host.c_str(), mode);
    if (file == nullptr)
        return nullptr;
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);  // Windows does not open a folder as a file
        return nullptr;
    }
    if (std::strpbrk(mode, "wa+") != nullptr)
        NoteCreated(host);
    return file;
}

bool FileDelete(const char* path)
{
    std::string host;
    if (!ToHostPath(path, host))
        return false;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || unlink(host.c_str()) != 0)
        return false;
    NoteRemoved(host);
    return true;
}

bool FileReplace(const char* from, const char* to)
{
    std::string hostFrom, hostTo;
    if (!ToHostPath(from, hostFrom) || !ToHostPath(to, hostTo))
        return false;
    struct stat st;
    if (lstat(hostFrom.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (lstat(hostTo.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return false;
    if (std::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
        return false;
    NoteRemoved(hostFrom);
    NoteCreated(hostTo);
    return true;
}

}  // namespace platform
