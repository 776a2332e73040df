/*
 * Tests FListTemp, a list of pointers that owns its items and deletes them on Clear or
 * destruction. Tracked items write their id to a log when destroyed, which shows what was deleted,
 * in which order, and that growing deletes nothing. The last test uses FString items, whose own
 * blocks have to be freed as well.
 */
#include "foundation/FListTemp.h"
#include "foundation/FString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that records its destruction.
struct Tracked {
    Tracked(std::vector<int>* log, int id) : log(log), id(id) {}
    // The log must outlive the list, so the tests declare it first.
    ~Tracked() { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST(FListTemp, NewListIsEmptyWithoutArray)
{
    FListTemp<Tracked> list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(FListTemp, GrowsByTenThenDoublesAndKeepsItemsInOrder)
{
    std::vector<int> log;
    FListTemp<Tracked> list;
    std::vector<Tracked*> added;
    for (int i = 0; i < 21; ++i) {
        added.push_back(new Tracked(&log, i));
        list.Add(added.back());
        // The array grows when an item no longer fits: the 10th add (i = 9) still fits in 10, the
        // 11th makes it 20 and the 21st makes it 40.
        const int expectedCapacity = i < 10 ? 10 : (i < 20 ? 20 : 40);
        ASSERT_EQ(list.Capacity(), expectedCapacity) << "after add " << i + 1;
        ASSERT_EQ(list.Count(), i + 1);
    }
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(list.GetAt(i), added[i]);
    EXPECT_EQ(list.GetAt(list.Count()), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_TRUE(log.empty());  // growing never deletes an item
}

TEST(FListTemp, ClearDeletesItemsSkipsNullSlotsAndStartsOver)
{
    std::vector<int> log;
    FListTemp<Tracked> list;
    list.Clear();  // empty: nothing to do
    EXPECT_EQ(list.Capacity(), 0);

    for (int i = 0; i < 12; ++i)
        list.Add(i == 4 ? nullptr : new Tracked(&log, i));
    // A stored null reads the same as a position out of range; only Count tells them apart.
    EXPECT_EQ(list.GetAt(4), nullptr);
    list.Clear();
    // Id 4 is absent because its slot was null. The others are deleted in list order.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);

    list.Add(new Tracked(&log, 99));
    // Clear gave the array up, so growth starts again at 10.
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetAt(0)->id, 99);
}

TEST(FListTemp, DestructionDeletesItems)
{
    std::vector<int> log;
    {
        FListTemp<Tracked> list;
        list.Add(new Tracked(&log, 1));
        list.Add(nullptr);
        list.Add(new Tracked(&log, 2));
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

// The system's own use: a list of strings; LeakSanitizer checks that the
// strings' blocks are freed with the list.
TEST(FListTemp, OwnsStringItems)
{
    FListTemp<FString> lines;
    for (int i = 0; i < 15; ++i) {
        FString* line = new FString;
        // Forty x's do not fit an FString's first ten-byte block, so each item has a larger block
        // to free.
        line->Format("line %d %s", i, std::string(40, 'x').c_str());
        lines.Add(line);
    }
    EXPECT_STREQ(lines.GetAt(14)->Text(), ("line 14 " + std::string(40, 'x')).c_str());
    lines.Clear();
    lines.Add(new FString("again"));
    EXPECT_STREQ(lines.GetAt(0)->Text(), "again");
}

} // namespace
