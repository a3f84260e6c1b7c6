// The number text of shape elements: %g-style text written by exact integer arithmetic where
// it can be, and the numbers of vertex and primitive lists read back as std::from_chars
// reads them.

#include "document/ShapeXml.h"

#include <QByteArray>
#include <QtEndian>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// --- Numbers. ---

namespace {

// A float's value is m * 2^e with m below 2^24. Scaled by a power of ten it stays exact in 64
// bits over the range geometry lives in (about 1e-10 to 1e18), so %g's rounding of the exact
// binary value (to nearest, ties to even) can be done on integers; anything else goes to
// std::to_chars, which the fast path matches digit for digit.
constexpr int kMaxExactDigits = 9;
constexpr int kMaxFivePower = 17; // 5^17 * 2^24 < 2^64
constexpr int kMaxTenPower = 19;
constexpr int kMaxLeftShift = 39;
// floor(n * log10(2)) as (n * 78913) >> 18, exact for |n| below 1650.
constexpr int kLog10Of2Mul = 78913;
constexpr int kLog10Of2Shift = 18;
// %g's own switch to exponent notation below 1e-4.
constexpr int kLowestFixedExponent = -4;

template <uint64_t Base, int Count>
constexpr std::array<uint64_t, Count> powerTable()
{
    std::array<uint64_t, Count> t{};
    uint64_t v = 1;
    for (int i = 0; i < Count; ++i, v *= Base)
        t[size_t(i)] = v;
    return t;
}
constexpr auto kPowersOf5 = powerTable<5, kMaxFivePower + 1>();
constexpr auto kPowersOf10 = powerTable<10, kMaxTenPower + 1>();

constexpr uint64_t powerOf(uint64_t base, int n)
{
    return base == 5 ? kPowersOf5[size_t(n)] : kPowersOf10[size_t(n)];
}

constexpr int kLowestTableExponent = -12;
constexpr int kHighestTableExponent = 20;
constexpr auto kDoublePowersOf10 = [] {
    std::array<double, kHighestTableExponent - kLowestTableExponent + 1> t{};
    for (int i = kLowestTableExponent; i <= kHighestTableExponent; ++i) {
        double v = 1.0;
        for (int k = 0; k < (i < 0 ? -i : i); ++k)
            v = i < 0 ? v / 10.0 : v * 10.0;
        t[size_t(i - kLowestTableExponent)] = v;
    }
    return t;
}();

// "00" to "99", two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[size_t(2 * i)] = char('0' + i / 10);
        t[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

// floor(m * 2^e * 10^s) and how the dropped part compares with one half (-1, 0, 1); false
// when that is not exact in 64 bits.
inline bool scaledFloor(uint64_t m, int e, int s, uint64_t &t, int &half)
{
    if (s >= 0) {
        if (s > kMaxFivePower)
            return false;
        const uint64_t num = m * powerOf(5, s);
        const int shift = e + s;
        if (shift >= 0) {
            if (shift > kMaxLeftShift || (num >> (63 - shift)) != 0)
                return false;
            t = num << shift;
            half = -1;
            return true;
        }
        const int right = -shift;
        if (right > 63)
            return false;
        t = num >> right;
        const uint64_t rem = num & ((uint64_t(1) << right) - 1);
        const uint64_t mid = uint64_t(1) << (right - 1);
        half = rem < mid ? -1 : (rem == mid ? 0 : 1);
        return true;
    }
    const int n = -s;
    if (n > kMaxTenPower || e < 0 || e > kMaxLeftShift || (m >> (63 - e)) != 0)
        return false;
    const uint64_t num = m << e;
    const uint64_t d = powerOf(10, n);
    t = num / d;
    const uint64_t rem = num % d;
    const uint64_t rest = d - rem;
    half = rem < rest ? -1 : (rem == rest ? 0 : 1);
    return true;
}

// The value's `digits` significant digits as an integer in [10^(digits-1), 10^digits) and
// the decimal exponent of its first digit.
bool roundFloat(float value, int digits, uint64_t &q, int &x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int biased = int((bits >> 23) & 0xffu);
    if (biased == 0)
        return false; // subnormal: far below the exact range
    const uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    const int e = biased - 127 - 23;
    // m has 24 bits, so value lies in [2^(e+23), 2^(e+24)): its decimal exponent is this
    // estimate or one more. The comparison settles most cases at once; the check on t below
    // catches any it gets wrong.
    x = ((e + 23) * kLog10Of2Mul) >> kLog10Of2Shift;
    if (x + 1 >= kLowestTableExponent && x + 1 <= kHighestTableExponent
        && double(value) >= kDoublePowersOf10[size_t(x + 1 - kLowestTableExponent)])
        ++x;
    const uint64_t low = powerOf(10, digits - 1);
    const uint64_t high = powerOf(10, digits);
    uint64_t t = 0;
    int half = 0;
    if (!scaledFloor(m, e, digits - 1 - x, t, half))
        return false;
    if (t >= high) {
        ++x;
        if (!scaledFloor(m, e, digits - 1 - x, t, half))
            return false;
    }
    if (t < low || t >= high)
        return false;
    if (half > 0 || (half == 0 && (t & 1) != 0))
        ++t;
    if (t == high) {
        t = low;
        ++x;
    }
    q = t;
    return true;
}

// The nine decimal digits of q < 10^9, leading zeros included, at d[0..8]: two independent
// halves of two digit pairs each, so the divisions do not wait on one another.
inline void nineDigits(uint32_t q, char *d)
{
    const uint32_t low8 = q % 100000000u;
    const uint32_t high4 = low8 / 10000u;
    const uint32_t low4 = low8 % 10000u;
    d[0] = char('0' + q / 100000000u);
    std::memcpy(d + 1, &kDigitPairs[size_t(high4 / 100u) * 2], 2);
    std::memcpy(d + 3, &kDigitPairs[size_t(high4 % 100u) * 2], 2);
    std::memcpy(d + 5, &kDigitPairs[size_t(low4 / 100u) * 2], 2);
    std::memcpy(d + 7, &kDigitPairs[size_t(low4 % 100u) * 2], 2);
}

constexpr uint64_t kEightZeroDigits = 0x3030303030303030u; // "00000000"

// Sixteen bytes from `from` at `to`: one unaligned move. The writer below copies more than it
// keeps and moves its end back: its digits are followed by zeros, and the text it writes stays
// within the kGeneralTextMax characters of room its callers give.
inline void copy16(char *to, const char *from)
{
    std::memcpy(to, from, 16);
}

char *writeFloatGeneral(char *out, float value, int digits, bool &done)
{
    done = false;
    if (!std::isfinite(value) || value == 0.0f || digits < 1 || digits > kMaxExactDigits)
        return out;
    if (value == 1.0f) {
        // An unset control point's coordinate: half the numbers of a plain vertex list.
        *out++ = '1';
        done = true;
        return out;
    }
    uint64_t q = 0;
    int x = 0;
    if (!roundFloat(std::fabs(value), digits, q, x))
        return out;
    // The digits of q, then zeros: copies past the last digit read zeros, never garbage.
    char text[kMaxExactDigits + 16 + 1];
    nineDigits(uint32_t(q), text);
    std::memset(text + kMaxExactDigits, '0', 16);
    const char *d = text + kMaxExactDigits - digits;
    // Without the trailing zeros %g drops: the zero bytes at the top of the last eight digits
    // (little-endian, so the last digit is the top byte). The first digit is never zero, so
    // the count stops before it.
    const uint64_t lastEight = qFromLittleEndian<quint64>(text + 1);
    const int used = digits - std::countl_zero(lastEight ^ kEightZeroDigits) / 8;
    if (value < 0.0f)
        *out++ = '-';
    if (x >= kLowestFixedExponent && x < digits) {
        if (x >= 0) {
            // The whole part keeps its zeros (they are digits of q); only the fraction loses them.
            copy16(out, d);
            out += x + 1;
            if (used > x + 1) {
                *out++ = '.';
                copy16(out, d + x + 1);
                out += used - x - 1;
            }
        } else {
            std::memcpy(out, "0.000", 5);
            out += 1 - x;
            copy16(out, d);
            out += used;
        }
    } else {
        *out++ = d[0];
        if (used > 1) {
            *out++ = '.';
            copy16(out, d + 1);
            out += used - 1;
        }
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int ax = x < 0 ? -x : x;
        if (ax >= 100)
            *out++ = char('0' + ax / 100);
        *out++ = char('0' + ax / 10 % 10);
        *out++ = char('0' + ax % 10);
    }
    done = true;
    return out;
}

} // namespace

char *writeGeneral(char *out, double value, int digits)
{
    const float narrow = static_cast<float>(value);
    if (static_cast<double>(narrow) == value) {
        bool done = false;
        char *end = writeFloatGeneral(out, narrow, digits, done);
        if (done)
            return end;
    }
    return std::to_chars(out, out + kGeneralTextMax, value, std::chars_format::general, digits).ptr;
}

void appendGeneral(QByteArray &out, double value, int digits)
{
    char buf[kGeneralTextMax];
    out.append(buf, writeGeneral(buf, value, digits) - buf);
}

namespace {

// Above this a decimal mantissa is no longer exact in a double.
constexpr uint64_t kExactDoubleMantissa = uint64_t(1) << 53;
constexpr int kMaxExactTenPower = 22; // 10^22 is the last power of ten a double holds exactly
constexpr int kMaxMantissaDigits = 19;
constexpr int kMaxExponentDigits = 3;
constexpr int kFloatDropBits = 52 - 23; // double mantissa bits a float drops
constexpr auto kExactTenPowers = [] {
    std::array<double, kMaxExactTenPower + 1> t{};
    double v = 1.0;
    for (int i = 0; i <= kMaxExactTenPower; ++i, v *= 10.0)
        t[size_t(i)] = v;
    return t;
}();

} // namespace

namespace shapexml {

// A list number of the plain form -?digits(.digits)?(e[+-]?digits)? from p, read
// the way std::from_chars reads it: to the nearest float. A mantissa exact in a double
// divided or multiplied by an exact power of ten rounds once, to the nearest double; rounding
// that to a float gives the nearest float unless it lies exactly halfway between two floats,
// which is left to std::from_chars, as is anything outside the normal float range. Returns
// where the number ends; null when there is no such number or it is left to from_chars.
const char *scanPlainListNumber(const char *p, const char *end, float &out)
{
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    uint64_t m = 0;
    int digits = 0;
    int scale = 0;
    const char *start = p;
    while (p < end && *p >= '0' && *p <= '9') {
        if (++digits > kMaxMantissaDigits)
            return nullptr;
        m = m * 10 + uint64_t(*p++ - '0');
    }
    if (p == start)
        return nullptr;
    if (p < end && *p == '.') {
        ++p;
        const char *fraction = p;
        while (p < end && *p >= '0' && *p <= '9') {
            if (++digits > kMaxMantissaDigits)
                return nullptr;
            m = m * 10 + uint64_t(*p++ - '0');
            --scale;
        }
        if (p == fraction)
            return nullptr;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '-' || *p == '+'))
            negativeExponent = *p++ == '-';
        int exponent = 0;
        const char *exponentStart = p;
        while (p < end && *p >= '0' && *p <= '9') {
            if (p - exponentStart >= kMaxExponentDigits)
                return nullptr;
            exponent = exponent * 10 + (*p++ - '0');
        }
        if (p == exponentStart)
            return nullptr;
        scale += negativeExponent ? -exponent : exponent;
    }
    if (m == 0) {
        out = negative ? -0.0f : 0.0f;
        return p;
    }
    if (m > kExactDoubleMantissa || scale < -kMaxExactTenPower || scale > kMaxExactTenPower)
        return nullptr;
    const double tenPower = kExactTenPowers[size_t(scale < 0 ? -scale : scale)];
    const double d = scale < 0 ? double(m) / tenPower : double(m) * tenPower;
    if (!(d >= double(std::numeric_limits<float>::min()) && d <= double(std::numeric_limits<float>::max())))
        return nullptr;
    constexpr uint64_t kDropMask = (uint64_t(1) << kFloatDropBits) - 1;
    constexpr uint64_t kHalfway = uint64_t(1) << (kFloatDropBits - 1);
    if ((std::bit_cast<uint64_t>(d) & kDropMask) == kHalfway)
        return nullptr;
    const float f = float(d);
    out = negative ? -f : f;
    return p;
}

// Transform text of six plain decimals ("-12.5", at most 15 digits, no exponent) read as the
// string conversion reads it: the nearest double, which is exact division here, then the
// float nearest to that. False for any other text.
constexpr int kPlainDecimalDigits = 15;

bool parsePlainDecimal(const char *p, const char *end, float &out)
{
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    uint64_t m = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    bool digitBeforePoint = false;
    for (; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            return false;
        m = m * 10 + uint64_t(*p - '0');
        if (++digits > kPlainDecimalDigits)
            return false;
        if (point)
            ++fraction;
        else
            digitBeforePoint = true;
    }
    if (!digitBeforePoint || (point && fraction == 0) || (negative && m == 0))
        return false;
    const double d = double(m) / kDoublePowersOf10[size_t(fraction - kLowestTableExponent)];
    out = float(negative ? -d : d);
    return true;
}

} // namespace shapexml

namespace {

bool parsePlainListNumber(const char *p, const char *end, float &out)
{
    return shapexml::scanPlainListNumber(p, end, out) == end;
}

} // namespace

float parseListNumber(const char *begin, const char *end)
{
    if (float v = 0.0f; parsePlainListNumber(begin, end, v))
        return v;
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    const char *first = begin;
    if (first < end && *first == '-')
        ++first;
    // Only digits or a point may follow the sign: "nan" and "inf" are no numbers here.
    if (first >= end || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return 0.0f;
    float v = 0.0f;
    const auto r = std::from_chars(begin, end, v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0f;
    return v;
}

int32_t parseListInteger(const char *begin, const char *end)
{
    bool negative = false;
    if (begin < end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    int64_t v = 0;
    bool any = false;
    while (begin < end && *begin >= '0' && *begin <= '9') {
        v = v * 10 + (*begin - '0');
        if (v > int64_t(INT32_MAX) + 1)
            return 0;
        any = true;
        ++begin;
    }
    if (!any)
        return 0;
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return 0;
    return int32_t(v);
}
