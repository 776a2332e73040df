/*
 * Checks FFile against real files in a scratch folder, comparing what it reads or writes with raw
 * bytes handled by the Scratch helpers. The reading tests put bytes on disk first and open them
 * with "rb"; the writing tests go the other way and look at the bytes once the FFile has let go of
 * the file. One test pins the values that calls give while no file is open, and the last covers
 * the free functions FileExists and RemoveFile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FString.h"
#include "tests/support/Scratch.h"

using namespace std::string_literals;

namespace {

class FFileTest : public testing::Test {
protected:
    // Every line ReadLine gives for a file holding bytes, until it says false.
    std::vector<std::string> LinesOf(const std::string& bytes)
    {
        std::vector<std::string> lines;
        if (!WriteBytes(path, bytes)) {
            ADD_FAILURE() << "cannot write the fixture";
            return lines;
        }
        FFile file;
        if (!file.Open(path.c_str(), "rb")) {
            ADD_FAILURE() << "cannot open the fixture";
            return lines;
        }
        // Starts with text in it, so a ReadLine that appended to its target instead of replacing
        // it would spoil the first line.
        FString line("stale");
        while (file.ReadLine(line))
            lines.push_back(line.Text());
        EXPECT_STREQ(line.Text(), "");  // the failing call empties the target
        EXPECT_TRUE(file.IsEof());
        // Asking again after the end must stay false, not produce one more empty line.
        EXPECT_FALSE(file.ReadLine(line));
        return lines;
    }

    ScratchDir dir;
    // Built from dir, so dir has to stay the earlier member.
    std::string path = dir / "text.txt";
};

TEST_F(FFileTest, ReadLineEndsLinesAtLineFeedAndDropsTrailingCarriageReturns)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // An LF ends a line but does not start another: "x\r\r\n y\n\n" gives three lines, not four.
    // The cut at a NUL comes before the CRs are dropped, so "a\r\0\r\n" is first cut to "a\r" and
    // then becomes "a". The s suffix keeps the NULs in the input; a plain literal would end at the
    // first one.
    const Case cases[] = {
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {"x\r\r\n y\n\n", {"x", " y", ""}},
        {"a\rb\r\n", {"a\rb"}},  // a lone CR does not end a line
        {"a\r", {"a"}},
        {"\r", {""}},
        {"\x81\n\xff\xfe\x80", {"\x81", "\xff\xfe\x80"}},  // not Shift-JIS: bytes as they are
        // A NUL cuts the line's text; the rest of that line is skipped, the next is whole.
        {"ab\0cd\r\nef"s, {"ab", "ef"}},
        {"\0\0\n\0x"s, {"", ""}},
        {"a\r\0\r\n"s, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(LinesOf(c.bytes), c.lines);
    }
}

TEST_F(FFileTest, LongLinesComeWholeInOneCall)
{
    // Lengths around 999 catch a reader that joins fixed chunks wrongly (a
    // chunk ending in the CR of CR LF made an extra empty line).
    for (int length : {998, 999, 1000, 1001, 2500, 5 * 1024 * 1024}) {
        SCOPED_TRACE(length);
        std::string line;
        // The letters repeat every 26 bytes, so a piece that is lost, doubled or swapped changes
        // the text even when the length still fits.
        for (int i = 0; i < length; ++i)
            line.push_back(static_cast<char>('a' + i % 26));
        EXPECT_EQ(LinesOf(line + "\r\nz"), (std::vector<std::string>{line, "z"}));
    }
    std::string withNul(3000, 'q');
    // The 1,499 bytes after the NUL must be skipped up to the line end, or they would come back as
    // a line before "next".
    withNul[1500] = '\0';
    EXPECT_EQ(LinesOf(withNul + "\r\nnext\r\n"),
              (std::vector<std::string>{std::string(1500, 'q'), "next"}));
}

TEST_F(FFileTest, WritesBytesAndLineEnds)
{
    FFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "wb"));
    EXPECT_STREQ(file.Path(), path.c_str());
    EXPECT_TRUE(file.WriteString("x", true));
    EXPECT_TRUE(file.WriteString("yz", false));
    // Writing an empty text counts as success, although it adds no byte.
    EXPECT_TRUE(file.WriteString("", false));
    EXPECT_TRUE(file.WriteNewLine());
    EXPECT_TRUE(file.WriteByte(0x81));
    // Write goes by its count, so the NUL is written like any other byte.
    EXPECT_EQ(file.Write("\0q", 2), 2);
    EXPECT_TRUE(file.Flush());
    EXPECT_TRUE(file.Close());
    EXPECT_STREQ(file.Path(), "");
    EXPECT_EQ(ReadBytes(path), "x\r\nyz\r\n\x81\0q"s);
}

TEST_F(FFileTest, ReadsBytesAndMovesThePosition)
{
    ASSERT_TRUE(WriteBytes(path, "abcdef\xff"));
    FFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    EXPECT_EQ(file.ReadByte(), 'a');
    EXPECT_EQ(file.Tell(), 1);
    // Seek counts from the start and SeekBy from the current position: reading 'e' at 4 moves to
    // 5, and -3 from there gives 2, where "cdef" begins.
    EXPECT_TRUE(file.Seek(4));
    EXPECT_EQ(file.ReadByte(), 'e');
    EXPECT_TRUE(file.SeekBy(-3));
    EXPECT_EQ(file.Tell(), 2);
    char buffer[10] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_FALSE(file.IsEof());
    EXPECT_EQ(file.ReadByte(), 0xFF);  // a byte, not the end
    EXPECT_EQ(file.ReadByte(), -1);
    EXPECT_TRUE(file.IsEof());
    // At the end Read gives 0; -1 is kept for an FFile without an open file.
    EXPECT_EQ(file.Read(buffer, 10), 0);
}

TEST_F(FFileTest, EveryOperationFailsWithoutAnOpenFile)
{
    // Used for an FFile that was never opened, one whose second Open failed and one that was
    // closed; the three must be indistinguishable.
    auto expectClosed = [](FFile& file) {
        char buffer[4];
        FString target("kept");
        EXPECT_FALSE(file.Flush());
        EXPECT_TRUE(file.IsEof());
        EXPECT_EQ(file.Tell(), -1);
        EXPECT_FALSE(file.Seek(0));
        EXPECT_FALSE(file.SeekBy(0));
        EXPECT_EQ(file.Read(buffer, 4), -1);
        EXPECT_EQ(file.ReadByte(), -1);
        EXPECT_FALSE(file.ReadLine(target));
        // Without a file the target keeps its text, unlike a ReadLine that fails at the end of a
        // file, which empties it.
        EXPECT_STREQ(target.Text(), "kept");
        EXPECT_EQ(file.Write("ab", 2), -1);
        EXPECT_FALSE(file.WriteByte('a'));
        EXPECT_FALSE(file.WriteString("a", true));
        EXPECT_FALSE(file.WriteNewLine());
        EXPECT_STREQ(file.Path(), "");
        EXPECT_TRUE(file.Close());
    };
    FFile never;
    expectClosed(never);

    ASSERT_TRUE(WriteBytes(path, "x"));
    FFile failed;
    ASSERT_TRUE(failed.Open(path.c_str(), "rb"));
    // The failing Open has already given up the file opened before it, so failed ends up closed
    // rather than still on path.
    EXPECT_FALSE(failed.Open((dir / "missing.txt").c_str(), "rb"));
    expectClosed(failed);

    FFile closed;
    ASSERT_TRUE(closed.Open(path.c_str(), "rb"));
    closed.Close();
    expectClosed(closed);
}

TEST_F(FFileTest, OpenClosesTheFileOpenBefore)
{
    std::string other = dir / "other.txt";
    ASSERT_TRUE(WriteBytes(other, "o"));
    FFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "wb"));
    ASSERT_TRUE(file.WriteString("buffered", false));
    ASSERT_TRUE(file.Open(other.c_str(), "rb"));
    EXPECT_EQ(ReadBytes(path), "buffered");  // closed, so written out
    EXPECT_STREQ(file.Path(), other.c_str());
    EXPECT_EQ(file.ReadByte(), 'o');
}

TEST_F(FFileTest, FileExistsAndRemoveFile)
{
    EXPECT_FALSE(FileExists(path.c_str()));
    EXPECT_FALSE(RemoveFile(path.c_str()));
    EXPECT_FALSE(FileExists(dir.Path().c_str()));  // a folder is not a file
    // A file of zero bytes still counts as existing.
    ASSERT_TRUE(WriteBytes(path, ""));
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_TRUE(RemoveFile(path.c_str()));
    EXPECT_FALSE(FileExists(path.c_str()));
    EXPECT_TRUE(FileMissing(path));
    EXPECT_FALSE(RemoveFile(path.c_str()));
}

}  // namespace
