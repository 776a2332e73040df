// The .LNK reader on any bytes. Checks: no crash; what it reads, written again
// by the machine's own writer, reads back the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/posix/ShellLink.h"

namespace {
bool Same(const platform::ShortcutInfo& a, const platform::ShortcutInfo& b)
{
    return a.target == b.target && a.workingDir == b.workingDir && a.arguments == b.arguments &&
           a.description == b.description && a.showCommand == b.showCommand;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ShortcutInfo read;
    if (!platform::posix::ShellLinkDecode(data, size, read))
        return 0;
    std::string written;
    if (!platform::posix::ShellLinkEncode(read, written))
        return 0;  // a text too long for the writer's form
    platform::ShortcutInfo reread;
    if (!platform::posix::ShellLinkDecode(reinterpret_cast<const unsigned char*>(written.data()), written.size(),
                                          reread) ||
        !Same(read, reread))
        std::abort();
    return 0;
}
