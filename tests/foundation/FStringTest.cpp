/*
 * Tests FString, a byte string in a block whose size follows a grow step, with searches that know
 * Shift-JIS double-byte characters. Edits are compared with a std::string model, and the block
 * size is checked against one rule throughout. Classification is compared with a slow recursive
 * reference, on which the expected results of the searches and of character access are built too.
 * Fixed tables cover the edge cases of comparison, number conversion and formatting.
 */
#include "foundation/FString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Construction and the block's capacity

TEST(FStringBlock, NewStringIsEmptyInATenByteBlock)
{
    FString fromDefault;
    FString fromNull(nullptr);
    for (FString* s : {&fromDefault, &fromNull}) {
        ASSERT_NE(s->Text(), nullptr);
        EXPECT_STREQ(s->Text(), "");
        EXPECT_EQ(s->Length(), 0);
        EXPECT_EQ(s->Capacity(), 10);
    }
}

// A text needs its length plus one byte for the NUL. The block is replaced when that does not fit,
// or when it is no more than the capacity minus two steps, and the new block has one step to
// spare. So 25 bytes need 26 and get 36.
TEST(FStringBlock, GrowsAndShrinksByTheGrowStepRule)
{
    FString s;
    s.Assign(std::string(9, 'a').c_str());
    EXPECT_EQ(s.Capacity(), 10);
    s.Assign(std::string(25, 'b').c_str());
    EXPECT_EQ(s.Capacity(), 36);
    // In a block of 36 these lengths need 17 to 36 bytes: more than 36 - 20 = 16, and still
    // fitting, so the block stays.
    for (int n = 16; n <= 35; ++n) {
        s.Assign(std::string(n, 'c').c_str());
        EXPECT_EQ(s.Capacity(), 36) << "length " << n;
    }
    // Needs 16 bytes, which is no longer above 16, so the block shrinks to 16 + 10 = 26. "ef" then
    // needs 3, not above 26 - 20 = 6, and gets 13.
    s.Assign(std::string(15, 'd').c_str());
    EXPECT_EQ(s.Capacity(), 26);
    s.Assign("ef");
    EXPECT_EQ(s.Capacity(), 13);
    EXPECT_STREQ(s.Text(), "ef");
    EXPECT_EQ(s.Length(), 2);
}

TEST(FStringBlock, ConstructorTextAndOtherGrowSteps)
{
    FString longText(std::string(25, 'x').c_str());
    EXPECT_EQ(longText.Capacity(), 36);
    EXPECT_EQ(longText.Length(), 25);

    // The second argument is the grow step and also the size of the first block. "abc" with its
    // NUL just fits in 4; "abcd" needs 5 and gets 5 + 4 = 9.
    FString small(nullptr, 4);
    EXPECT_EQ(small.Capacity(), 4);
    small.Assign("abc");
    EXPECT_EQ(small.Capacity(), 4);
    small.Assign("abcd");
    EXPECT_EQ(small.Capacity(), 9);
}

TEST(FStringBlock, AppendGrowsWithRoomForAnotherStep)
{
    FString s;
    s.Append("123456789");
    EXPECT_EQ(s.Capacity(), 10);
    // Ten bytes and the NUL need 11, so the block becomes 11 + 10 = 21.
    s.Append("0");
    EXPECT_EQ(s.Capacity(), 21);
    EXPECT_STREQ(s.Text(), "1234567890");
    EXPECT_EQ(s.Length(), 10);
}

TEST(FStringBlock, AppendOfNullOrEmptyChangesNothing)
{
    FString s("abc");
    const char* before = s.Text();
    // Compares pointers: the same block must come back, untouched.
    EXPECT_EQ(s.Append(nullptr), before);
    EXPECT_EQ(s.Append(""), before);
    EXPECT_STREQ(s.Text(), "abc");
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(s.Capacity(), 10);
}

// Assign and Append read their argument before they free the old block, so a
// text taken from the string itself survives a reallocation (ASan would report
// a use after free otherwise).
TEST(FStringBlock, SourceInsideOwnBlock)
{
    FString s(std::string(30, 'a').append("tail").c_str());
    s.Assign(s.Text() + 30);  // shrinks: new block
    EXPECT_STREQ(s.Text(), "tail");
    EXPECT_EQ(s.Capacity(), 15);

    s.Assign(s.Text() + 1);  // same block, overlapping copy
    EXPECT_STREQ(s.Text(), "ail");

    // The copy overwrites the NUL that ends the source, so the length has to be taken beforehand;
    // a copy that ran until a NUL would not find one.
    s.Append(s.Text());
    EXPECT_STREQ(s.Text(), "ailail");
    s.Append(s.Text());  // grows: new block
    EXPECT_STREQ(s.Text(), "ailailailail");
    EXPECT_EQ(s.Length(), 12);
}

// Random edits checked against std::string, with the block invariant after
// every operation: capacity - 2 * step < length + 1 <= capacity.
TEST(FStringBlock, RandomEditsMatchModelAndKeepBlockInvariant)
{
    std::mt19937 rng(1234);
    // Step 1 leaves almost no slack, so blocks are replaced often; step 32 mostly edits in place.
    for (int step : {1, 10, 32}) {
        FString s(nullptr, step);
        std::string model;
        for (int round = 0; round < 3000; ++round) {
            const std::string piece(rng() % 50, static_cast<char>('a' + rng() % 26));
            // Runs from -1 to one past the length, so positions just outside the text come up as
            // well.
            const int pos = static_cast<int>(rng() % (model.size() + 3)) - 1;
            // Taken before the edit, as the cases for KeepBefore and KeepAfter need the old
            // length.
            const int len = static_cast<int>(model.size());
            const int op = rng() % 7;
            switch (op) {
            case 0:
                s.Assign(piece.c_str());
                model = piece;
                break;
            case 1:
                s.Append(piece.c_str());
                model += piece;
                break;
            case 2:
                s.Insert(pos, piece.c_str());
                // Insert moves a position outside the text to the nearer end; the model has to do
                // it itself because std::string::insert throws past the end.
                model.insert(std::min<size_t>(std::max(pos, 0), model.size()), piece);
                break;
            case 3:
                s.DeleteFirst();
                if (!model.empty())
                    model.erase(0, 1);
                break;
            case 4:
                s.DeleteLast();
                if (!model.empty())
                    model.pop_back();
                break;
            case 5:
                s.KeepBefore(pos);
                if (pos < 0)
                    model.clear();
                else if (pos < len)
                    model.resize(pos);
                break;
            case 6:
                s.KeepAfter(pos);
                if (pos >= len)
                    model.clear();
                else if (pos >= 0)
                    model.erase(0, pos + 1);
                // KeepAfter drops the byte at pos too, hence pos + 1 above. A negative pos leaves
                // the text alone, the reverse of KeepBefore, which empties it.
                break;
            }
            ASSERT_EQ(std::string(s.Text()), model) << "step " << step << " op " << op;
            ASSERT_EQ(s.Length(), static_cast<int>(model.size()));
            ASSERT_LE(s.Length() + 1, s.Capacity());
            // KeepBefore/KeepAfter with an out-of-range position leave the
            // string untouched, so the invariant holds from the previous op.
            ASSERT_LT(s.Capacity() - 2 * step, s.Length() + 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Byte access

TEST(FStringAccess, GetAtGivesSignedBytes)
{
    FString s("A\xE3\xFF");
    // Bytes come back signed: 0xE3 is 227, and 227 - 256 = -29. A result of -1 is therefore
    // ambiguous, and a caller that must tell 0xFF from the end has to compare with Length.
    EXPECT_EQ(s.GetAt(0), 'A');
    EXPECT_EQ(s.GetAt(1), -29);
    EXPECT_EQ(s.GetAt(2), -1);  // 0xFF looks like "out of range"
    EXPECT_EQ(s.GetAt(3), -1);
    EXPECT_EQ(s.GetAt(-1), -1);
}

TEST(FStringAccess, TrailBytesAreHiddenFromCharAccess)
{
    // The literal is split because a hex escape takes every hex digit that follows, and A is one.
    FString s("\x83\x5C" "A");
    EXPECT_EQ(s.GetAt(1), 0x5C);
    // A lead byte is returned on its own, not joined with its trail byte.
    EXPECT_EQ(s.GetCharAt(0), static_cast<signed char>('\x83'));
    EXPECT_EQ(s.GetCharAt(1), -1);
    EXPECT_EQ(s.GetCharAt(2), 'A');
    EXPECT_EQ(s.GetCharAt(3), -1);

    FString pair("\x83\x5C");
    EXPECT_EQ(pair.FirstChar(), static_cast<signed char>('\x83'));
    EXPECT_EQ(pair.LastByte(), 0x5C);
    // The last byte is 0x5C, but as the second half of a character it is not a backslash. A path
    // check that used LastByte would take it for a separator.
    EXPECT_EQ(pair.LastChar(), -1);

    FString plain("ab\\");
    EXPECT_EQ(plain.LastChar(), '\\');

    FString empty;
    EXPECT_EQ(empty.FirstChar(), -1);
    EXPECT_EQ(empty.LastByte(), -1);
    EXPECT_EQ(empty.LastChar(), -1);
}

TEST(FStringAccess, SetAtWritesOnlyInsideTheText)
{
    FString s("abc");
    EXPECT_EQ(s.SetAt(1, 'X'), s.Text());
    EXPECT_STREQ(s.Text(), "aXc");
    // Position 3 holds the closing NUL, which SetAt must not overwrite.
    EXPECT_EQ(s.SetAt(3, 'Y'), nullptr);
    EXPECT_EQ(s.SetAt(-1, 'Y'), nullptr);
    EXPECT_STREQ(s.Text(), "aXc");

    // Length is not recomputed after a NUL is written into the text.
    s.SetAt(1, '\0');
    EXPECT_EQ(s.Length(), 3);
    EXPECT_STREQ(s.Text(), "a");
}

// ---------------------------------------------------------------------------
// Double-byte classification

struct CharTypeCase {
    const char* bytes;
    // One CT_ value per byte; the count also serves as the expected length.
    std::vector<int> types;  // for positions 0 .. length - 1
};

TEST(FStringCharType, ClassifiesEachPosition)
{
    // A byte is a trail only if the one before it is a lead, so pairs are counted from the start
    // of a run: in "\x82\x82\x82" the second byte is used up as a trail, and the third begins a
    // new character. 0x7F lies in a gap of the trail range and stays a control byte even after a
    // lead.
    const CharTypeCase cases[] = {
        {"\x83\x5C" "A", {CT_LEAD, CT_TRAIL, CT_SINGLE}},
        {"\x82\xA0", {CT_LEAD, CT_TRAIL}},  // trail wins over kana
        {"\x82\x82\x82", {CT_LEAD, CT_TRAIL, CT_LEAD}},
        {"\xA0", {CT_KANA}},
        {"\xA0\x5C", {CT_KANA, CT_SINGLE}},  // kana is not a lead
        {"\xDF\x81\x5C", {CT_KANA, CT_LEAD, CT_TRAIL}},
        {"\x81\x81\x81\x5C", {CT_LEAD, CT_TRAIL, CT_LEAD, CT_TRAIL}},
        {"\x81\x81\x5C", {CT_LEAD, CT_TRAIL, CT_SINGLE}},
        {"\x9F\xFC\xE0\x40\xFC\x80", {CT_LEAD, CT_TRAIL, CT_LEAD, CT_TRAIL, CT_LEAD, CT_TRAIL}},
        // Bytes after a lead that are outside the trail range.
        {"\x81\x3F", {CT_LEAD, CT_SINGLE}},
        {"\x81\x7F", {CT_LEAD, CT_CONTROL}},
        {"\x81\x1F", {CT_LEAD, CT_CONTROL}},
        {"\x81\xFD", {CT_LEAD, CT_SINGLE}},
        // A byte outside the trail range ends the run: the next lead starts fresh.
        {"\x81 \x81\x81", {CT_LEAD, CT_SINGLE, CT_LEAD, CT_TRAIL}},
        {"\x80\xFD\xFE\xFF ~\x7F\x1F\x01", {CT_SINGLE, CT_SINGLE, CT_SINGLE, CT_SINGLE, CT_SINGLE,
                                            CT_SINGLE, CT_CONTROL, CT_CONTROL, CT_CONTROL}},
    };
    for (const CharTypeCase& c : cases) {
        FString s(c.bytes);
        ASSERT_EQ(s.Length(), static_cast<int>(c.types.size())) << c.bytes;
        for (int i = 0; i < s.Length(); ++i)
            EXPECT_EQ(s.CharType(i), c.types[i]) << "case " << &c - cases << " position " << i;
        // The position of the closing NUL is valid and reads as a control byte; only positions
        // beyond it give -1.
        EXPECT_EQ(s.CharType(s.Length()), CT_CONTROL);
        EXPECT_EQ(s.CharType(s.Length() + 1), -1);
        EXPECT_EQ(s.CharType(-1), -1);
    }
}

// The classification rule in its literal recursive form, as the reference for
// the linear implementation.
bool RefInTrailRange(unsigned char b)
{
    // Leaves out 0x7F, which lies between the two parts of the range.
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Looks back one byte at a time for as long as the bytes are in the trail range, so its depth
// grows with the run. That is fine for the runs of about a thousand bytes used here, but not for a
// megabyte.
int RefCharType(const std::string& s, int i)
{
    const int length = static_cast<int>(s.size());
    if (i < 0 || i > length)
        return -1;
    // The position one past the text counts as a zero byte, which ends up as CT_CONTROL.
    const unsigned char b = i == length ? 0 : static_cast<unsigned char>(s[i]);
    // Has to come first: bytes of the kana, lead and single classes can also be trails, and the
    // byte before decides. The classes tested below do not overlap, so their order is free.
    if (i > 0 && RefInTrailRange(b) && RefCharType(s, i - 1) == CT_LEAD)
        return CT_TRAIL;
    if (b >= 0xA0 && b <= 0xDF)
        return CT_KANA;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
        return CT_LEAD;
    if (b <= 0x1F || b == 0x7F)
        return CT_CONTROL;
    return CT_SINGLE;
}

// Checks CharType, GetCharAt, LastChar and the three searches on one text. The bytes must not
// contain a NUL, because FString takes a C string and would end there. A failed ASSERT leaves only
// this function, so callers test HasFatalFailure before they go on.
void ExpectMatchesReference(const std::string& bytes)
{
    FString s(bytes.c_str());
    const int length = static_cast<int>(bytes.size());
    ASSERT_EQ(s.Length(), length);

    // Two extra places, for the closing NUL and for the first position out of range.
    std::vector<int> ref(length + 2);
    for (int i = 0; i <= length + 1; ++i) {
        ref[i] = RefCharType(bytes, i);
        ASSERT_EQ(s.CharType(i), ref[i]) << "position " << i << " of " << length;
        const int byte = i < length ? static_cast<signed char>(bytes[i]) : -1;
        ASSERT_EQ(s.GetCharAt(i), ref[i] == CT_TRAIL ? -1 : byte) << "position " << i;
    }
    const int last = length == 0 || ref[length - 1] == CT_TRAIL
                         ? -1
                         : static_cast<signed char>(bytes[length - 1]);
    ASSERT_EQ(s.LastChar(), last);

    // -127 and -96 are the signed values of the bytes 0x81 and 0xA0.
    const int searched[] = {'\\', '=', 'A', '@', -127, -96};
    for (int c : searched) {
        int first = -1, lastFound = -1, lastByte = -1;
        for (int i = 0; i < length; ++i) {
            if (static_cast<signed char>(bytes[i]) != c)
                continue;
            // Recorded before the trail test, since FindLastByte counts trail bytes while Find and
            // FindLast skip them.
            lastByte = i;
            if (ref[i] != CT_TRAIL) {
                if (first < 0)
                    first = i;
                lastFound = i;
            }
        }
        ASSERT_EQ(s.Find(c), first) << "c " << c;
        ASSERT_EQ(s.FindLast(c), lastFound) << "c " << c;
        ASSERT_EQ(s.FindLastByte(c), lastByte) << "c " << c;
    }
}

TEST(FStringCharType, MatchesRecursiveRuleOnRandomBytes)
{
    // Bytes at the edges of every class, so that random strings hit each rule.
    const unsigned char edges[] = {0x01, 0x1F, 0x20, 0x3F, 0x40, 0x41, 0x5C, 0x3D, 0x7E,
                                   0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD, 0xFF};
    std::mt19937 rng(42);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(rng() % 40, ' ');
        for (char& b : bytes) {
            // Odd rounds use only the edge bytes, even rounds any byte from 1 to 255. Zero is left
            // out because it would end the text early.
            b = static_cast<char>(round % 2 ? edges[rng() % sizeof edges] : 1 + rng() % 255);
        }
        ExpectMatchesReference(bytes);
        if (HasFatalFailure())
            return;
    }
}

TEST(FStringCharType, MatchesRecursiveRuleOnLongRuns)
{
    // Whether the run is odd or even decides what follows it: after 499 bytes of 0x81 the last one
    // is a lead and takes the backslash as its trail, after 500 the backslash stands alone.
    for (int run : {1, 2, 499, 500}) {
        for (const char* tail : {"", "\\", "\x5C\\", "\xA0\\", " \x81\\"}) {
            ExpectMatchesReference(std::string(run, '\x81') + tail);
            ExpectMatchesReference("\\" + std::string(run, '\xE0') + "\x40" + tail);
            // The kana bytes lie in the trail range but are not leads, so pairing must start at
            // the first 0x81 however long the run before it is.
            ExpectMatchesReference(std::string(run, '\xA0') + std::string(run, '\x81') + tail);
            if (HasFatalFailure())
                return;
        }
    }
}

// The searches classify in one pass: on a megabyte of lead-range bytes a
// look-back per position would not finish.
TEST(FStringCharType, SearchesStayLinearOnLongRuns)
{
    // 1,048,576 is even, so the 0x81 bytes form whole pairs and the backslash at index run is a
    // character. With one byte fewer the last 0x81 is a lead, and the backslash at run - 1 becomes
    // its trail. The recursive reference would go too deep here, so the expected values are
    // written out.
    const int run = 1 << 20;
    FString even((std::string(run, '\x81') + "\\").c_str());
    EXPECT_EQ(even.Find('\\'), run);
    EXPECT_EQ(even.FindLast('\\'), run);
    EXPECT_EQ(even.LastChar(), '\\');
    EXPECT_EQ(even.GetCharAt(run - 1), -1);
    EXPECT_EQ(even.CharType(run), CT_SINGLE);

    FString odd((std::string(run - 1, '\x81') + "\\").c_str());
    EXPECT_EQ(odd.Find('\\'), -1);
    EXPECT_EQ(odd.FindLast('\\'), -1);
    EXPECT_EQ(odd.FindLastByte('\\'), run - 1);
    EXPECT_EQ(odd.LastChar(), -1);
    EXPECT_EQ(odd.CharType(run - 1), CT_TRAIL);
}

// ---------------------------------------------------------------------------
// Searches

TEST(FStringSearch, SkipsTrailBytesExceptFindLastByte)
{
    // "\x95\x5C" is a kanji whose second byte is a backslash.
    FString s("a\\\x95\x5C" "b\\c\x83\x5C");
    // Backslash bytes stand at 1, 3, 5 and 8. Those at 3 and 8 are trails, so Find gives 1,
    // FindLast gives 5, and only FindLastByte sees the one at 8.
    EXPECT_EQ(s.Find('\\'), 1);
    EXPECT_EQ(s.FindLast('\\'), 5);
    EXPECT_EQ(s.FindLastByte('\\'), 8);

    FString only("\x83\x5C" "A");
    EXPECT_EQ(only.Find('\\'), -1);
    EXPECT_EQ(only.FindLast('\\'), -1);
    EXPECT_EQ(only.FindLastByte('\\'), 1);

    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(FString().Find('a'), -1);
    EXPECT_EQ(FString().FindLastByte('a'), -1);
}

TEST(FStringSearch, ArgumentIsComparedWithTheSignedByte)
{
    FString s("x\xE3" "a");
    EXPECT_EQ(s.FindLastByte(-29), 1);
    // 0xE3 as an int is 227, which no signed byte equals. Callers have to pass the value of a
    // signed char, as GetAt returns it.
    EXPECT_EQ(s.FindLastByte(0xE3), -1);
    EXPECT_EQ(s.Find(-29), 1);
    EXPECT_EQ(s.Find(0xE3), -1);
}

// ---------------------------------------------------------------------------
// Edits

TEST(FStringEdit, DeleteFirstAndLastRemoveOneByte)
{
    // These edits work on bytes, so they can cut a double-byte character in half: without its lead
    // 0x83, the 0x5C turns into a real backslash.
    FString s("\x83\x5C" "ab");
    s.DeleteFirst();
    EXPECT_STREQ(s.Text(), "\x5C" "ab");
    s.DeleteLast();
    EXPECT_STREQ(s.Text(), "\x5C" "a");
    EXPECT_EQ(s.Length(), 2);

    FString kanji("\x83\x5C");
    kanji.DeleteLast();
    EXPECT_STREQ(kanji.Text(), "\x83");

    FString empty;
    // On an empty string both return the empty text and change nothing.
    EXPECT_STREQ(empty.DeleteFirst(), "");
    EXPECT_STREQ(empty.DeleteLast(), "");
    EXPECT_EQ(empty.Length(), 0);
}

TEST(FStringEdit, KeepBeforeAndKeepAfterEdges)
{
    struct Case {
        int position;
        const char* before;
        const char* after;
    };
    // The byte at the position is in neither part: 3 splits "abcdef" into "abc" and "ef". With the
    // -1 a failed Find gives, KeepBefore empties the string while KeepAfter keeps all of it, so
    // callers must know which one they want.
    const Case cases[] = {
        {-2, "", "abcdef"}, {-1, "", "abcdef"}, {0, "", "bcdef"}, {3, "abc", "ef"},
        {5, "abcde", ""},   {6, "abcdef", ""},  {7, "abcdef", ""},
    };
    for (const Case& c : cases) {
        FString before("abcdef");
        EXPECT_STREQ(before.KeepBefore(c.position), c.before) << c.position;
        EXPECT_EQ(before.Length(), static_cast<int>(std::strlen(c.before)));
        FString after("abcdef");
        EXPECT_STREQ(after.KeepAfter(c.position), c.after) << c.position;
        EXPECT_EQ(after.Length(), static_cast<int>(std::strlen(c.after)));
    }
}

TEST(FStringEdit, EditsReassignWithTheCapacityRule)
{
    FString s(std::string(25, 'a').c_str());
    ASSERT_EQ(s.Capacity(), 36);
    // Two bytes and the NUL need 3, not above 36 - 20 = 16, so the block shrinks to 3 + 10 = 13.
    // KeepAfter(22) below also leaves two bytes.
    s.KeepBefore(2);
    EXPECT_EQ(s.Capacity(), 13);
    s.Assign(std::string(25, 'a').c_str());
    s.KeepAfter(22);
    EXPECT_EQ(s.Capacity(), 13);
    s.Assign(std::string(25, 'a').c_str());
    s.DeleteFirst();
    // 24 bytes need 25, which is above 16 and fits, so the block is kept.
    EXPECT_EQ(s.Capacity(), 36);
}

TEST(FStringEdit, InsertAtBytePositions)
{
    struct Case {
        const char* text;
        int position;
        const char* insert;
        const char* result;
    };
    // A position past the end appends, as 5 does in "ab".
    const Case cases[] = {
        {"ab", 5, "x", "abx"}, {"ab", 2, "x", "abx"},  {"ab", 0, "x", "xab"},
        {"ab", 1, "xy", "axyb"}, {"ab", 1, "", "ab"}, {"", 0, "x", "x"},
        {"\x83\x5C", 1, "\\", "\x83\\\x5C"},  // byte position, even inside a character
    };
    for (const Case& c : cases) {
        FString s(c.text);
        EXPECT_STREQ(s.Insert(c.position, c.insert), c.result);
        EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.result)));
    }

    FString unchanged("ab");
    EXPECT_STREQ(unchanged.Insert(1, nullptr), "ab");

    FString self("ab");
    // The source is the string's own text, which moves while room is made at position 1; it must
    // still be inserted as it was before the call.
    EXPECT_STREQ(self.Insert(1, self.Text()), "aabb");
}

// ---------------------------------------------------------------------------
// Format

TEST(FStringFormat, UsesPrintfConversions)
{
    FString s("old text");
    EXPECT_STREQ(s.Format("%s(%d) %02d:%04d", "path", -3, 7, 42), "path(-3) 07:0042");
    EXPECT_EQ(s.Length(), 16);
    // The old text is an argument here, so the result has to be complete before the old block is
    // overwritten or freed.
    EXPECT_STREQ(s.Format("%s\\%s", s.Text(), "x"), "path(-3) 07:0042\\x");
    EXPECT_STREQ(s.Format("%s", ""), "");
    EXPECT_EQ(s.Length(), 0);
}

TEST(FStringFormat, LongResultsAreNotTruncated)
{
    // Lengths just below, at and above 4096 would show a fixed buffer of that size; 20000 is well
    // past it. The capacity is n bytes, the NUL and one step of 10.
    for (int n : {4095, 4096, 4097, 20000}) {
        const std::string body(n - 1, 'p');
        FString s;
        s.Format("%s%c", body.c_str(), '!');
        ASSERT_EQ(s.Length(), n);
        EXPECT_EQ(std::string(s.Text()), body + "!");
        EXPECT_EQ(s.Capacity(), n + 11);
    }
}

// ---------------------------------------------------------------------------
// Comparison

TEST(FStringCompare, ByUnsignedBytes)
{
    struct Case {
        const char* left;
        const char* right;
        int result;
    };
    // A null argument compares like an empty text. 0x81 is above 'z' because bytes count as
    // unsigned; as signed values it would be below.
    const Case cases[] = {
        {"abc", "abd", -1}, {"abc", "ab", 1},   {"ab", "abc", -1}, {"abc", "abc", 0},
        {"", nullptr, 0},   {"a", nullptr, 1},  {"\x81", "z", 1},  {"z", "\xFF", -1},
        {"a", "A", 1},      {"", "", 0},
    };
    for (const Case& c : cases) {
        FString s(c.left);
        const char* right = c.right ? c.right : "(null)";
        EXPECT_EQ(s.Compare(c.right), c.result) << c.left << " / " << right;
        EXPECT_EQ(s.IsGreater(c.right), c.result == 1) << c.left << " / " << right;
        EXPECT_EQ(s.IsGreaterOrEqual(c.right), c.result >= 0) << c.left << " / " << right;
        EXPECT_EQ(s.IsEqual(c.right), c.result == 0) << c.left << " / " << right;
    }
}

TEST(FStringCompare, NoCaseGivesDifferenceOfUpperCasedBytes)
{
    struct Case {
        const char* left;
        const char* right;
        int result;
    };
    // The result is the difference at the first place where the upper-cased bytes differ, with the
    // closing NUL as 0: "ab" against "A" gives 'B' - 0 = 66. Trail bytes fold like letters, so two
    // different characters such as "\x83\x61" and "\x83\x41" compare as equal. "[" and "{" are
    // 0x20 apart too, but they are not letters.
    const Case cases[] = {
        {"setup", "SETUP", 0},
        {"a", "B", 'A' - 'B'},
        {"B", "a", 'B' - 'A'},
        {"ab", "A", 'B'},
        {"", "a", -'A'},
        {"abc", nullptr, 'A'},
        {"", nullptr, 0},
        {"[", "{", '[' - '{'},           // only letters fold
        {"\x81", "z", 0x81 - 'Z'},       // bytes taken as unsigned
        {"\x83\x61", "\x83\x41", 0},     // not double-byte aware
        {"\xE0", "\xA0", 0xE0 - 0xA0},
    };
    for (const Case& c : cases) {
        FString s(c.left);
        EXPECT_EQ(s.CompareNoCase(c.right), c.result)
            << c.left << " / " << (c.right ? c.right : "(null)");
    }
}

// ---------------------------------------------------------------------------
// Conversion

TEST(FStringConvert, ToIntDecimalWithWrapAround)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading white space and one sign are accepted, and reading stops at the first byte that is
    // not a digit; "- 5" has none after its sign and gives 0. Large numbers wrap modulo 2^32:
    // 99999999999 - 23 * 4294967296 = 1215752191.
    const Case cases[] = {
        {" 42abc", 42},
        {"-7", -7},
        {"", 0},
        {"+15", 15},
        {"\t\n\v\f\r 8", 8},
        {"abc", 0},
        {"- 5", 0},
        {"--5", 0},
        {"12 34", 12},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},
        {"-2147483648", INT_MIN},
        {"4294967297", 1},
        {"99999999999", 1215752191},
        {"-99999999999", -1215752191},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FString(c.text).ToInt(), c.value) << c.text;
}

TEST(FStringConvert, HexToIntFromTheFirstByte)
{
    struct Case {
        const char* text;
        int value;
    };
    // Unlike ToInt, this skips no blanks and takes no sign or prefix, so " 1" and "-1" give 0, and
    // "0x1F" stops at the x. Each digit shifts the value by four bits, which leaves the last
    // eight: "123456789" gives 0x23456789. Eight digits from 80000000 upwards come out negative.
    const Case cases[] = {
        {"1F", 31},
        {"ff", 255},
        {"1G", 1},
        {" 1", 0},
        {"", 0},
        {"-1", 0},
        {"0x1F", 0},
        {"aBcD", 0xABCD},
        {"7fffffff", INT_MAX},
        {"FFFFFFFF", -1},
        {"80000000", INT_MIN},
        {"123456789", 0x23456789},  // the earliest digit is shifted out
        {"ABCDEF0123456789z", 0x23456789},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FString(c.text).HexToInt(), c.value) << c.text;
}

} // namespace
