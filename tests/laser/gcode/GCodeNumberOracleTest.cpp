// The G-code number writer judged by an independent writer in Python, with NumPy's float32 for
// the single-precision steps, on random values at 0 to 4 places, with and without stripping.
#include "laser/gcode/GCodeNumber.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include <cstring>
#include <random>

namespace {

// Input lines: "<float32 bits, hex> <places> <text> <stripped text> <returned bits, hex>".
// Prints "ok <lines>", or the first few disagreements and "bad <count>".
const QByteArray kScript = R"PY(
import sys
import numpy as np

def half_away(x):
    # x is a float64; exact: x - floor(x) loses nothing.
    a = abs(x)
    f = float(np.floor(a))
    if a - f >= 0.5:
        f += 1.0
    return -f if x < 0 else f

def write(v, p):
    e = float(int(10.0 ** p))
    fv = float(v)
    i = int(fv)  # truncated toward zero
    frac = np.float32(abs(np.float32(v) - np.float32(i)))
    f = half_away(float(frac) * e)
    mag = abs(i)
    if f == e:
        digits = 0
        mag += 1
    else:
        digits = int(f)
    text = ('-' if fv < 0 else '') + str(mag)
    if p > 0 and digits != 0:
        text += '.' + str(digits).rjust(p, '0').rstrip('0')
    if len(text) >= 3 and text.startswith('0.'):
        stripped = text[1:]
    elif len(text) >= 4 and text.startswith('-0.'):
        stripped = '-' + text[2:]
    else:
        stripped = text
    ret = np.float32(half_away(fv * e) / e)
    return text, stripped, ret.view(np.uint32)

bad = 0
count = 0
for line in sys.stdin:
    bits, p, text, stripped, ret = line.split()
    count += 1
    v = np.array([int(bits, 16)], dtype=np.uint32).view(np.float32)[0]
    want = write(v, int(p))
    got = (text, stripped, int(ret, 16))
    if got != (want[0], want[1], int(want[2])):
        bad += 1
        if bad <= 5:
            print('value %r places %s: got %r want %r' % (float(v), p, got, want))
print(('ok %d' % count) if bad == 0 else ('bad %d' % bad))
)PY";

// With five place counts, 0 to 4, this makes 500000 input lines, the count the script must report
// back.
constexpr int kValueCount = 100000;
constexpr int kMaxPlaces = 4;

// The script gets the float as its exact bits, so no decimal conversion can blur the input, and a
// returned -0 (80000000) is told apart from 0 (00000000).
uint32_t bitsOf(float v)
{
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Values of the sizes G-code carries, halfway cases at each place count, and the edges of
// the 32-bit integer part.
QList<float> sampleValues()
{
    // The fixed seed makes every run with the same standard library draw the same values, so a
    // disagreement can be reproduced.
    std::mt19937 rng(20261227u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> bed(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> wide(-3e6f, 3e6f);
    std::uniform_int_distribution<int> halfSteps(-400000, 400000);
    std::uniform_int_distribution<int> placePick(0, kMaxPlaces);
    std::uniform_int_distribution<uint32_t> anyBits;
    QList<float> values;
    values.reserve(kValueCount);
    while (values.size() < kValueCount) {
        // Each pass appends exactly one value, so the growing size steps through the six kinds in
        // turn and shares them out evenly.
        switch (values.size() % 6) {
        case 0: values.append(unit(rng)); break;
        case 1: values.append(bed(rng)); break;
        case 2: values.append(wide(rng)); break;
        case 3: {
            static const double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
            // A half step over 10^p lies halfway between two neighbours at p places: 12.5 / 100 is
            // 0.125, which must round away from zero to 0.13 at two places. Where the decimal has
            // no exact float, as with 0.15, the cast lands just beside the half and tests that
            // side instead.
            values.append(static_cast<float>((halfSteps(rng) + 0.5) / kScale[placePick(rng)]));
            break;
        }
        // Sizes of at most 0.01 need zeros after the point: 0.0042 at four places has the digits
        // 42 and must be padded to 0042.
        case 4: values.append(unit(rng) * 0.01f); break;
        default: {
            // Any finite float whose integer part fits.
            float v;
            // The range test is negated as a whole because NaN fails both comparisons and so is
            // drawn again. -2^31 is allowed and 2^31 is not; a value outside would raise the error
            // flag and stop the test.
            do {
                const uint32_t b = anyBits(rng);
                std::memcpy(&v, &b, sizeof v);
            } while (!(v >= -2147483648.0f && v < 2147483648.0f));
            values.append(v);
            break;
        }
        }
    }
    return values;
}

} // namespace

// All cases go into one buffer judged by a single Python run, since starting an interpreter for
// each value would be far too slow.
TEST(GCodeNumberOracle, MatchesAnIndependentWriterByteForByte)
{
    QByteArray input;
    input.reserve(kValueCount * (kMaxPlaces + 1) * 48);
    char head[32];
    for (float value : sampleValues()) {
        for (int places = 0; places <= kMaxPlaces; ++places) {
            QByteArray plain;
            QByteArray stripped;
            bool error = false;
            const float written = appendGCodeNumber(value, places, false, plain, error);
            appendGCodeNumber(value, places, true, stripped, error);
            ASSERT_FALSE(error) << value;
            // The script splits each line at white space into exactly five fields. For 0.5 at one
            // place the line is "3f000000 1 0.5 .5 3f000000".
            std::snprintf(head, sizeof head, "%08x %d ", static_cast<unsigned>(bitsOf(value)),
                          places);
            input.append(head).append(plain).append(' ').append(stripped);
            std::snprintf(head, sizeof head, " %08x\n", static_cast<unsigned>(bitsOf(written)));
            input.append(head);
        }
    }

    const testsupport::ToolResult result = testsupport::runPython(kScript, input, 180000);
    // Disagreements do not change the exit code: the script prints them and still ends with 0. A
    // nonzero code therefore means that the script itself failed, for example because NumPy is
    // missing.
    ASSERT_TRUE(result.started) << "python3 did not start";
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // Comparing the count as well catches input that was cut short, which could otherwise still
    // end in "ok".
    EXPECT_EQ(result.out.trimmed(),
              QByteArray("ok ") + QByteArray::number(kValueCount * (kMaxPlaces + 1)))
        << result.out.constData();
}
