/*
 * Reads version numbers and version texts from small PE files built as fixtures, and from files
 * that have no usable version resource. Read gathers the four output words of FileVersionRead into
 * one Version, so that a whole result can be compared and printed at once. Outputs are filled with
 * marker values beforehand, which makes a write on failure visible.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Version.h"
#include "tests/fixtures/formats/Fixtures.h"
#include "tests/support/Scratch.h"

// Version resources read from PE files, in both builds.

namespace {

struct Version {
    uint32_t productHigh, productLow, fileHigh, fileLow;
    bool operator==(const Version& o) const
    {
        return productHigh == o.productHigh && productLow == o.productLow && fileHigh == o.fileHigh &&
               fileLow == o.fileLow;
    }
};

void PrintTo(const Version& v, std::ostream* os)
{
    *os << std::hex << v.productHigh << "." << v.productLow << "/" << v.fileHigh << "." << v.fileLow;
}

// No expected version holds this value, so any word that a failed read writes to is noticed.
constexpr Version kUntouched = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};

bool Read(const std::string& path, Version& v)
{
    return platform::FileVersionRead(path.c_str(), v.productHigh, v.productLow, v.fileHigh, v.fileLow);
}

}  // namespace

TEST(PlatformVersion, ReadsTheFixedPartOfTheVersionResource)
{
    struct Case {
        const char* file;
        Version expected;
    } cases[] = {
        // High and low words: 5.6.7.8 is 0x00050006 0x00070008.
        {"versioned.exe", {0x00050006, 0x00070008, 0x00010002, 0x00030004}},
        {"versioned32.exe", {0x00050006, 0x00070008, 0x00010002, 0x00030004}},
        // Of a German and a Japanese resource, the Japanese one.
        {"languages.exe", {0x00040001, 0x00010000, 0x00040001, 0x00010000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Version v = kUntouched;
        EXPECT_TRUE(Read(formats::Built(c.file), v));
        EXPECT_EQ(v, c.expected);
    }
}

TEST(PlatformVersion, FilesWithoutAVersionResourceLeaveTheOutputsAlone)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteBytes(dir / "text.exe", "MZ not really a program"));
    ASSERT_TRUE(WriteBytes(dir / "empty.dll", ""));
    // The list runs from real programs lacking the right resource, through files that are not
    // programs, to paths that cannot be opened as a file; they all have to give the same plain
    // false.
    const std::string paths[] = {
        formats::Built("plain.exe"),
        formats::Built("strings.exe"),
        formats::Built("otherid.exe"),  // only the name 1 counts
        dir / "text.exe",
        dir / "empty.dll",
        dir / "missing.exe",
        dir.Path(),
        "",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Version v = kUntouched;
        EXPECT_FALSE(Read(path, v));
        EXPECT_EQ(v, kUntouched);
    }
}

TEST(PlatformVersion, JapaneseFileName)
{
    ScratchDir dir;
    std::string copy = dir / "表示ソフト.exe";
    ASSERT_TRUE(WriteBytes(copy, ReadBytes(formats::Built("versioned.exe"))));
    Version v = kUntouched;
    EXPECT_TRUE(Read(copy, v));
    // The low file word, 3.4, is enough here: it can only come from the copied resource, as the
    // marker is different.
    EXPECT_EQ(v.fileLow, 0x00030004u);
}

// A text that is not found must leave the caller's string as it was, so rows with found set to
// false are compared with "untouched" and their own text column is not used.
TEST(PlatformVersion, TextsComeFromTheTableOfTheFirstTranslation)
{
    struct Case {
        const char* file;
        const char* name;
        bool found;
        const char* text;
    } cases[] = {
        {"company.exe", "CompanyName", true, "株式会社サンプル表"},  // not the English table listed first
        {"company.exe", "companyname", true, "株式会社サンプル表"},  // names ignore letter case
        {"company.exe", "ProductName", true, "サンプル"},
        {"company.exe", "LegalCopyright", false, ""},
        {"versioned.exe", "ProductVersion", true, "5.6.7.8"},
        {"versioned.exe", "CompanyName", false, ""},
        {"languages.exe", "CompanyName", false, ""},  // no string tables at all
        {"plain.exe", "CompanyName", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name);
        std::string text = "untouched";
        EXPECT_EQ(platform::FileVersionText(formats::Built(c.file).c_str(), c.name, text), c.found);
        EXPECT_EQ(text, c.found ? c.text : "untouched");
    }
}
