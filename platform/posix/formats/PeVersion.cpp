#include "platform/posix/formats/PeVersion.h"

#include <sys/types.h>

#include <cstring>
#include <vector>

namespace platform::posix {
namespace {

constexpr uint32_t kVersionType = 16;   // RT_VERSION
constexpr uint32_t kVersionName = 1;    // VS_VERSION_INFO: the only name Windows looks for
constexpr uint32_t kSubdirectory = 0x80000000;
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr size_t kFixedSize = 52;       // VS_FIXEDFILEINFO
constexpr size_t kBlockReadLimit = 4096;  // header, key and fixed part lie well within this
constexpr size_t kTextReadLimit = 0xFFFF;  // a whole VS_VERSIONINFO block: its length is 16 bits

// When a version resource exists in several languages, the one Windows takes
// on this machine (as Wine with a Japanese locale shows it); otherwise the first.
constexpr uint32_t kLanguageOrder[] = {0x0409, 0x0000, 0x0411, 0x0011, 0x0009, 0x0400};

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// The parts of a PE image that lead to its resources.
class PeImage {
public:
    explicit PeImage(const ByteSource& bytes) : bytes(bytes) {}

    bool Load();
    // Bytes at a relative virtual address; they must lie in one section's file data.
    bool ReadRva(uint64_t rva, void* out, size_t size) const;
    // The entry chosen by `pick` in the resource directory at `offset` from the
    // resource root: its offset-to-data field.
    template <class Pick>
    bool FindEntry(uint32_t offset, Pick pick, uint32_t& data) const;

    uint32_t resourceRva = 0;

private:
    const ByteSource& bytes;
    std::vector<Section> sections;
};

bool PeImage::Load()
{
    unsigned char dos[64];
    if (!bytes.Read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return false;
    uint64_t pe = U32(dos + 0x3C);
    unsigned char coff[24];
    if (!bytes.Read(pe, coff, sizeof coff) || std::memcmp(coff, "PE\0\0", 4) != 0)
        return false;
    uint16_t sectionCount = U16(coff + 6);
    uint16_t optionalSize = U16(coff + 20);

    unsigned char optional[240] = {};
    size_t optionalRead = optionalSize < sizeof optional ? optionalSize : sizeof optional;
    if (optionalRead < 2 || !bytes.Read(pe + 24, optional, optionalRead))
        return false;
    size_t countAt, directoriesAt;
    switch (U16(optional)) {
    case 0x10B: countAt = 92; directoriesAt = 96; break;    // PE32
    case 0x20B: countAt = 108; directoriesAt = 112; break;  // PE32+
    default: return false;
    }
    const size_t resourceAt = directoriesAt + 2 * 8;  // the third data directory
    if (resourceAt + 8 > optionalRead || U32(optional + countAt) < 3)
        return false;
    resourceRva = U32(optional + resourceAt);
    if (resourceRva == 0 || U32(optional + resourceAt + 4) == 0)
        return false;

    std::vector<unsigned char> table(static_cast<size_t>(sectionCount) * 40);
    if (!bytes.Read(pe + 24 + optionalSize, table.data(), table.size()))
        return false;
    sections.reserve(sectionCount);
    for (size_t i = 0; i < sectionCount; ++i) {
        const unsigned char* s = table.data() + i * 40;
        sections.push_back({U32(s + 12), U32(s + 16), U32(s + 20)});
    }
    return true;
}

bool PeImage::ReadRva(uint64_t rva, void* out, size_t size) const
{
    for (const Section& s : sections) {
        if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize)
            continue;
        uint64_t within = rva - s.virtualAddress;
        if (size > s.rawSize - within)
            return false;
        return bytes.Read(s.rawOffset + within, out, size);
    }
    return false;
}

template <class Pick>
bool PeImage::FindEntry(uint32_t offset, Pick pick, uint32_t& data) const
{
    unsigned char header[16];
    if (!ReadRva(uint64_t{resourceRva} + offset, header, sizeof header))
        return false;
    size_t count = size_t{U16(header + 12)} + U16(header + 14);
    std::vector<unsigned char> entries(count * 8);
    if (count == 0 || !ReadRva(uint64_t{resourceRva} + offset + 16, entries.data(), entries.size()))
        return false;
    size_t index = pick(entries.data(), count);
    if (index >= count)
        return false;
    data = U32(entries.data() + index * 8 + 4);
    return true;
}

// Picks the entry named by a number; `count` when there is none.
auto ById(uint32_t id)
{
    return [id](const unsigned char* entries, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (U32(entries + i * 8) == id)
                return i;
        return count;
    };
}

size_t ByLanguage(const unsigned char* entries, size_t count)
{
    for (uint32_t language : kLanguageOrder)
        for (size_t i = 0; i < count; ++i)
            if (U32(entries + i * 8) == language)
                return i;
    return 0;
}

// The fixed part of a VS_VERSIONINFO block: a 6-byte header (length, value
// length, type), a NUL-terminated UTF-16 key, padding to 32 bits, the value.
bool ReadFixedPart(const unsigned char* block, size_t size, FixedVersion& out)
{
    if (size < 6)
        return false;
    size_t key = 6;
    while (key + 2 <= size && U16(block + key) != 0)
        key += 2;
    if (key + 2 > size)
        return false;
    size_t value = (key + 2 + 3) & ~size_t{3};
    if (U16(block + 2) < kFixedSize || value > size || size - value < kFixedSize)
        return false;
    const unsigned char* fixed = block + value;
    if (U32(fixed) != kFixedSignature)
        return false;
    out.fileHigh = U32(fixed + 8);
    out.fileLow = U32(fixed + 12);
    out.productHigh = U32(fixed + 16);
    out.productLow = U32(fixed + 20);
    return true;
}

}  // namespace

bool BufferBytes::Read(uint64_t offset, void* out, size_t count) const
{
    if (offset > size || count > size - offset)
        return false;
    if (count != 0)
        std::memcpy(out, data + offset, count);
    return true;
}

bool FileBytes::Read(uint64_t offset, void* out, size_t count) const
{
    if (offset > static_cast<uint64_t>(INT64_MAX) || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, count, file) == count;
}

namespace {

// The VS_VERSIONINFO block of the image's version resource, at most limit bytes of it.
bool ReadVersionBlock(const ByteSource& bytes, size_t limit, std::vector<unsigned char>& block)
{
    PeImage image(bytes);
    if (!image.Load())
        return false;
    uint32_t names, languages, entry;
    if (!image.FindEntry(0, ById(kVersionType), names) || !(names & kSubdirectory) ||
        !image.FindEntry(names & ~kSubdirectory, ById(kVersionName), languages) ||
        !(languages & kSubdirectory) ||
        !image.FindEntry(languages & ~kSubdirectory, ByLanguage, entry) || (entry & kSubdirectory))
        return false;
    unsigned char data[16];  // data RVA, size, code page, reserved
    if (!image.ReadRva(uint64_t{image.resourceRva} + entry, data, sizeof data))
        return false;
    size_t size = U32(data + 4) < limit ? U32(data + 4) : limit;
    block.assign(size, 0);
    return size != 0 && image.ReadRva(U32(data), block.data(), size);
}

size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// One node of a version block: a 6-byte header (length, value length, type
// 1 for text), a NUL-terminated UTF-16 key, the value at the next 32-bit
// boundary, then the children, each at a 32-bit boundary. Offsets are into
// the block; a node must lie within its parent.
struct VersionNode {
    std::u16string key;
    size_t value = 0;
    size_t valueBytes = 0;
    size_t children = 0;
    size_t end = 0;
};

bool ParseNode(const std::vector<unsigned char>& block, size_t start, size_t limit, VersionNode& node)
{
    if (start > limit || limit - start < 6)
        return false;
    const unsigned char* base = block.data();
    const size_t length = U16(base + start);
    if (length < 6 || length > limit - start)
        return false;
    node.end = start + length;
    const uint16_t valueLength = U16(base + start + 2);
    const bool text = U16(base + start + 4) == 1;
    node.key.clear();
    size_t at = start + 6;
    for (; at + 2 <= node.end && U16(base + at) != 0; at += 2)
        node.key.push_back(static_cast<char16_t>(U16(base + at)));
    if (at + 2 > node.end)
        return false;
    node.value = Align4(at + 2);
    node.valueBytes = text ? size_t{valueLength} * 2 : valueLength;
    if (node.value > node.end || node.valueBytes > node.end - node.value)
        return false;
    node.children = Align4(node.value + node.valueBytes);
    return true;
}

// The child of parent whose key equals key (ASCII letters ignoring case, as Windows compares them).
bool FindChild(const std::vector<unsigned char>& block, const VersionNode& parent, const std::u16string& key,
               VersionNode& child)
{
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (size_t at = parent.children; at < parent.end; ) {
        if (!ParseNode(block, at, parent.end, child))
            return false;
        bool same = child.key.size() == key.size();
        for (size_t i = 0; same && i < key.size(); ++i)
            same = fold(child.key[i]) == fold(key[i]);
        if (same)
            return true;
        at = Align4(child.end);
    }
    return false;
}

}  // namespace

bool PeVersionRead(const ByteSource& bytes, FixedVersion& out)
{
    std::vector<unsigned char> block;
    return ReadVersionBlock(bytes, kBlockReadLimit, block) && ReadFixedPart(block.data(), block.size(), out);
}

bool PeVersionText(const ByteSource& bytes, const std::u16string& name, std::u16string& out)
{
    std::vector<unsigned char> block;
    VersionNode root, varInfo, translation, stringInfo, table, text;
    if (!ReadVersionBlock(bytes, kTextReadLimit, block) || !ParseNode(block, 0, block.size(), root) ||
        !FindChild(block, root, u"VarFileInfo", varInfo) || !FindChild(block, varInfo, u"Translation", translation) ||
        translation.valueBytes < 4)
        return false;
    static const char16_t digits[] = u"0123456789abcdef";
    const unsigned language = U16(block.data() + translation.value);
    const unsigned codePage = U16(block.data() + translation.value + 2);
    std::u16string tableKey;
    for (unsigned part : {language, codePage})
        for (int shift = 12; shift >= 0; shift -= 4)
            tableKey.push_back(digits[(part >> shift) & 0xF]);
    if (!FindChild(block, root, u"StringFileInfo", stringInfo) || !FindChild(block, stringInfo, tableKey, table) ||
        !FindChild(block, table, name, text))
        return false;
    out.clear();
    for (size_t at = text.value; at + 2 <= text.value + text.valueBytes; at += 2) {
        const char16_t unit = static_cast<char16_t>(U16(block.data() + at));
        if (unit == 0)
            break;
        out.push_back(unit);
    }
    return true;
}


}  // namespace platform::posix
