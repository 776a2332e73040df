#pragma once

#include <sys/types.h>

// The bytes of one host file copied into another, by the fastest way the host
// offers: a shared clone where the file system has one, else an in-kernel copy,
// else sendfile, else plain reads and writes.
namespace platform::posix {

// in and out are both at offset 0; size is the source's size when it was
// opened, which is what the copy holds. False when the copy failed (errno says why).
bool CopyContent(int in, int out, off_t size, dev_t device);

}  // namespace platform::posix
