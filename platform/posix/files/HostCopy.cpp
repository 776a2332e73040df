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

enum class Outcome { Done, Failed, Unsupported };

// Copies with one kernel call (call(chunk) copies up to chunk bytes from the
// current offsets on, as read and write would) until the end of the source or
// size bytes. Unsupported when the call does not work here before any byte moved.
template <typename KernelCopy>
Outcome CopyWith(const KernelCopy& call, off_t size)
{
    constexpr size_t kChunk = size_t{1} << 30;
    off_t copied = 0;
    for (;;) {
        const ssize_t n = call(kChunk);
        if (n == 0)
            return Outcome::Done;
        if (n > 0) {
            copied += n;
            if (copied >= size)
                return Outcome::Done;
            continue;
        }
        if (errno == EINTR)
            continue;
        return copied > 0 || !Unsupported(errno) ? Outcome::Failed : Outcome::Unsupported;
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
    const auto inKernel = [&](size_t chunk) { return copy_file_range(in, nullptr, out, nullptr, chunk, 0); };
    const auto bySendfile = [&](size_t chunk) { return sendfile(out, in, nullptr, chunk); };
    Outcome outcome = CopyWith(inKernel, size);
    if (outcome == Outcome::Unsupported)
        outcome = CopyWith(bySendfile, size);
    if (outcome != Outcome::Unsupported)
        return outcome == Outcome::Done;
    return CopyByReading(in, out);
}

}  // namespace platform::posix
