#pragma once

// The record behind a TimeDate: the instant and the four replacement name lists of format.

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>
#include <vector>

namespace utils {

struct TimedateImpl
{
    boost::posix_time::ptime instant;
    std::vector<std::string> longWeekNames;
    std::vector<std::string> shortWeekNames;
    std::vector<std::string> longMonthNames;
    std::vector<std::string> shortMonthNames;
};

struct HijriDateImpl
{
    std::uint16_t year = 1;
    std::uint16_t month = 1;
    std::uint16_t day = 1;
};

} // namespace utils
