/*
 * Converts whole strings between CP932 and UTF-16 by way of UTF-8. The helpers from Encoding.h
 * deal with CP932 itself, and the code here only repacks code points between UTF-8 and UTF-16.
 * ShellLinkEncode uses the first direction both to check a link's target and to write its counted
 * strings.
 */
#include "platform/posix/formats/ShellLinkText.h"

#include "platform/posix/base/Encoding.h"

namespace platform::posix {

bool Cp932ToUtf16(const std::string& cp932, std::u16string& utf16)
{
    std::string utf8;
    if (!Cp932ToUtf8(cp932, utf8))
        return false;
    utf16.clear();
    // iconv gave well-formed UTF-8, so the sequences need no further checks.
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow, and 0x3F >> extra masks out its length bits.
        // For E3 81 82 extra is 2, the lead gives 3, and two steps of six bits give 0x3042.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        if (i + extra >= utf8.size())
            return false;
        for (int k = 1; k <= extra; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += extra + 1;
        if (code >= 0x10000) {
            // Code points past 0xFFFF take a surrogate pair: 0x1F600 becomes 0xF600 here, then
            // D83D and DE00.
            code -= 0x10000;
            utf16 += static_cast<char16_t>(0xD800 + (code >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            utf16 += static_cast<char16_t>(code);
        }
    }
    return true;
}

bool Utf16ToCp932(const std::u16string& utf16, std::string& cp932)
{
    std::string utf8;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        if (code >= 0xD800 && code < 0xDC00) {
            // A high surrogate counts only with a low one right after it; ++i below then consumes
            // that second unit.
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] >= 0xE000)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | code >> 12);
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | code >> 18);
            utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return Utf8ToCp932(utf8, cp932);
}

}  // namespace platform::posix
