#include "utils/Version.h"

#include "utils/StringHelpers.h"

#include <cstdio>
#include <tuple>

namespace utils {

namespace {

constexpr const char *kVersionFormat = "%d.%d.%d";
// Three signed 32-bit numbers, two points and the terminator fit with room to spare.
constexpr std::size_t kVersionTextSize = 40;

} // namespace

const Version Version::g_sdkBuildVersion(2, 0, 4758);

Version::Version(const std::string &text)
{
    fromString(text);
}

Version &Version::fromString(const std::string &text)
{
    // Each %d stores its number as soon as it converts, so a partial match keeps the rest.
    utils::sscanf(text.c_str(), kVersionFormat, &major, &minor, &patch);
    return *this;
}

std::string Version::toString() const
{
    char buffer[kVersionTextSize] = {};
    utils::sprintf(buffer, sizeof buffer, kVersionFormat, major, minor, patch);
    return buffer;
}

bool Version::isValid() const
{
    return *this > Version();
}

bool Version::operator==(const Version &other) const
{
    return major == other.major && minor == other.minor && patch == other.patch;
}

bool Version::operator<(const Version &other) const
{
    return std::tie(major, minor, patch) < std::tie(other.major, other.minor, other.patch);
}

} // namespace utils
