#pragma once

// The SDK's date and time: an instant at microsecond resolution on the proleptic Gregorian
// calendar (years 1400-9999), its clocks, ISO text, free-format text, calendar arithmetic and
// fields, and the arithmetic Hijri calendar. A TimeDate is a value; one object is not guarded.

#include "utils/functional/SdkError.h"
#include "utils_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace utils {

struct TimedateImpl;
struct HijriDateImpl;
class TimeDate;

class UTILS_EXPORT HijriDate
{
public:
    HijriDate();
    // Stored as given, without validation.
    HijriDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
    explicit HijriDate(const TimeDate &gregorian);
    HijriDate(const HijriDate &other);
    HijriDate &operator=(const HijriDate &other);
    ~HijriDate();

    HijriDate &fromGregorian(const TimeDate &gregorian);
    // That date at 00:00:00; raises the Gregorian date errors outside years 1400-9999.
    TimeDate toGregorian() const;

    std::uint16_t year() const;
    std::uint16_t month() const;
    std::uint16_t day() const;

    static bool isLeapYear(std::uint16_t year);
    bool isLeapYear() const;
    static std::uint16_t getHowManyDaysThisMonth(std::uint16_t year, std::uint16_t month);
    std::uint16_t getHowManyDaysThisMonth() const;
    std::uint16_t getDayOfYear() const;
    std::uint8_t getWeekOfYear() const;
    // 0 = Monday ... 6 = Sunday.
    std::uint8_t getDayOfWeek() const;
    // 1 = Monday ... 7 = Sunday.
    std::uint8_t getWeekDay() const;

private:
    std::unique_ptr<HijriDateImpl> m_impl;
};

class UTILS_EXPORT TimeDate
{
public:
    static const TimeDate g_sdkBuildTime;

    static std::int64_t getTimestamp();
    static std::int64_t getTimestampSeconds();
    static std::int64_t getMonotonicTimestamp();
    static std::int64_t getMonotonicTimestampSeconds();
    // Only the low 32 bits count, as a signed number.
    static TimeDate fromTimestampSeconds(std::int64_t seconds);
    static std::string getTodayLocal();
    static std::string getTodayUtc();
    static std::string getNowLocal();
    static std::string getNowUtc();
    static bool isLeapYear(std::int32_t year);
    // 0 outside months 1-12 or years 1400-9999.
    static std::uint16_t getHowManyDaysThisMonth(std::int32_t year, std::int32_t month);
    static std::uint16_t getHowManyDaysThisYear(std::int32_t year);
    static TimeDate fromString(const std::string &format, const std::string &text);
    static TimeDate fromISOString(const std::string &text);

    // The current local wall-clock time.
    TimeDate();
    // The date checks raise, in this order, the date library's day, month, year and
    // day-in-month errors.
    TimeDate(std::int32_t year, std::int32_t month, std::int32_t day);
    TimeDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int64_t hours, std::int64_t minutes,
             std::int64_t seconds);
    // Today's local date at 00:00:00 plus the seconds.
    explicit TimeDate(std::uint64_t seconds);
    explicit TimeDate(const HijriDate &hijri);
    // Adopts the record.
    explicit TimeDate(TimedateImpl *impl);
    TimeDate(const TimeDate &other);
    // Leaves other empty: only destruction or assignment may follow.
    TimeDate(TimeDate &&other) noexcept;
    TimeDate &operator=(const TimeDate &other);
    TimeDate &operator=(TimeDate &&other) noexcept;
    ~TimeDate();

    bool operator==(const TimeDate &other) const;
    bool operator!=(const TimeDate &other) const;
    bool operator<(const TimeDate &other) const;
    bool operator<=(const TimeDate &other) const;
    bool operator>(const TimeDate &other) const;
    bool operator>=(const TimeDate &other) const;

    std::int64_t toTimestamp() const;
    std::int64_t toTimestampSecond() const;
    std::string toISOString() const;

    std::uint16_t year() const;
    std::uint16_t month() const;
    std::uint16_t day() const;
    std::int64_t hour() const;
    std::int64_t minute() const;
    std::int64_t second() const;
    // 0 = Sunday ... 6 = Saturday.
    std::uint8_t getDayOfWeek() const;
    std::uint16_t getDayOfYear() const;
    // ISO 8601 week number.
    std::uint8_t getWeekOfYear() const;
    bool isLeapYear() const;
    std::uint16_t getHowManyDaysThisMonth() const;
    std::uint16_t getHowManyDaysThisYear() const;
    // other's date minus this one's, in days; times of day are ignored.
    std::int32_t differentInDays(const TimeDate &other) const;
    // True when both instants fall on the same calendar day.
    bool isSameDay(const TimeDate &other) const;

    TimeDate &setDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
    TimeDate &setTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds);
    // Month and year shifts keep the last day of a month on the last day; OutOfRange when the
    // result leaves the calendar, the value then unchanged.
    SdkError shiftByYear(std::int32_t n);
    SdkError shiftByMonth(std::int32_t n);
    SdkError shiftByDay(std::int64_t n);
    SdkError shiftByHour(std::int64_t n);
    SdkError shiftByMinute(std::int64_t n);
    SdkError shiftBySecond(std::int64_t n);

    // Replace the names of %A, %a (7, Sunday first), %B and %b (12) in format; any other count
    // is OutOfRange and changes nothing.
    SdkError setLongWeekName(const std::string *names, std::size_t count);
    SdkError setShortWeekName(const std::string *names, std::size_t count);
    SdkError setLongMonthName(const std::string *names, std::size_t count);
    SdkError setShortMonthName(const std::string *names, std::size_t count);
    // strftime tokens in the classic locale, plus %f (6 digits of microseconds) and %F (a
    // period and 6 digits, nothing when they are 0).
    std::string format(const std::string &format) const;

    HijriDate toHijri() const;
    TimeDate &fromHijri(const HijriDate &hijri);

    const TimedateImpl *impl() const { return m_impl.get(); }

private:
    std::unique_ptr<TimedateImpl> m_impl;
};

} // namespace utils
