#pragma once

// A three-part version number, read from and written as "major.minor.patch" and ordered
// number by number. The library's own build version is g_sdkBuildVersion.

#include "utils_export.h"

#include <cstdint>
#include <string>

namespace utils {

class UTILS_EXPORT Version
{
public:
    static const Version g_sdkBuildVersion;

    Version() = default;
    // Brace initialisers: <sys/sysmacros.h> defines major() and minor() as function macros.
    Version(std::int32_t majorNumber, std::int32_t minorNumber, std::int32_t patchNumber)
        : major{majorNumber}, minor{minorNumber}, patch{patchNumber}
    {
    }
    // Starts at 0.0.0 and parses text.
    explicit Version(const std::string &text);

    // Reads "%d.%d.%d" from text without clearing first: the numbers after the point where
    // the text stops fitting keep the value they had.
    Version &fromString(const std::string &text);
    Version &operator=(const std::string &text) { return fromString(text); }

    std::string toString() const;

    // Greater than 0.0.0.
    bool isValid() const;
    explicit operator bool() const { return isValid(); }

    bool operator==(const Version &other) const;
    bool operator!=(const Version &other) const { return !(*this == other); }
    bool operator<(const Version &other) const;
    bool operator<=(const Version &other) const { return !(other < *this); }
    bool operator>(const Version &other) const { return other < *this; }
    bool operator>=(const Version &other) const { return !(*this < other); }

    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
};

} // namespace utils
