/*
 * Looks up English month and weekday names in fixed tables and computes month lengths. GetDayName
 * and GetDayAbbreviation share NameDay, which takes an index from Weekday and applies it to the
 * table it is given. Name lookups count months from 0, while DaysInMonth and the date structure
 * count from 1.
 */
#include "foundation/system/Calendar.h"

#include <chrono>
#include <optional>

namespace {

constexpr const char16_t* kMonths[12] = {u"January",   u"February", u"March",    u"April",
                                         u"May",       u"June",     u"July",     u"August",
                                         u"September", u"October",  u"November", u"December"};
constexpr const char16_t* kMonthAbbreviations[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                     u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
// Sunday must come first, because Weekday answers the C encoding, in which Sunday is 0.
constexpr const char16_t* kDays[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kDayAbbreviations[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

/// The weekday, with out-of-range months and days carried over as the C
/// library's calendar normalisation does.
std::optional<int> Weekday(const CQN_CalendarDate& date)
{
    using namespace std::chrono;
    constexpr long long kLimit = 1000000; // years; far beyond any template date
    // Counts months from year 0 to carry the excess into the year: month 14 of 2024 gives 24301,
    // hence year 2025 and m = 1, February.
    const long long months = static_cast<long long>(date.year) * 12 + (date.month - 1);
    long long y = months / 12;
    long long m = months % 12;
    // Division truncates towards zero, so a negative remainder borrows a year: month 0 of year 0
    // becomes December of year -1.
    if (m < 0) {
        m += 12;
        --y;
    }
    if (y < -kLimit || y > kLimit || date.day < -kLimit * 366 || date.day > kLimit * 366)
        return std::nullopt;
    const year_month_day first{year{static_cast<int>(y)}, month{static_cast<unsigned>(m + 1)},
                               std::chrono::day{1}};
    if (!first.ok())
        return std::nullopt;
    // Counting days from the first of the month carries the day over: day 0 is the last day of the
    // month before.
    const sys_days when = sys_days(first) + days(date.day - 1);
    return static_cast<int>(weekday(when).c_encoding());
}

// A result of 0 means Sunday or failure; only an unchanged out tells them apart.
int NameDay(const CQN_CalendarDate& date, CQN_WideString& out, const char16_t* const* names)
{
    const std::optional<int> day = Weekday(date);
    if (!day)
        return 0;
    out = CQN_WideString(names[*day]);
    return *day;
}

} // namespace

// The month comes from the argument; date supplies only the year. February has 29 days in 2000 but
// 28 in 1900.
int DaysInMonth(const CQN_CalendarDate& date, int month)
{
    switch (month) {
    case 2: {
        const int y = date.year;
        return (y % 400 == 0 || (y % 4 == 0 && y % 100 != 0)) ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

CQN_WideString GetMonthName(int monthIndex)
{
    return CQN_WideString(kMonths[monthIndex >= 0 && monthIndex < 12 ? monthIndex : 0]);
}

CQN_WideString GetMonthAbbreviation(int monthIndex)
{
    return CQN_WideString(kMonthAbbreviations[monthIndex >= 0 && monthIndex < 12 ? monthIndex : 0]);
}

int GetDayName(const CQN_CalendarDate& date, CQN_WideString& out)
{
    return NameDay(date, out, kDays);
}

int GetDayAbbreviation(const CQN_CalendarDate& date, CQN_WideString& out)
{
    return NameDay(date, out, kDayAbbreviations);
}
