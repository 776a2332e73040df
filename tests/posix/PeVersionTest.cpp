/*
 * Feeds the version reader real fixture files that have been cut short, corrupted byte by byte or
 * damaged at one chosen header field. The tests find their landmarks by searching the fixture for
 * known bytes, change a fresh copy with the little-endian Put helpers and hand it to Parse, which
 * runs both the text and the fixed-version reader. The truncation and structure tests check the
 * result, while the corruption test passes as long as no parse crashes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/formats/PeVersion.h"
#include "tests/fixtures/formats/Fixtures.h"
#include "tests/support/Scratch.h"

// The stand-in's PE reader on damaged and hostile files. Each parse works on
// an exact-size heap copy, so AddressSanitizer sees any read past the end.

using platform::posix::BufferBytes;
using platform::posix::FixedVersion;
using platform::posix::PeVersionRead;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Fixture(const char* name)
{
    std::string bytes = ReadBytes(formats::Built(name));
    return Bytes(bytes.begin(), bytes.end());
}

// Gives the result of the fixed-version read alone. The text lookup runs for its memory accesses,
// and whether it finds the name is ignored.
bool Parse(const Bytes& bytes, FixedVersion& out)
{
    Bytes copy(bytes);  // exactly as long as the file
    std::u16string text;  // the string tables are walked too
    platform::posix::PeVersionText(BufferBytes(copy.data(), copy.size()), u"CompanyName", text);
    return PeVersionRead(BufferBytes(copy.data(), copy.size()), out);
}

// Compares raw bytes, so zeros inside the needle count. Gives npos when nothing matches, which
// callers must rule out before computing offsets from the result.
size_t Find(const Bytes& bytes, const std::string& needle)
{
    Bytes pattern(needle.begin(), needle.end());
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

// Low byte first, as PE files store numbers: Put32 of 0xFFFFFFF0 writes F0 FF FF FF. None of these
// helpers checks the range, so the whole field must lie inside the vector.
void Put16(Bytes& b, size_t at, uint16_t v) { b[at] = v & 0xFF; b[at + 1] = v >> 8; }
void Put32(Bytes& b, size_t at, uint32_t v) { Put16(b, at, v & 0xFFFF); Put16(b, at + 2, v >> 16); }
// The top byte is made unsigned before the shift, so a value of 0x80 or more does not reach the
// sign bit of an int.
uint32_t Get32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

const std::string kSignature("\xBD\x04\xEF\xFE", 4);
// The length is given because the text holds zeros, at which a plain C string would end: 15 UTF-16
// characters make 30 bytes.
const std::string kKey("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0", 30);

}  // namespace

TEST(PeVersion, TruncatedFilesFailUntilTheWholeBlockIsThere)
{
    for (const char* name : {"versioned.exe", "versioned32.exe"}) {
        SCOPED_TRACE(name);
        Bytes full = Fixture(name);
        ASSERT_GT(full.size(), 1000u);
        size_t signature = Find(full, kSignature);
        ASSERT_NE(signature, std::string::npos);
        // Every prefix either fails or gives the right versions, and once one
        // succeeds all longer ones do: nothing is read from a partial block.
        bool succeeded = false;
        for (size_t length = 0; length <= full.size(); ++length) {
            FixedVersion v;
            bool ok = Parse(Bytes(full.begin(), full.begin() + length), v);
            if (ok) {
                // The fixed part is 52 bytes long and begins with the signature, so no shorter
                // prefix can hold it whole.
                EXPECT_GE(length, signature + 52);
                // Two 16-bit parts are packed in one number: 3 in the high half and 4 in the low.
                EXPECT_EQ(v.fileLow, 0x00030004u);
                EXPECT_EQ(v.productHigh, 0x00050006u);
            }
            EXPECT_TRUE(ok || !succeeded) << "length " << length;
            succeeded = succeeded || ok;
        }
        // The last prefix is the whole file, so this also shows that the undamaged fixture parses.
        EXPECT_TRUE(succeeded);
    }
}

TEST(PeVersion, CorruptedBytesNeverCrash)
{
    for (const char* name : {"versioned.exe", "versioned32.exe", "languages.exe", "strings.exe", "company.exe"}) {
        SCOPED_TRACE(name);
        Bytes original = Fixture(name);
        FixedVersion v;
        // Every byte set to values that turn offsets and counts hostile.
        for (size_t at = 0; at < original.size(); ++at)
            for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF}) {
                // A fresh copy each time keeps the damage to one byte, so a crash points to a
                // single position and value.
                Bytes bytes = original;
                bytes[at] = value;
                Parse(bytes, v);
            }
        // Several bytes at once, in a reproducible way.
        std::mt19937 random(12345);
        // The fixed seed gives the same sequence on each run. A round changes one to eight
        // positions, fewer if a position is drawn twice.
        for (int round = 0; round < 3000; ++round) {
            Bytes bytes = original;
            int count = 1 + random() % 8;
            for (int i = 0; i < count; ++i)
                bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
            Parse(bytes, v);
        }
    }
}

TEST(PeVersion, DamagedStructures)
{
    const Bytes original = Fixture("versioned.exe");
    const size_t pe = Get32(original, 0x3C);
    // The optional header follows the 4-byte PE signature and the 20-byte file header.
    const size_t optional = pe + 24;
    const size_t key = Find(original, kKey);
    const size_t signature = Find(original, kSignature);
    ASSERT_NE(key, std::string::npos);
    ASSERT_NE(signature, std::string::npos);
    const size_t block = key - 6;  // length, value length, type, then the key
    const size_t section = Find(original, std::string(".rsrc\0\0\0", 8));
    ASSERT_NE(section, std::string::npos);
    // The resource section's file data ending inside the fixed part.
    Bytes cut = original;
    // Offsets 16 and 20 of a section header hold the size and the start of its data in the file.
    // The new size ends the data 20 bytes after the signature, short of the 52 needed, although
    // the bytes themselves are still in the file.
    Put32(cut, section + 16, static_cast<uint32_t>(signature + 20 - Get32(original, section + 20)));

    // The damage functions capture nothing, so they fit a plain function pointer and get the
    // offsets as arguments. The fixture has the 64-bit optional header: the directory count is at
    // 108 and the 8-byte directories start at 112. The resource directory is number 2, at 112 +
    // 16, so a header of exactly that size ends just before it.
    struct Case {
        const char* what;
        void (*damage)(Bytes&, size_t pe, size_t optional, size_t block, size_t signature);
        bool found;
    } cases[] = {
        {"untouched", [](Bytes&, size_t, size_t, size_t, size_t) {}, true},
        // Windows finds the fixed part after any key; only its signature counts.
        {"another key", [](Bytes& b, size_t, size_t, size_t block, size_t) { b[block + 6] = 'X'; }, true},
        {"no MZ", [](Bytes& b, size_t, size_t, size_t, size_t) { b[0] = 'Z'; }, false},
        {"PE header beyond the file",
         [](Bytes& b, size_t, size_t, size_t, size_t) { Put32(b, 0x3C, 0xFFFFFFF0); }, false},
        {"unknown optional header",
         [](Bytes& b, size_t, size_t optional, size_t, size_t) { Put16(b, optional, 0x107); }, false},
        {"optional header too short for the resource directory",
         [](Bytes& b, size_t pe, size_t, size_t, size_t) { Put16(b, pe + 20, 112 + 16); }, false},
        {"two data directories only",
         [](Bytes& b, size_t, size_t optional, size_t, size_t) { Put32(b, optional + 108, 2); }, false},
        {"no resource directory",
         [](Bytes& b, size_t, size_t optional, size_t, size_t) { Put32(b, optional + 112 + 16, 0); }, false},
        {"section table beyond the file",
         [](Bytes& b, size_t pe, size_t, size_t, size_t) { Put16(b, pe + 6, 0xFFFF); }, false},
        {"no sections", [](Bytes& b, size_t pe, size_t, size_t, size_t) { Put16(b, pe + 6, 0); }, false},
        {"bad signature", [](Bytes& b, size_t, size_t, size_t, size_t s) { b[s] ^= 1; }, false},
        {"value shorter than the fixed part",
         [](Bytes& b, size_t, size_t, size_t block, size_t) { Put16(b, block + 2, 51); }, false},
        {"no value", [](Bytes& b, size_t, size_t, size_t block, size_t) { Put16(b, block + 2, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = original;
        c.damage(bytes, pe, optional, block, signature);
        FixedVersion v;
        EXPECT_EQ(Parse(bytes, v), c.found);
    }
    // Kept out of the table because its new size depends on where the section starts in this
    // fixture.
    FixedVersion v;
    EXPECT_FALSE(Parse(cut, v)) << "a block that runs past its section's data";
}
