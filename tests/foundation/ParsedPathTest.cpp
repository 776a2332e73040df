/*
 * Tests how a path text is sorted into a kind and turned into two forms: the resolved one, which
 * keeps the spelling, and the key, which is made for comparing. A table runs each kind of path
 * through all the getters; the other tests cover roots, containment, length and the search for the
 * last separator. Many cases turn on double-byte characters, whose second byte can look like a
 * backslash.
 */
#include "foundation/ParsedPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = ParsedPath::Kind;

struct Reading {
    const char* path;
    Kind kind;
    const char* resolved;  // nullptr: does not resolve
    // The form for comparisons: upper case with backslashes only, so "c:/Apps/" becomes "C:\APPS".
    const char* key;
    bool doubled = false;
};

// 表 and ソ end in 0x5C, the byte of '\'.
TEST(ParsedPath, ReadsEveryKindOfPathAsTheSystemDoes)
{
    const Reading cases[] = {
        {"C:\\Program Files \\App. .\\a.txt", Kind::Drive, "C:\\Program Files\\App\\a.txt",
         "C:\\PROGRAM FILES\\APP\\A.TXT"},
        {"c:/Apps/", Kind::Drive, "c:\\Apps\\", "C:\\APPS"},
        {"c:", Kind::Drive, "c:", "C:"},
        {"C:\\", Kind::Drive, "C:\\", "C:"},
        {"C:\\Slash Test\\\\data", Kind::Drive, "C:\\Slash Test\\data", "C:\\SLASH TEST\\DATA", true},
        {"C:\\\\a", Kind::Drive, "C:\\a", "C:\\A", true},
        {"C:a\\b", Kind::DriveRelative, "C:a\\b", "C:A\\B"},
        {"C:..\\keep\\data.txt", Kind::DriveRelative, nullptr, "C:..\\KEEP\\DATA.TXT"},
        {"\\\\Server\\Share \\dir", Kind::Network, "\\\\Server\\Share \\dir", "\\\\SERVER\\SHARE\\DIR"},
        {"//server/share", Kind::Network, "\\\\server\\share", "\\\\SERVER\\SHARE"},
        {"\\\\server", Kind::Network, nullptr, "\\\\SERVER"},
        {"\\\\server\\", Kind::Network, nullptr, "\\\\SERVER\\"},
        {"\\\\\\share", Kind::Network, nullptr, "\\\\\\SHARE"},
        {"\\\\?\\C:\\a", Kind::Device, nullptr, ""},
        {"\\\\.\\pipe", Kind::Device, nullptr, ""},
        {"\\rooted\\x ", Kind::Rooted, "\\rooted\\x", "\\ROOTED\\X"},
        {"rel\\y.", Kind::Relative, "rel\\y", "REL\\Y"},
        {"", Kind::Empty, nullptr, ""},
        {"C:\\a\\..\\b", Kind::Drive, nullptr, "C:\\A\\..\\B"},
        {"C:\\a\\. .\\b", Kind::Drive, nullptr, "C:\\A\\. .\\B"},
        {"C:\\ \\b", Kind::Drive, nullptr, "C:\\ \\B"},
        {"C:\\表\\ソ\\", Kind::Drive, "C:\\表\\ソ\\", "C:\\表\\ソ"},
        {"C:\\表\\\\x", Kind::Drive, "C:\\表\\x", "C:\\表\\X", true},
        {"C:\\a\x81/b", Kind::Drive, nullptr, "C:\\A\x81\\B"},
        {"C:\\ａ　", Kind::Drive, "C:\\ａ　", "C:\\ａ　"},
    };
    // Blanks and dots at the end of a part are dropped, so "App. ." reads as "App". A part made of
    // nothing else, such as ".." or a single blank, keeps the path from resolving. Only ASCII is
    // treated this way: the wide letter and wide blank in the last row stay as they are.
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.path);
        const ParsedPath parsed(c.path);
        EXPECT_EQ(parsed.GetKind(), c.kind);
        EXPECT_EQ(parsed.Resolves(), c.resolved != nullptr);
        // A path that does not resolve gives an empty text here, though its key may still be
        // filled.
        EXPECT_EQ(parsed.Resolved(), c.resolved != nullptr ? c.resolved : "");
        EXPECT_EQ(parsed.Key(), c.key);
        EXPECT_EQ(parsed.HasDoubledSeparator(), c.doubled);
    }
}

TEST(ParsedPath, RootsFoldersBelowAndLength)
{
    EXPECT_TRUE(ParsedPath("C:\\").IsRoot());
    EXPECT_TRUE(ParsedPath("\\\\server\\share\\").IsRoot());
    EXPECT_FALSE(ParsedPath("\\").IsRoot()) << "the root of whichever drive is current";
    EXPECT_FALSE(ParsedPath("C:x").IsFull());

    EXPECT_TRUE(ParsedPath("C:\\Apps\\").Holds(ParsedPath("c:/apps/sub/x.dat")));
    EXPECT_TRUE(ParsedPath("C:").Holds(ParsedPath("C:\\x")));
    // The match must end at a separator, so "Apps2" is not below "Apps". The next line shows that
    // a folder does not hold itself.
    EXPECT_FALSE(ParsedPath("C:\\Apps").Holds(ParsedPath("C:\\Apps2\\x")));
    EXPECT_FALSE(ParsedPath("C:\\Apps").Holds(ParsedPath("C:\\Apps")));
    // Without a full path on both sides the place is unknown, so the answer is false even if the
    // texts fit.
    EXPECT_FALSE(ParsedPath("Apps").Holds(ParsedPath("Apps\\x")));
    EXPECT_FALSE(ParsedPath("C:\\Apps").Holds(ParsedPath("C:Apps\\x")));

    // 259 characters fit; a double-byte character counts once.
    EXPECT_TRUE(ParsedPath(("C:\\" + std::string(256, 'a')).c_str()).FitsMaxPath());
    // Three characters for "C:\" and 257 letters make 260, one too many.
    EXPECT_FALSE(ParsedPath(("C:\\" + std::string(257, 'a')).c_str()).FitsMaxPath());
    std::string japanese = "C:\\";
    for (int i = 0; i < 128; ++i)
        japanese += "表";
    // 3 + 128 characters make 131, although the text takes 3 + 256 = 259 bytes.
    EXPECT_EQ(ParsedPath(japanese.c_str()).Characters(), 131u);
}

TEST(ParsedPath, LastSeparatorIsNeverTheSecondByteOfACharacter)
{
    const struct {
        const char* path;
        int at;  // -1: none
    } cases[] = {
        {"C:\\dir\\表.txt", 6}, {"C:\\表\\ソ", 5}, {"表", -1}, {"a/b", 1}, {"", -1}, {"name", -1},
        {"a\\\x95", 1},  // a first byte alone at the end
    };
    // In "C:\dir\表.txt" the last real separator is at 6; the byte at 8 has the same value but
    // belongs to the character that starts at 7.
    for (const auto& c : cases) {
        const char* found = LastPathSeparator(c.path);
        EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.path), c.at) << c.path;
    }
}

}  // namespace
