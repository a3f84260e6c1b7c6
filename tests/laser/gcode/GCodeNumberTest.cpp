#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

struct Written
{
    QByteArray text;
    float value = 0.0f;
    bool error = false;
};

Written write(float value, int places, bool strip)
{
    Written w;
    w.value = appendGCodeNumber(value, places, strip, w.text, w.error);
    return w;
}

} // namespace

TEST(GCodeNumber, RoundsHalfAwayAndDropsTrailingZeros)
{
    struct Case
    {
        float value;
        int places;
        bool strip;
        const char *text;
        float written;
    };
    const Case cases[] = {
        {12.5f, 3, false, "12.5", 12.5f},
        {1.9999f, 2, false, "2", 2.0f},
        {2.5f, 0, false, "3", 3.0f},
        {-2.5f, 0, false, "-3", -3.0f},
        {-0.3f, 0, false, "-0", -0.0f},
        {0.05f, 3, false, "0.05", 0.05f},
        {0.05f, 3, true, ".05", 0.05f},
        {-0.5f, 1, true, "-.5", -0.5f},
        {-0.5f, 1, false, "-0.5", -0.5f},
        {1000.0f, 1, false, "1000", 1000.0f},
        {0.0f, 3, true, "0", 0.0f},     // too short to strip
        {-0.0f, 3, false, "0", 0.0f},   // negative zero is not below zero
        {-0.0004f, 3, true, "-0", 0.0f}, // "-0" is too short to strip
        {0.9996f, 3, false, "1", 1.0f}, // the fraction carries into the integer
        {-9.9999f, 3, false, "-10", -10.0f},
        {1.25f, -1, false, "1.3", 1.3f}, // a negative count means its size
        {0.125f, 2, false, "0.13", 0.13f},
        {0.001f, 3, false, "0.001", 0.001f},
        {123456.789f, 4, false, "123456.7891", 123456.7891f}, // float digits, written as held
        {-2147483648.0f, 0, false, "-2147483648", -2147483648.0f},
        {2147483520.0f, 2, false, "2147483520", 2147483520.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " places " << c.places << " strip "
                                        << c.strip);
        const Written w = write(c.value, c.places, c.strip);
        EXPECT_EQ(w.text, QByteArray(c.text));
        EXPECT_FLOAT_EQ(w.value, c.written);
        EXPECT_FALSE(w.error);
    }
}

TEST(GCodeNumber, AppendsToWhatIsThere)
{
    QByteArray out("G1 X");
    bool error = false;
    appendGCodeNumber(10.5f, 3, false, out, error);
    out.append('Y');
    appendGCodeNumber(-0.25f, 3, true, out, error);
    EXPECT_EQ(out, QByteArray("G1 X10.5Y-.25"));
}

// Such values cannot be converted to a 32-bit integer part: the conversion would be undefined
// (the sanitizer build checks float-to-integer casts in the writer).
TEST(GCodeNumber, ValuesOutsideTheIntegerRangeRaiseTheErrorFlag)
{
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           3e9f,
                           -3e9f,
                           2147483648.0f,
                           std::numeric_limits<float>::max()};
    for (float value : cases) {
        SCOPED_TRACE(value);
        for (int places : {0, 3}) {
            const Written w = write(value, places, false);
            EXPECT_EQ(w.text, QByteArray("0"));
            EXPECT_EQ(w.value, 0.0f);
            EXPECT_TRUE(w.error);
        }
    }
}

TEST(GCodeNumber, TheDriverKeepsItsErrorFlagUntilCleared)
{
    Protocol_GRBL grbl;
    grbl.stripLeadingZero = true;
    QByteArray out;
    EXPECT_FLOAT_EQ(grbl.appendNumber(0.5f, 1, out), 0.5f);
    EXPECT_FALSE(grbl.numberError);
    grbl.appendNumber(std::numeric_limits<float>::infinity(), 3, out);
    EXPECT_TRUE(grbl.numberError);
    grbl.appendNumber(1.0f, 3, out); // a good value after a bad one does not clear it
    EXPECT_TRUE(grbl.numberError);
    EXPECT_EQ(out, QByteArray(".501"));
}

TEST(GCodeNumber, NearlyEqualIsStrictlyInsideTheTolerance)
{
    EXPECT_TRUE(nearlyEqual(10.0f, 10.002f));
    EXPECT_FALSE(nearlyEqual(10.0f, 10.003f));
    EXPECT_TRUE(nearlyEqual(-5.0f, -5.0024f));
    EXPECT_FALSE(nearlyEqual(0.0f, 0.0025f));
    EXPECT_FALSE(nearlyEqual(0.0f, std::numeric_limits<float>::quiet_NaN()));
}

// The value handed back is round(value * 10^p) / 10^p, the nearest double to the decimal in
// the text, for values of every size and every place count.
TEST(GCodeNumber, WrittenValueIsTheRoundedDecimal)
{
    std::mt19937 rng(69u);
    std::uniform_real_distribution<float> small(-2.0f, 2.0f);
    std::uniform_real_distribution<float> large(-2.0e9f, 2.0e9f);
    for (int i = 0; i < 20000; ++i) {
        const float value = i % 2 ? small(rng) : large(rng);
        const int places = i % (kGCodeMaxPlaces + 1);
        char text[kGCodeNumberMaxChars];
        bool error = false;
        double written = 0.0;
        char *end = writeGCodeNumber(text, value, places, false, error, written);
        ASSERT_FALSE(error);
        const double scale = std::pow(10.0, places);
        const double expected = std::round(static_cast<double>(value) * scale) / scale;
        ASSERT_EQ(written, expected) << value << " places " << places;
        // A reader of the text gets the same double.
        ASSERT_EQ(std::strtod(std::string(text, end).c_str(), nullptr), written)
            << std::string(text, end);
    }
}

// A line is written in blocks at the buffer's end: words past a block, a piece larger than a
// block and a flush in between leave exactly the text one append per word would.
TEST(GCodeNumber, LineWritesWhatAppendsWould)
{
    QByteArray expected("G1 X");
    QByteArray out = expected;
    const QByteArray wide(700, 'w');
    bool expectedError = false;
    bool error = false;
    {
        GCodeLine line(out);
        for (int i = 0; i < 120; ++i) {
            const float value = static_cast<float>(i) * 1.37f - 50.0f;
            line.put(':');
            expected.append(':');
            const double written = line.number(value, 3, true, error);
            const float appended = appendGCodeNumber(value, 3, true, expected, expectedError);
            EXPECT_EQ(static_cast<float>(written), appended);
            if (i == 60) {
                line.put(wide);
                expected.append(wide);
                line.flush();
                EXPECT_EQ(out, expected); // the buffer ends with what was written
                out.append('|');
                expected.append('|');
            }
        }
        line.put("\n");
        expected.append('\n');
        line.number(std::numeric_limits<float>::infinity(), 3, false, error);
        appendGCodeNumber(std::numeric_limits<float>::infinity(), 3, false, expected,
                          expectedError);
    }
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(error);
    EXPECT_GT(out.size(), 1000);
}

// The library-free rounding is std::round bit for bit: the sign of a zero, halves, the last
// fractions below a half, the whole floats from 2^23 on, infinities and NaN.
TEST(GCodeNumber, RoundFloatIsStdRoundBitForBit)
{
    auto same = [](float x) {
        const float expected = std::round(x);
        const float got = gcodenumber::roundFloat(x);
        if (std::isnan(expected))
            return std::isnan(got);
        uint32_t a = 0;
        uint32_t b = 0;
        std::memcpy(&a, &expected, sizeof a);
        std::memcpy(&b, &got, sizeof b);
        return a == b;
    };
    const float edges[] = {0.0f,        -0.0f,       0.5f,         -0.5f,
                           0.49999997f, -0.49999997f, 1.5f,        -2.5f,
                           8388607.5f,  -8388607.5f,  8388608.0f,  16777217.0f,
                           1e30f,       -1e30f,       std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min()};
    for (float x : edges)
        EXPECT_TRUE(same(x)) << x;
    // Every bit pattern on a stride that visits all exponents and many mantissas of each.
    int failures = 0;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 997) {
        const uint32_t pattern = static_cast<uint32_t>(bits);
        float x = 0.0f;
        std::memcpy(&x, &pattern, sizeof x);
        if (!same(x) && ++failures <= 5)
            ADD_FAILURE() << "bits " << pattern;
    }
    EXPECT_EQ(failures, 0);
}

// The reciprocal product gives the float quotient bit for bit: for every 24-bit whole number
// (every mantissa a whole-numbered float can have; a power of two more scales quotient and
// product alike) and every place count it is used for, both signs, and the values that are no
// number; beyond those places it is the division itself.
TEST(GCodeNumber, DividedByPow10IsTheFloatDivisionBitForBit)
{
    auto bitsOf = [](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    const float specials[] = {0.0f,         -0.0f,          16777216.0f,
                              3.0e38f,      -1.0e30f,       std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (int p = 0; p <= kGCodeMaxPlaces; ++p) {
        SCOPED_TRACE("places " + std::to_string(p));
        const float scale = gcodenumber::kPow10Float[p];
        for (const float whole : specials)
            EXPECT_EQ(bitsOf(gcodenumber::dividedByPow10(whole, p)), bitsOf(whole / scale))
                << whole;
        EXPECT_TRUE(std::isnan(
            gcodenumber::dividedByPow10(std::numeric_limits<float>::quiet_NaN(), p)));
        if (p > gcodenumber::kReciprocalPlaces)
            continue;
        int failures = 0;
        for (int32_t n = 1; n < (1 << 24); ++n) {
            const float whole = static_cast<float>(n);
            if (bitsOf(gcodenumber::dividedByPow10(whole, p)) != bitsOf(whole / scale)
                && ++failures <= 5)
                ADD_FAILURE() << n;
            if (bitsOf(gcodenumber::dividedByPow10(-whole, p)) != bitsOf(-whole / scale)
                && ++failures <= 5)
                ADD_FAILURE() << -n;
        }
        EXPECT_EQ(failures, 0);
    }
}
