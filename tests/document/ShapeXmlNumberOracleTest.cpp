// The number text of shape elements against C's printf and a float32 parser outside our code
// (Python's "%.*g" and numpy.float32).

#include "document/ShapeXml.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <charconv>
#include <cstring>

namespace {

// Returns 3000 finite values, the same on each run because the seed is fixed. The listed ones sit
// near format limits: 1e-4 is still written plainly at 8 digits, while 1e-5 switches to an
// exponent.
QList<float> sampleFloats()
{
    QRandomGenerator rng(8);
    QList<float> values = {0.0f, -0.0f, 1.0f, 0.1f, 1e-5f, 1e-4f, 99999.996f, 1e8f, 123456789.0f,
                           3.4e38f, 1.2e-38f, -25.5f, 0.5f};
    while (values.size() < 3000) {
        // Random bit patterns cover the whole exponent range, small and large alike. NaN and
        // infinities are left out, as NaN would never compare equal.
        uint32_t bits = rng.generate();
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            values.append(f);
    }
    return values;
}

TEST(ShapeXmlNumberOracle, GeneralFormatMatchesPrintfAndParsesLikeFloat32)
{
    const QList<float> values = sampleFloats();
    QByteArray input;
    QList<QByteArray> ours8;
    QList<QByteArray> ours6;
    for (float f : values) {
        QByteArray a;
        appendGeneral(a, double(f), 8);
        QByteArray b;
        appendGeneral(b, double(f), 6);
        ours8.append(a);
        ours6.append(b);
        // The shortest text that reads back as the same double (sign of -0 kept), whatever
        // the process locale.
        char exact[40];
        // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
        const auto end = std::to_chars(exact, exact + sizeof exact, double(f)).ptr;
        input += QByteArray(exact, end - exact) + '\n';
    }
    const QByteArray script =
        "import sys, numpy\n"
        "for line in sys.stdin:\n"
        "    v = float(line)\n"
        "    t8 = '%.8g' % v\n"
        "    back = numpy.float32(t8)\n"
        "    print(t8, '%.6g' % v, repr(float(back)))\n";
    const testsupport::ToolResult r = testsupport::runPython(script, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    // Results are matched to values by position, so a lost or extra line must stop the test.
    ASSERT_EQ(lines.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        ASSERT_EQ(fields.size(), 3);
        SCOPED_TRACE(fields.at(0).toStdString());
        EXPECT_EQ(ours8.at(i), fields.at(0));
        EXPECT_EQ(ours6.at(i), fields.at(1));
        // Both sides are widened to double, which is exact, so even a difference in the last bit
        // of the float shows.
        const float parsed = parseListNumber(ours8.at(i).constBegin(), ours8.at(i).constEnd());
        EXPECT_EQ(double(parsed), fields.at(2).toDouble());
    }
}

} // namespace
