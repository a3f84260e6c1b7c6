#include "utils/TimeDate.h"

#include "utils/TimedateImpl.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>

#include <ctime>
#include <locale>
#include <sstream>

namespace utils {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

constexpr int kFirstYear = 1400;
constexpr int kLastYear = 9999;
constexpr std::size_t kWeekNames = 7;
constexpr std::size_t kMonthNames = 12;
constexpr std::int64_t kNanosPerMilli = 1000000;
constexpr std::int64_t kNanosPerSecond = 1000000000;

const pt::ptime &epoch()
{
    static const pt::ptime start(gr::date(1970, 1, 1));
    return start;
}

// The date library's checks, in a fixed order: day, month, year, then the day in its month.
gr::date checkedDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    if (day < 1 || day > 31)
        throw gr::bad_day_of_month();
    if (month < 1 || month > 12)
        throw gr::bad_month();
    if (year < kFirstYear || year > kLastYear)
        throw gr::bad_year();
    return gr::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                    static_cast<unsigned short>(day));
}

// Monotonic nanoseconds; 0 when the clock cannot be read.
std::int64_t monotonicNanoseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    return static_cast<std::int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

TimedateImpl *recordAt(const pt::ptime &instant)
{
    auto *record = new TimedateImpl;
    record->instant = instant;
    return record;
}

SdkError setNames(std::vector<std::string> &list, const std::string *names, std::size_t count, std::size_t wanted)
{
    if (count != wanted || names == nullptr)
        return SdkError::OutOfRange;
    list.assign(names, names + count);
    return SdkError::Success;
}

// Gregorian and Hijri dates as day numbers counted from 0001-01-01 (day 0).
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kHijriLeapsBefore[30] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5,
                                       5, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10, 10, 10, 11};
constexpr int kHijriDaysBeforeMonth[12] = {0, 30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325};
constexpr std::int64_t kHijriEpochOffset = 226659;
// The first day number whose Hijri year is 1 or later.
constexpr std::int64_t kFirstHijriDay = 227015;

bool gregorianLeap(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int gregorianMonthLength(std::int64_t year, int month)
{
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && gregorianLeap(year) ? 29 : lengths[month - 1];
}

// Months outside 1-12 are clamped, so the tables are never read past their ends.
int clampMonth(std::int64_t month)
{
    return month < 1 ? 1 : (month > 12 ? 12 : static_cast<int>(month));
}

std::int64_t gregorianDayNumber(std::int64_t year, int month, std::int64_t day)
{
    const std::int64_t y = year - 1;
    return day + 365 * year + (gregorianLeap(year) && month >= 3 ? 1 : 0) + y / 4 - y / 100 + y / 400
        + kDaysBeforeMonth[month - 1] - 366;
}

std::int64_t hijriDayNumber(std::int64_t year, std::int64_t month, std::int64_t day)
{
    const std::int64_t y = year - 1;
    return 354 * year + (y / 30) * 11 + kHijriLeapsBefore[((y % 30) + 30) % 30]
        + kHijriDaysBeforeMonth[clampMonth(month) - 1] + day + kHijriEpochOffset;
}

HijriDateImpl hijriOfDayNumber(std::int64_t n)
{
    HijriDateImpl h;
    if (n < kFirstHijriDay) {
        h.year = h.month = h.day = 0;
        return h;
    }
    std::int64_t year = (n - (kFirstHijriDay - 1)) / 355;
    while (n >= hijriDayNumber(year + 1, 1, 1))
        ++year;
    int month = 1;
    while (month < 12
           && hijriDayNumber(year, month,
                             HijriDate::getHowManyDaysThisMonth(static_cast<std::uint16_t>(year),
                                                                static_cast<std::uint16_t>(month)))
               < n)
        ++month;
    h.year = static_cast<std::uint16_t>(year);
    h.month = static_cast<std::uint16_t>(month);
    h.day = static_cast<std::uint16_t>(n - hijriDayNumber(year, month, 0));
    return h;
}

gr::date gregorianOfDayNumber(std::int64_t n)
{
    std::int64_t year = n / 366;
    while (n >= gregorianDayNumber(year + 1, 1, 1))
        ++year;
    int month = 1;
    while (month < 12 && gregorianDayNumber(year, month, gregorianMonthLength(year, month)) < n)
        ++month;
    return checkedDate(year, month, n - gregorianDayNumber(year, month, 1) + 1);
}

std::int64_t dayNumberOf(const gr::date &date)
{
    return gregorianDayNumber(date.year(), date.month(), date.day());
}

SdkError shiftSafely(pt::ptime &instant, const auto &step)
{
    try {
        const pt::ptime shifted = instant + step;
        if (shifted.is_not_a_date_time() || shifted.date().year() < kFirstYear)
            return SdkError::OutOfRange;
        instant = shifted;
        return SdkError::Success;
    } catch (const std::exception &) {
        return SdkError::OutOfRange;
    }
}

} // namespace

const TimeDate TimeDate::g_sdkBuildTime(2025, 1, 10, 17, 49, 10);

std::int64_t TimeDate::getTimestamp()
{
    return (pt::microsec_clock::universal_time() - epoch()).total_milliseconds();
}

std::int64_t TimeDate::getTimestampSeconds()
{
    return (pt::second_clock::local_time() - epoch()).total_seconds();
}

std::int64_t TimeDate::getMonotonicTimestamp()
{
    return monotonicNanoseconds() / kNanosPerMilli;
}

std::int64_t TimeDate::getMonotonicTimestampSeconds()
{
    return monotonicNanoseconds() / kNanosPerSecond;
}

TimeDate TimeDate::fromTimestampSeconds(std::int64_t seconds)
{
    // Only the low 32 bits count: the instants wrap after 2038-01-19 03:14:07.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds)));
    return TimeDate(recordAt(epoch() + pt::seconds(low)));
}

std::string TimeDate::getTodayLocal()
{
    return gr::to_iso_string(gr::day_clock::local_day());
}

std::string TimeDate::getTodayUtc()
{
    return gr::to_iso_string(gr::day_clock::universal_day());
}

std::string TimeDate::getNowLocal()
{
    return pt::to_iso_string(pt::second_clock::local_time());
}

std::string TimeDate::getNowUtc()
{
    return pt::to_iso_string(pt::second_clock::universal_time());
}

bool TimeDate::isLeapYear(std::int32_t year)
{
    return gregorianLeap(year);
}

std::uint16_t TimeDate::getHowManyDaysThisMonth(std::int32_t year, std::int32_t month)
{
    if (month < 1 || month > 12 || year < kFirstYear || year > kLastYear)
        return 0;
    return static_cast<std::uint16_t>(gregorianMonthLength(year, month));
}

std::uint16_t TimeDate::getHowManyDaysThisYear(std::int32_t year)
{
    if (year < kFirstYear || year > kLastYear)
        return 0;
    return gregorianLeap(year) ? 366 : 365;
}

TimeDate TimeDate::fromString(const std::string &format, const std::string &text)
{
    TimeDate result;
    std::istringstream stream(text);
    stream.imbue(std::locale(stream.getloc(), new pt::time_input_facet(format)));
    stream >> result.m_impl->instant;
    return result;
}

TimeDate TimeDate::fromISOString(const std::string &text)
{
    return TimeDate(recordAt(pt::from_iso_string(text)));
}

TimeDate::TimeDate() : m_impl(recordAt(pt::microsec_clock::local_time())) {}

TimeDate::TimeDate(std::int32_t year, std::int32_t month, std::int32_t day)
    : m_impl(recordAt(pt::ptime(checkedDate(year, month, day))))
{
}

TimeDate::TimeDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int64_t hours,
                   std::int64_t minutes, std::int64_t seconds)
    : m_impl(recordAt(pt::ptime(checkedDate(year, month, day),
                                pt::hours(hours) + pt::minutes(minutes) + pt::seconds(seconds))))
{
}

TimeDate::TimeDate(std::uint64_t seconds)
{
    constexpr std::uint64_t kFirstOverflow = std::uint64_t(1) << 63;
    if (seconds >= kFirstOverflow)
        throw boost::numeric::positive_overflow();
    m_impl.reset(recordAt(pt::ptime(gr::day_clock::local_day()) + pt::seconds(static_cast<std::int64_t>(seconds))));
}

TimeDate::TimeDate(const HijriDate &hijri) : m_impl(new TimedateImpl)
{
    fromHijri(hijri);
}

TimeDate::TimeDate(TimedateImpl *impl) : m_impl(impl) {}

TimeDate::TimeDate(const TimeDate &other) : m_impl(new TimedateImpl(*other.m_impl)) {}

TimeDate::TimeDate(TimeDate &&other) noexcept = default;

TimeDate &TimeDate::operator=(const TimeDate &other)
{
    if (this != &other)
        m_impl.reset(new TimedateImpl(*other.m_impl));
    return *this;
}

TimeDate &TimeDate::operator=(TimeDate &&other) noexcept = default;

TimeDate::~TimeDate() = default;

bool TimeDate::operator==(const TimeDate &other) const { return m_impl->instant == other.m_impl->instant; }
bool TimeDate::operator!=(const TimeDate &other) const { return m_impl->instant != other.m_impl->instant; }
bool TimeDate::operator<(const TimeDate &other) const { return m_impl->instant < other.m_impl->instant; }
bool TimeDate::operator<=(const TimeDate &other) const { return m_impl->instant <= other.m_impl->instant; }
bool TimeDate::operator>(const TimeDate &other) const { return m_impl->instant > other.m_impl->instant; }
bool TimeDate::operator>=(const TimeDate &other) const { return m_impl->instant >= other.m_impl->instant; }

std::int64_t TimeDate::toTimestamp() const
{
    return (m_impl->instant - epoch()).total_milliseconds();
}

std::int64_t TimeDate::toTimestampSecond() const
{
    return (m_impl->instant - epoch()).total_seconds();
}

std::string TimeDate::toISOString() const
{
    return pt::to_iso_string(m_impl->instant);
}

std::uint16_t TimeDate::year() const { return m_impl->instant.date().year(); }
std::uint16_t TimeDate::month() const { return m_impl->instant.date().month(); }
std::uint16_t TimeDate::day() const { return m_impl->instant.date().day(); }
std::int64_t TimeDate::hour() const { return m_impl->instant.time_of_day().hours(); }
std::int64_t TimeDate::minute() const { return m_impl->instant.time_of_day().minutes(); }
std::int64_t TimeDate::second() const { return m_impl->instant.time_of_day().seconds(); }

std::uint8_t TimeDate::getDayOfWeek() const
{
    return static_cast<std::uint8_t>(m_impl->instant.date().day_of_week().as_number());
}

std::uint16_t TimeDate::getDayOfYear() const
{
    return static_cast<std::uint16_t>(m_impl->instant.date().day_of_year());
}

std::uint8_t TimeDate::getWeekOfYear() const
{
    return static_cast<std::uint8_t>(m_impl->instant.date().week_number());
}

bool TimeDate::isLeapYear() const { return isLeapYear(year()); }
std::uint16_t TimeDate::getHowManyDaysThisMonth() const { return getHowManyDaysThisMonth(year(), month()); }
std::uint16_t TimeDate::getHowManyDaysThisYear() const { return getHowManyDaysThisYear(year()); }

std::int32_t TimeDate::differentInDays(const TimeDate &other) const
{
    return static_cast<std::int32_t>((other.m_impl->instant.date() - m_impl->instant.date()).days());
}

bool TimeDate::isSameDay(const TimeDate &other) const
{
    return format("%Y%m%d") == other.format("%Y%m%d");
}

TimeDate &TimeDate::setDate(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    const pt::time_duration timeOfDay = m_impl->instant.time_of_day();
    m_impl->instant = pt::ptime(checkedDate(year, month, day), timeOfDay);
    return *this;
}

TimeDate &TimeDate::setTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds)
{
    m_impl->instant = pt::ptime(m_impl->instant.date(), pt::hours(hours) + pt::minutes(minutes) + pt::seconds(seconds));
    return *this;
}

SdkError TimeDate::shiftByYear(std::int32_t n)
{
    return shiftSafely(m_impl->instant, gr::months(12 * n));
}

SdkError TimeDate::shiftByMonth(std::int32_t n)
{
    return shiftSafely(m_impl->instant, gr::months(n));
}

SdkError TimeDate::shiftByDay(std::int64_t n)
{
    m_impl->instant += gr::days(n);
    return SdkError::Success;
}

SdkError TimeDate::shiftByHour(std::int64_t n)
{
    m_impl->instant += pt::hours(n);
    return SdkError::Success;
}

SdkError TimeDate::shiftByMinute(std::int64_t n)
{
    m_impl->instant += pt::minutes(n);
    return SdkError::Success;
}

SdkError TimeDate::shiftBySecond(std::int64_t n)
{
    m_impl->instant += pt::seconds(n);
    return SdkError::Success;
}

SdkError TimeDate::setLongWeekName(const std::string *names, std::size_t count)
{
    return setNames(m_impl->longWeekNames, names, count, kWeekNames);
}

SdkError TimeDate::setShortWeekName(const std::string *names, std::size_t count)
{
    return setNames(m_impl->shortWeekNames, names, count, kWeekNames);
}

SdkError TimeDate::setLongMonthName(const std::string *names, std::size_t count)
{
    return setNames(m_impl->longMonthNames, names, count, kMonthNames);
}

SdkError TimeDate::setShortMonthName(const std::string *names, std::size_t count)
{
    return setNames(m_impl->shortMonthNames, names, count, kMonthNames);
}

std::string TimeDate::format(const std::string &format) const
{
    auto *facet = new pt::time_facet(format.c_str());
    if (!m_impl->longWeekNames.empty())
        facet->long_weekday_names(m_impl->longWeekNames);
    if (!m_impl->shortWeekNames.empty())
        facet->short_weekday_names(m_impl->shortWeekNames);
    if (!m_impl->longMonthNames.empty())
        facet->long_month_names(m_impl->longMonthNames);
    if (!m_impl->shortMonthNames.empty())
        facet->short_month_names(m_impl->shortMonthNames);
    std::ostringstream stream;
    stream.imbue(std::locale(std::locale::classic(), facet));
    stream << m_impl->instant;
    return stream.str();
}

HijriDate TimeDate::toHijri() const
{
    return HijriDate(*this);
}

TimeDate &TimeDate::fromHijri(const HijriDate &hijri)
{
    const gr::date date = gregorianOfDayNumber(hijriDayNumber(hijri.year(), hijri.month(), hijri.day()));
    m_impl->instant = pt::ptime(date);
    return *this;
}

HijriDate::HijriDate() : m_impl(new HijriDateImpl) {}

HijriDate::HijriDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) : m_impl(new HijriDateImpl)
{
    m_impl->year = year;
    m_impl->month = month;
    m_impl->day = day;
}

HijriDate::HijriDate(const TimeDate &gregorian) : m_impl(new HijriDateImpl)
{
    fromGregorian(gregorian);
}

HijriDate::HijriDate(const HijriDate &other) : m_impl(new HijriDateImpl(*other.m_impl)) {}

HijriDate &HijriDate::operator=(const HijriDate &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

HijriDate::~HijriDate() = default;

HijriDate &HijriDate::fromGregorian(const TimeDate &gregorian)
{
    *m_impl = hijriOfDayNumber(dayNumberOf(gregorian.impl()->instant.date()));
    return *this;
}

TimeDate HijriDate::toGregorian() const
{
    return TimeDate(*this);
}

std::uint16_t HijriDate::year() const { return m_impl->year; }
std::uint16_t HijriDate::month() const { return m_impl->month; }
std::uint16_t HijriDate::day() const { return m_impl->day; }

bool HijriDate::isLeapYear(std::uint16_t year)
{
    switch (year % 30) {
    case 2: case 5: case 7: case 10: case 13: case 16: case 18: case 21: case 24: case 26: case 29:
        return true;
    default:
        return false;
    }
}

bool HijriDate::isLeapYear() const { return isLeapYear(m_impl->year); }

std::uint16_t HijriDate::getHowManyDaysThisMonth(std::uint16_t year, std::uint16_t month)
{
    return (month % 2 == 1 || (month == 12 && isLeapYear(year))) ? 30 : 29;
}

std::uint16_t HijriDate::getHowManyDaysThisMonth() const
{
    return getHowManyDaysThisMonth(m_impl->year, m_impl->month);
}

std::uint16_t HijriDate::getDayOfYear() const
{
    return static_cast<std::uint16_t>(kHijriDaysBeforeMonth[clampMonth(m_impl->month) - 1] + m_impl->day);
}

std::uint8_t HijriDate::getWeekOfYear() const
{
    return static_cast<std::uint8_t>((getDayOfYear() + 6) / 7);
}

std::uint8_t HijriDate::getDayOfWeek() const
{
    const std::int64_t n = hijriDayNumber(m_impl->year, m_impl->month, m_impl->day);
    return static_cast<std::uint8_t>(((n % 7) + 7) % 7);
}

std::uint8_t HijriDate::getWeekDay() const
{
    return static_cast<std::uint8_t>(getDayOfWeek() + 1);
}

} // namespace utils
