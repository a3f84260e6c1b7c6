// SplineData's evaluation against the plain sum of its basis functions, one Cox-de Boor
// recursion per function: the same points to the last bit on random curves.

#include "fileio/SplineData.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <cstring>

namespace {

// The curve point as the sum over every control point whose basis function is not 0 at u.
SplinePoint pointBySum(const SplineData &s, double t)
{
    // Maps t from 0..1 to the parameter range of the knots.
    const double u = t * s.range + s.start;
    const int n = int(s.controlPoints.size());
    const int k = s.findKnot(u, 0, int(s.knots.size()) - s.degree - 1);
    double sx = 0, sy = 0, sn = 0, sw = 0;
    // A basis function of degree p covers p + 1 knot intervals, so in interval k only functions k
    // - p to k can differ from 0. The search begins one earlier, and max keeps the index from
    // going below 0.
    int i = std::max(0, k - s.degree - 1);
    double b = 0.0;
    while (i < n && (b = s.basis(i, s.degree, u)) == 0.0)
        ++i;
    // Adds from the first function that is not 0 up to the next zero. Floating-point sums depend
    // on their order, so the ascending order is part of the comparison to the last bit. The test
    // of i comes before basis is called for it.
    for (; i < n; ++i, b = i < n ? s.basis(i, s.degree, u) : 0.0) {
        if (b == 0.0)
            break;
        sx += s.weights[i] * s.controlPoints[i].x * b;
        sy += s.weights[i] * s.controlPoints[i].y * b;
        sn += b;
        sw += s.weights[i] * b;
    }
    // Nothing was found near k, so all functions are tried. If their sum is still about 0, the
    // origin is returned instead of dividing by it.
    if (std::fabs(sn) < 1e-9) {
        sx = sy = sn = sw = 0;
        for (int j = 0; j < n; ++j) {
            const double b = s.basis(j, s.degree, u);
            if (b == 0.0)
                continue;
            sx += s.weights[j] * s.controlPoints[j].x * b;
            sy += s.weights[j] * s.controlPoints[j].y * b;
            sn += b;
            sw += s.weights[j] * b;
        }
        if (std::fabs(sn) < 1e-9)
            return {0.0, 0.0};
    }
    // The weight sum is deliberately narrowed to float. Dropping the casts, or merging the two
    // divisions below, would change the last bits.
    const double w = double(float(sw));
    return {sx / w / sn, sy / w / sn};
}

bool sameBits(double a, double b)
{
    // Comparing the bytes tells 0 from -0, which == would not. Two NaNs count as equal whatever
    // their bits, as a weight sum of 0 can produce them on both sides.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

enum class Knots { Uniform, Doubled, Uneven, Repeated };

SplineData randomSpline(QRandomGenerator &random, int degree, int points, Knots kind, bool rational)
{
    SplineData s;
    s.degree = degree;
    for (int i = 0; i < points; ++i) {
        s.controlPoints.append({random.bounded(200.0) - 100.0, random.bounded(200.0) - 100.0});
        // Rational weights run from -0.5 to just under 2.5, so negative ones occur and their sum
        // can come close to 0.
        s.weights.append(rational ? random.bounded(3.0) - 0.5 : 1.0);
    }
    const int count = points + degree + 1;
    double k = 0.0;
    for (int i = 0; i < count; ++i) {
        s.knots.append(k);
        // The knot is stored before k moves on, so every list starts at 0 and never decreases.
        // Doubled gives 0, 2, 3, 4, 6 and so on, while Repeated stays in place about one time in
        // three, which makes multiple knots.
        switch (kind) {
        case Knots::Uniform: k += 1.0; break;
        case Knots::Doubled: k += (i % 3 == 0) ? 2.0 : 1.0; break;
        case Knots::Uneven: k += random.bounded(2.0); break;
        case Knots::Repeated: k += (random.bounded(3) == 0) ? 0.0 : 0.5; break;
        }
    }
    return s;
}

} // namespace

TEST(SplineData, PointsMatchTheSumOfSingleBasisFunctions)
{
    QRandomGenerator random(1228);
    int compared = 0;
    for (Knots kind : {Knots::Uniform, Knots::Doubled, Knots::Uneven, Knots::Repeated}) {
        // Runs the degrees 1 to 6 and then jumps by 11 to 17.
        for (int degree = 1; degree <= 17; degree += (degree < 6 ? 1 : 11)) {
            for (bool rational : {false, true}) {
                for (bool periodic : {false, true}) {
                    SplineData s = randomSpline(random, degree, degree + 1 + int(random.bounded(12)), kind, rational);
                    s.prepare(periodic);
                    // Asked only after prepare, and a curve whose lists do not fit is left out of
                    // the comparison.
                    if (!s.listsFit())
                        continue;
                    SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " degree " << degree << " rational "
                                                    << rational << " periodic " << periodic);
                    // Even steps hit every knot of a uniform list exactly, random ones land between.
                    for (int i = 0; i <= 400; ++i) {
                        const double t = i % 2 ? random.generateDouble() : double(i) / 400.0;
                        const SplinePoint expected = pointBySum(s, t);
                        const SplinePoint actual = s.pointAt(t);
                        ASSERT_TRUE(sameBits(expected.x, actual.x) && sameBits(expected.y, actual.y))
                            << "t " << t << ": (" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                            << ", " << expected.y << ")";
                        ++compared;
                    }
                }
            }
        }
    }
    // Guards against too many skipped curves. There are 4 * 7 * 2 * 2 = 112 of them with 401
    // points each, so at least 25 have to be compared in full.
    EXPECT_GT(compared, 10000);
}
