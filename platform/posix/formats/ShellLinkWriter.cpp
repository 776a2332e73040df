#include "platform/posix/formats/ShellLink.h"

#include "platform/posix/formats/ShellLinkText.h"

namespace platform::posix {

const unsigned char kShellLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

namespace {

constexpr uint32_t kDriveFixed = 3;  // DRIVE_FIXED
constexpr uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr uint32_t kVolumeIdSize = 0x11;  // with an empty label

void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// LinkInfo: header, VolumeID of a fixed drive, local base path, and an empty
// common path suffix, laid out as the shell lays it out.
void PutLinkInfo(std::string& out, const std::string& target)
{
    uint32_t basePathAt = kLinkInfoHeaderSize + kVolumeIdSize;
    uint32_t suffixAt = basePathAt + static_cast<uint32_t>(target.size()) + 1;
    Put32(out, suffixAt + 1);           // LinkInfoSize
    Put32(out, kLinkInfoHeaderSize);
    Put32(out, 1);                      // VolumeIDAndLocalBasePath
    Put32(out, kLinkInfoHeaderSize);    // VolumeIDOffset
    Put32(out, basePathAt);
    Put32(out, 0);                      // no CommonNetworkRelativeLink
    Put32(out, suffixAt);
    Put32(out, kVolumeIdSize);
    Put32(out, kDriveFixed);
    Put32(out, 0);                      // DriveSerialNumber
    Put32(out, 0x10);                   // VolumeLabelOffset
    out += '\0';                        // the empty label
    out += target;
    out += '\0';
    out += '\0';                        // CommonPathSuffix
}

bool PutString(std::string& out, const std::string& text)
{
    std::u16string wide;
    if (!Cp932ToUtf16(text, wide) || wide.size() > 0xFFFF)
        return false;
    Put16(out, static_cast<uint32_t>(wide.size()));
    for (char16_t c : wide)
        Put16(out, c);
    return true;
}

}  // namespace

bool ShellLinkEncode(const ShortcutInfo& link, std::string& bytes)
{
    // The local base path is a C string whose offsets are 32-bit.
    if (link.target.find('\0') != std::string::npos || link.target.size() > 0xFFFF)
        return false;
    std::u16string unused;
    if (!Cp932ToUtf16(link.target, unused))
        return false;

    uint32_t flags = kIsUnicode;
    if (!link.target.empty())
        flags |= kHasLinkInfo;
    if (!link.description.empty())
        flags |= kHasName;
    if (!link.workingDir.empty())
        flags |= kHasWorkingDir;
    if (!link.arguments.empty())
        flags |= kHasArguments;

    std::string out;
    Put32(out, kShellLinkHeaderSize);
    out.append(reinterpret_cast<const char*>(kShellLinkClsid), sizeof kShellLinkClsid);
    Put32(out, flags);
    Put32(out, 0);                  // FileAttributes: the target is not looked at
    out.append(3 * 8 + 4 + 4, '\0');  // creation, access, write times; file size; icon index
    Put32(out, static_cast<uint32_t>(link.showCommand));
    out.append(2 + 2 + 4 + 4, '\0');  // hot key and reserved fields

    if (flags & kHasLinkInfo)
        PutLinkInfo(out, link.target);
    if (((flags & kHasName) && !PutString(out, link.description)) ||
        ((flags & kHasWorkingDir) && !PutString(out, link.workingDir)) ||
        ((flags & kHasArguments) && !PutString(out, link.arguments)))
        return false;
    Put32(out, 0);  // the terminal block of the extra data
    bytes = std::move(out);
    return true;
}

}  // namespace platform::posix
