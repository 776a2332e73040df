/*
 * Checks what a file copy carries over, when it refuses, and what a refusal leaves behind. The
 * tests copy through the Copy wrapper, then read bytes, attributes and, by way of a folder search,
 * the last write time of the target. Keep and Replace decide whether an existing target is refused
 * or written over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Folders.h"
#include "tests/fixtures/folders/FolderFixtures.h"
#include "tests/support/Scratch.h"

// FileCopy has CopyFile's results, as Wine shows them, in both builds.

namespace {

constexpr auto Keep = platform::ExistingTarget::Keep;
constexpr auto Replace = platform::ExistingTarget::Replace;

// The default is Replace, so a call that fails without naming a mode does not fail just because
// the target exists.
bool Copy(const std::string& from, const std::string& to, platform::ExistingTarget existing = Replace)
{
    return platform::FileCopy(from.c_str(), to.c_str(), existing);
}

// The time comes from a search for the exact path. If nothing is found the result is empty, which
// cannot equal the six expected numbers.
std::vector<int> LastWrite(const std::string& path)
{
    platform::FindEntry e;
    platform::FindHandle* search = platform::FolderFindFirst(path.c_str(), e);
    if (search == nullptr)
        return {};
    // The entry is the caller's own struct and stays readable after the search is closed.
    platform::FolderFindClose(search);
    return {e.year, e.month, e.day, e.hour, e.minute, e.second};
}

}  // namespace

TEST(PlatformFileCopy, CopiesBytesAndKeepsTheLastWriteTime)
{
    ScratchDir dir;
    std::string source = dir / "source.bin", target = dir / "target.bin";
    std::string bytes;
    // Seven is odd, so the low byte of i * 7 runs through all 256 values before it repeats: i = 0
    // and i = 256 (1792 = 7 * 256) both give 0. Zero bytes and line ends are thus among the data,
    // and a copy that treated it as text would show.
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(WriteBytes(source, bytes));
    // The date lies far in the past, so a target stamped with the time of copying cannot match it.
    ASSERT_TRUE(folders::SetLastWrite(source, 2001, 2, 3, 4, 5, 6));

    // Keep does not stand in the way of a target that does not exist yet.
    ASSERT_TRUE(Copy(source, target, Keep));
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_EQ(LastWrite(target), std::vector<int>({2001, 2, 3, 4, 5, 6}));
    EXPECT_EQ(platform::FileAttributesGet(target.c_str()), uint32_t{platform::AttrArchive});

    // An empty file, and a target under a Japanese name.
    ASSERT_TRUE(WriteBytes(source, ""));
    ASSERT_TRUE(Copy(source, dir / "表示.txt"));
    EXPECT_EQ(ReadBytes(dir / "表示.txt"), "");
    EXPECT_FALSE(FileMissing(dir / "表示.txt"));
}

TEST(PlatformFileCopy, ExistingTarget)
{
    ScratchDir dir;
    std::string source = dir / "source.txt", target = dir / "target.txt";
    ASSERT_TRUE(WriteBytes(source, "new"));
    // The old text is longer on purpose. Writing "new" over it without cutting the file would
    // leave "newer and longer".
    ASSERT_TRUE(WriteBytes(target, "older and longer"));

    EXPECT_FALSE(Copy(source, target, Keep));
    EXPECT_EQ(ReadBytes(target), "older and longer");
    EXPECT_TRUE(Copy(source, target, Replace));
    EXPECT_EQ(ReadBytes(target), "new");
    // Letter case does not make another file.
    EXPECT_FALSE(Copy(source, dir / "TARGET.TXT", Keep));
}

TEST(PlatformFileCopy, SourceAndTargetFolderInAnyLetterCase)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteBytes(dir / "Source.txt", "s"));
    ASSERT_TRUE(platform::FolderCreate((dir / "Sub").c_str()));

    EXPECT_TRUE(Copy(dir / "SOURCE.TXT", dir / "SUB\\New.txt", Keep));
    // This is a third spelling: the copy was asked for as SUB\New.txt and the folder made as Sub.
    EXPECT_EQ(ReadBytes(dir / "sub\\new.txt"), "s");
    // The new name is known at once in every spelling.
    EXPECT_FALSE(Copy(dir / "source.txt", dir / "Sub\\NEW.TXT", Keep));
    EXPECT_TRUE(Copy(dir / "source.txt", dir / "Sub\\Other.txt", Keep));
    EXPECT_FALSE(Copy(dir / "source.txt", dir / "sub\\other.TXT", Keep));
}

TEST(PlatformFileCopy, NewTargetTakesTheSourceAttributesExistingOneKeepsItsOwn)
{
    ScratchDir dir;
    std::string source = dir / "source.txt", existing = dir / "existing.txt";
    ASSERT_TRUE(WriteBytes(source, "s"));
    ASSERT_TRUE(WriteBytes(existing, "e"));
    const uint32_t all = platform::AttrReadOnly | platform::AttrHidden | platform::AttrSystem;
    // Read-only is set after the source has its contents; it can still be read and copied from.
    ASSERT_TRUE(platform::FileAttributesSet(source.c_str(), all));

    ASSERT_TRUE(Copy(source, dir / "new.txt"));
    EXPECT_EQ(platform::FileAttributesGet((dir / "new.txt").c_str()), all | platform::AttrArchive);
    // Here only the bytes change: read-only, hidden and system stay with the source, and the
    // target keeps archive alone.
    ASSERT_TRUE(Copy(source, existing));
    EXPECT_EQ(ReadBytes(existing), "s");
    EXPECT_EQ(platform::FileAttributesGet(existing.c_str()), uint32_t{platform::AttrArchive});
}

TEST(PlatformFileCopy, Failures)
{
    ScratchDir dir;
    std::string source = dir / "source.txt", sub = dir / "sub";
    ASSERT_TRUE(WriteBytes(source, "s"));
    ASSERT_TRUE(platform::FolderCreate(sub.c_str()));
    struct Case {
        std::string from, to;
    };
    const Case cases[] = {
        {dir / "missing.txt", dir / "x.txt"},
        {source, dir / "missing\\x.txt"},
        {source, source},             // onto itself
        {source, dir / "SOURCE.TXT"}, // onto itself under another spelling
        {source, sub},                // onto a folder
        {sub, dir / "x"},             // a folder is not copied
        {source, ""},
        {"", dir / "x.txt"},
        {source, dir / "a?.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        EXPECT_FALSE(Copy(c.from, c.to));
    }
    // Two cases copy the file onto itself. Opening the target for writing before noticing that
    // would have emptied it.
    EXPECT_EQ(ReadBytes(source), "s");
    // A failed copy must not leave an empty target: x.txt was named with a missing and with an
    // empty source, x with a folder as source.
    EXPECT_TRUE(FileMissing(dir / "x.txt"));
    EXPECT_TRUE(FileMissing(dir / "x"));
}
