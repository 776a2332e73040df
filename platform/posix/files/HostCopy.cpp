#include "platform/posix/files/HostCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace platform::posix {
namespace {

// Errors that mean "this way of copying does not work here", not "the copy failed".
bool Unsupported(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == ENOTTY || error == EBADF || error == EPERM;
}

bool CopyByReading(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

}  // namespace

bool CopyContent(int in, int out, off_t size, dev_t device)
{
    if (size == 0)
        return true;
    // The last device found without clones is not asked again.
    static std::atomic<dev_t> noClones{0};
    if (device != noClones.load(std::memory_order_relaxed)) {
        if (ioctl(out, FICLONE, in) == 0)
            return true;
        if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOTTY)
            noClones.store(device, std::memory_order_relaxed);
    }
    constexpr size_t kChunk = size_t{1} << 30;
    bool started = false;
    off_t copied = 0;
    for (;;) {
        ssize_t n = copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (n == 0)
            return true;
        if (n > 0) {
            started = true;
            copied += n;
            if (copied >= size)
                return true;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (started || !Unsupported(errno))
            return false;
        break;
    }
    for (;;) {
        ssize_t n = sendfile(out, in, nullptr, kChunk);
        if (n == 0)
            return true;
        if (n > 0) {
            started = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (started || !Unsupported(errno))
            return false;
        break;
    }
    return CopyByReading(in, out);
}

}  // namespace platform::posix
