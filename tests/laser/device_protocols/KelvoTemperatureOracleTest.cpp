// The Kelvo sensor formula judged by Python: a table of readings (edges, a negative and the
// largest int32) and ten thousand random ones, Python doing the integer step sign-aware (its
// "//" floors where C++ truncates toward zero) and rounding to float32; the two must agree
// within one unit in the last place.
#include "laser/device_protocols/KelvoReplies.h"

#include "support/Oracle.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kRandomReadings = 10000;
constexpr quint32 kSeed = 234;

const QByteArray kScript = QByteArrayLiteral(R"PY(
import struct, sys
def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q
for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    v = int(line)
    u = trunc_div(v * 3300, 4096) / 1000.0
    r = (42.0 * u + 306.0) / (3060.0 - 21.0 * u) * 1000.0
    t = (r - 100.0) / 0.3908019959926605
    print(struct.unpack('<i', struct.pack('<f', t))[0])
)PY");

// Distance in float32 units in the last place, for floats of the same sign.
int64_t ulps(float a, float b)
{
    int32_t ia = 0, ib = 0;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return std::llabs(int64_t(ia) - int64_t(ib));
}

} // namespace

TEST(KelvoTemperatureOracle, AgreesWithPythonWithinOneUlp)
{
    QList<int32_t> readings = {0, 1, 1000, 2048, 4095, -5, std::numeric_limits<int32_t>::max()};
    QRandomGenerator random(kSeed);
    for (int i = 0; i < kRandomReadings; ++i)
        readings.append(int32_t(random.generate()));
    QByteArray input;
    for (int32_t v : readings)
        input += QByteArray::number(v) + '\n';

    const testsupport::ToolResult r = testsupport::runPython(kScript, input);
    if (!r.started)
        GTEST_SKIP() << "python3 not available";
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), readings.size());
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const int32_t bits = int32_t(lines.at(i).trimmed().toLongLong());
        float expected = 0.0f;
        std::memcpy(&expected, &bits, sizeof expected);
        const float got = kelvoSensorTemperature(readings.at(i));
        ASSERT_LE(ulps(got, expected), 1) << "reading " << readings.at(i) << ": " << got << " vs "
                                          << expected;
    }
}
