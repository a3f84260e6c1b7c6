// numpy judges the least-squares factor and the equal-step lookup, and checks that the
// nine-point correction fitted to a known distortion undoes it.
#include "TarvoCal/CalMath.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvocal;

namespace {

constexpr int kFitSets = 500;
// 200 tables with 20 lookups each make 4000 comparisons.
constexpr int kLookupTables = 200;
constexpr int kLookupsPerTable = 20;
constexpr double kAgreeTol = 1e-12;   // relative, both sides in float64
constexpr double kUndoneTol = 0.02;   // mm: what a marked point may miss its target by
constexpr int kTargetsPerSide = 9;

// Reading stops at the first token that is not a number, so a garbled answer comes back short.
// Callers therefore have to check the size before they index the result.
std::vector<double> numbers(const std::string &text)
{
    std::vector<double> out;
    std::istringstream in(text);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

void requireNumpy()
{
    if (!sdktest::pythonHasModule("numpy")) GTEST_SKIP() << "numpy (python3-numpy) is not installed";
}

// One set a line: "n a... b..." -> c
const std::string kLstsqScript = R"PY(
import sys
import numpy as np
for line in sys.stdin:
    v = [float(t) for t in line.split()]
    n = int(v[0])
    a = np.array(v[1:1 + n]).reshape(n, 1)
    b = np.array(v[1 + n:1 + 2 * n])
    print(repr(float(np.linalg.lstsq(a, b, rcond=None)[0][0])))
)PY";

// One case a line: "n positions... ratios... v" -> the linear interpolation, held at the ends.
const std::string kInterpScript = R"PY(
import sys
import numpy as np
for line in sys.stdin:
    v = [float(t) for t in line.split()]
    n = int(v[0])
    print(repr(float(np.interp(v[-1], v[1:1 + n], v[1 + n:1 + 2 * n]))))
)PY";

// The lens: a command (mm) lands where this map says. "m x y" maps one point.
const std::string kDistortionScript = R"PY(
import sys
import numpy as np
kind = sys.stdin.readline().split()[0]
pts = np.loadtxt(sys.stdin, ndmin=2)
x, y = pts[:, 0], pts[:, 1]
if kind == 'lens':
    # 2 % too wide in x, a skew of 0.3 %, and a trapezoid: the top half wider than the bottom.
    rx = (1.02 * x + 0.003 * y) * (1.0 + 0.0004 * y)
    ry = y
else:
    # A level-ish field whose horizontal axis is tilted by 1e-4 rad, the vertical one exact.
    t = 1e-4
    rx = x
    ry = y + x * np.tan(t)
for a, b in zip(rx, ry):
    print(repr(float(a)), repr(float(b)))
)PY";

std::vector<double> mapThroughLens(const std::string &kind, const std::vector<tagTdkPointF> &pts)
{
    std::ostringstream in;
    // 17 significant digits carry a double through text unchanged, and repr on the Python side
    // does the same on the way back. Fewer digits would show up as a false difference.
    in.precision(17);
    in << kind << "\n";
    for (const tagTdkPointF &p : pts) in << double(p.x) << " " << double(p.y) << "\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(kDistortionScript, in.str());
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed run
    // the caller still gets whatever numbers there are and has to check the count.
    EXPECT_TRUE(answer.ran) << answer.error;
    return numbers(answer.output);
}

// Nine points at -50, 0, +50 mm, measured through the lens.
tagLenPar measuredThrough(const std::string &kind)
{
    tagLenPar rec;
    rec.valSize = 100.0;
    rec.galvoSize = 150.0;
    std::vector<tagTdkPointF> nominal;
    // This order is the index order of PNT: 0 to 2 along the top, 3 to 5 in the middle, 6 to 8
    // along the bottom. The tilt test relies on it when it takes PNT[1] and PNT[7] as the ends of
    // the vertical axis.
    for (float y : {50.0f, 0.0f, -50.0f})
        for (float x : {-50.0f, 0.0f, 50.0f}) nominal.push_back({x, y});
    const std::vector<double> real = mapThroughLens(kind, nominal);
    // Nine points with two coordinates each. On any other count the points stay zero, and
    // recomputeCoefficients refuses such a record, so the calling test fails there rather than
    // reading past the end.
    if (real.size() != 18) return rec;
    for (int i = 0; i < 9; ++i)
        rec.cal.PNT[i] = {nominal[i].x, nominal[i].y, float(real[2 * i]), float(real[2 * i + 1])};
    return rec;
}

} // namespace

TEST(TarvoCalOracle, FitCoefficientMatchesNumpyLstsq)
{
    requireNumpy();
    // A fixed seed, so a failing set comes up again on the next run.
    std::mt19937 rng(265);
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    // One to nine values a set, so the single-pair fit c = b / a is covered as well.
    std::uniform_int_distribution<int> size(1, 9);
    std::vector<std::vector<double>> as, bs;
    std::ostringstream in;
    in.precision(17);
    for (int s = 0; s < kFitSets; ++s) {
        const int n = size(rng);
        std::vector<double> a(n), b(n);
        for (double &v : a) v = value(rng);
        for (double &v : b) v = value(rng);
        in << n;
        for (double v : a) in << " " << v;
        for (double v : b) in << " " << v;
        in << "\n";
        as.push_back(a);
        bs.push_back(b);
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kLstsqScript, in.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<double> expected = numbers(answer.output);
    ASSERT_EQ(expected.size(), std::size_t(kFitSets));
    double worst = 0;
    for (int s = 0; s < kFitSets; ++s) {
        // The fit is a single factor c without a constant term, the least-squares solution of a *
        // c = b, that is sum(a * b) / sum(a * a). For a = (1, 2) and b = (2, 5) this is 12 / 5 =
        // 2.4.
        const double c = fitCoefficient(as[s].data(), bs[s].data(), as[s].size());
        // Relative for expected values above 1 in size and absolute below, so that a factor close
        // to zero does not blow the difference up.
        worst = std::max(worst, std::fabs(c - expected[s]) / std::max(1.0, std::fabs(expected[s])));
    }
    EXPECT_LT(worst, kAgreeTol);
    std::printf("fitCoefficient against numpy.linalg.lstsq: %d sets, worst relative difference %.3g\n", kFitSets, worst);
}

// numpy.interp is scipy's interp1d(kind='linear') with the ends held, which is what the
// lookup does inside its table.
TEST(TarvoCalOracle, EqualStepFactorMatchesNumpyInterp)
{
    requireNumpy();
    std::mt19937 rng(2650);
    // Stays within the counts that interpolate: 100 switches the ratios off, and 1 returns the
    // first ratio for any position.
    std::uniform_int_distribution<int> size(2, 99);
    std::uniform_real_distribution<double> gap(0.05, 3.0);
    std::uniform_real_distribution<double> ratio(0.9, 1.1);
    struct Query { std::vector<double> pos, rat; double v; };
    std::vector<Query> queries;
    std::ostringstream in;
    in.precision(17);
    for (int t = 0; t < kLookupTables; ++t) {
        const int n = size(rng);
        std::vector<double> pos(n), rat(n);
        // Starts about half the table's length below zero, so that the positions usually lie on
        // both sides of the centre.
        double p = -gap(rng) * n / 2;
        for (int i = 0; i < n; ++i) {
            pos[i] = p;
            // A gap is at least 0.05, so the positions rise strictly, as numpy.interp requires.
            p += gap(rng);
            rat[i] = ratio(rng);
        }
        // Queries stay between the first and last position. Holding the end ratios is covered by
        // the rows in TarvoCalConversionTest.cpp.
        std::uniform_real_distribution<double> inside(pos.front(), pos.back());
        for (int q = 0; q < kLookupsPerTable; ++q) {
            double v = inside(rng);
            if (std::fabs(v) < 1e-6) v = 1e-3;   // the centre is never rescaled: not a lookup
            in << n;
            for (double x : pos) in << " " << x;
            for (double x : rat) in << " " << x;
            in << " " << v << "\n";
            queries.push_back({pos, rat, v});
        }
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(kInterpScript, in.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    const std::vector<double> expected = numbers(answer.output);
    ASSERT_EQ(expected.size(), queries.size());
    double worst = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Query &q = queries[i];
        const double r = equalStepFactor(int(q.pos.size()), q.v, q.pos.data(), q.rat.data());
        // The plain difference is enough, since the ratios lie between 0.9 and 1.1.
        worst = std::max(worst, std::fabs(r - expected[i]));
    }
    EXPECT_LT(worst, kAgreeTol);
    std::printf("equalStepFactor against numpy.interp: %zu lookups, worst difference %.3g\n", queries.size(), worst);
}

TEST(TarvoCalOracle, NinePointCorrectionUndoesAKnownDistortion)
{
    requireNumpy();
    tagLenPar rec = measuredThrough("lens");
    ASSERT_TRUE(recomputeCoefficients(rec));
    // Device units per mm over the galvo field, not the calibrated area: 65535 / 150 = 436.9.
    const double k = double(rec.nResolution) / rec.galvoSize;
    std::vector<tagTdkPointF> targets, commands;
    // 80 mm, so nine targets a side stand 10 mm apart, from -40 to 40.
    const double span = rec.valSize * 0.8;   // inside the measured square
    for (int r = 0; r < kTargetsPerSide; ++r)
        for (int c = 0; c < kTargetsPerSide; ++c) {
            const tagTdkPointF t{float(-span / 2 + span * c / (kTargetsPerSide - 1)),
                                 float(span / 2 - span * r / (kTargetsPerSide - 1))};
            tagTdkPointF out;
            ASSERT_TRUE(correctNinePoint(rec, t, out));
            targets.push_back(t);
            // Turns the device units back into the mm that the lens map takes, by undoing the
            // centre and the scale. This works only while nothing is clamped: 40 mm is about 17476
            // units from the centre, well inside the field.
            commands.push_back({float((out.x - rec.nCenter) / k), float((out.y - rec.nCenter) / k)});
        }
    // The corrected commands go through the same lens that the nine points were measured with, so
    // each should land on its target.
    const std::vector<double> landed = mapThroughLens("lens", commands);
    // The loop below reads two numbers for each target, so a short answer has to stop the test
    // here.
    ASSERT_EQ(landed.size(), 2 * targets.size());
    double worst = 0;
    for (std::size_t i = 0; i < targets.size(); ++i)
        worst = std::max(worst, std::hypot(landed[2 * i] - targets[i].x, landed[2 * i + 1] - targets[i].y));
    std::printf("distortion undone over %zu targets: worst miss %.4f mm (PLX %.5g, SX %.5g, TXL %.3g, TXR %.3g)\n",
                targets.size(), worst, rec.cal.PLX, rec.cal.SX, rec.cal.TXL, rec.cal.TXR);
    // Uncorrected, the target (40, 40) would land at x = (40.8 + 0.12) * 1.016 = 41.57, a miss of
    // 1.57 mm. The limit is far below that, so a correction that did nothing could not pass.
    EXPECT_LT(worst, kUndoneTol);
}

TEST(TarvoCalOracle, TiltedHorizontalAxisGivesASmallSkew)
{
    requireNumpy();
    tagLenPar rec = measuredThrough("tilt");
    ASSERT_EQ(rec.cal.PNT[1].realX, rec.cal.PNT[7].realX);   // the vertical axis is exact
    ASSERT_TRUE(recomputeCoefficients(rec));
    // With an exactly vertical axis and this tilt, axisAngle gives about -pi/2 + 1e-4, as the fit
    // test shows. The skew taken from it still has to be of the order of the tilt; the limit of
    // 1e-3 is ten times the 1e-4, while an angle near pi/2 used as the skew itself would be far
    // above it.
    EXPECT_LT(std::fabs(rec.cal.PLX), 1e-3);
    std::printf("horizontal axis tilted 1e-4 rad: Y2XAngle %.9f, PLX %.3g\n", rec.cal.Y2XAngle, rec.cal.PLX);
}
