/*
 * Tests the INI store FIniFile and the write-only FIniWriter by comparing the exact bytes they
 * leave on disk. A store loads its file on construction, works on the section chosen last, and
 * saves on Save, on Close, or on destruction if something was written since the last save. Many
 * tests therefore open a store in an inner block, let it be destroyed, and only then look at the
 * file. Saving goes through a temporary file next to the target, which must be gone afterwards
 * whether the save worked or not. The writer tests use the store's own output as their reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FFile.h"
#include "foundation/FIniFile.h"
#include "foundation/FString.h"
#include "tests/support/Scratch.h"

using namespace std::string_literals;

namespace {

// Stands for a missing file in the expected texts, so that a deleted file and an empty one do not
// look the same.
const char kNoFile[] = "<no file>";

class FIniFileTest : public testing::Test {
protected:
    std::string Bytes() { return FileMissing(path) ? kNoFile : ReadBytes(path); }

    // What an explicit Save writes for a file holding input.
    std::string Resaved(const std::string& input)
    {
        EXPECT_TRUE(WriteBytes(path, input));
        FIniFile ini(path.c_str());
        // Save is called without any change before it, so it must write even when the destructor
        // would not.
        EXPECT_TRUE(ini.Save());
        return Bytes();
    }

    ScratchDir dir;
    std::string path = dir / "setup.ini";
    // Where a save builds the new text before it replaces path. Initialized from path, so it has
    // to follow it.
    std::string temp = path + FIniFile::SaveTempSuffix;
};

TEST_F(FIniFileTest, SavesTheNormalFormOfWhatItRead)
{
    struct Case {
        const char* what;
        std::string input;
        std::string saved;
    };
    // The first "=" splits a line, and only the value's first and last quotes are syntax: k="say
    // "hi"" holds say "hi", and the lone quote in k="abc is both first and last, which leaves
    // nothing. On saving, quotes appear only where the value needs them, so "ab";x comes back as
    // plain ab. "[B] " with its trailing blank is not a header, and having no "=" it is dropped,
    // which is why b=2 lands in [A].
    const Case cases[] = {
        {"comments and blank lines stay in place, also before the first header and before a header",
         "; head\r\n\r\nname=1\r\n[A]\r\n;c\r\nk=v\r\n\r\n[B]\r\nx=y\r\n",
         "; head\r\n\r\nname=1\r\n[A]\r\n;c\r\nk=v\r\n\r\n[B]\r\nx=y\r\n"},
        {"leading blanks dropped, blanks around the equals sign dropped",
         "  ; c\r\n  key = value\r\nkey2 = \r\n", "; c\r\nkey=value\r\nkey2=\r\n"},
        {"a header followed by a blank is dropped and its keys go to the section before",
         "[A]\r\na=1\r\n[B] \r\nb=2\r\n", "[A]\r\na=1\r\nb=2\r\n"},
        {"a comment after an unquoted value is part of it", "k=abc ; note\r\n",
         "k=\"abc ; note\"\r\n"},
        {"a quoted value ends at its last quote", "k=\"a b\" ; note\r\nj=\"ab\";x\r\n",
         "k=\"a b\"\r\nj=ab\r\n"},
        {"an inner quote survives", "k=\"say \"hi\"\" \r\n", "k=\"say \"hi\"\"\r\n"},
        {"an unclosed quote gives an empty value", "k=\"abc\r\n", "k=\r\n"},
        {"lines without a key are dropped", "noequals\r\n=x\r\n = y\r\nk=1\r\n", "k=1\r\n"},
        {"a tab is part of the key", "\tk=1\r\n", "\tk=1\r\n"},
        {"sections without entries are not written", "[A]\r\n[B]\r\nk=1\r\n[C]\r\n", "[B]\r\nk=1\r\n"},
        {"a later section with an empty name keeps its header", "k=0\r\n[]\r\nk=1", "k=0\r\n[]\r\nk=1\r\n"},
        {"nothing is merged", "[A]\r\nk=1\r\n[A]\r\nk=2\r\nk=3\r\n", "[A]\r\nk=1\r\n[A]\r\nk=2\r\nk=3\r\n"},
        {"LF line ends; a lone CR stays inside its line", "a=1\nb=2\rc=3",
         "a=1\r\nb=\"2\rc=3\"\r\n"},
        {"a NUL cuts its line", "a=1\0junk\r\nb=2"s, "a=1\r\nb=2\r\n"},
        {"Japanese text, second bytes 0x5C and 0x5D included", "[表示]\r\n名前=表]\r\n[ゾ]\r\nx=1\r\n",
         "[表示]\r\n名前=表]\r\n[ゾ]\r\nx=1\r\n"},
        {"bytes that are not Shift-JIS", "k=\x81\r\n\xff\xfe=\x80\r\n", "k=\x81\r\n\xff\xfe=\x80\r\n"},
        {"no entries at all: the file is deleted", "[A]\r\n[B]\r\njunk\r\n", kNoFile},
        {"an empty file is deleted", "", kNoFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string saved = Resaved(c.input);
        EXPECT_EQ(saved, c.saved);
        // Also checked where the file is deleted, since that path must not leave a temporary file
        // either.
        EXPECT_TRUE(FileMissing(temp));
        if (saved != kNoFile) {
            EXPECT_EQ(Resaved(saved), saved);  // the normal form reads back as itself
        }
    }
}

TEST_F(FIniFileTest, ValuesWithSpecialCharactersAreQuotedAndReadBackUnchanged)
{
    // Quotes inside a value are not escaped; the reader's rule of ending at the last quote makes
    // that work. The value "abc with its single leading quote is stored as ""abc" and loses just
    // the outer pair when read.
    const char* const values[] = {"a b", "say \"hi\"", "x;y", "k=v", "  lead", "trail ", "\"",
                                  "\"abc", "plain", "", "表 示", "C:\\Program Files\\表\\"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        {
            FIniFile ini(path.c_str());
            ini.SelectSection("S");
            ini.WriteString("k", value);
        }
        FIniFile ini(path.c_str());
        ini.SelectSection("S");
        EXPECT_STREQ(ini.ReadString("k", nullptr), value);
        // Removed so that the next value starts without a file and cannot pass on what this round
        // left behind.
        ASSERT_TRUE(RemoveFile(path.c_str()));
    }
}

TEST_F(FIniFileTest, EntriesThatWouldReadBackAsSomethingElseAreQuoted)
{
    // A value ending in CR would lose it to the line's end; "[" = "]" would be
    // written as "[=]", a section header.
    const std::pair<const char*, const char*> entries[] = {{"k", "x\r"}, {"k", "a\rb"}, {"[", "]"}, {"[a", "b]"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.first);
        {
            FIniFile ini(path.c_str());
            ini.SelectSection("S");
            ini.WriteString(entry.first, entry.second);
            // Shows that the section was not split: had "[=]" been read as a header, this entry
            // would belong to that new section and not be found in S.
            ini.WriteString("after", "kept");
        }
        FIniFile ini(path.c_str());
        ini.SelectSection("S");
        EXPECT_STREQ(ini.ReadString(entry.first, nullptr), entry.second);
        EXPECT_STREQ(ini.ReadString("after", nullptr), "kept");
        ASSERT_TRUE(RemoveFile(path.c_str()));
    }
}

TEST_F(FIniFileTest, SectionsMatchExactlyAndKeysIgnoringCase)
{
    ASSERT_TRUE(WriteBytes(path, "[Setup]\r\nTitle=x\r\ntitle=y\r\n;note\r\n\r\n[Other]\r\n"));
    FIniFile ini(path.c_str());
    EXPECT_EQ(ini.FindSection("SETUP"), nullptr);
    // Section names keep their case, so "SETUP" above finds nothing while "Setup" does.
    ASSERT_NE(ini.FindSection("Setup"), nullptr);

    ini.SelectSection("Setup");
    EXPECT_STREQ(ini.ReadString("TITLE", nullptr), "x");  // the first of two
    // Comments and blank lines are kept as entries with an empty key and their text as value. That
    // holds their place among the keys, and it is why FindKey("") finds ";note" but
    // FindKey(";note") finds nothing.
    ASSERT_NE(ini.FindKey(""), nullptr);                  // the first comment or blank line
    EXPECT_STREQ(ini.FindKey("")->value.Text(), ";note");
    EXPECT_EQ(ini.FindKey(";note"), nullptr);

    ini.WriteString("TITLE", "z");  // replaces the first, keeps its spelling
    // AddKey appends without looking for the key, whereas WriteString replaces the first match and
    // appends only if there is none.
    ini.AddKey("title", "w");       // a third entry
    EXPECT_STREQ(ini.ReadString("title", nullptr), "z");

    // Case folding is ASCII only, byte by byte: a second byte in a-z folds like
    // a letter, other bytes never do.
    ini.AddKey("\x83" "a", "kana");
    EXPECT_STREQ(ini.ReadString("\x83" "A", nullptr), "kana");
    // 0xE0 and 0xC0 are 0x20 apart, just like 'a' and 'A', so a fold that ignored the letter range
    // would wrongly match them.
    ini.AddKey("\xE0", "e0");
    EXPECT_EQ(ini.FindKey("\xC0"), nullptr);

    ini.SelectSection("SETUP");  // a new, empty section
    const char fallback[] = "default";
    // Compares pointers: a missing key gives back the very fallback passed in, not a copy.
    EXPECT_EQ(ini.ReadString("Title", fallback), fallback);
    ini.WriteString("k", "1");

    EXPECT_TRUE(ini.Save());
    // Added entries go to the end of the section, after its blank line. [Other] has no entries and
    // is left out, and the second of the two titles still holds y.
    EXPECT_EQ(Bytes(), "[Setup]\r\nTitle=z\r\ntitle=y\r\n;note\r\n\r\ntitle=w\r\n\x83" "a=kana\r\n\xE0=e0\r\n"
                       "[SETUP]\r\nk=1\r\n");
}

TEST_F(FIniFileTest, ReadsAndWritesNumbersAndFlags)
{
    ASSERT_TRUE(WriteBytes(path, "[S]\r\nb1=TRUE\r\nb2=True\r\nb3=1\r\nb4=yes\r\nn=12abc\r\nm=-7\r\n"));
    FIniFile ini(path.c_str());
    ini.SelectSection("S");
    EXPECT_TRUE(ini.ReadBool("b1", false));
    EXPECT_TRUE(ini.ReadBool("B2", false));
    // Only "true" in any case counts as true. A key that exists with other text gives false, even
    // with a default of true; the default is for missing keys.
    EXPECT_FALSE(ini.ReadBool("b3", true));
    EXPECT_FALSE(ini.ReadBool("b4", true));
    EXPECT_TRUE(ini.ReadBool("missing", true));
    // Reading stops at the first byte that is not a digit, so "12abc" gives 12.
    EXPECT_EQ(ini.ReadInt("n", 0), 12);
    EXPECT_EQ(ini.ReadInt("m", 0), -7);
    EXPECT_EQ(ini.ReadInt("missing", 5), 5);

    // Spelled as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    ini.WriteInt("n", -2147483647 - 1);
    ini.WriteBool("b1", false);
    ini.WriteBool("new", true);
    EXPECT_STREQ(ini.ReadString("n", nullptr), "-2147483648");
    EXPECT_STREQ(ini.ReadString("b1", nullptr), "false");
    EXPECT_STREQ(ini.ReadString("new", nullptr), "true");
}

TEST_F(FIniFileTest, LoadStartsInTheUnnamedSectionAndReplacesTheContent)
{
    ASSERT_TRUE(WriteBytes(path, "k=0\r\n[A]\r\nk=1\r\n"));
    std::string other = dir / "other.ini";
    ASSERT_TRUE(WriteBytes(other, "[B]\r\nk=2\r\n"));

    FIniFile ini(path.c_str());
    EXPECT_STREQ(ini.ReadString("k", nullptr), "0");
    ini.SelectSection("A");
    EXPECT_STREQ(ini.ReadString("k", nullptr), "1");

    // Load drops the old sections and goes back to the unnamed section, so k is not found until B
    // is selected, although the new file has a k.
    EXPECT_TRUE(ini.Load(other.c_str()));
    EXPECT_EQ(ini.FindSection("A"), nullptr);
    EXPECT_EQ(ini.ReadString("k", nullptr), nullptr);
    ini.SelectSection("B");
    EXPECT_STREQ(ini.ReadString("k", nullptr), "2");

    const char fallback[] = "d";
    // A missing file is no error; it loads as an empty store.
    EXPECT_TRUE(ini.Load((dir / "missing.ini").c_str()));
    EXPECT_EQ(ini.ReadString("k", fallback), fallback);
}

// The uninstall record's writer: COUNT is read and rewritten for every entry,
// so lookups must stay cheap and the keys stand in the order 0, COUNT, 1, 2, ...
TEST_F(FIniFileTest, BuildsALargeNumberedSection)
{
    // Each round does three lookups in a section that grows to 5,001 entries, so scanning the
    // section every time would take quadratic time.
    const int n = 5000;
    {
        FIniFile ini(path.c_str());
        ini.SelectSection("FILE");
        FString key, value;
        for (int i = 0; i < n; ++i) {
            // In the first round COUNT is missing and the default 0 applies, so "0" is written
            // before COUNT exists and COUNT is appended behind it. From then on COUNT is replaced
            // in place and the later numbers follow it.
            const int count = ini.ReadInt("count", 0);  // finds COUNT whatever its case
            key.Format("%d", count);
            value.Format("C:\\Apps\\file%d.txt", i);
            ini.WriteString(key.Text(), value.Text());
            ini.WriteInt("COUNT", count + 1);
        }
    }
    const std::string head = "[FILE]\r\n0=C:\\Apps\\file0.txt\r\nCOUNT=5000\r\n1=C:\\Apps\\file1.txt\r\n";
    EXPECT_EQ(Bytes().substr(0, head.size()), head);

    FIniFile ini(path.c_str());
    ini.SelectSection("FILE");
    ASSERT_EQ(ini.ReadInt("Count", 0), n);
    FString key, value;
    for (int i = 0; i < n; ++i) {
        key.Format("%d", i);
        value.Format("C:\\Apps\\file%d.txt", i);
        ASSERT_STREQ(ini.ReadString(key.Text(), ""), value.Text()) << i;
    }
}

TEST_F(FIniFileTest, AnUntouchedStoreLeavesItsFileAlone)
{
    // A save would change this text, for instance by dropping the junk line, so unchanged bytes
    // prove that no save took place.
    const std::string original = "  k = v \r\njunk\r\n[S] \r\n[T]\r\n";
    ASSERT_TRUE(WriteBytes(path, original));
    {
        FIniFile ini(path.c_str());
        EXPECT_STREQ(ini.ReadString("k", nullptr), "v ");
        ini.SelectSection("T");
        // Selecting an unknown section creates it in memory, but that is not a change worth
        // saving.
        ini.SelectSection("New");
        EXPECT_EQ(ini.FindKey("k"), nullptr);
    }
    EXPECT_EQ(Bytes(), original);

    ASSERT_TRUE(RemoveFile(path.c_str()));
    {
        FIniFile ini(path.c_str());
        ini.SelectSection("New");
    }
    // With no file to begin with, the same selection must not create one.
    EXPECT_TRUE(FileMissing(path));
}

TEST_F(FIniFileTest, EveryWriteMakesTheDestructorSave)
{
    // WriteString appears twice because replacing an entry and adding one are separate ways to
    // change the store.
    const std::function<void(FIniFile&)> writes[] = {
        [](FIniFile& ini) { ini.AddKey("k", "1"); },
        [](FIniFile& ini) { ini.WriteString("k", "1"); },
        [](FIniFile& ini) { ini.WriteString("new", "1"); },
        [](FIniFile& ini) { ini.WriteInt("k", 1); },
        [](FIniFile& ini) { ini.WriteBool("k", true); },
    };
    for (const auto& write : writes) {
        // Written afresh for each call, as the save before it has already dropped the junk line
        // the check relies on.
        ASSERT_TRUE(WriteBytes(path, "k = 0\r\njunk\r\n"));
        {
            FIniFile ini(path.c_str());
            write(ini);
        }
        EXPECT_EQ(Bytes().find("junk"), std::string::npos) << Bytes();  // rewritten
        EXPECT_TRUE(FileMissing(temp));
    }
}

TEST_F(FIniFileTest, AStoreStartedEmptyReplacesWhatTheFileHeld)
{
    ASSERT_TRUE(WriteBytes(path, "[OLD]\r\nk=0\r\n"));
    {
        FIniFile ini(path.c_str(), FIniFile::StartEmpty{});
        EXPECT_EQ(ini.FindKey("k"), nullptr);
        // The old file is not read, so this makes a new section OLD without entries. It is then
        // left out on saving, and the old content disappears as a whole.
        ini.SelectSection("OLD");
        EXPECT_STREQ(ini.ReadString("k", "none"), "none");
        ini.SelectSection("NEW");
        ini.WriteString("k", "1");
        EXPECT_EQ(Bytes(), "[OLD]\r\nk=0\r\n");  // nothing written before the save
    }
    EXPECT_EQ(Bytes(), "[NEW]\r\nk=1\r\n");
}

TEST_F(FIniFileTest, SaveAndCloseEndTheDutyToSave)
{
    {
        FIniFile ini(path.c_str());
        ini.WriteString("k", "1");
        EXPECT_TRUE(ini.Save());
        EXPECT_EQ(Bytes(), "k=1\r\n");
        // Changed behind the store's back: if the destructor saved again, these bytes would be
        // lost.
        ASSERT_TRUE(WriteBytes(path, "changed elsewhere"));
    }
    EXPECT_EQ(Bytes(), "changed elsewhere");  // nothing changed since the save

    {
        // Loads "changed elsewhere" as a line without "=", which is dropped, so only k=2 is saved.
        FIniFile ini(path.c_str());
        ini.WriteString("k", "2");
        EXPECT_TRUE(ini.Close());
        EXPECT_EQ(Bytes(), "k=2\r\n");
        ASSERT_TRUE(WriteBytes(path, "changed elsewhere"));
        ini.WriteString("k", "3");
        // A Close that succeeds also gives up the path. The store can still be written to in
        // memory, but neither a second Close nor the destructor has a file to put the 3 in.
        EXPECT_FALSE(ini.Close());  // the path is gone
    }
    EXPECT_EQ(Bytes(), "changed elsewhere");
}

TEST_F(FIniFileTest, SaveReplacesTheFileInOneStep)
{
    ASSERT_TRUE(WriteBytes(path, "old=1\r\n"));
    // A leftover under the temporary name must be overwritten; it must neither block the save nor
    // get into the new text.
    ASSERT_TRUE(WriteBytes(temp, "left over from a crash"));
    FIniFile ini(path.c_str());
    ini.WriteString("new", "2");
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(Bytes(), "old=1\r\nnew=2\r\n");
    EXPECT_TRUE(FileMissing(temp));
}

TEST_F(FIniFileTest, AFailedSaveLeavesEverythingAsItWas)
{
    // A folder that does not exist: nothing can be written.
    std::string unreachable = dir / "missing\\setup.ini";
    {
        FIniFile ini(unreachable.c_str());
        ini.WriteString("k", "1");
        EXPECT_FALSE(ini.Save());
        // Close gives up the path only after a save that worked, so a caller can put the cause
        // right and close again.
        EXPECT_FALSE(ini.Close());
        EXPECT_FALSE(ini.Close());  // the path was kept
    }
    EXPECT_TRUE(FileMissing(unreachable));

    // A folder in place of the file: the text is written, but cannot replace it.
    ASSERT_TRUE(WriteBytes(dir / "inside.txt", "x"));
    // The store's path is the scratch folder itself, which puts the temporary file beside that
    // folder and not inside it.
    const std::string folderTemp = dir.Path() + FIniFile::SaveTempSuffix;
    {
        FIniFile ini(dir.Path().c_str());
        ini.WriteString("k", "1");
        EXPECT_FALSE(ini.Save());
        EXPECT_TRUE(FileMissing(folderTemp));
    }
    // Checked a second time because the store's destructor has run since.
    EXPECT_TRUE(FileMissing(folderTemp));
    EXPECT_EQ(ReadBytes(dir / "inside.txt"), "x");
}

TEST_F(FIniFileTest, LoadsAnyBytes)
{
    // Blanks are trimmed in one cut: trimming a million blanks one at a time
    // would not end.
    const std::string blanks(1000000, ' ');
    // Blanks before the key and on both sides of "=" go, a million in each run.
    EXPECT_EQ(Resaved(blanks + "k" + blanks + "=" + blanks + "v"), "k=v\r\n");
    // 0x81 is a lead byte in Shift-JIS, so this is also a long value that is not valid text. The x
    // behind the closing quote is dropped.
    const std::string longValue(3000000, '\x81');
    EXPECT_EQ(Resaved("k=\"" + longValue + "\"x"), "k=" + longValue + "\r\n");

    // Random files over the bytes that matter to the syntax.
    const char alphabet[] = {'\0', '\r', '\n', ' ', '"', ';', '=', '[', ']', '\t', 'a', 'K',
                             '\x81', '\x5C', '\xFF', '\xA0'};
    // A fixed seed gives the same 200 inputs on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // The shift drops the low bits, which repeat quickly in a generator modulo 2^32: the lowest
    // four have a period of at most 16, and the alphabet has exactly 16 bytes.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 200; ++round) {
        std::string input;
        const unsigned length = next() % 600;
        for (unsigned i = 0; i < length; ++i)
            input.push_back(alphabet[next() % sizeof alphabet]);
        SCOPED_TRACE(testing::PrintToString(input));
        const std::string saved = Resaved(input);
        if (saved == kNoFile)
            continue;
        EXPECT_EQ(saved.find('\0'), std::string::npos);
        // Cannot run before the start of the text: a file without entries is deleted and was
        // skipped above, so saved holds at least one line.
        EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
        // The store's own output must load and save again; Resaved itself expects that Save to
        // succeed.
        Resaved(saved);
    }
}

// The writer makes the bytes a store started empty saves after the same
// calls, for keys given once per section.
TEST_F(FIniFileTest, AWriterWritesWhatTheStoreWouldSave)
{
    using Calls = std::vector<std::pair<const char*, const char*>>;  // {nullptr, name} selects a section
    // Calls are replayed in order. In the second case DIR and FILE are selected in turn, yet the
    // file must hold both DIR keys under one [DIR] and then both FILE keys under one [FILE].
    // Selecting "" goes back to the entries before the first header, so top2 is written next to
    // top.
    const std::pair<const char*, Calls> cases[] = {
        {"entries before any header go first without one, also when selected later",
         {{"top", "1"}, {nullptr, "A"}, {"k", "v"}, {nullptr, ""}, {"top2", "2"}}},
        {"a section selected again takes its later keys at its end, in first-selected order",
         {{nullptr, "DIR"}, {"0", "C:\\a"}, {nullptr, "FILE"}, {"0", "C:\\a\\x"}, {nullptr, "DIR"}, {"1", "C:\\b"},
          {nullptr, "FILE"}, {"1", "C:\\b\\y"}}},
        {"values the store quotes",
         {{nullptr, "S"}, {"k", "a b"}, {"q", "say \"hi\""}, {"c", "x;y"}, {"e", "k=v"}, {"r", "x\r"},
          {"[", "]"}, {"[a", "b]"}, {"p", "C:\\Program Files\\表\\"}, {"empty", ""}}},
        {"sections without keys are not written", {{nullptr, "EMPTY"}, {nullptr, "S"}, {"k", "1"}, {nullptr, "E2"}}},
        {"section names match exactly", {{nullptr, "s"}, {"k", "1"}, {nullptr, "S"}, {"k", "2"}}},
    };
    for (const auto& [what, calls] : cases) {
        SCOPED_TRACE(what);
        {
            FIniFile store(path.c_str(), FIniFile::StartEmpty{});
            for (const auto& [key, text] : calls) {
                if (key == nullptr)
                    store.SelectSection(text);
                else
                    store.AddKey(key, text);
            }
        }
        // Read after the block above, since the store saves only when it is destroyed.
        const std::string expected = Bytes();
        // Without this the comparison below could pass on the store's file even if the writer
        // wrote nothing.
        ASSERT_TRUE(RemoveFile(path.c_str()));
        {
            FIniWriter writer(path.c_str());
            for (const auto& [key, text] : calls) {
                if (key == nullptr)
                    writer.SelectSection(text);
                else
                    writer.AddKey(key, text);
            }
            // Closing explicitly shows whether the save worked, which the destructor cannot
            // report.
            EXPECT_TRUE(writer.Close());
        }
        EXPECT_EQ(Bytes(), expected);
        EXPECT_TRUE(FileMissing(temp));
    }
}

TEST_F(FIniFileTest, AWriterReplacesTheFileOnlyWhenItCanSaveWhole)
{
    ASSERT_TRUE(WriteBytes(path, "[OLD]\r\nk=0\r\n"));
    {
        FIniWriter writer(path.c_str());
        writer.SelectSection("NEW");
        writer.AddKey("k", "1");
        EXPECT_EQ(Bytes(), "[OLD]\r\nk=0\r\n");  // nothing written before the save
    }
    EXPECT_EQ(Bytes(), "[NEW]\r\nk=1\r\n");  // saved on destruction

    {
        FIniWriter writer(path.c_str());  // no keys: the file goes
        // A writer without keys deletes the file, the same result as saving a store without
        // entries.
        EXPECT_TRUE(writer.Save());
    }
    EXPECT_TRUE(FileMissing(path));

    const std::string unreachable = dir / "missing\\record.dat";
    FIniWriter writer(unreachable.c_str());
    writer.AddKey("k", "1");
    EXPECT_FALSE(writer.Close());
    // As with the store, a failed save keeps the path, so this is a real second attempt.
    EXPECT_FALSE(writer.Close());  // the path was kept
    EXPECT_TRUE(FileMissing(unreachable));
    EXPECT_TRUE(FileMissing(unreachable + FIniFile::SaveTempSuffix));
}

}  // namespace
