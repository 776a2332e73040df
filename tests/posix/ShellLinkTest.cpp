#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/posix/formats/ShellLink.h"
#include "tests/fixtures/formats/Fixtures.h"
#include "tests/support/Scratch.h"

// The stand-in's Shell Link format: the bytes it writes, the variants Windows
// writes, and damaged files. Each decode works on an exact-size heap copy, so
// AddressSanitizer sees any read past the end.

using platform::ShortcutInfo;
using namespace platform::posix;

namespace {

std::string U16(uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// UTF-16LE of ASCII text.
std::string Wide(const std::string& ascii)
{
    std::string out;
    for (char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

std::string Header(uint32_t flags, uint32_t show = 1)
{
    std::string clsid(reinterpret_cast<const char*>(kShellLinkClsid), 16);
    return U32(0x4C) + clsid + U32(flags) + std::string(4 + 24 + 8, '\0') + U32(show) +
           std::string(12, '\0');
}

// A LinkInfo from the header fields after its two sizes, and its body;
// offsets count from its start.
std::string LinkInfo(const std::string& fields, const std::string& body)
{
    uint32_t headerSize = 8 + static_cast<uint32_t>(fields.size());
    return U32(headerSize + static_cast<uint32_t>(body.size())) + U32(headerSize) + fields + body;
}

bool Decode(const std::string& bytes, ShortcutInfo& out)
{
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    return ShellLinkDecode(copy.data(), copy.size(), out);
}

ShortcutInfo FixtureLink()
{
    return {formats::kLinkTarget, formats::kLinkWorkingDir, formats::kLinkArguments,
            formats::kLinkDescription, formats::kLinkShowCommand};
}

}  // namespace

TEST(ShellLink, WritesTheCommittedLayout)
{
    std::string bytes;
    ASSERT_TRUE(ShellLinkEncode(FixtureLink(), bytes));
    EXPECT_EQ(bytes, ReadBytes(formats::Committed("standin-made.lnk")));

    std::string target = formats::kLinkTarget;
    EXPECT_EQ(bytes.substr(0, 4), U32(0x4C));
    EXPECT_EQ(bytes.substr(0x14, 4), U32(0xB6));  // LinkInfo, name, working folder, arguments, Unicode
    EXPECT_EQ(bytes.substr(0x3C, 4), U32(7));
    // LinkInfo: header 0x1C, a fixed drive's VolumeID, the CP932 base path, an empty suffix.
    std::string linkInfo = bytes.substr(0x4C, 0x2D + target.size() + 2);
    EXPECT_EQ(linkInfo.substr(0, 28), U32(linkInfo.size()) + U32(0x1C) + U32(1) + U32(0x1C) + U32(0x2D) +
                                          U32(0) + U32(0x2D + target.size() + 1));
    EXPECT_EQ(linkInfo.substr(0x1C, 8), U32(0x11) + U32(3));
    EXPECT_EQ(linkInfo.substr(0x2D), target + std::string(2, '\0'));
    // Then the description: its count of UTF-16 units without a terminator.
    EXPECT_EQ(bytes.substr(0x4C + linkInfo.size(), 4), U16(6) + U16(0x8868));  // 表 is U+8868
    EXPECT_EQ(bytes.substr(bytes.size() - 4), U32(0));  // the terminal block
}

TEST(ShellLink, EmptyTextsAreLeftOut)
{
    std::string bytes;
    ASSERT_TRUE(ShellLinkEncode({"C:\\a.exe", "", "", "", 5}, bytes));
    EXPECT_EQ(bytes.substr(0x14, 4), U32(0x82));
    ASSERT_TRUE(ShellLinkEncode({"", "", "", "", 5}, bytes));
    EXPECT_EQ(bytes, Header(0x80, 5) + U32(0));

    ShortcutInfo info;
    ASSERT_TRUE(Decode(bytes, info));
    EXPECT_EQ(info.target, "");
    EXPECT_EQ(info.showCommand, 5);
}

TEST(ShellLink, ReadsTheVariantsWindowsWrites)
{
    std::string wine = ReadBytes(formats::Committed("wine-made.lnk"));
    ASSERT_GT(wine.size(), 0x4Cu + 2);
    size_t items = 2 + (uint8_t(wine[0x4C]) | uint8_t(wine[0x4D]) << 8);
    size_t infoSize = uint8_t(wine[0x4C + items]);
    // Wine's file without its LinkInfo: the target comes from the item list.
    std::string itemsOnly = wine;
    itemsOnly[0x14] &= ~0x02;
    itemsOnly.erase(0x4C + items, infoSize);
    // With ForceNoLinkInfo the LinkInfo is skipped, not read.
    std::string forced = wine;
    forced[0x15] |= 0x01;
    forced.replace(0x4C + items + 0x2D, 3, "X:\\");

    const std::string ansiPath = "C:\\" + std::string("\x95\x5C", 2) + "\\a.exe";  // C:\表\a.exe
    const struct {
        const char* what;
        std::string bytes;
        ShortcutInfo expected;
    } cases[] = {
        {"item list only", itemsOnly, FixtureLink()},
        {"LinkInfo forced off", forced, FixtureLink()},
        {"ANSI string data",
         Header(0x02 | 0x04 | 0x20, 3) +
             LinkInfo(U32(1) + U32(0) + U32(0x1C) + U32(0) + U32(0x1C + ansiPath.size() + 1),
                      ansiPath + '\0' + '\0') +
             U16(4) + std::string("ab\0c", 4) + U16(2) + "-x" + U32(0),
         {ansiPath, "", "-x", "ab", 3}},
        {"UTF-16 base path preferred",
         Header(0x02 | 0x80) +
             LinkInfo(U32(1) + U32(0) + U32(0x24) + U32(0) + U32(0x2C) + U32(0x2D) + U32(0x3F),
                      "C:\\b.ex" + std::string(1, '\0') + '\0' + Wide("C:\\a.exe") + std::string(4, '\0')) +
             U32(0),
         {"C:\\a.exe", "", "", "", 1}},
        {"network share",
         Header(0x02 | 0x80) +
             LinkInfo(U32(2) + U32(0) + U32(0) + U32(0x1C) + U32(0x1C + 0x14 + 15),
                      U32(0x14 + 15) + U32(0) + U32(0x14) + U32(0) + U32(0) + "\\\\server\\share" + '\0' +
                          "dir\\app.exe" + '\0') +
             U32(0),
         {"\\\\server\\share\\dir\\app.exe", "", "", "", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShortcutInfo info;
        ASSERT_TRUE(Decode(c.bytes, info));
        EXPECT_EQ(info.target, c.expected.target);
        EXPECT_EQ(info.workingDir, c.expected.workingDir);
        EXPECT_EQ(info.arguments, c.expected.arguments);
        EXPECT_EQ(info.description, c.expected.description);
        EXPECT_EQ(info.showCommand, c.expected.showCommand);
    }
}

TEST(ShellLink, TextsWithoutACp932FormAreRefused)
{
    ShortcutInfo info;
    // A description of "é" (U+00E9), and one of a lone surrogate.
    EXPECT_FALSE(Decode(Header(0x84) + U16(1) + U16(0xE9) + U32(0), info));
    EXPECT_FALSE(Decode(Header(0x84) + U16(1) + U16(0xD800) + U32(0), info));
    std::string bytes;
    EXPECT_FALSE(ShellLinkEncode({"C:\\\x81", "", "", "", 1}, bytes));  // a lone lead byte
}

TEST(ShellLink, DamagedFilesNeverReadOutside)
{
    for (const char* name : {"wine-made.lnk", "standin-made.lnk"}) {
        SCOPED_TRACE(name);
        const std::string original = ReadBytes(formats::Committed(name));
        ShortcutInfo info;
        // A prefix is read once every declared part is in it, and never before.
        bool succeeded = false;
        for (size_t length = 0; length <= original.size(); ++length) {
            bool ok = Decode(original.substr(0, length), info);
            EXPECT_TRUE(ok || !succeeded) << "length " << length;
            if (ok && !succeeded) {
                EXPECT_GE(length, original.size() - 4);  // only the terminal block may be missing
            }
            succeeded = succeeded || ok;
        }
        for (size_t at = 0; at < original.size(); ++at)
            for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF}) {
                std::string bytes = original;
                bytes[at] = static_cast<char>(value);
                Decode(bytes, info);
            }
        std::mt19937 random(54321);
        for (int round = 0; round < 3000; ++round) {
            std::string bytes = original;
            for (int i = 1 + random() % 8; i > 0; --i)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            Decode(bytes, info);
        }
    }
}
