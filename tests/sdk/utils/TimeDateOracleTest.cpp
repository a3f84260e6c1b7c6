// Dates judged by outside calendars: Python's datetime for the weekday, day of year and ISO
// week, GNU date for timestamps, Python's strftime in the C locale for format, and
// python3-convertdate's arithmetic Islamic calendar for the Hijri conversions.
#include "utils/TimeDate.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using utils::HijriDate;
using utils::TimeDate;

namespace {

// The oracle prints "judged N wrong K" and then up to ten of the lines it disagreed with.
void expectAllAgree(const std::string &script, const std::string &input, int expectedCases)
{
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string word;
    // Both start at -1: on empty output the extractions fail without touching them, so neither
    // expectation below can hold by accident.
    int judged = -1, wrong = -1;
    lines >> word >> judged >> word >> wrong;
    // The script's own count has to equal the number of lines sent, otherwise a run that read only
    // part of the input could pass with nothing wrong.
    EXPECT_EQ(judged, expectedCases);
    EXPECT_EQ(wrong, 0) << answer.output.substr(0, 2000);
}

// Space-separated numbers that the scripts split and hand to int(), which reads "05" as 5, so the
// zero padding does no harm.
std::string dateText(const TimeDate &t)
{
    return t.format("%Y %m %d");
}

} // namespace

TEST(TimeDateOracle, WeekdayDayOfYearAndIsoWeekAgreeWithDatetime)
{
    std::ostringstream input;
    int cases = 0;
    for (TimeDate t(1900, 1, 1); t.year() <= 2100; t.shiftByDay(1), ++cases)
        input << dateText(t) << ' ' << int(t.getDayOfWeek()) << ' ' << t.getDayOfYear() << ' '
              << int(t.getWeekOfYear()) << '\n';
    // 1900 through 2100 is 201 years: 201 * 365 = 73365, plus 49 leap days (1904 to 2096, with
    // 2000 counted and 1900 and 2100 not), gives 73414.
    EXPECT_EQ(cases, 73414);
    // Python's weekday() has Monday as 0, so (weekday + 1) % 7 moves it to a week with Sunday as
    // 0: Monday 1900-01-01 gives 1, and a Sunday gives (6 + 1) % 7 = 0.
    expectAllAgree(R"PY(
import sys, datetime
judged = wrong = 0; bad = []
for line in sys.stdin:
    y, m, d, dow, doy, week = map(int, line.split())
    day = datetime.date(y, m, d)
    judged += 1
    if (dow, doy, week) != ((day.weekday() + 1) % 7, day.timetuple().tm_yday, day.isocalendar()[1]):
        wrong += 1; bad.append(line.strip())
print('judged', judged, 'wrong', wrong); print('\n'.join(bad[:10]))
)PY",
                   input.str(), cases);
}

TEST(TimeDateOracle, TimestampsAgreeWithGnuDate)
{
    constexpr int kCases = 2000;
    std::mt19937_64 random(20112);
    // 1400-01-01 to 9999-12-31 in seconds from 1970.
    std::uniform_int_distribution<std::int64_t> seconds(-17987443200LL, 253402300799LL);
    std::ostringstream input;
    for (int i = 0; i < kCases; ++i) {
        // The draw goes in as the seconds argument, which has to carry into minutes, hours and
        // days: 86400 gives 1970-01-02 00:00:00. TimeDate::fromTimestampSeconds wraps at 32 bits
        // and could not cover this range.
        TimeDate t(1970, 1, 1, 0, 0, seconds(random));
        input << t.format("%Y-%m-%d %H:%M:%S") << '|' << t.toTimestamp() << '|' << t.toTimestampSecond() << '\n';
    }
    // One date process converts the whole batch, one text per line. check=True raises if it
    // rejects a line, and judged is the number of answers, so a short reply fails the count
    // although zip would stop quietly. The first timestamp is in milliseconds, hence the factor
    // 1000.
    expectAllAgree(R"PY(
import sys, subprocess
rows = [l.rstrip('\n').split('|') for l in sys.stdin]
out = subprocess.run(['date', '-u', '-f', '-', '+%s'], input='\n'.join(r[0] for r in rows) + '\n',
                     capture_output=True, text=True, check=True, env={'TZ': 'UTC', 'LC_ALL': 'C'}).stdout.split()
wrong = [r for r, s in zip(rows, out) if int(r[1]) != int(s) * 1000 or int(r[2]) != int(s)]
print('judged', len(out), 'wrong', len(wrong)); print(wrong[:10])
)PY",
                   input.str(), kCases);
}

TEST(TimeDateOracle, FormatTokensAgreeWithStrftime)
{
    const char *tokens[] = {"%Y", "%m", "%d", "%H", "%M", "%S", "%j", "%p", "%a", "%A", "%b",
                            "%B", "%y", "%I", "%w", "%e", "%U", "%W", "%C", "%u", "%%"};
    constexpr int kDates = 200;
    std::mt19937_64 random(2112);
    // The upper bound is 73200 days, which ends on 2100-06-01; the LL keeps the product, about 6.3
    // billion, out of 32-bit arithmetic.
    std::uniform_int_distribution<std::int64_t> seconds(0, 200LL * 366 * 86400);
    std::ostringstream input;
    int cases = 0;
    for (int i = 0; i < kDates; ++i) {
        const TimeDate t(1900, 1, 1, 0, 0, seconds(random));
        for (const char *token : tokens) {
            // Fields are split at '|' because the stamp contains spaces and %e pads a single-digit
            // day with one; the script strips just the newline so that such padding is compared
            // too.
            input << t.format("%Y %m %d %H %M %S") << '|' << token << '|' << t.format(token) << '\n';
            ++cases;
        }
    }
    expectAllAgree(R"PY(
import sys, time, locale
locale.setlocale(locale.LC_ALL, 'C')
judged = wrong = 0; bad = []
for line in sys.stdin:
    stamp, token, ours = line.rstrip('\n').split('|')
    y, mo, d, h, mi, s = map(int, stamp.split())
    import datetime
    tt = datetime.datetime(y, mo, d, h, mi, s).timetuple()
    judged += 1
    if time.strftime(token, tt) != ours:
        wrong += 1; bad.append(line.strip() + ' python ' + time.strftime(token, tt))
print('judged', judged, 'wrong', wrong); print('\n'.join(bad[:10]))
)PY",
                   input.str(), cases);
}

TEST(TimeDateOracle, HijriAgreesWithConvertdate)
{
    if (!sdktest::pythonHasModule("convertdate"))
        GTEST_SKIP() << "python3-convertdate is not installed";
    std::ostringstream input;
    int cases = 0;
    // Each line carries nine numbers: the Gregorian date, its Hijri date, and the Gregorian date
    // converted back from that.
    auto add = [&](const TimeDate &t) {
        const HijriDate h = t.toHijri();
        // Back again, as the Hijri side computes it.
        input << dateText(t) << ' ' << h.year() << ' ' << h.month() << ' ' << h.day() << ' '
              << dateText(h.toGregorian()) << '\n';
        ++cases;
    };
    for (TimeDate t(1400, 1, 1); t.year() <= 2100; t.shiftByDay(1))
        add(t);
    std::mt19937 random(1445);
    // From 1400-01-01 to 9999-12-31.
    std::uniform_int_distribution<int> dayOffset(0, 3141084);
    for (int i = 0; i < 10000; ++i) {
        TimeDate t(1400, 1, 1);
        t.shiftByDay(dayOffset(random));
        add(t);
    }
    // The last supported day is added by hand, since the random draws may miss it.
    add(TimeDate(9999, 12, 31));
    // A line counts as wrong once, whether the forward conversion, the library's reverse
    // conversion or the round trip differs.
    expectAllAgree(R"PY(
import sys
from convertdate import islamic
judged = wrong = 0; bad = []
for line in sys.stdin:
    y, m, d, hy, hm, hd, by, bm, bd = map(int, line.split())
    judged += 1
    if islamic.from_gregorian(y, m, d) != (hy, hm, hd) or islamic.to_gregorian(hy, hm, hd) != (y, m, d) \
            or (by, bm, bd) != (y, m, d):
        wrong += 1; bad.append(line.strip() + ' python ' + str(islamic.from_gregorian(y, m, d)))
print('judged', judged, 'wrong', wrong); print('\n'.join(bad[:10]))
)PY",
                   input.str(), cases);
}
