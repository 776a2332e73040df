/*
 * Checks the date and time object: its starting values, the text it formats from its fields, and
 * the fields it takes from the local clock.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "foundation/FDateTime.h"

TEST(FDateTime, StartsAtYearZeroJanuaryFirstMidnight)
{
    FDateTime t;
    EXPECT_EQ(t.year, 0);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_STREQ(t.text.Text(), "");
    EXPECT_STREQ(t.FormatDate(), "0000/01/01");
    EXPECT_STREQ(t.FormatTime(), "00:00:00");
}

TEST(FDateTime, FormatsWithTheDefaultOrTheGivenFormat)
{
    FDateTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 9;
    t.hour = 7;
    t.minute = 5;
    t.second = 59;
    // The pointer leads into the object's own text, so it has to be compared before the next
    // format call overwrites it.
    const char* date = t.FormatDate(nullptr);
    EXPECT_STREQ(date, "2024/03/09");
    EXPECT_EQ(date, t.text.Text());  // the text lives in the object
    EXPECT_STREQ(t.FormatTime(nullptr), "07:05:59");
    EXPECT_STREQ(t.FormatDate("%d年%d月%d日"), "2024年3月9日");
    EXPECT_STREQ(t.FormatTime("%d時%02d分"), "7時05分");
    EXPECT_STREQ(t.text.Text(), "7時05分");
}

TEST(FDateTime, NowTakesTheLocalClock)
{
    FDateTime t;
    std::time_t before = std::time(nullptr);
    ASSERT_TRUE(t.Now());
    std::time_t after = std::time(nullptr);
    // The fields are one of the local times between the two readings.
    bool matched = false;
    // The clock may tick during the call, so each second from before to after is tried; any one
    // match is enough.
    for (std::time_t moment = before; moment <= after && !matched; ++moment) {
        std::tm local = *std::localtime(&moment);
        // tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2.
        matched = t.year == local.tm_year + 1900 && t.month == local.tm_mon + 1 &&
                  t.day == local.tm_mday && t.hour == local.tm_hour && t.minute == local.tm_min &&
                  t.second == local.tm_sec;
    }
    EXPECT_TRUE(matched) << t.FormatDate() << " " << t.FormatTime();
}
