/*
 * Turns a failed step into a Windows error for the caller and, on request, a trace line for a
 * person. FailedHost and FailedMissing pick the error from the host's state and pass it to Failed,
 * which does the setting and writing. All three return false and keep the error state steady
 * across the tracing, since the output calls may themselves change errno.
 */
#include "platform/posix/base/Failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "platform/LastError.h"
#include "platform/posix/base/Encoding.h"

namespace platform::posix {

std::uint32_t WindowsErrorOf(int hostErrno)
{
    switch (hostErrno) {
    case 0: return WindowsError::Success;
    case ENOENT: return WindowsError::FileNotFound;
    case ENOTDIR: return WindowsError::PathNotFound;
    // Several host errors share one Windows code, so the mapping cannot be reversed; the trace
    // prints the errno as well for that reason.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return WindowsError::AccessDenied;
    case EEXIST: return WindowsError::FileExists;
    case ENOTEMPTY: return WindowsError::DirNotEmpty;
    case ENOSPC:
    case EDQUOT: return WindowsError::DiskFull;
    case EMFILE:
    case ENFILE: return WindowsError::TooManyOpenFiles;
    case ENOMEM: return WindowsError::NotEnoughMemory;
    case EINVAL: return WindowsError::InvalidParameter;
    case ENAMETOOLONG: return WindowsError::FilenameTooLong;
    case EBUSY:
    case ETXTBSY: return WindowsError::SharingViolation;
    case EIO: return WindowsError::WriteFault;
    case EOPNOTSUPP:
    case ENOSYS: return WindowsError::NotSupported;
    default: return WindowsError::GenFailure;
    }
}

bool Failed(const char* function, const char* path, std::uint32_t error, int hostErrno)
{
    LastErrorSet(error);
    const char* trace = std::getenv("TAVRIN_TRACE");
    if (trace == nullptr || *trace == '\0')
        return false;
    // The path as the terminal shows it; bytes that are not CP932 as they are.
    std::string shown = path != nullptr ? path : "";
    // The conversion goes to a second string because it empties its output on failure, and shown
    // must then keep the raw bytes.
    std::string utf8;
    if (Cp932ToUtf8(shown, utf8))
        shown = utf8;
    std::string line = std::string("tavrin trace: ") + function + " " + shown + ": Windows error " +
                       std::to_string(error);
    if (hostErrno != 0)
        line += ", host errno " + std::to_string(hostErrno) + " (" + std::strerror(hostErrno) + ")";
    line += '\n';
    std::fputs(line.c_str(), stderr);
    // Any other value than "1" names a host file that keeps the lines as well.
    if (std::strcmp(trace, "1") != 0) {
        // Only the extra file is bracketed here: a log that cannot be opened is skipped silently
        // and leaves errno as it was.
        const int saved = errno;
        if (std::FILE* file = std::fopen(trace, "ae")) {
            std::fputs(line.c_str(), file);
            std::fclose(file);
        }
        errno = saved;
    }
    // Set again as the last step, so the caller reads this error whatever ran during the tracing.
    LastErrorSet(error);
    return false;
}

bool FailedHost(const char* function, const char* path)
{
    // Copied before anything else runs, because Failed makes library calls that may overwrite
    // errno.
    const int error = errno;
    Failed(function, path, WindowsErrorOf(error), error);
    errno = error;
    return false;
}

bool FailedMissing(const char* function, const char* path, const std::string& host)
{
    // For "/p/drive_c/A/B.TXT" the folder asked about is "/p/drive_c/A". A slash at position 0
    // would leave an empty name, hence the "/" case; a path with no slash counts as having no
    // folder.
    const size_t slash = host.find_last_of('/');
    struct stat st;
    const bool folderThere = slash != std::string::npos &&
                             stat(slash == 0 ? "/" : host.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return Failed(function, path, folderThere ? WindowsError::FileNotFound : WindowsError::PathNotFound, ENOENT);
}

}  // namespace platform::posix
