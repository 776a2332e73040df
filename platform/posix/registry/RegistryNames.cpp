/*
 * Turns the CP932 names that callers pass into the UTF-8 names the database stores, and makes the
 * folded form it compares them by. ValueNameToUtf8 and SplitKeyPath convert and check length,
 * counting UTF-16 units rather than bytes; FoldRegistryName then lower-cases a UTF-8 name. Folded
 * names are kept in the database's tables, so a change to the folding rules would leave existing
 * rows under their old forms, where lookups with the new form miss them.
 */
#include "platform/posix/registry/RegistryNames.h"

#include "platform/Registry.h"
#include "platform/posix/base/Encoding.h"

namespace platform::posix {
namespace {

// The lower-case partner of a code point, for the cased letters of CP932.
char32_t LowerCase(char32_t c)
{
    // Letters outside these ranges come back unchanged, so names differing only in the case of,
    // say, an accented Latin letter stay distinct.
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0xFF21 && c <= 0xFF3A)  // full-width Ａ-Ｚ
        return c + 0x20;
    // U+03A2 is an unassigned gap in the Greek capitals.
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2)  // Greek Α-Ω
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F)  // Cyrillic А-Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)  // Cyrillic Ѐ-Џ (Ё)
        return c + 0x50;
    if (c >= 0x2160 && c <= 0x216F)  // Roman numerals Ⅰ-Ⅿ
        return c + 0x10;
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // the cased letters are all in the BMP
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 units of a valid UTF-8 text.
size_t Utf16Length(const std::string& utf8)
{
    size_t units = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes (10xxxxxx) add nothing. A lead byte of 0xF0 or more starts a
        // character beyond the BMP, which takes a surrogate pair, hence two units.
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

std::string FoldRegistryName(const std::string& utf8)
{
    bool ascii = true;
    for (unsigned char c : utf8)
        ascii = ascii && c < 0x80;
    if (ascii) {  // most names: letters folded in place of a copy
        std::string folded = utf8;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 0x20);
        return folded;
    }
    std::string folded;
    folded.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            folded += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 0x20 : lead);
            ++i;
            continue;
        }
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Stray continuation bytes, four-byte characters and a sequence cut off by the end are
        // copied as they are. For the cut-off one, append stops at the end of the string and i
        // moves past it, ending the loop.
        if (length == 1 || length == 4 || i + length > utf8.size()) {
            folded.append(utf8, i, length);
            i += length;
            continue;
        }
        // The mask strips the length bits from the lead byte, and each further byte adds six bits.
        // Cyrillic А, D0 90, gives U+0410, folds to U+0430 and is written back as D0 B0.
        char32_t c = length == 2 ? lead & 0x1F : lead & 0x0F;
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        char32_t lower = LowerCase(c);
        if (lower == c)
            folded.append(utf8, i, length);
        else
            AppendUtf8(folded, lower);
        i += length;
    }
    return folded;
}

bool ValueNameToUtf8(const char* cp932, std::string& utf8)
{
    // A null name means the same as an empty one: the key's default value.
    if (cp932 == nullptr) {
        utf8.clear();
        return true;
    }
    // Most names are ASCII: their own UTF-8 form, one UTF-16 unit a byte.
    size_t length = 0;
    // The cast matters where char is signed: a CP932 lead byte such as 0x82 would be negative and
    // pass as ASCII.
    while (cp932[length] != '\0' && static_cast<unsigned char>(cp932[length]) < 0x80)
        ++length;
    if (cp932[length] == '\0') {
        utf8.assign(cp932, length);
        return length <= MaxValueNameLength;
    }
    // Conversion starts again from the first byte, whatever ASCII the scan passed. A name over the
    // limit gives false though utf8 may already hold it.
    return Cp932ToUtf8(cp932, utf8) && Utf16Length(utf8) <= MaxValueNameLength;
}

long SplitKeyPath(const char* cp932, std::vector<std::string>& names)
{
    names.clear();
    // No names is a valid result: FindPath and CreatePath then stay at the parent key.
    if (cp932 == nullptr || *cp932 == '\0')
        return RegistryError::Success;
    std::string utf8;
    // Converted before splitting, because the second byte of a CP932 character can be 0x5C and
    // would be taken for a separator.
    if (!Cp932ToUtf8(cp932, utf8))
        return RegistryError::InvalidParameter;
    if (utf8[0] == '\\')
        return RegistryError::BadPathname;
    // In UTF-8 a backslash byte is always the character itself.
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\\', start);
        if (end == std::string::npos)
            end = utf8.size();
        if (end > start) {
            names.push_back(utf8.substr(start, end - start));
            if (Utf16Length(names.back()) > MaxKeyNameLength)
                return RegistryError::InvalidParameter;
        }
        start = end + 1;
    }
    return RegistryError::Success;
}

}  // namespace platform::posix
