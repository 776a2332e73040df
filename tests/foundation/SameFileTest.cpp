#include <gtest/gtest.h>

#include <string>

#include "foundation/FileOperations.h"
#include "foundation/SameFile.h"
#include "tests/support/Scratch.h"

// A copy (same bytes, last-write time kept) is the same file; any byte, the
// length or a missing side makes it another, also past the first read chunk.
TEST(SameFileContent, OnlyAnUnchangedCopyIsTheSame)
{
    ScratchDir dir;
    const std::string big(200 * 1024, 'x');
    const std::string source = dir / "source.bin", copy = dir / "copy.bin";
    ASSERT_TRUE(WriteBytes(source, big));
    ASSERT_TRUE(CopyFileTo(source.c_str(), copy.c_str(), true));
    EXPECT_TRUE(SameFileContent(source.c_str(), copy.c_str()));

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string lateByte = big;
    lateByte[150 * 1024] = 'y';
    const Case others[] = {{"a byte past the first chunk", lateByte}, {"one byte longer", big + "x"},
                           {"shorter", big.substr(1)}};
    for (const Case& other : others) {
        SCOPED_TRACE(other.what);
        const std::string target = dir / "other.bin";
        ASSERT_TRUE(WriteBytes(target, other.bytes));
        EXPECT_FALSE(SameFileContent(source.c_str(), target.c_str()));
    }
    EXPECT_FALSE(SameFileContent(source.c_str(), (dir / "missing.bin").c_str()));
    EXPECT_FALSE(SameFileContent(source.c_str(), dir.Path().c_str()));  // a folder
    EXPECT_FALSE(SameFileContent(nullptr, copy.c_str()));
}
