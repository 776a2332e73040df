// The .LNK reader on any bytes. Checks: no crash; what it reads, written again
// by the machine's own writer, reads back the same. Texts are compared as
// characters: CP932 has two codes for some characters (NEC-selected IBM
// extensions and IBM extensions), and a text that went through UTF-16 comes
// back with the one Windows' conversion chooses.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/posix/formats/ShellLink.h"
#include "platform/posix/formats/ShellLinkText.h"

namespace {

bool SameText(const std::string& a, const std::string& b)
{
    std::u16string wideA, wideB;
    return a == b || (platform::posix::Cp932ToUtf16(a, wideA) && platform::posix::Cp932ToUtf16(b, wideB) &&
                      wideA == wideB);
}

bool Same(const platform::ShortcutInfo& a, const platform::ShortcutInfo& b)
{
    return SameText(a.target, b.target) && SameText(a.workingDir, b.workingDir) &&
           SameText(a.arguments, b.arguments) && SameText(a.description, b.description) &&
           a.showCommand == b.showCommand;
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
