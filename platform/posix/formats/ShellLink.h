#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Shortcut.h"

// Shortcut files of the stand-in machine: real .LNK files in the Shell Link
// binary format, so Windows and Wine read them and the machine reads theirs.
namespace platform::posix {

// Link flags of the header.
enum : uint32_t {
    kHasTargetIdList = 0x01,
    kHasLinkInfo = 0x02,
    kHasName = 0x04,
    kHasRelativePath = 0x08,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
    kForceNoLinkInfo = 0x100,
};

constexpr size_t kShellLinkHeaderSize = 0x4C;
// CLSID_ShellLink {00021401-0000-0000-C000-000000000046} as it is stored.
extern const unsigned char kShellLinkClsid[16];

// The bytes of a shortcut: the header with the show command, a LinkInfo that
// holds the target as its local base path (CP932, the machine's code page;
// none for an empty target), and the description, working folder and
// arguments as UTF-16 string data (each only when not empty). The target is
// stored as given. False when a text is not CP932 or is too long for the format.
bool ShellLinkEncode(const ShortcutInfo& link, std::string& bytes);

// Reads a shortcut: what ShellLinkEncode writes and what Windows and Wine
// write (a target from LinkInfo, local or network, else from the item list;
// ANSI or UTF-16 string data). False for anything that is not a whole,
// well-formed shortcut, or for a text without a CP932 form.
bool ShellLinkDecode(const unsigned char* data, size_t size, ShortcutInfo& link);

}  // namespace platform::posix
