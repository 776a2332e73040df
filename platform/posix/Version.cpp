/*
 * Reads the version data of a PE file, either as the four numbers of its fixed block or as one
 * named text in CP932. Both entry points open the file, hand its bytes to the PE reader and close
 * it before looking at the result, so no return path leaves it open. A text passes from UTF-16
 * through UTF-8 to CP932. The caller's outputs are assigned only after every step has succeeded.
 */
#include "platform/Version.h"

#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/formats/PeVersion.h"

namespace platform {

bool FileVersionRead(const char* path, uint32_t& productHigh, uint32_t& productLow,
                     uint32_t& fileHigh, uint32_t& fileLow)
{
    std::FILE* file = platform::FileOpen(path, "rb");
    if (file == nullptr)
        return false;
    posix::FixedVersion version;
    bool found = posix::PeVersionRead(posix::FileBytes(file), version);
    std::fclose(file);
    if (!found)
        return posix::Failed("FileVersionRead", path, WindowsError::ResourceDataNotFound);
    productHigh = version.productHigh;
    productLow = version.productLow;
    fileHigh = version.fileHigh;
    fileLow = version.fileLow;
    return true;
}

namespace {

// UTF-16 as UTF-8; false on a lone surrogate.
bool Utf16ToUtf8(const std::u16string& in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        uint32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The length test comes first, so a high surrogate at the very end is refused before a
            // next unit is looked at.
            if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF)
                return false;
            // Each half carries ten bits above the 0x10000 base. D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600; the ++i consumes the low half so the loop does not meet it
            // again.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Shifts bind tighter than |, so the lead byte takes the top four bits: U+3042 becomes
            // E3 81 82.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

}  // namespace

bool FileVersionText(const char* path, const char* name, std::string& text)
{
    if (name == nullptr)
        return false;
    std::u16string wideName;
    for (const char* p = name; *p != '\0'; ++p) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there and
        // pass the test.
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;  // the names of version texts are ASCII
        wideName.push_back(static_cast<char16_t>(*p));
    }
    std::FILE* file = platform::FileOpen(path, "rb");
    if (file == nullptr)
        return false;
    std::u16string value;
    bool found = posix::PeVersionText(posix::FileBytes(file), wideName, value);
    std::fclose(file);
    std::string utf8, cp932;
    if (!found)
        return posix::Failed("FileVersionText", path, WindowsError::ResourceDataNotFound);
    if (!Utf16ToUtf8(value, utf8) || !posix::Utf8ToCp932(utf8, cp932))
        return false;
    text = cp932;
    return true;
}

}  // namespace platform
