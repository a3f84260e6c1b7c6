#include "laser/gcode/GCodeNumber.h"

#include <cstdint>

namespace {

constexpr double kPow10[kGCodeMaxPlaces + 1] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint64_t kPow10Int[kGCodeMaxPlaces + 1] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

// The range of a 32-bit integer part; both bounds are exact floats.
constexpr float kIntPartMin = -2147483648.0f;
constexpr float kIntPartEnd = 2147483648.0f;

// Sign, ten integer digits, point, nine fraction digits: well inside.
constexpr int kTextCapacity = 32;

} // namespace

float appendGCodeNumber(float value, int places, bool stripLeadingZero, QByteArray &out,
                        bool &numberError)
{
    int p = places < 0 ? (places < -kGCodeMaxPlaces ? kGCodeMaxPlaces : -places) : places;
    if (p > kGCodeMaxPlaces)
        p = kGCodeMaxPlaces;

    // Converting such a value to an integer is undefined; the caller learns of it by the flag
    // and refuses to send what it was building.
    if (!(value >= kIntPartMin && value < kIntPartEnd)) {
        out.append('0');
        numberError = true;
        return 0.0f;
    }

    const double scale = kPow10[p];
    const int32_t whole = static_cast<int32_t>(value);
    // Exact: the integer part of a float is representable, and so is the difference.
    const float fraction = std::fabs(value - static_cast<float>(whole));
    const double fractionScaled = std::round(static_cast<double>(fraction) * scale);

    uint64_t magnitude = whole < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(whole))
                                   : static_cast<uint64_t>(whole);
    uint64_t fractionDigits = 0;
    if (fractionScaled == scale)
        ++magnitude; // the fraction rounded up into the next unit
    else
        fractionDigits = static_cast<uint64_t>(fractionScaled);

    char text[kTextCapacity];
    int length = 0;
    if (value < 0.0f)
        text[length++] = '-';
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    while (count > 0)
        text[length++] = digits[--count];

    if (p > 0 && fractionDigits != 0u) {
        text[length++] = '.';
        uint64_t unit = kPow10Int[p - 1];
        uint64_t rest = fractionDigits;
        while (rest != 0u) {
            text[length++] = static_cast<char>('0' + rest / unit);
            rest %= unit;
            unit /= 10u;
        }
    }

    int start = 0;
    if (stripLeadingZero) {
        if (length >= 3 && text[0] == '0' && text[1] == '.') {
            start = 1;
        } else if (length >= 4 && text[0] == '-' && text[1] == '0' && text[2] == '.') {
            text[1] = '-';
            start = 1;
        }
    }
    out.append(text + start, length - start);

    // The same rounding as the text, so the caller's tracked value is what the controller reads.
    return static_cast<float>(std::round(static_cast<double>(value) * scale) / scale);
}
