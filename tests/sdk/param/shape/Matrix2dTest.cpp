/*
 * Checks a 2D affine matrix of six doubles against results worked out by hand. Points go through a
 * local map function, so the factories and products are judged by where they send a point rather
 * than by the class's own arithmetic. The remaining tests pin the argument order of scale and
 * rotate, the tolerance of equality, the exact test for a singular matrix, the split into rotation
 * and translation, and the JSON form. Failure paths are tested with prefilled values, so a write
 * that should not have happened shows up.
 */
#include "param/shape/Matrix2d.h"

#include "param/SeriObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct Mapped
{
    double x, y;
};

// The element meaning: [x y 1]·M.
Mapped map(const Matrix2d &m, double x, double y)
{
    // Elements 4 and 5 are added last, so the offset is neither scaled nor turned by the first
    // four. With elements 1, 0, 0, 1, 3, 4 the origin lands on (3, 4).
    return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

// These two do not commute, which lets the cases tell the order of a product: moving first takes
// the origin to (1, 0) and then to (0, 1), while turning first leaves it at the origin and then
// moves it to (1, 0).
const Matrix2d kTranslate = Matrix2d::makeTranslate(1, 0);
const Matrix2d kQuarterTurn = Matrix2d::makeRotate(90, 0, 0);

TEST(Matrix2d, MapsPointsAsItsFactoriesSay)
{
    struct Case
    {
        const char *name;
        Matrix2d m;
        double x, y, ex, ey;
    };
    // The in-place product and translateTo both write into an existing matrix, so they are run
    // before the table is built. From (1, 2) to (4, 6) the offset is (3, 4).
    Matrix2d inPlace = kTranslate;
    inPlace *= kQuarterTurn;
    Matrix2d moved;
    Matrix2d::translateTo(moved, 1, 2, 4, 6);
    // About a centre c, a scale gives c + (p - c) * s: x is 10 + (11 - 10) * 2 = 12 and y is 20 +
    // (21 - 20) * 3 = 23. A mirror gives 2c - p, so 7 about 5 becomes 3; the first flag flips y
    // and the second flips x. The shear in x grows with the distance from y = 2: 0 + (3 - 2) * tan
    // 45 = 1.
    const Case cases[] = {
        {"scale keeps its centre", Matrix2d::makeScale(2, 3, 10, 20), 10, 20, 10, 20},
        {"scale", Matrix2d::makeScale(2, 3, 10, 20), 11, 20, 12, 20},
        {"scale along y", Matrix2d::makeScale(2, 3, 10, 20), 10, 21, 10, 23},
        {"mirror y about 5", Matrix2d::makeMirror(true, false, 0, 5), 1, 7, 1, 3},
        {"mirror x about 5", Matrix2d::makeMirror(false, true, 5, 0), 7, 1, 3, 1},
        {"mirror both", Matrix2d::makeMirror(true, true, 1, 1), 3, 4, -1, -2},
        {"rotate 90", kQuarterTurn, 1, 0, 0, 1},
        {"rotate about a centre", Matrix2d::makeRotate(90, 1, 1), 2, 1, 1, 2},
        {"translate then rotate", kTranslate.postConcat(kQuarterTurn), 0, 0, 0, 1},
        {"operator*", kTranslate * kQuarterTurn, 0, 0, 0, 1},
        {"operator*=", inPlace, 0, 0, 0, 1},
        {"rotate then translate", kTranslate.preConcat(kQuarterTurn), 0, 0, 1, 0},
        {"shear 45 in x", Matrix2d::makeShear(45, 0, 0, 2), 0, 3, 1, 3},
        {"shear 45 in y", Matrix2d::makeShear(0, 45, 2, 0), 3, 0, 3, 1},
        {"translateTo", moved, 0, 0, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Mapped p = map(c.m, c.x, c.y);
        // The sine and cosine of 90 degrees are not both exact in double once the angle is in
        // radians, so the results are compared within 1e-12.
        EXPECT_NEAR(p.x, c.ex, 1e-12);
        EXPECT_NEAR(p.y, c.ey, 1e-12);
    }
}

TEST(Matrix2d, FactoriesTakeFactorsBeforeTheCentre)
{
    // makeScale takes the factors first and the centre second, while the member scale takes the
    // centre first. All are doubles, so swapped arguments would still compile. Elements are
    // compared one by one because operator== would hide small differences.
    const Matrix2d made = Matrix2d::makeScale(2, 3, 10, 20);
    const Matrix2d scaled = Matrix2d().scale(10, 20, 2, 3);
    for (int i = 0; i < Matrix2d::kElementCount; ++i)
        EXPECT_EQ(made[i], scaled[i]) << i;
    const Matrix2d rotated = Matrix2d().rotate(3, 4, 30);
    const Matrix2d rotatedMade = Matrix2d::makeRotate(30, 3, 4);
    for (int i = 0; i < Matrix2d::kElementCount; ++i)
        EXPECT_EQ(rotated[i], rotatedMade[i]) << i;
    // The const form leaves the matrix as it was.
    const Matrix2d identity;
    // A caller that ignores the return value on a const matrix therefore gets no translation at
    // all.
    const Matrix2d moved = identity.translate(2, 3);
    EXPECT_EQ(identity[4], 0);
    EXPECT_EQ(moved[4], 2);
}

TEST(Matrix2d, EqualityIsWithinATenThousandthStrictly)
{
    // Every comparison with NaN is false, so equality has to be written as "difference below the
    // limit"; "not above the limit" would accept NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double e4;
        bool equal;
    };
    // 0.00009 is inside the limit and 0.0001 is already outside it. Both signs are tried because
    // the size of the difference counts, not its direction.
    const Case cases[] = {{0.0, true}, {0.00009, true}, {-0.00009, true}, {0.0001, false},
                          {-0.0001, false}, {nan, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.e4);
        const Matrix2d other = Matrix2d::make(1, 0, 0, 1, c.e4, 0);
        EXPECT_EQ(Matrix2d() == other, c.equal);
        EXPECT_EQ(other == Matrix2d(), c.equal);
        EXPECT_EQ(Matrix2d() != other, !c.equal);
    }
    // Equality is not reflexive here: a matrix holding NaN differs even from itself.
    const Matrix2d withNan = Matrix2d::make(nan, 0, 0, 1, 0, 0);
    EXPECT_FALSE(withNan == withNan);
}

TEST(Matrix2d, ReversibleIsAnExactTest)
{
    // The determinant is 1 * 4 - 2 * 2 = 0, which comes out exactly in double.
    EXPECT_FALSE(Matrix2d::make(1, 2, 2, 4, 0, 0).reversible());
    EXPECT_FALSE(Matrix2d::reversible(Matrix2d::make(1, 2, 2, 4, 5, 6)));
    // The determinant is 1e-200, tiny but not zero, so a tolerance in the test would wrongly
    // reject this matrix.
    EXPECT_TRUE(Matrix2d::make(1e-100, 0, 0, 1e-100, 0, 0).reversible());
    // A NaN determinant is not equal to zero, so the matrix counts as reversible; callers must not
    // take a true result as proof of finite elements.
    EXPECT_TRUE(Matrix2d::make(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1, 0, 0).reversible());
    // 2 * 7 - 3 * 5 = -1. The translation plays no part, as the 9, 9 in the static form shows.
    EXPECT_EQ(Matrix2d::make(2, 3, 5, 7, 0, 0).determinant(), -1);
    EXPECT_EQ(Matrix2d::determinant(Matrix2d::make(2, 3, 5, 7, 9, 9)), -1);
}

TEST(Matrix2d, ResetGivesTheIdentity)
{
    Matrix2d m = Matrix2d::make(2, 3, 5, 7, 11, 13);
    // operator== forgives small differences, so an element is also checked exactly below.
    EXPECT_TRUE(Matrix2d::resetMatrix(m) == Matrix2d());
    EXPECT_EQ(m[4], 0);
    m[3] = 9;
    EXPECT_EQ(m.reset()[3], 1);
}

TEST(Matrix2d, DeconstructsRotationThenTranslation)
{
    // The translation is applied after the turn, so it comes back as (5, 7) and not rotated by 30
    // degrees.
    const Matrix2d m = Matrix2d::makeRotate(30, 0, 0).translate(5, 7);
    // shearY starts at 1 so that the final check proves the call wrote the 0.
    double tx = 0, ty = 0, rotation = 0, scaleX = 0, scaleY = 0, shearX = 0, shearY = 1;
    ASSERT_TRUE(m.deconstruct(tx, ty, rotation, scaleX, scaleY, shearX, shearY));
    EXPECT_NEAR(tx, 5, 1e-12);
    EXPECT_NEAR(ty, 7, 1e-12);
    EXPECT_NEAR(rotation, 30, 1e-12);
    EXPECT_NEAR(scaleX, 1, 1e-12);
    EXPECT_NEAR(scaleY, 1, 1e-12);
    EXPECT_NEAR(shearX, 0, 1e-6);
    EXPECT_EQ(shearY, 0);
}

TEST(Matrix2d, SingularMatrixDoesNotDeconstruct)
{
    // Seven different start values show that a failed call leaves each output alone and make a
    // mixed-up one easy to spot. The determinant is again 1 * 4 - 2 * 2 = 0.
    double out[7] = {11, 12, 13, 14, 15, 16, 17};
    EXPECT_FALSE(Matrix2d::make(1, 2, 2, 4, 3, 3).deconstruct(out[0], out[1], out[2], out[3], out[4], out[5], out[6]));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], 11 + i) << i;
}

TEST(Matrix2d, SavesSixNumbersAndLoadsTheLeadingOnes)
{
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(Matrix2d::make(1, 2, 3, 4, 5.5, -6).save(obj, "m"), SdkError::Success);
    EXPECT_EQ(obj.stringfy(), R"({"m":[1E0,2E0,3E0,4E0,5.5E0,-6E0]})");

    struct Case
    {
        const char *json;
        SdkError result;
        double expected[6];
    };
    // A short array replaces the leading elements and keeps the rest, and surplus numbers are
    // ignored. Loading is not all or nothing: with [9, "x", 7] the 9 is stored, the string stops
    // the read, and the 7 is never reached.
    const Case cases[] = {
        {R"({"m": [9, 8, 7, 6]})", SdkError::Success, {9, 8, 7, 6, 5, 6}},
        {R"({"m": [9, 8, 7, 6, 5, 4, 3, 2]})", SdkError::Success, {9, 8, 7, 6, 5, 4}},
        {R"({"m": [9, "x", 7]})", SdkError::TypeMismatch, {9, 2, 3, 4, 5, 6}},
        {R"({"m": {}})", SdkError::TypeMismatch, {1, 2, 3, 4, 5, 6}},
        {R"({"other": []})", SdkError::NotFound, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        SeriObject in(utils::JsonLoad::instance);
        ASSERT_EQ(in.parser(c.json), SdkError::Success);
        // Starting from 1 to 6 makes each element that the load left untouched recognisable.
        Matrix2d m = Matrix2d::make(1, 2, 3, 4, 5, 6);
        EXPECT_EQ(m.load(in, "m"), c.result);
        for (int i = 0; i < Matrix2d::kElementCount; ++i)
            EXPECT_EQ(m[i], c.expected[i]) << i;
    }
}

} // namespace
