/*
 * Checks month lengths, month names and weekday names against fixed dates, including values
 * outside their normal range. Month lengths count months from 1, while the month names count from
 * 0.
 */
#include "foundation/system/Calendar.h"

#include <gtest/gtest.h>

TEST(Calendar, MonthLengthsAndNames)
{
    struct Case
    {
        int year, month, days;
    };
    // 1900 is divisible by 100 but not by 400, so February has 28 days; 2000 has 29. Month 13
    // gives 31 days.
    for (const auto& [year, month, days] :
         {Case{2000, 2, 29}, Case{2024, 2, 29}, Case{1900, 2, 28}, Case{2023, 2, 28}, Case{2023, 4, 30},
          Case{2023, 11, 30}, Case{2023, 12, 31}, Case{2023, 13, 31}})
        EXPECT_EQ(DaysInMonth({year, 1, 1}, month), days) << year << "-" << month;
    EXPECT_EQ(GetMonthName(0).Str(), u"January");
    EXPECT_EQ(GetMonthName(12).Str(), u"January");
    // An index out of range falls back to January and doesn't wrap, or -1 would give December.
    EXPECT_EQ(GetMonthName(-1).Str(), u"January");
    EXPECT_EQ(GetMonthName(11).Str(), u"December");
    EXPECT_EQ(GetMonthAbbreviation(8).Str(), u"Sep");
}

TEST(Calendar, WeekdaysWithCarriedOverDates)
{
    struct Case
    {
        CQN_CalendarDate date;
        int weekday;
        std::u16string name, abbreviation;
    };
    // Days and months outside their range carry over: January 32 is February 1, month 13 of 2024
    // is January 2025, and March 0 is the last day of February.
    for (const Case& c :
         {Case{{2025, 1, 1}, 3, u"Wednesday", u"Wed"}, Case{{1999, 12, 31}, 5, u"Friday", u"Fri"},
          Case{{2025, 1, 32}, 6, u"Saturday", u"Sat"}, Case{{2024, 13, 1}, 3, u"Wednesday", u"Wed"},
          Case{{2025, 3, 0}, 5, u"Friday", u"Fri"}, Case{{1900, 1, 1}, 1, u"Monday", u"Mon"}}) {
        CQN_WideString name, abbreviation;
        EXPECT_EQ(GetDayName(c.date, name), c.weekday);
        EXPECT_EQ(GetDayAbbreviation(c.date, abbreviation), c.weekday);
        EXPECT_EQ(name.Str(), c.name);
        EXPECT_EQ(abbreviation.Str(), c.abbreviation);
    }
    CQN_WideString untouched(u"keep");
    // A year this far out can't be converted. The result is 0 and the output text keeps its old
    // content.
    EXPECT_EQ(GetDayName({2000000000, 1, 1}, untouched), 0);
    EXPECT_EQ(untouched.Str(), u"keep");
}
