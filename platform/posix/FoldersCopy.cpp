#include "platform/Folders.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/posix/Attributes.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FolderIndex.h"
#include "platform/posix/HostEntry.h"
#include "platform/posix/HostPath.h"

namespace platform {

using namespace platform::posix;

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

// The kernel copies: a shared clone where the file system has one, else an
// in-kernel copy, else sendfile, else plain reads and writes. in and out are
// both at offset 0; size is the source's size when it was opened, which is
// what the copy holds.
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

// Opens an existing target for writing and empties it, unless Windows would
// refuse it: a folder, the source itself, or a read-only or in-use file.
int OpenExistingTarget(const std::string& host, const struct stat& source)
{
    int out = open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (out < 0)
        return -1;
    struct stat target;
    bool refused = fstat(out, &target) != 0 || !S_ISREG(target.st_mode) ||
                   (target.st_ino == source.st_ino && target.st_dev == source.st_dev);
    if (!refused) {
        FileRecord record = RecordOf(host, target.st_ino);
        refused = record.held || (record.attributes & AttrReadOnly);
    }
    if (refused || ftruncate(out, 0) != 0) {
        close(out);
        return -1;
    }
    return out;
}

}  // namespace

bool FileCopy(const char* from, const char* to, bool failIfExists)
{
    std::string hostFrom, hostTo;
    int in = OpenHostEntry(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK, hostFrom);  // a host FIFO never blocks
    if (in < 0)
        return false;
    struct stat source;
    if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        close(in);
        return false;
    }
    // A new target is made exclusively; only an existing one is looked at
    // before it is emptied. Windows keeps read-only in the machine's records,
    // never in host modes, so the host copy stays writable for its owner.
    int out = CreateHostFile(to, O_WRONLY | O_CLOEXEC, (source.st_mode & 0777) | S_IWUSR, hostTo);
    bool exists = out < 0 && errno == EEXIST;
    if (exists && !failIfExists)
        out = OpenExistingTarget(hostTo, source);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = CopyContent(in, out, source.st_size, source.st_dev) && !FaultInjected(HostCall::Copy);
    if (ok) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        ok = futimens(out, times) == 0;
    }
    struct stat made {};
    FileRecord sourceRecord;
    if (ok && !exists) {
        sourceRecord = RecordOf(hostFrom, source.st_ino);
        if (sourceRecord.attributes != 0)
            ok = fstat(out, &made) == 0;
    }
    close(in);
    ok = close(out) == 0 && !FaultInjected(HostCall::Close) && ok;
    if (!ok) {
        if (!exists && unlink(hostTo.c_str()) == 0)  // no half-made copy stays behind
            NoteRemoved(hostTo);
        return false;
    }
    // A new copy takes the source's attributes; it is not in use.
    if (!exists && sourceRecord.attributes != 0)
        RecordSet(hostTo, made.st_ino, {sourceRecord.attributes, false});
    return true;
}

}  // namespace platform
