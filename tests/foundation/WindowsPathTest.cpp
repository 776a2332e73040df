#include "foundation/WindowsPath.h"

#include <gtest/gtest.h>

namespace {

struct Resolution {
    const char* path;
    const char* resolved;  // nullptr: refused
};

TEST(ResolveWindowsPath, DropsTrailingBlanksAndDotsOfEachComponent)
{
    const Resolution cases[] = {
        {"C:\\Program Files", "C:\\Program Files"},
        {"C:\\Program Files \\App. .\\a.txt. ", "C:\\Program Files\\App\\a.txt"},
        {"C:/Windows/System32/", "C:\\Windows\\System32\\"},
        {"c:", "c:"},
        {"C:\\", "C:\\"},
        {"C:\\a\\", "C:\\a\\"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"//server/share /dir. ", "\\\\server\\share \\dir"},
        {"\\rooted\\x ", "\\rooted\\x"},
        {"relative\\y.", "relative\\y"},
        {" .a", " .a"},
        {"C:\\.hidden", "C:\\.hidden"},
    };
    for (const Resolution& c : cases) {
        FString resolved;
        EXPECT_TRUE(ResolveWindowsPath(c.path, resolved)) << c.path;
        EXPECT_STREQ(resolved.Text(), c.resolved) << c.path;
    }
}

TEST(ResolveWindowsPath, RefusesEmptyAndDotOrBlankOnlyComponents)
{
    const char* refused[] = {
        "",
        "C:\\ ",
        "C:\\ \\Program Files",
        "C:\\Program Files\\ ",
        "C:\\ \\keep\\data.txt",
        "C:\\a\\\\b",
        "C:\\a\\\\",
        "C:\\.",
        "C:\\..\\Windows",
        "C:\\a\\. .\\b",
        "C:\\a\\...",
        ".",
        "..",
        "\\\\",
        "\\\\server",
        "\\\\server\\",
        "\\\\\\share",
        "\\\\?\\C:\\a",
        "\\\\.\\C:\\a",
    };
    for (const char* path : refused) {
        FString resolved("left over");
        EXPECT_FALSE(ResolveWindowsPath(path, resolved)) << path;
        EXPECT_STREQ(resolved.Text(), "") << path;
    }
    FString resolved;
    EXPECT_FALSE(ResolveWindowsPath(nullptr, resolved));
}

// 表 and ソ end in 0x5C, the byte of '\': they are characters, not separators.
TEST(ResolveWindowsPath, ReadsDoubleByteCharactersWhole)
{
    const Resolution cases[] = {
        {"C:\\表\\ソ", "C:\\表\\ソ"},
        {"C:\\表 .\\ソ\\", "C:\\表\\ソ\\"},
        {"C:\\ソフト\\表. ", "C:\\ソフト\\表"},
        // A full-width blank is a character Windows keeps.
        {"C:\\a　", "C:\\a　"},
    };
    for (const Resolution& c : cases) {
        FString resolved;
        EXPECT_TRUE(ResolveWindowsPath(c.path, resolved)) << c.resolved;
        EXPECT_STREQ(resolved.Text(), c.resolved);
    }
    FString resolved;
    // After 表 come two real separators: an empty component.
    EXPECT_FALSE(ResolveWindowsPath("C:\\表\\\\", resolved));
    // A first byte without a possible second one: resolved, the blank gone,
    // it would swallow the separator after it.
    for (const char* broken : {"C:\\a\x81 \\b", "C:\\a\x81/b", "C:\\a\x81"})
        EXPECT_FALSE(ResolveWindowsPath(broken, resolved)) << broken;
}

}  // namespace
