#pragma once
/// Month lengths and the fixed English names of months and weekdays, for the
/// date template data source. The names never come from the language
/// resources or the system locale.

#include "foundation/text/WideString.h"

/// A calendar date; month and day may lie outside their ranges and are then
/// carried over (32 January is 1 February).
struct CQN_CalendarDate
{
    int year = 1970;
    int month = 1; ///< 1 to 12
    int day = 1;
};

/// Days of the month (1 to 12) in the date's year; any other month has 31.
int DaysInMonth(const CQN_CalendarDate& date, int month);
/// "January" to "December" for the index 0 to 11; any other index gives January.
CQN_WideString GetMonthName(int monthIndex);
/// "Jan" to "Dec" likewise.
CQN_WideString GetMonthAbbreviation(int monthIndex);
/// The weekday's name of the date into out; answers 0 (Sunday) to 6. A date
/// beyond the calendar's range leaves out unchanged and answers 0.
int GetDayName(const CQN_CalendarDate& date, CQN_WideString& out);
/// The same with "Sun" to "Sat".
int GetDayAbbreviation(const CQN_CalendarDate& date, CQN_WideString& out);
