/*
 * Checks the folder listing against real files in a scratch folder: the fields of each entry, how
 * entry paths are joined, and what a list holds after being used again. One list object can be
 * filled repeatedly, and each call to List decides its contents anew, even when it fails.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/FFileList.h"
#include "platform/Folders.h"
#include "tests/fixtures/folders/FolderFixtures.h"
#include "tests/support/Scratch.h"

namespace {

// Lets tests find entries without relying on listing order. The map holds the pointers from GetAt,
// not copies of the entries.
std::map<std::string, const SFILEINFO*> ByName(const FFileList& list)
{
    std::map<std::string, const SFILEINFO*> byName;
    for (int i = 0; i < list.Count(); ++i)
        byName[list.GetAt(i)->name.Text()] = list.GetAt(i);
    return byName;
}

}  // namespace

TEST(FFileList, ListsEveryEntryWithItsFields)
{
    ScratchDir dir;
    ASSERT_TRUE(platform::FolderCreate((dir / "Sub").c_str()));
    ASSERT_TRUE(WriteBytes(dir / "data.bin", std::string(1234, 'x')));
    ASSERT_TRUE(folders::SetLastWrite(dir / "data.bin", 2009, 8, 7, 6, 5, 4));
    ASSERT_TRUE(WriteBytes(dir / "hidden.txt", ""));
    ASSERT_TRUE(platform::FileAttributesSet((dir / "hidden.txt").c_str(), platform::AttrHidden));

    FFileList list;
    ASSERT_TRUE(list.List(dir.Path().c_str(), "*"));
    auto byName = ByName(list);
    ASSERT_EQ(list.Count(), 3);  // no "." or "..", the hidden file is listed
    // Equal counts show that no name was listed twice, since a repeat would overwrite its map
    // entry.
    ASSERT_EQ(byName.size(), 3u);

    // Indexing the map with an unlisted name yields null, so the pointer is checked before use.
    const SFILEINFO* data = byName["data.bin"];
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data->path.Text()), dir / "data.bin");
    EXPECT_STREQ(data->date.Text(), "2009/08/07");
    EXPECT_STREQ(data->time.Text(), "06:05:04");
    EXPECT_EQ(data->isFolder, 0);
    EXPECT_EQ(data->size, 1234u);
    ASSERT_NE(byName["Sub"], nullptr);
    EXPECT_EQ(byName["Sub"]->isFolder, 1);
    ASSERT_NE(byName["hidden.txt"], nullptr);
    // Valid indexes are 0 to 2 here; one past the end and a negative one both give null.
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(FFileList, OneBackslashBeforeEachNameWhateverTheFolderEndsIn)
{
    ScratchDir dir;
    // 表 ends in the byte of a backslash, which is not a separator.
    const std::string folders[] = {dir / "plain", dir / "表"};
    for (const std::string& folder : folders) {
        ASSERT_TRUE(platform::FolderCreate(folder.c_str()));
        ASSERT_TRUE(WriteBytes(folder + "\\f.txt", "x"));
        // Both spellings of the folder have to give the same entry path, with a single separator
        // before f.txt.
        for (const std::string& given : {folder, folder + "\\"}) {
            SCOPED_TRACE(given);
            FFileList list;
            ASSERT_TRUE(list.List(given.c_str(), "*"));
            ASSERT_EQ(list.Count(), 1);
            EXPECT_EQ(std::string(list.GetAt(0)->path.Text()), folder + "\\f.txt");
        }
    }
}

TEST(FFileList, EachListingReplacesTheLastAndAMissingFolderLeavesItEmpty)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteBytes(dir / "a.txt", "x"));
    ASSERT_TRUE(WriteBytes(dir / "b.txt", "x"));
    ASSERT_TRUE(platform::FolderCreate((dir / "empty").c_str()));

    FFileList list;
    ASSERT_TRUE(list.List(dir.Path().c_str(), "*"));
    EXPECT_EQ(list.Count(), 3);
    ASSERT_TRUE(list.List(dir.Path().c_str(), "a*"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_STREQ(list.GetAt(0)->name.Text(), "a.txt");
    // An empty folder still has "." and "..": the search succeeds, the list is empty.
    EXPECT_TRUE(list.List((dir / "empty").c_str(), "*"));
    EXPECT_EQ(list.Count(), 0);
    // Fills the list again, so the zero count after the failed listing shows that the old entries
    // were dropped.
    ASSERT_TRUE(list.List(dir.Path().c_str(), "*"));
    EXPECT_FALSE(list.List((dir / "missing").c_str(), "*"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.List(nullptr, "*"));
}
