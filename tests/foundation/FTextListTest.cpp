#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FTextList.h"

// Texts stay where they were put while later ones fill further blocks, a text
// longer than a block is kept whole, and Clear empties the list for reuse.
TEST(FTextList, KeepsEveryTextInPlaceAcrossBlocks)
{
    FTextList list;
    std::vector<std::string> added;
    std::vector<const char*> places;
    for (int i = 0; i < 3000; ++i) {  // well past one block
        added.push_back("C:\\Program Files\\App\\folder" + std::to_string(i % 100) + "\\file" + std::to_string(i));
        list.Add(added.back().c_str());
        places.push_back(list.GetAt(i)->Text());
    }
    const std::string longText(200 * 1024, 'x');
    list.Add(longText.c_str());
    list.Add(nullptr);
    list.Add("");

    ASSERT_EQ(list.Count(), 3003);
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(list.GetAt(i)->Text(), places[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(list.GetAt(i)->Text(), added[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(list.GetAt(3000)->Text(), longText);
    EXPECT_STREQ(list.GetAt(3001)->Text(), "");
    EXPECT_STREQ(list.GetAt(3002)->Text(), "");
    EXPECT_EQ(list.GetAt(3003), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
    list.Add("again");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_STREQ(list.GetAt(0)->Text(), "again");
}
