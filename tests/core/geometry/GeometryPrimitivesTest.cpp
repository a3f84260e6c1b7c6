/*
 * Checks the transforms, points, rectangles and boxes against two kinds of reference: QTransform
 * for the 2D matrices, and values worked out by hand for the rest. The matrix tests pin down one
 * convention, in which points are row vectors and the left factor of a product is applied first. A
 * shared table of named transforms feeds the product and inverse tests, while the other tests
 * carry their own small tables. The tests share only constant data, so they can run in any order.
 * Exact comparisons mark values that must come out unchanged or without rounding, and tolerances
 * mark those where rounding is accepted.
 */
#include "core/geometry/Box3.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Matrix2x3D.h"
#include "core/geometry/Matrix3x4.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QString>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The name only labels failures through SCOPED_TRACE. An entry added to the table is also paired
// with each other entry in the product test and must be invertible for the inverse test.
struct NamedTransform {
    const char *name;
    Matrix2x3 m;
};

// Rotations, mirrors, shears and translations, mixed, none singular.
const NamedTransform kTransforms[] = {
    {"identity", Matrix2x3()},
    {"translate", Matrix2x3::fromTranslation({12.5f, -7.25f})},
    {"scale", Matrix2x3::fromScale(2.5f)},
    {"rotate30", Matrix2x3().fromRotation(kPi / 6.0f)},
    {"rotate-120+move", Matrix2x3().fromRotation(-2.0f * kPi / 3.0f).setTranslation({3.0f, 4.0f})},
    {"mirrorY", Matrix2x3(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 50.0f)},
    {"mirrorX", Matrix2x3(-1.0f, 0.0f, 0.0f, 1.0f, 10.0f, 0.0f)},
    {"shear", Matrix2x3().setShearXY(0.5f, -0.25f).translate({1.0f, 2.0f})},
    {"general", Matrix2x3(1.5f, 0.3f, -0.7f, 0.9f, 100.0f, -40.0f)},
    {"anisotropic", Matrix2x3().scaleBy(3.0f, 0.5f).rotate(0.4f).translate({-5.0f, 8.0f})},
};

// The translation gets a hundred times the tolerance because it holds much larger numbers, such as
// 100 and -40, and float rounding grows with magnitude. A tol of 1e-5 thus allows 1e-3 in dx and
// dy.
void expectMatchesQt(const Matrix2x3 &m, const QTransform &q, double tol)
{
    EXPECT_NEAR(m.m11, q.m11(), tol);
    EXPECT_NEAR(m.m12, q.m12(), tol);
    EXPECT_NEAR(m.m21, q.m21(), tol);
    EXPECT_NEAR(m.m22, q.m22(), tol);
    EXPECT_NEAR(m.dx, q.dx(), tol * 100.0);
    EXPECT_NEAR(m.dy, q.dy(), tol * 100.0);
}

} // namespace

TEST(Matrix2x3, ProductAndMappingAgreeWithQTransform)
{
    // The origin shows the translation alone, the two unit points add one matrix row each, and the
    // last point mixes everything.
    const Point2 probes[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-3.5f, 7.25f}};
    for (const NamedTransform &a : kTransforms) {
        for (const NamedTransform &b : kTransforms) {
            SCOPED_TRACE(QStringLiteral("%1 then %2").arg(a.name, b.name).toStdString());
            Matrix2x3 out;
            Matrix2x3::multiply(a.m, &out, b.m);
            // QTransform's a * b also maps by a first.
            const QTransform q = a.m.toQTransform() * b.m.toQTransform();
            expectMatchesQt(out, q, 1e-5);
            // qFuzzyCompare on doubles accepts a relative difference of only about 1e-12, far less
            // than float rounding. combinedWith therefore has to multiply in double and must not
            // go through a float Matrix2x3.
            const QTransform combined = Matrix2x3::combinedWith(a.m, b.m.toQTransform());
            EXPECT_TRUE(qFuzzyCompare(combined, q));
            for (Point2 p : probes) {
                const QPointF expected = q.map(p.toQPointF());
                const Point2 got = out.map(p);
                EXPECT_NEAR(got.x, expected.x(), 1e-3);
                EXPECT_NEAR(got.y, expected.y(), 1e-3);
                // Applying a first, then b, point by point.
                const Point2 stepwise = b.m.map(a.m.map(p));
                EXPECT_NEAR(got.x, stepwise.x, 1e-3);
                EXPECT_NEAR(got.y, stepwise.y, 1e-3);
            }
        }
    }
}

TEST(Matrix2x3, InverseAgreesWithQTransform)
{
    for (const NamedTransform &t : kTransforms) {
        SCOPED_TRACE(t.name);
        bool invertible = false;
        const QTransform q = t.m.toQTransform().inverted(&invertible);
        // For a singular matrix QTransform returns the identity, which would be a meaningless
        // reference, so the test stops here.
        ASSERT_TRUE(invertible);
        expectMatchesQt(t.m.inverted(), q, 1e-5);

        Matrix2x3 roundTrip;
        // Applying a transform and then its inverse must give the identity, which is what a
        // default QTransform holds. This check does not rely on Qt's inverse.
        Matrix2x3::multiply(t.m, &roundTrip, t.m.inverted());
        expectMatchesQt(roundTrip, QTransform(), 1e-5);

        // The entries come from the float matrix, but the inverse is computed in double. Hence the
        // limits are ten times tighter than for the float inverse: 1e-6 instead of 1e-5, and 1e-4
        // instead of 1e-3 for the translation.
        const Matrix2x3D d(t.m);
        const Matrix2x3D di = d.inverted();
        EXPECT_NEAR(di.m11, q.m11(), 1e-6);
        EXPECT_NEAR(di.m12, q.m12(), 1e-6);
        EXPECT_NEAR(di.m21, q.m21(), 1e-6);
        EXPECT_NEAR(di.m22, q.m22(), 1e-6);
        EXPECT_NEAR(di.dx, q.dx(), 1e-4);
        EXPECT_NEAR(di.dy, q.dy(), 1e-4);
    }
}

TEST(Matrix2x3, InverseUsesDeterminantFloor)
{
    // The zero transform inverts with determinant +1e-10: everything stays zero.
    const Matrix2x3 zero(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const Matrix2x3 zi = zero.inverted();
    // The comparison treats -0.0f as equal to 0, so a sign picked up by negating an entry does not
    // matter.
    for (float v : {zi.m11, zi.m12, zi.m21, zi.m22, zi.dx, zi.dy}) {
        EXPECT_EQ(v, 0.0f);
        EXPECT_TRUE(std::isfinite(v));
    }

    // The expected values follow from inv11 = m22 * f and inv22 = m11 * f. For "tiny negative"
    // that is -1e-6 * -1e10 = 1e4, where the true inverse would be 1e6: below the floor the result
    // is finite but is no longer a real inverse.
    struct Case { const char *name; float m11, m22; float inv11, inv22; };
    const Case cases[] = {
        // det = -1e-12 is floored to -1e-10, keeping its sign: f = -1e10.
        {"tiny negative", 1e-6f, -1e-6f, 1e4f, -1e4f},
        // det = +1e-12 is floored to +1e-10: f = 1e10.
        {"tiny positive", 1e-6f, 1e-6f, 1e4f, 1e4f},
        // det = 1e-8 is above the floor and used as it is.
        {"above floor", 1e-4f, 1e-4f, 1e4f, 1e4f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix2x3 inv = Matrix2x3(c.m11, 0.0f, 0.0f, c.m22, 1.0f, 1.0f).inverted();
        // A tolerance of 1.0 on 1e4 is one part in ten thousand, which leaves room for float
        // rounding in the determinant and the division.
        EXPECT_NEAR(inv.m11, c.inv11, 1.0);
        EXPECT_NEAR(inv.m22, c.inv22, 1.0);
        EXPECT_TRUE(std::isfinite(inv.dx) && std::isfinite(inv.dy));
    }

    const Matrix2x3D dzero(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    // The double version has the same floor. The determinant is -1e-12, so the entries are divided
    // by -1e-10 and m11 becomes 1e4.
    const Matrix2x3D dneg = Matrix2x3D(1e-6, 0.0, 0.0, -1e-6, 0.0, 0.0).inverted();
    EXPECT_EQ(dzero.inverted().m11, 0.0);
    EXPECT_DOUBLE_EQ(dneg.m11, -1e-6 / -1e-10);
    EXPECT_DOUBLE_EQ(dneg.m22, 1e-6 / -1e-10);
}

TEST(Matrix2x3, DecomposeMirrorRotationAndSkew)
{
    // A mirror is reported as a negative y scale with rotation 0, not as a half turn. In the
    // sheared case the second basis vector is (1, 1), which gives the rotation pi/4 and the y
    // scale sqrt(2). The first vector still lies at angle 0, so the skew is 0 - pi/4.
    struct Case { const char *name; Matrix2x3 m; float rotation; Point2 scale; float skew; };
    const Case cases[] = {
        {"mirror in y", Matrix2x3(1.0f, 0.0f, 0.0f, -1.0f, 4.0f, 5.0f), 0.0f, {1.0f, -1.0f}, 0.0f},
        {"rotation 0.7", Matrix2x3().fromRotation(0.7f), 0.7f, {1.0f, 1.0f}, 0.0f},
        {"rotation pi/2", Matrix2x3().fromRotation(kPi / 2.0f), kPi / 2.0f, {1.0f, 1.0f}, 0.0f},
        {"rotation -2", Matrix2x3().fromRotation(-2.0f), -2.0f, {1.0f, 1.0f}, 0.0f},
        {"scaled", Matrix2x3().scaleBy(2.0f, 3.0f), 0.0f, {2.0f, 3.0f}, 0.0f},
        // The second basis vector leans 45 degrees towards the first.
        {"sheared", Matrix2x3().setShearXY(1.0f, 0.0f), kPi / 4.0f, {1.0f, std::sqrt(2.0f)}, -kPi / 4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects 99, so an output that decompose leaves unwritten shows up as a failure.
        float rotation = 99.0f, skew = 99.0f;
        Point2 translation, scale;
        c.m.decompose(&rotation, &translation, &scale, &skew);
        EXPECT_NEAR(rotation, c.rotation, 1e-6);
        EXPECT_NEAR(scale.x, c.scale.x, 1e-6);
        EXPECT_NEAR(scale.y, c.scale.y, 1e-6);
        EXPECT_NEAR(skew, c.skew, 1e-6);
        EXPECT_EQ(translation, Point2(c.m.dx, c.m.dy));
    }
}

TEST(Matrix2x3, RotationSenseAndIdentityTests)
{
    // A positive angle turns +x towards -y.
    const Point2 p = Matrix2x3().fromRotation(kPi / 2.0f).map({1.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-6);
    EXPECT_NEAR(p.y, -1.0f, 1e-6);

    // fromRotation keeps the translation; rotate applies after the existing transform.
    Matrix2x3 m = Matrix2x3::fromTranslation({10.0f, 0.0f});
    // Called on an existing matrix, this replaces the rotation part in place. The rotate call
    // below instead turns the translation too: (10, 0) moves to (0, -10).
    m.fromRotation(kPi / 2.0f);
    EXPECT_EQ(m.dx, 10.0f);
    Matrix2x3 moved = Matrix2x3::fromTranslation({10.0f, 0.0f});
    moved.rotate(kPi / 2.0f);
    const Point2 q = moved.map({0.0f, 0.0f});
    EXPECT_NEAR(q.x, 0.0f, 1e-5);
    EXPECT_NEAR(q.y, -10.0f, 1e-5);
    // rotate(-a) is QTransform::rotateRadians(a) applied after.
    QTransform qt;
    qt.rotateRadians(0.3);
    expectMatchesQt(Matrix2x3().rotate(-0.3f), qt, 1e-6);

    Matrix2x3 s = Matrix2x3::fromTranslation({1.0f, 2.0f});
    // Scaling is applied after the existing transform, so it multiplies the translation as well:
    // (1, 2) becomes (2, -6), and the uniform 0.5 then makes it (1, -3).
    s.scaleByPoint({2.0f, -3.0f});
    EXPECT_EQ(s, Matrix2x3(2.0f, 0.0f, 0.0f, -3.0f, 2.0f, -6.0f));
    s.scaleUniform(0.5f);
    EXPECT_EQ(s, Matrix2x3(1.0f, 0.0f, 0.0f, -1.5f, 1.0f, -3.0f));
    // The x shear lands in m21 and the y shear in m12, so (x, y) maps to (x + 0.5y, 0.25x + y).
    EXPECT_EQ(Matrix2x3().setShear({0.5f, 0.25f}), Matrix2x3(1.0f, 0.25f, 0.5f, 1.0f, 0.0f, 0.0f));

    EXPECT_TRUE(Matrix2x3().isIdentity());
    EXPECT_TRUE(Matrix2x3::identity().isIdentity());
    // The identity and translation tests compare bits, so a negative zero is enough to make them
    // fail. A false result from isIdentity does not prove that the transform moves anything.
    Matrix2x3 negZero;
    negZero.m12 = -0.0f;
    EXPECT_FALSE(negZero.isIdentity());
    EXPECT_FALSE(negZero.isTranslationOnly());
    EXPECT_TRUE(negZero == Matrix2x3()); // the value comparison is not bitwise
    EXPECT_FALSE(Matrix2x3::fromTranslation({1.0f, 0.0f}).isIdentity());
    EXPECT_TRUE(Matrix2x3::fromTranslation({1.0f, 0.0f}).isTranslationOnly());
}

TEST(Matrix2x3, QTransformConversionDropsProjectivePart)
{
    // The third and sixth arguments, 0.001 and 0.002, are the perspective terms. A Matrix2x3 has
    // no place for them, so the conversion keeps only the other entries.
    const QTransform projective(1.5, 0.25, 0.001, -0.5, 2.0, 0.002, 3.0, 4.0, 1.0);
    const Matrix2x3 m = Matrix2x3::fromQTransform(projective);
    EXPECT_EQ(m, Matrix2x3(1.5f, 0.25f, -0.5f, 2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(m.toQTransform().isAffine());
    const QTransform combined = Matrix2x3::combinedWith(Matrix2x3::fromTranslation({1.0f, 0.0f}), projective);
    EXPECT_TRUE(combined.isAffine());
    // The first matrix moves the origin to (1, 0), which the affine part of the second maps to
    // (1.5 + 3, 0.25 + 4). This again shows that the left argument is applied first.
    EXPECT_DOUBLE_EQ(combined.dx(), 1.5 + 3.0);
    EXPECT_DOUBLE_EQ(combined.dy(), 0.25 + 4.0);
}

TEST(Matrix3x4, RowVectorRotationProductAndScale)
{
    // The sense of rotation matches the 2D matrix: 90 degrees about z takes +x to -y, and 90
    // degrees about x takes +y to -z.
    Matrix3x4 rz;
    rz.rotateDegrees({0.0f, 0.0f, 90.0f});
    Point3 out;
    rz.map({1.0f, 0.0f, 0.0f}, &out);
    EXPECT_NEAR(out.x, 0.0f, 1e-6);
    EXPECT_NEAR(out.y, -1.0f, 1e-6);
    EXPECT_NEAR(out.z, 0.0f, 1e-6);

    Matrix3x4 rx;
    rx.rotateDegrees({90.0f, 0.0f, 0.0f});
    rx.map({0.0f, 1.0f, 0.0f}, &out);
    EXPECT_NEAR(out.y, 0.0f, 1e-6);
    EXPECT_NEAR(out.z, -1.0f, 1e-6);

    // X, then Y, then Z, each after what came before.
    Matrix3x4 all = Matrix3x4::fromTranslation({1.0f, 2.0f, 3.0f});
    // One call with three angles must equal three single-axis calls made in this order. Rotations
    // about different axes do not commute, so a changed order would move the mapped point p.
    all.rotateDegrees({30.0f, -45.0f, 60.0f});
    Matrix3x4 ry;
    ry.rotateDegrees({0.0f, -45.0f, 0.0f});
    Matrix3x4 rz60;
    rz60.rotateDegrees({0.0f, 0.0f, 60.0f});
    Matrix3x4 rx30;
    rx30.rotateDegrees({30.0f, 0.0f, 0.0f});
    const Point3 p(0.5f, -1.5f, 2.0f);
    Point3 a, b;
    all.map(p, &a);
    Point3 t0, t1, t2;
    Matrix3x4::fromTranslation({1.0f, 2.0f, 3.0f}).map(p, &t0);
    rx30.map(t0, &t1);
    ry.map(t1, &t2);
    rz60.map(t2, &b);
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);

    // multiply: this first, then the argument.
    const Matrix3x4 prod = all.multiply(Matrix3x4::fromScale(2.0f));
    prod.map(p, &b);
    EXPECT_NEAR(b.x, 2.0f * a.x, 1e-5);
    EXPECT_NEAR(b.y, 2.0f * a.y, 1e-5);
    EXPECT_NEAR(b.z, 2.0f * a.z, 1e-5);

    Matrix3x4 scaled = Matrix3x4::fromTranslation({1.0f, 1.0f, 1.0f});
    // The scale comes after the translation: (1 + 1) * 2, 3 and 4 gives (4, 6, 8). Scaling first
    // would give (3, 4, 5).
    scaled.scale({2.0f, 3.0f, 4.0f});
    scaled.map({1.0f, 1.0f, 1.0f}, &out);
    EXPECT_EQ(out, Point3(4.0f, 6.0f, 8.0f));
}

TEST(Point2, LengthNormalizeAndNearlyEqual)
{
    // The third row has x² + y² = 8e-12, just under the limit. The last row has 1e-6, so it is
    // short but still normalised to full length.
    struct Case { Point2 v; float length; Point2 normalized; };
    const Case cases[] = {
        {{3.0f, 4.0f}, 5.0f, {0.6f, 0.8f}},
        {{0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}},
        // x² + y² below 1e-11: taken as zero, left unchanged.
        {{2e-6f, 2e-6f}, 0.0f, {2e-6f, 2e-6f}},
        {{-1e-3f, 0.0f}, 1e-3f, {-1.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.v.x).arg(c.v.y).toStdString());
        EXPECT_FLOAT_EQ(c.v.length(), c.length);
        Point2 n = c.v;
        n.normalize();
        EXPECT_FLOAT_EQ(n.x, c.normalized.x);
        EXPECT_FLOAT_EQ(n.y, c.normalized.y);
        EXPECT_EQ(c.v.normalized(), n);
        // withLength builds on the normalised vector, so a vector taken as zero does not reach the
        // requested length: (2e-6, 2e-6) only doubles to (4e-6, 4e-6).
        EXPECT_EQ(c.v.withLength(2.0f), n * 2.0f);
    }

    EXPECT_DOUBLE_EQ(vectorLengthD(3.0, 4.0), 5.0);
    EXPECT_EQ(vectorLengthD(1e-11, 0.0), 0.0);
    QPointF tiny(1e-11, 0.0);
    // The double version also has a floor and works in place, leaving a vector that is too short
    // as it was.
    normalizeD(tiny);
    EXPECT_EQ(tiny, QPointF(1e-11, 0.0));
    EXPECT_EQ(normalizedD(QPointF(0.0, -2.0)), QPointF(0.0, -1.0));

    EXPECT_TRUE(pointsNearlyEqual({1.0f, 1.0f}, {1.00009f, 0.99991f}));
    EXPECT_FALSE(pointsNearlyEqual({1.0f, 1.0f}, {1.0002f, 1.0f}));
    EXPECT_FALSE(Point2(0.0f, 0.0f).equalsWithin({0.5f, 0.0f}, 0.5f)); // strict
    // The tolerance holds for each axis separately. The distance here is about 0.69, so a test on
    // the distance with 0.5 would fail.
    EXPECT_TRUE(Point2(0.0f, 0.0f).equalsWithin({0.49f, -0.49f}, 0.5f));
    EXPECT_EQ(Point2::lerp({0.0f, 10.0f}, {4.0f, 0.0f}, 0.25f), Point2(1.0f, 7.5f));

    QString text;
    // The temporary QDebug is finished at the end of the statement, before text is read. The space
    // after the closing bracket shows that the Point2 operator hands automatic spacing back to the
    // stream.
    QDebug(&text) << Point2(1.5f, -2.0f) << "next";
    EXPECT_EQ(text, QStringLiteral("Point2(1.5, -2) next "));
}

TEST(Point2, DistancesAndProjection)
{
    const Point2 a(0.0f, 0.0f), b(10.0f, 0.0f);
    // The line runs along the x axis from 0 to 10, so the line distance is |y| and t is x / 10.
    // The parameter is not clamped: -3 gives -0.3, while the segment distance becomes that of a
    // 3-4-5 triangle to the end point.
    struct Case { Point2 p; float line; float segment; float t; };
    const Case cases[] = {
        {{5.0f, 3.0f}, 3.0f, 3.0f, 0.5f},
        {{-3.0f, 4.0f}, 4.0f, 5.0f, -0.3f},  // before a: distance to a
        {{13.0f, -4.0f}, 4.0f, 5.0f, 1.3f},  // beyond b: distance to b
        {{7.0f, 0.0f}, 0.0f, 0.0f, 0.7f},    // on the segment
        {{10.0f, 0.0f}, 0.0f, 0.0f, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.p.x).arg(c.p.y).toStdString());
        EXPECT_FLOAT_EQ(distanceToLine(c.p, a, b), c.line);
        EXPECT_FLOAT_EQ(distanceToSegment(c.p, a, b), c.segment);
        float t = -99.0f;
        EXPECT_FLOAT_EQ(projectOntoLine(c.p, a, b, &t), c.line);
        EXPECT_FLOAT_EQ(t, c.t);
        double td = -99.0;
        EXPECT_NEAR(projectOntoLineD(c.p.toQPointF(), a.toQPointF(), b.toQPointF(), &td), c.line, 1e-12);
        // The expected t is a float, and values such as 1.3f are off by up to about 5e-8 as
        // doubles, so this limit is wider than the 1e-12 used for the distances.
        EXPECT_NEAR(td, c.t, 1e-7);
        EXPECT_NEAR(distanceToLineD(c.p.toQPointF(), a.toQPointF(), b.toQPointF()), c.line, 1e-12);
    }
    // A slanted line.
    EXPECT_NEAR(distanceToLine({0.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}), std::sqrt(2.0f), 1e-6);
}

TEST(Rect2, ConstructionContainmentAndIntersection)
{
    // The four-number constructor takes x, y, width and height, while the other forms take two
    // opposite corners in any order and sort them. The rectangle covers x from 1 to 4 and y from 1
    // to 5.
    const Rect2 r = Rect2::fromPoints({4.0f, 5.0f}, {1.0f, 1.0f});
    EXPECT_EQ(r, Rect2(1.0f, 1.0f, 3.0f, 4.0f));
    EXPECT_EQ(Rect2::fromPoints({1.0f, 1.0f}, {4.0f, 5.0f}), r);
    EXPECT_EQ(Rect2(Point2(4.0f, 1.0f), Point2(1.0f, 5.0f)), r);
    EXPECT_EQ(Rect2::fromCoords(4.0f, 1.0f, 1.0f, 5.0f), r);
    EXPECT_EQ(Rect2::fromPoints({2.0f, 2.0f}, {2.0f, 2.0f}), Rect2::atPoint({2.0f, 2.0f}));

    EXPECT_TRUE(r.contains(r));
    EXPECT_FALSE(r.contains(Rect2(0.5f, 1.0f, 1.0f, 1.0f)));
    // The other rectangle sticks out by exactly 0.5 on the left, so a margin equal to the overhang
    // is enough.
    EXPECT_TRUE(r.containsWithMargin(Rect2(0.5f, 1.0f, 1.0f, 1.0f), 0.5f));

    // Edges belong to the rectangle, so sharing an edge or a single corner counts as intersecting.
    // The last two rows put the gap on either side of the margin of 0.5.
    struct Case { const char *name; Rect2 other; bool intersects; bool withMargin; };
    const Case cases[] = {
        {"overlap", Rect2(3.0f, 4.0f, 2.0f, 2.0f), true, true},
        {"shared edge", Rect2(4.0f, 2.0f, 1.0f, 1.0f), true, true},
        {"shared corner", Rect2(-1.0f, -1.0f, 2.0f, 2.0f), true, true},
        {"inside", Rect2(2.0f, 2.0f, 0.5f, 0.5f), true, true},
        {"gap 0.4 in x", Rect2(4.4f, 2.0f, 1.0f, 1.0f), false, true},
        {"gap 0.6 below", Rect2(1.0f, -1.6f, 1.0f, 2.0f), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.intersects(r), c.intersects);
        EXPECT_EQ(r.intersectsWithMargin(c.other, 0.5f), c.withMargin);
    }

    EXPECT_TRUE(r.containsPoint({4.0f, 5.0f}));
    EXPECT_FALSE(r.containsPoint({4.01f, 5.0f}));
    // The point is 0.2 outside on both axes, within 0.25 on each. At 4.3 the x overhang of 0.3 is
    // too much.
    EXPECT_TRUE(Rect2::containsPointTolerant(r, {4.2f, 0.8f}, 0.25f));
    EXPECT_FALSE(Rect2::containsPointTolerant(r, {4.3f, 3.0f}, 0.25f));

    Rect2 grown = r;
    // The margin is added on all four sides, so width and height grow by 2.
    grown.inflate(1.0f);
    EXPECT_EQ(grown, Rect2(0.0f, 0.0f, 5.0f, 6.0f));
}

TEST(Rect2, UnionAnchorsCornersAndClamp)
{
    Rect2 r(0.1f, 0.3f, 0.7f, 0.9f);
    const Rect2 before = r;
    r.uniteWithPoint({0.8f, 0.5f}); // on the right edge: nothing moves, not even by rounding
    EXPECT_EQ(r, before);
    r.uniteWithPoint({2.0f, 0.5f}); // outside on x only
    EXPECT_FLOAT_EQ(r.x, 0.1f);
    EXPECT_FLOAT_EQ(r.right(), 2.0f);
    // The point lies within the y range, so y and height must keep their exact values. The x side
    // was recomputed and is only compared within float rounding.
    EXPECT_EQ(r.y, before.y);
    EXPECT_EQ(r.height, before.height);
    r.uniteWithPoint({-1.0f, -1.0f});
    EXPECT_FLOAT_EQ(r.x, -1.0f);
    EXPECT_FLOAT_EQ(r.y, -1.0f);
    EXPECT_FLOAT_EQ(r.right(), 2.0f);
    EXPECT_FLOAT_EQ(r.top(), 1.2f);

    // A rectangle of zero size still counts as a point in the union: the result has to reach back
    // to the origin, which gives it the height 2 instead of 1.
    Rect2 u = Rect2::atPoint({0.0f, 0.0f});
    u.unite(Rect2(5.0f, -2.0f, 1.0f, 1.0f));
    EXPECT_EQ(u, Rect2(0.0f, -2.0f, 6.0f, 2.0f));

    Box3 box = Box3::atPoint({1.0f, 1.0f, 1.0f});
    box.uniteWithPoint({0.0f, 3.0f, 1.0f});
    EXPECT_EQ(box.x, 0.0f);
    EXPECT_EQ(box.width, 1.0f);
    EXPECT_EQ(box.height, 2.0f);
    EXPECT_EQ(box.depth, 0.0f);

    const Rect2 a(1.0f, 2.0f, 4.0f, 6.0f);
    // The first index picks left, middle or right, the second runs from the largest y down to the
    // smallest. Index 3 takes that coordinate from the fallback point instead, independently for
    // each axis.
    EXPECT_EQ(a.anchorPoint(0, 0), Point2(1.0f, 8.0f));
    EXPECT_EQ(a.anchorPoint(1, 1), Point2(3.0f, 5.0f));
    EXPECT_EQ(a.anchorPoint(2, 2), Point2(5.0f, 2.0f));
    EXPECT_EQ(a.anchorPoint(3, 2, {-7.0f, -7.0f}), Point2(-7.0f, 2.0f));
    EXPECT_EQ(a.anchorPoint(0, 3, {-7.0f, -7.0f}), Point2(1.0f, -7.0f));

    // The corners start at the smallest x and y and go along +x first. cornersF must keep the same
    // order.
    Point2 c[4];
    a.corners(c);
    EXPECT_EQ(c[0], Point2(1.0f, 2.0f));
    EXPECT_EQ(c[1], Point2(5.0f, 2.0f));
    EXPECT_EQ(c[2], Point2(5.0f, 8.0f));
    EXPECT_EQ(c[3], Point2(1.0f, 8.0f));
    QPointF cf[4];
    a.cornersF(cf);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cf[i], c[i].toQPointF());

    // Each axis is clamped by itself, so a y already in range is kept.
    EXPECT_EQ(a.clampPoint({-5.0f, 4.0f}), Point2(1.0f, 4.0f));
    EXPECT_EQ(a.clampPoint({9.0f, 9.0f}), Point2(5.0f, 8.0f));
}
