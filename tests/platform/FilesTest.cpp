#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/support/Scratch.h"

// The file primitives behave as Windows does, in both builds.

TEST(PlatformFiles, NamesIgnoreLetterCaseAndTakeBothSeparators)
{
    ScratchDir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(WriteBytes(dir / "Setup.INI", "abc"));
    EXPECT_EQ(ReadBytes(dir / "setup.ini"), "abc");
    EXPECT_EQ(ReadBytes(dir.Path() + "/SETUP.ini"), "abc");
    // Writing under another spelling replaces the same file.
    ASSERT_TRUE(WriteBytes(dir / "SETUP.INI", "xyz"));
    EXPECT_EQ(ReadBytes(dir / "Setup.INI"), "xyz");
}

TEST(PlatformFiles, JapaneseNamesAreCp932)
{
    ScratchDir dir;
    // 表 has the trail byte 0x5C, which must not split the name.
    std::string name = dir / "表示.txt";
    ASSERT_TRUE(WriteBytes(name, "1"));
    EXPECT_EQ(ReadBytes(name), "1");
    EXPECT_TRUE(platform::FileDelete(name.c_str()));
    EXPECT_TRUE(FileMissing(name));
}

TEST(PlatformFiles, PathsThatCannotNameAFileFailLikeMissingFiles)
{
    ScratchDir dir;
    const std::string bad[] = {
        "",
        "Q:\\no-such-drive\\file.txt",
        dir / "a?b.txt",
        dir / "a*b.txt",
        dir / "missing-folder\\file.txt",
        dir.Path(),                  // a folder is not a file
        dir / "\x81",                // a lone lead byte is not CP932
    };
    for (const std::string& path : bad) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::FileOpen(path.c_str(), "rb"), nullptr);
        EXPECT_EQ(platform::FileOpen(path.c_str(), "wb"), nullptr);
        EXPECT_FALSE(platform::FileDelete(path.c_str()));
    }
}

TEST(PlatformFiles, DeleteAndReplace)
{
    ScratchDir dir;
    std::string a = dir / "a.txt", b = dir / "b.txt";
    EXPECT_FALSE(platform::FileDelete(a.c_str()));
    EXPECT_FALSE(platform::FileReplace(a.c_str(), b.c_str()));

    ASSERT_TRUE(WriteBytes(a, "new"));
    ASSERT_TRUE(WriteBytes(b, "old"));
    EXPECT_TRUE(platform::FileReplace(a.c_str(), b.c_str()));
    EXPECT_TRUE(FileMissing(a));
    EXPECT_EQ(ReadBytes(b), "new");

    // A folder is never replaced by a file.
    EXPECT_FALSE(platform::FileReplace(b.c_str(), dir.Path().c_str()));
    EXPECT_TRUE(platform::FileDelete(b.c_str()));
    EXPECT_TRUE(FileMissing(b));
}

TEST(PlatformFiles, DotAndDotDotComponents)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteBytes(dir / "f.txt", "x"));
    EXPECT_EQ(ReadBytes(dir.Path() + "\\.\\sub\\..\\f.txt"), "x");
}
