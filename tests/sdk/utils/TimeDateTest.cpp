// Dates and times: validation, month arithmetic, ISO text, the 32-bit wrap, day differences,
// the name lists, and the Hijri calendar's fixed examples.
#include "utils/TimeDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

using utils::HijriDate;
using utils::TimeDate;

namespace {

std::string isoOf(const TimeDate &t)
{
    return t.toISOString();
}

// Gives the text of the exception thrown by the constructor, or an empty string when the date is
// accepted, so valid and invalid dates fit in one table.
std::string errorOf(int y, int m, int d)
{
    try {
        TimeDate t(y, m, d);
        return "";
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace

TEST(TimeDate, ValidatesInOrderWithTheLibraryTexts)
{
    struct Case { int y, m, d; const char *error; };
    // An empty text marks a date that must be accepted. Rows with several bad fields fix the order
    // of the checks, because just the first failing check supplies the text.
    const Case cases[] = {
        {2024, 2, 30, "Day of month is not valid for year"},
        {1399, 1, 1, "Year is out of valid range: 1400..9999"},
        {10000, 1, 1, "Year is out of valid range: 1400..9999"},
        {2024, 13, 1, "Month number is out of range 1..12"},
        {2024, 0, 1, "Month number is out of range 1..12"},
        // The day is checked before the month, and the month before the year.
        {1399, 13, 32, "Day of month value is out of range 1..31"},
        {1399, 13, 5, "Month number is out of range 1..12"},
        {2024, 2, 29, ""},
        {2023, 2, 29, "Day of month is not valid for year"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(errorOf(c.y, c.m, c.d), c.error);
    }
    // A refused setDate must leave the object as it was: April has 30 days, so the call throws and
    // the old date is still there.
    TimeDate t(2024, 5, 6);
    EXPECT_THROW(t.setDate(2024, 4, 31), std::out_of_range);
    EXPECT_EQ(isoOf(t), "20240506T000000");

    // The day counters answer 0 for a month or year out of range instead of throwing, so callers
    // have to treat 0 as "no such month or year".
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(2024, 13), 0);
    // 1900 divides by 100 but not by 400, so February has 28 days; 2000 divides by 400 and has 29.
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(1900, 2), 28);
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(2000, 2), 29);
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(1399, 1), 0);
    EXPECT_EQ(TimeDate::getHowManyDaysThisYear(2024), 366);
    EXPECT_EQ(TimeDate::getHowManyDaysThisYear(10000), 0);
    // Unlike the day counters, the leap year rule is applied below 1400 as well: 1200 divides by
    // 400.
    EXPECT_TRUE(TimeDate::isLeapYear(1200));
}

TEST(TimeDate, MonthArithmeticKeepsTheEndOfTheMonth)
{
    struct Shift { TimeDate start; bool years; int n; const char *iso; SdkError result; };
    // A start on the last day of its month lands on the last day of the target month, even a later
    // one: 04-30 plus one month is 05-31. Other days keep their number and are cut to the month's
    // length, so 03-30 minus one month is 02-29 in 2024. For 22 months from April, 4 + 22 = 26,
    // which is February two years on. The last two rows leave the supported years and must keep
    // the start date.
    const Shift shifts[] = {
        {TimeDate(2024, 1, 31, 10, 0, 0), false, 1, "20240229T100000", SdkError::Success},
        {TimeDate(2024, 2, 29), true, 1, "20250228T000000", SdkError::Success},
        {TimeDate(2023, 2, 28), true, 1, "20240229T000000", SdkError::Success},
        {TimeDate(2024, 3, 30), false, -1, "20240229T000000", SdkError::Success},
        {TimeDate(2024, 4, 30), false, 1, "20240531T000000", SdkError::Success},
        {TimeDate(2024, 4, 15), false, 22, "20260215T000000", SdkError::Success},
        {TimeDate(9999, 12, 1), false, 1, "99991201T000000", SdkError::OutOfRange},
        {TimeDate(1400, 1, 1), true, -1, "14000101T000000", SdkError::OutOfRange},
    };
    for (const Shift &s : shifts) {
        SCOPED_TRACE(s.iso);
        TimeDate t = s.start;
        EXPECT_EQ(s.years ? t.shiftByYear(s.n) : t.shiftByMonth(s.n), s.result);
        EXPECT_EQ(isoOf(t), s.iso);
    }
    TimeDate t(2024, 12, 31, 23, 0, 0);
    EXPECT_EQ(t.shiftByHour(2), SdkError::Success);
    EXPECT_EQ(isoOf(t), "20250101T010000");
    // From 2025-01-01 01:00:00, one day back is 2024-12-31 01:00:00, 61 minutes back is 2024-12-30
    // 23:59:00, and five seconds on gives 23:59:05.
    t.shiftByDay(-1);
    t.shiftByMinute(-61);
    t.shiftBySecond(5);
    EXPECT_EQ(isoOf(t), "20241230T235905");
    // setTime carries out-of-range parts into the date: 25 hours less one minute, counted from
    // midnight of 12-30, is 00:59 on 12-31.
    t.setTime(25, -1, 0);
    EXPECT_EQ(isoOf(t), "20241231T005900");
}

TEST(TimeDate, TextTimestampsAndDays)
{
    EXPECT_EQ(isoOf(TimeDate(2024, 5, 6, 7, 8, 9)), "20240506T070809");
    const TimeDate withMicros = TimeDate::fromISOString("20240506T070809.000250");
    EXPECT_EQ(isoOf(withMicros), "20240506T070809.000250");
    // %f prints six digits of microseconds, while %F brings its own dot and prints nothing when
    // they are zero, so it can directly follow the seconds.
    EXPECT_EQ(withMicros.format("%f|%F"), "000250|.000250");
    EXPECT_EQ(TimeDate(2024, 5, 6).format("%H%F"), "00");
    // Ordering includes the microseconds; these two differ by 250 of them and by nothing else.
    EXPECT_LT(TimeDate(2024, 5, 6, 7, 8, 9), withMicros);

    // Seconds are cut to a signed 32-bit value: 4294967296 is 2^32 and becomes 0, and 2147483648
    // is 2^31 and becomes -2^31, which lies in 1901.
    EXPECT_EQ(isoOf(TimeDate::fromTimestampSeconds(4294967296LL)), "19700101T000000");
    EXPECT_EQ(isoOf(TimeDate::fromTimestampSeconds(2147483647LL)), "20380119T031407");
    EXPECT_EQ(isoOf(TimeDate::fromTimestampSeconds(2147483648LL)), "19011213T204552");
    EXPECT_EQ(TimeDate(2024, 5, 6, 7, 8, 9).toTimestamp(), 1714979289000LL);
    // The fraction is dropped: the 250 microseconds leave the whole second unchanged.
    EXPECT_EQ(withMicros.toTimestampSecond(), 1714979289LL);

    // Two minutes apart but on different dates. The difference counts calendar days, not spans of
    // 24 hours, and is positive when the argument is the later date.
    const TimeDate late(2024, 1, 1, 23, 59, 0);
    const TimeDate early(2024, 1, 2, 0, 1, 0);
    EXPECT_EQ(late.differentInDays(early), 1);
    EXPECT_EQ(early.differentInDays(late), -1);
    EXPECT_FALSE(late.isSameDay(early));
    EXPECT_TRUE(late.isSameDay(TimeDate(2024, 1, 1)));

    EXPECT_EQ(utils::TimeDate::g_sdkBuildTime.toISOString(), "20250110T174910");

    TimeDate named(2024, 1, 1);
    const std::string six[6] = {"a", "b", "c", "d", "e", "f"};
    // A week list needs seven names; a list of six is refused and the English names stay in use.
    EXPECT_EQ(named.setLongWeekName(six, 6), SdkError::OutOfRange);
    EXPECT_EQ(named.format("%A %a %B %b"), "Monday Mon January Jan");
    // Week lists start with Sunday, so Monday 2024-01-01 takes index 1, "Mo". The short and long
    // lists are set separately.
    const std::string week[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const std::string months[12] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    EXPECT_EQ(named.setShortWeekName(week, 7), SdkError::Success);
    EXPECT_EQ(named.setLongMonthName(months, 12), SdkError::Success);
    EXPECT_EQ(named.format("%a %B"), "Mo Jan");
    EXPECT_EQ(TimeDate(named).format("%a"), "Mo");   // copies keep the lists

    const TimeDate parsed = TimeDate::fromString("%Y-%m-%d %H:%M:%S", "2023-07-19 12:34:56");
    EXPECT_EQ(isoOf(parsed), "20230719T123456");

    // The UTC clock and the UTC text tell the same time.
    EXPECT_LE(std::llabs(TimeDate::getTimestamp() / 1000
                         - TimeDate::fromISOString(TimeDate::getNowUtc()).toTimestampSecond()),
              2);
    EXPECT_GT(TimeDate::getMonotonicTimestamp(), 0);
    EXPECT_EQ(TimeDate::getTodayUtc().size(), 8u);
    // Eight digits of date, the 'T' at index 8 and six digits of time make 15 characters, with no
    // fraction.
    EXPECT_EQ(TimeDate::getNowLocal().size(), 15u);
    EXPECT_EQ(TimeDate::getNowLocal()[8], 'T');
}

TEST(HijriDate, FixedExamplesAndTheYearError)
{
    const TimeDate monday(2024, 1, 1);
    EXPECT_EQ(monday.getDayOfWeek(), 1);
    EXPECT_EQ(monday.getWeekOfYear(), 1);
    const HijriDate h = monday.toHijri();
    EXPECT_EQ(h.year(), 1445);
    EXPECT_EQ(h.month(), 6);
    EXPECT_EQ(h.day(), 19);
    // The two weekday getters count differently: for this Monday getDayOfWeek gives 0, while
    // getWeekDay gives 1 like the Gregorian side.
    EXPECT_EQ(h.getDayOfWeek(), 0);
    EXPECT_EQ(h.getWeekDay(), 1);
    // The five months before hold 30 + 29 + 30 + 29 + 30 = 148 days, and 148 + 19 = 167.
    EXPECT_EQ(h.getDayOfYear(), 167);
    EXPECT_EQ(h.getWeekOfYear(), 24);
    EXPECT_EQ(isoOf(h.toGregorian()), "20240101T000000");

    const HijriDate muharram(TimeDate(2023, 7, 19));
    EXPECT_EQ(muharram.year(), 1445);
    EXPECT_EQ(muharram.month(), 1);
    EXPECT_EQ(muharram.day(), 1);

    try {
        // A default HijriDate is 1-1-1. The braces matter: with parentheses the line would declare
        // a function and nothing would be converted.
        TimeDate t{HijriDate()};
        ADD_FAILURE() << "1-1-1 falls in 622 and must be refused";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Year is out of valid range: 1400..9999");
    }

    // A month outside 1-12 is clamped for the tables.
    EXPECT_EQ(HijriDate(1445, 13, 1).getDayOfYear(), HijriDate(1445, 12, 1).getDayOfYear());
    EXPECT_EQ(HijriDate(1445, 0, 1).getDayOfYear(), 1);
    EXPECT_TRUE(HijriDate::isLeapYear(1442));  // 1442 mod 30 = 2
    EXPECT_TRUE(HijriDate::isLeapYear(1445));   // 1445 mod 30 = 5
    // 1446 mod 30 = 6, which is not a leap position in the 30-year cycle.
    EXPECT_FALSE(HijriDate::isLeapYear(1446));
    // A leap year lengthens only month 12, from 29 to 30 days; month 11 has 30 even in the common
    // year 1446.
    EXPECT_EQ(HijriDate::getHowManyDaysThisMonth(1442, 12), 30);
    EXPECT_EQ(HijriDate::getHowManyDaysThisMonth(1446, 12), 29);
    EXPECT_EQ(HijriDate::getHowManyDaysThisMonth(1446, 11), 30);
    HijriDate copy = h;
    copy = muharram;
    EXPECT_EQ(copy.month(), 1);
    EXPECT_EQ(h.month(), 6);
}
