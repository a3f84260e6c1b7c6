// The geometry helpers judged by Shapely on fixed-seed random input, the binomial against
// Python's exact math.comb, and the byte order against Python's struct packing.
#include "utils/ByteOrder.h"
#include "utils/Geometry.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace utils::_impl;

namespace {

constexpr int kCases = 10000;
constexpr double kCoordinateRange = 100.0;
// Cases this close to a touch, a parallel or a collinear configuration are too close to
// call: the oracle skips them and the test counts them.
constexpr double kNearTol = 1e-6;

// Reads one case a line, answers one line a case.
//   seg x1 y1 x2 y2 x3 y3 x4 y4 -> "skip" | "cross 0|1 line X Y" | "cross 0|1 parallel"
//   circle x1 y1 x2 y2 x3 y3 [cx cy r] -> "skip" | "collinear" | "missing" | "circle <max |d - r| / r>"
// An exact touch (near == 0) is judged, not skipped.
const std::string kGeometryScript = R"PY(
import sys
from fractions import Fraction as F
from shapely.geometry import LineString, Point

NEAR = float(sys.argv[1]) if len(sys.argv) > 1 else 1e-6
for line in sys.stdin:
    kind, *t = line.split()
    v = [float(x) for x in t]
    if kind == 'seg':
        p = [Point(v[0], v[1]), Point(v[2], v[3]), Point(v[4], v[5]), Point(v[6], v[7])]
        s1 = LineString([p[0], p[1]]); s2 = LineString([p[2], p[3]])
        near = min(p[0].distance(s2), p[1].distance(s2), p[2].distance(s1), p[3].distance(s1))
        a = [F(x) for x in v]
        d = (a[6] - a[4]) * (a[3] - a[1]) - (a[7] - a[5]) * (a[2] - a[0])
        l1 = s1.length; l2 = s2.length
        if 0 < near < NEAR or l1 == 0 or l2 == 0 or abs(float(d)) < NEAR * l1 * l2:
            print('skip'); continue
        cross = 1 if s1.intersects(s2) else 0
        # The crossing of the infinite lines, exactly.
        t1 = ((a[4] - a[0]) * (a[7] - a[5]) - (a[5] - a[1]) * (a[6] - a[4])) / -d
        x = a[0] + t1 * (a[2] - a[0]); y = a[1] + t1 * (a[3] - a[1])
        if cross:
            # Shapely's own crossing point must agree with the exact one.
            q = s1.intersection(s2)
            assert abs(q.x - float(x)) < 1e-6 and abs(q.y - float(y)) < 1e-6, line
        print('cross %d line %.17g %.17g' % (cross, float(x), float(y)))
    elif kind == 'circle':
        pts = [Point(v[0], v[1]), Point(v[2], v[3]), Point(v[4], v[5])]
        area = LineString(pts + [pts[0]]).convex_hull.area
        longest = max(pts[0].distance(pts[1]), pts[1].distance(pts[2]), pts[0].distance(pts[2]))
        if area == 0:
            print('collinear'); continue
        if area < NEAR * longest * longest:
            print('skip'); continue
        if len(v) == 6:
            print('missing'); continue
        c = Point(v[6], v[7]); r = v[8]
        print('circle %.17g' % max(abs(c.distance(q) - r) / r for q in pts))
)PY";

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class ShapelyOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!sdktest::pythonHasModule("shapely"))
            GTEST_SKIP() << "Shapely (python3-shapely) is not installed";
    }

    // Coordinates are floats, so the float and double forms see the same input.
    float coordinate() { return static_cast<float>(m_coordinate(m_random)); }

    std::mt19937 m_random{20261230};
    std::uniform_real_distribution<double> m_coordinate{-kCoordinateRange, kCoordinateRange};
};

std::string number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

} // namespace

TEST_F(ShapelyOracle, SegmentCrossingAndLineIntersection)
{
    std::vector<std::array<float, 8>> cases(kCases);
    std::string input;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto &c = cases[i];
        for (float &v : c)
            v = coordinate();
        if (i % 20 == 0) { // segments that share an end point: they touch
            c[4] = c[2];
            c[5] = c[3];
        }
        input += "seg";
        for (float v : c)
            input += " " + number(v);
        input += "\n";
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kGeometryScript, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<std::string> judged = lines(answer.output);
    ASSERT_EQ(judged.size(), cases.size());

    int skipped = 0, crossing = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto &c = cases[i];
        const double d[8] = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
        if (judged[i] == "skip") {
            ++skipped;
            continue;
        }
        SCOPED_TRACE(judged[i]);
        int cross = 0;
        double ex = 0, ey = 0;
        ASSERT_EQ(std::sscanf(judged[i].c_str(), "cross %d line %lf %lf", &cross, &ex, &ey), 3);
        crossing += cross;
        EXPECT_EQ(isLineCross(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]), cross == 1) << i;
        EXPECT_EQ(isLineCross(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]), cross == 1) << i;

        double x = 0, y = 0;
        ASSERT_TRUE(lineCrossPoint(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], x, y, 1e-9)) << i;
        EXPECT_EQ(x, double(float(x))) << "a float value";
        EXPECT_EQ(y, double(float(y))) << "a float value";
        // Float rounding of the exact point, plus the double formula's own error, which grows
        // as the lines turn parallel (the oracle skips the nearly parallel ones).
        const double tol = 4 * std::ldexp(std::max({std::abs(ex), std::abs(ey), 1.0}), -24);
        EXPECT_NEAR(x, ex, tol) << i;
        EXPECT_NEAR(y, ey, tol) << i;
        float fx = 0, fy = 0;
        ASSERT_TRUE(lineCrossPoint(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], fx, fy, 1e-9)) << i;
        EXPECT_EQ(double(fx), x) << "both forms agree";
        EXPECT_EQ(double(fy), y);
    }
    // Both outcomes must be well represented for the comparison to mean something.
    EXPECT_GT(crossing, kCases / 10);
    EXPECT_LT(crossing, kCases - skipped - kCases / 10);
    std::printf("segment pairs: %d judged, %d skipped within %g, %d crossing\n", kCases - skipped, skipped,
                kNearTol, crossing);
}

TEST_F(ShapelyOracle, CircleThroughThreePoints)
{
    std::string input;
    std::vector<std::array<float, 6>> cases(kCases);
    // Every tenth triple exactly collinear: whole coordinates, the third point on the line.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto &c = cases[i];
        for (float &v : c)
            v = i % 10 == 0 ? std::round(coordinate() / 4) : coordinate();
        if (i % 10 == 0) {
            c[4] = c[0] + 2 * (c[2] - c[0]);
            c[5] = c[1] + 2 * (c[3] - c[1]);
        }
    }
    std::vector<int> found(cases.size());
    std::vector<std::array<double, 3>> circles(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto &c = cases[i];
        auto &out = circles[i];
        found[i] = circleFrom3Points(double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]),
                                     double(c[5]), out[0], out[1], out[2], 1e-9);
        input += "circle";
        for (float v : c)
            input += " " + number(v);
        if (found[i])
            for (double v : out)
                input += " " + number(v);
        input += "\n";
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kGeometryScript, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<std::string> judged = lines(answer.output);
    ASSERT_EQ(judged.size(), cases.size());
    int skipped = 0, collinear = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(judged[i]);
        if (judged[i] == "skip") {
            ++skipped;
            continue;
        }
        if (judged[i] == "collinear") {
            ++collinear;
            EXPECT_FALSE(found[i]) << i;
            continue;
        }
        ASSERT_TRUE(found[i]) << i << ": the points make a triangle";
        double worst = 0;
        ASSERT_EQ(std::sscanf(judged[i].c_str(), "circle %lf", &worst), 1);
        EXPECT_LT(worst, 1e-9) << i << ": every point lies on the circle";

        // The float form sums in double: its centre is the double one rounded.
        const auto &c = cases[i];
        float cx = 0, cy = 0, r = 0;
        ASSERT_TRUE(circleFrom3Points(c[0], c[1], c[2], c[3], c[4], c[5], cx, cy, r, 1e-9));
        EXPECT_EQ(cx, float(circles[i][0]));
        EXPECT_EQ(cy, float(circles[i][1]));
    }
    EXPECT_EQ(collinear, kCases / 10);
    std::printf("triples: %d judged, %d collinear, %d skipped within %g\n", kCases - skipped - collinear, collinear,
                skipped, kNearTol);
}

TEST(PythonOracle, LogBinomialIsCombOrOneBelowWhileDoublesHoldIt)
{
    // About sixty logarithms of up to ln 60 summed in double: a few parts in 10^13.
    constexpr double kLogSumRelativeTol = 4e-12;
    if (!sdktest::runPython("pass\n", "").ran)
        GTEST_SKIP() << "no Python";
    const sdktest::PythonAnswer answer = sdktest::runPython(
        "import math\n"
        "for n in range(61):\n"
        "    for k in range(n + 3):\n"
        "        print(n, k, math.comb(n, k))\n",
        "");
    ASSERT_TRUE(answer.ran) << answer.error;
    int exact = 0, oneBelow = 0, beyond = 0;
    double worstRelative = 0;
    for (const std::string &l : lines(answer.output)) {
        unsigned long long n = 0, k = 0, comb = 0;
        ASSERT_EQ(std::sscanf(l.c_str(), "%llu %llu %llu", &n, &k, &comb), 3);
        const std::uint64_t got = utils::LogBinomial(n, k);
        SCOPED_TRACE(l);
        if (k > n) {
            // Past n the first loop is empty: the truncation of 1/k!.
            EXPECT_EQ(got, k == 1 ? 1u : 0u);
        } else if (comb < (1ull << 40)) {
            // Well inside a double's 53 bits, the only error is the truncation.
            EXPECT_TRUE(got == comb || got + 1 == comb) << got;
            (got == comb ? exact : oneBelow) += 1;
        } else {
            // Past that, a double sum of logarithms cannot hold every unit.
            ++beyond;
            const double relative = std::abs(double(got) - double(comb)) / double(comb);
            worstRelative = std::max(worstRelative, relative);
            EXPECT_LT(relative, kLogSumRelativeTol) << got;
        }
    }
    std::printf("n <= 60: %d exact, %d one below, %d past 2^40 (worst relative error %.3g)\n", exact, oneBelow,
                beyond, worstRelative);
}

TEST(PythonOracle, ByteOrderMatchesStructPacking)
{
    if (!sdktest::runPython("pass\n", "").ran)
        GTEST_SKIP() << "no Python";
    std::mt19937_64 random(4242);
    std::string input;
    std::vector<std::uint64_t> values = {0, 1, 0x0102030405060708ull, ~0ull};
    for (int i = 0; i < 1000; ++i)
        values.push_back(random());
    for (std::uint64_t v : values)
        input += std::to_string(v) + "\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(
        "import struct, sys\n"
        "for line in sys.stdin:\n"
        "    v = int(line)\n"
        "    print(struct.pack('>Q', v).hex(), struct.pack('>I', v & 0xFFFFFFFF).hex(),"
        " struct.pack('>H', v & 0xFFFF).hex())\n",
        input);
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<std::string> judged = lines(answer.output);
    ASSERT_EQ(judged.size(), values.size());
    const auto hex = [](const void *bytes, std::size_t size) {
        std::string text;
        char two[3];
        for (std::size_t i = 0; i < size; ++i) {
            std::snprintf(two, sizeof two, "%02x", static_cast<const unsigned char *>(bytes)[i]);
            text += two;
        }
        return text;
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint64_t v64 = utils::ut_htonll(values[i]);
        const std::uint32_t v32 = utils::ut_htonl(static_cast<std::uint32_t>(values[i]));
        const std::uint16_t v16 = utils::ut_htons(static_cast<std::uint16_t>(values[i]));
        EXPECT_EQ(hex(&v64, 8) + " " + hex(&v32, 4) + " " + hex(&v16, 2), judged[i]) << values[i];
    }
}
