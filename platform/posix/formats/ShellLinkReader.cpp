/*
 * Decodes a shortcut held in memory into a ShortcutInfo. ShellLinkDecode walks the parts in their
 * stored order (header, item list, LinkInfo, strings) with one offset, which must move past every
 * part that is present, even one whose content is not used. The helpers check offsets against the
 * size of the structure they were given. UTF-16 texts are converted to CP932, while byte strings
 * are taken as they are.
 */
#include "platform/posix/formats/ShellLink.h"

#include <cstring>

#include "platform/posix/formats/ShellLinkText.h"

namespace platform::posix {
namespace {

// {20D04FE0-3AEA-1069-A2D8-08002B30309D}, the computer folder, as stored.
const unsigned char kComputerClsid[16] = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                                          0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

uint32_t U16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t U32(const unsigned char* p)
{
    // The top byte is widened to unsigned before the shift, since 0x80 << 24 does not fit an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A NUL-terminated byte string at `at` inside [0, size).
bool CString(const unsigned char* data, size_t size, size_t at, std::string& out)
{
    // Also keeps size - at from wrapping below.
    if (at >= size)
        return false;
    const void* end = std::memchr(data + at, 0, size - at);
    if (end == nullptr)
        return false;
    out.assign(reinterpret_cast<const char*>(data + at), static_cast<const unsigned char*>(end) - (data + at));
    return true;
}

// A NUL-terminated UTF-16 string at `at` inside [0, size), as CP932.
bool WString(const unsigned char* data, size_t size, size_t at, std::string& out)
{
    std::u16string wide;
    for (size_t i = at;; i += 2) {
        // A whole unit must remain: with size 10 one may start at 8 but not at 9.
        if (i >= size || size - i < 2)
            return false;
        char16_t c = static_cast<char16_t>(U16(data + i));
        if (c == 0)
            break;
        wide += c;
    }
    return Utf16ToCp932(wide, out);
}

// The local path, or the network path, that a LinkInfo structure names.
bool ReadLinkInfo(const unsigned char* info, size_t size, std::string& target)
{
    if (size < 0x1C)
        return false;
    uint32_t headerSize = U32(info + 4), flags = U32(info + 8);
    if (headerSize < 0x1C || headerSize > size)
        return false;
    // Two more 32-bit offsets, at 0x1C and 0x20, make the header 0x24 bytes long.
    bool unicode = headerSize >= 0x24;  // the optional UTF-16 offsets are there

    std::string suffix, wideSuffix;
    if (U32(info + 24) != 0 && !CString(info, size, U32(info + 24), suffix))
        return false;
    // The UTF-16 form wins when it can be read. If it is damaged or has no CP932 form, the byte
    // string stays and the link is still accepted.
    if (unicode && U32(info + 0x20) != 0 && WString(info, size, U32(info + 0x20), wideSuffix))
        suffix = wideSuffix;

    if (flags & 1) {  // VolumeIDAndLocalBasePath
        std::string base, wideBase;
        if (!CString(info, size, U32(info + 16), base))
            return false;
        if (unicode && U32(info + 0x1C) != 0 && WString(info, size, U32(info + 0x1C), wideBase))
            base = wideBase;
        // Joined without a separator: the base brings its own, as in "C:\TEMP\" and "A.TXT", or is
        // the whole path with an empty suffix.
        target = base + suffix;
        return true;
    }
    if (flags & 2) {  // CommonNetworkRelativeLinkAndPathSuffix
        uint32_t at = U32(info + 20);
        if (at >= size || size - at < 0x14)
            return false;
        // Offsets inside this structure count from its own start, not from the LinkInfo's.
        const unsigned char* link = info + at;
        uint32_t linkSize = U32(link);
        if (linkSize < 0x14 || linkSize > size - at)
            return false;
        std::string name, wideName;
        uint32_t nameAt = U32(link + 8);
        if (!CString(link, linkSize, nameAt, name))
            return false;
        // A name that starts beyond 0x14 leaves room for the optional UTF-16 offsets, the first of
        // which is at 0x14.
        if (nameAt > 0x14 && linkSize >= 0x1C && WString(link, linkSize, U32(link + 0x14), wideName))
            name = wideName;
        target = name;
        // Here the separator is added: "\\SRV\SHARE" and "A.TXT" give "\\SRV\SHARE\A.TXT".
        if (!suffix.empty()) {
            if (target.empty() || target.back() != '\\')
                target += '\\';
            target += suffix;
        }
        return true;
    }
    // Neither kind of path is still a success; the empty target sends ShellLinkDecode to the item
    // list.
    target.clear();
    return true;
}

// The file-system path an item list names: the computer, a drive, then folder
// and file items with their primary names. Empty for anything else.
std::string PathFromItems(const unsigned char* items, size_t size)
{
    std::string path;
    int index = 0;
    for (size_t at = 0; at + 2 <= size; ++index) {
        size_t itemSize = U16(items + at);
        // A size of zero ends the list. This is the one exit that gives a path, and it is empty
        // when only the computer was listed.
        if (itemSize == 0)
            return path;
        // Two bytes of size and one of type are the least an item can have. The check also makes
        // sure that at moves forward.
        if (itemSize < 3 || itemSize > size - at)
            return {};
        const unsigned char* item = items + at;
        unsigned char type = item[2];
        at += itemSize;
        if (index == 0) {
            if (type != 0x1F || itemSize < 20 || std::memcmp(item + 4, kComputerClsid, 16) != 0)
                return {};
        } else if (index == 1) {
            if ((type & 0x70) != 0x20 || !CString(item, itemSize, 3, path))
                return {};
        } else {
            std::string name;
            if ((type & 0x70) != 0x30)
                return {};
            // Bit 0x04 marks a UTF-16 name: type 0x32 is read as bytes, type 0x36 as UTF-16.
            bool ok = (type & 0x04) ? WString(item, itemSize, 14, name) : CString(item, itemSize, 14, name);
            if (!ok)
                return {};
            // A drive "C:\" already ends in a backslash, so "TEMP" and "A.TXT" after it give
            // "C:\TEMP\A.TXT".
            if (!path.empty() && path.back() != '\\')
                path += '\\';
            path += name;
        }
    }
    return {};  // no terminating empty item
}

// One StringData entry: a 16-bit count of characters, then the characters.
// Wine counts and writes a terminating NUL; the text ends at the first NUL.
bool ReadString(const unsigned char* data, size_t size, size_t& at, bool unicode, std::string& out)
{
    if (at > size || size - at < 2)
        return false;
    size_t count = U16(data + at);
    // The count is in characters: 5 of them take 10 bytes in UTF-16 and 5 otherwise.
    size_t bytes = unicode ? count * 2 : count;
    at += 2;
    if (size - at < bytes)
        return false;
    const unsigned char* text = data + at;
    // Moves past all counted bytes even when the text ends earlier at a NUL, so the next entry is
    // found.
    at += bytes;
    if (!unicode) {
        out.assign(reinterpret_cast<const char*>(text), count);
        out.resize(std::strlen(out.c_str()));
        return true;
    }
    std::u16string wide;
    for (size_t i = 0; i < count && U16(text + 2 * i) != 0; ++i)
        wide += static_cast<char16_t>(U16(text + 2 * i));
    return Utf16ToCp932(wide, out);
}

}  // namespace

bool ShellLinkDecode(const unsigned char* data, size_t size, ShortcutInfo& link)
{
    if (data == nullptr || size < kShellLinkHeaderSize || U32(data) != kShellLinkHeaderSize ||
        std::memcmp(data + 4, kShellLinkClsid, sizeof kShellLinkClsid) != 0)
        return false;
    uint32_t flags = U32(data + 0x14);
    ShortcutInfo result;
    result.showCommand = static_cast<int>(U32(data + 0x3C));

    size_t at = kShellLinkHeaderSize;
    const unsigned char* items = nullptr;
    size_t itemsSize = 0;
    if (flags & kHasTargetIdList) {
        // The list's size does not include its own two bytes. Since at is never beyond size, these
        // subtractions cannot wrap.
        if (size - at < 2 || size - at - 2 < U16(data + at))
            return false;
        itemsSize = U16(data + at);
        items = data + at + 2;
        at += 2 + itemsSize;
    }
    if (flags & kHasLinkInfo) {
        // Unlike the list's, this size includes its own field, so at moves by infoSize alone.
        if (size - at < 4 || U32(data + at) < 4 || size - at < U32(data + at))
            return false;
        size_t infoSize = U32(data + at);
        if (!(flags & kForceNoLinkInfo) && !ReadLinkInfo(data + at, infoSize, result.target))
            return false;
        at += infoSize;
    }
    if (result.target.empty() && items != nullptr)
        result.target = PathFromItems(items, itemsSize);

    bool unicode = flags & kIsUnicode;
    std::string ignored;
    // The entries have no tags, so they must be read in this order. The relative path is read only
    // to get past it.
    if (((flags & kHasName) && !ReadString(data, size, at, unicode, result.description)) ||
        ((flags & kHasRelativePath) && !ReadString(data, size, at, unicode, ignored)) ||
        ((flags & kHasWorkingDir) && !ReadString(data, size, at, unicode, result.workingDir)) ||
        ((flags & kHasArguments) && !ReadString(data, size, at, unicode, result.arguments)))
        return false;
    // Reached only when every part was read, so a failure leaves the caller's link as it was.
    link = std::move(result);
    return true;
}

}  // namespace platform::posix
