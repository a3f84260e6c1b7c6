// Copies of glyph outlines into paths: contour closing by index, the stroke-font rule, the
// mapping of points, and the wrap round a bend circle.

#include "document/text/GlyphOutline.h"

#include "core/LogHandler.h"
#include "document/shapes/PathShape.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr float kTol = 1e-4f;
constexpr float kPi = std::numbers::pi_v<float>;

// With lastY 0 the path has five elements, the last lying exactly on the first. Other values stop
// the final line short of the start or past it.
QPainterPath square(float lastY = 0.0f)
{
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    p.lineTo(0, 10);
    p.lineTo(0, lastY);
    return p;
}

// A painter path with exactly these elements; the public builders only make well-formed
// curves, the stream operator takes what it is given.
QPainterPath rawPath(const QList<QPair<QPainterPath::ElementType, QPointF>> &elements)
{
    // The bytes follow the order in which Qt's stream operator reads a path: the count, then type,
    // x and y for each element, then two closing integers. The inner braces end the writing stream
    // before the bytes are read back.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << static_cast<qint32>(elements.size());
        for (const auto &e : elements)
            out << static_cast<qint32>(e.first) << e.second.x() << e.second.y();
        out << static_cast<qint32>(0) << static_cast<qint32>(Qt::OddEvenFill);
    }
    QPainterPath p;
    QDataStream in(bytes);
    in >> p;
    return p;
}

void expectNear(Point2 actual, Point2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
}

} // namespace

// The square's fifth element repeats its first, so both cases keep four vertices. An outline font
// turns the last line into a primitive from vertex 3 back to vertex 0, while a stroke font loses
// that line and is left with three.
TEST(GlyphOutline, ClosedSquareMergesItsEndIntoItsStartAndStrokeFontsStayOpen)
{
    struct Case { const char *name; bool singleLine; int prims; };
    const Case cases[] = {{"outline font", false, 4}, {"single-line font", true, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape out;
        glyphoutline::appendGlyphs(out, square(), {1, 1}, Matrix2x3(), c.singleLine);
        EXPECT_EQ(out.vertCount(), 4);
        ASSERT_EQ(out.primCount(), c.prims);
        if (!c.singleLine) {
            EXPECT_EQ(out.prims.at(3).p1, 0);
        }
        for (const PathPrimitive &p : out.prims.items)
            EXPECT_TRUE(p.isLine());
    }
}

TEST(GlyphOutline, ContourEndingOffItsStartStaysOpen)
{
    PathShape out;
    // nextafter gives the smallest float above zero, so the end misses the start by the least
    // possible amount. Closing therefore has to compare exactly: any tolerance would merge the
    // points and give four vertices instead of five.
    glyphoutline::appendGlyphs(out, square(std::nextafter(0.0f, 1.0f)), {1, 1}, Matrix2x3(), false);
    EXPECT_EQ(out.vertCount(), 5);
    ASSERT_EQ(out.primCount(), 4);
    EXPECT_EQ(out.prims.at(3).p1, 4);
}

TEST(GlyphOutline, PointsAreScaledThenMappedAndCurvesKeepTheirHandles)
{
    QPainterPath p;
    p.moveTo(1, 2);
    p.lineTo(3, 4);
    p.cubicTo(5, 6, 7, 8, 9, 10);
    PathShape out;
    // The order shows in the numbers: (1, 2) scaled by (2, -1) is (2, -2), and moving it by 10
    // gives (12, -2). Moving first would give (22, -2). All values are small whole numbers, so
    // exact comparison is fine.
    glyphoutline::appendGlyphs(out, p, {2, -1}, Matrix2x3::fromTranslation({10, 0}), false);
    ASSERT_EQ(out.vertCount(), 3);
    ASSERT_EQ(out.primCount(), 2);
    EXPECT_EQ(out.vertexPos(0), Point2(12, -2));
    EXPECT_EQ(out.vertexPos(1), Point2(16, -4));
    // The curve's handles are split over its two ends: the first is c0 of the vertex it leaves,
    // the second c1 of the vertex it reaches.
    EXPECT_EQ(out.verts.at(1).c0(), Point2(20, -6));
    EXPECT_EQ(out.verts.at(2).c1(), Point2(24, -8));
    EXPECT_EQ(out.vertexPos(2), Point2(28, -10));
    EXPECT_TRUE(out.prims.at(0).isLine());
    EXPECT_TRUE(out.prims.at(1).isCubic());
    // The untouched handles stay unset.
    EXPECT_EQ(out.verts.at(0).c0(), Point2(PathVertex::kUnsetControlX, PathVertex::kUnsetControlY));
}

TEST(GlyphOutline, CurveWithoutTwoDataElementsIsSkipped)
{
    using E = QPainterPath;
    // The curve has one data element where two are needed, and a line follows. All its points are
    // dropped, so the line runs from (0, 0) straight to (3, 0).
    const QPainterPath p = rawPath({{E::MoveToElement, {0, 0}},
                                    {E::CurveToElement, {1, 1}},
                                    {E::CurveToDataElement, {2, 2}},
                                    {E::LineToElement, {3, 0}}});
    // Confirms that the stream kept the malformed sequence, since otherwise the checks below would
    // pass or fail for another reason.
    ASSERT_EQ(p.elementCount(), 4);
    PathShape out;
    glyphoutline::appendGlyphs(out, p, {1, 1}, Matrix2x3(), false);
    ASSERT_EQ(out.vertCount(), 2);
    ASSERT_EQ(out.primCount(), 1);
    EXPECT_TRUE(out.prims.at(0).isLine());
    EXPECT_EQ(out.vertexPos(1), Point2(3, 0));
}

TEST(GlyphOutline, BaselinePointsWrapRoundTheCircle)
{
    constexpr float r = 50.0f;
    struct Case { const char *name; float cy; float x; Point2 expected; };
    // Distance along the baseline becomes arc length. For x = 50 * pi / 2, about 78.54, the angle
    // is 78.54 / 50 = pi / 2, which puts the point level with the centre and one radius to its
    // right: (50, 50) or (50, -50).
    const Case cases[] = {
        {"centre above, x 0", r, 0.0f, {0, 0}},
        {"centre below, x 0", -r, 0.0f, {0, 0}},
        {"centre above, quarter turn", r, r * kPi / 2, {r, r}},
        {"centre below, quarter turn", -r, r * kPi / 2, {r, -r}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPainterPath p;
        // A move without any line still yields a vertex, which lets a single point be checked
        // without a primitive.
        p.moveTo(c.x, 0);
        PathShape out;
        glyphoutline::appendBentGlyphs(out, p, {1, 1}, Matrix2x3(), 0.0f, {0, c.cy});
        ASSERT_EQ(out.vertCount(), 1);
        expectNear(out.vertexPos(0), c.expected);

        Point2 q{c.x, 0};
        const float angle = glyphoutline::bendPoint(&q, {0, c.cy}, r);
        expectNear(q, c.expected);
        // The sign of the angle depends on the side of the centre: positive with the centre below
        // the baseline, negative with it above.
        EXPECT_FLOAT_EQ(angle, c.cy < 0 ? c.x / r : -c.x / r);
    }
}

TEST(GlyphOutline, BentBaselineLineBecomesATangentCubicWithFiveTwelfthHandles)
{
    const Point2 centre{0, 50};
    QPainterPath p;
    p.moveTo(-10, 0);
    p.lineTo(10, 0);
    PathShape out;
    glyphoutline::appendBentGlyphs(out, p, {1, 1}, Matrix2x3(), 0.0f, centre);
    ASSERT_EQ(out.vertCount(), 2);
    ASSERT_EQ(out.primCount(), 1);
    EXPECT_TRUE(out.prims.at(0).isCubic());
    const PathVertex &a = out.verts.at(0);
    const PathVertex &b = out.verts.at(1);
    EXPECT_NEAR((a.pos() - centre).length(), 50.0f, kTol);
    EXPECT_NEAR((b.pos() - centre).length(), 50.0f, kTol);
    // The length comes from the straight line before bending: 20 * 5 / 12 is about 8.33. Neither
    // the arc nor the chord between the bent ends enters into it.
    EXPECT_NEAR((a.c0() - a.pos()).length(), 20.0f * 5 / 12, kTol);
    EXPECT_NEAR((b.c1() - b.pos()).length(), 20.0f * 5 / 12, kTol);
    // Tangent: each handle is square to the radius at its end.
    EXPECT_NEAR((a.c0() - a.pos()).dot(a.pos() - centre), 0.0f, 1e-3f);
    EXPECT_NEAR((b.c1() - b.pos()).dot(b.pos() - centre), 0.0f, 1e-3f);
    // And it runs forward along the circle.
    EXPECT_GT((a.c0() - a.pos()).x, 0.0f);
    EXPECT_LT((b.c1() - b.pos()).x, 0.0f);
}

TEST(GlyphOutline, BentVerticalLineKeepsItsHandleLengths)
{
    QPainterPath p;
    p.moveTo(5, 0);
    p.lineTo(5, -12);
    PathShape out;
    // Both ends share x = 5 and so turn by the same angle, 5 / 50 = 0.1. The line stays on one
    // radius, its far end at 50 + 12 = 62 from the centre, and each handle is 12 * 5 / 12 = 5
    // long.
    glyphoutline::appendBentGlyphs(out, p, {1, 1}, Matrix2x3(), 0.0f, {0, 50});
    ASSERT_EQ(out.primCount(), 1);
    const PathVertex &a = out.verts.at(0);
    const PathVertex &b = out.verts.at(1);
    EXPECT_NEAR((a.c0() - a.pos()).length(), 12.0f * 5 / 12, kTol);
    EXPECT_NEAR((b.c1() - b.pos()).length(), 12.0f * 5 / 12, kTol);
    // Radial: the line points away from the centre.
    EXPECT_NEAR((b.pos() - Point2(0, 50)).length(), 62.0f, kTol);
}

TEST(GlyphOutline, BentClosedContourClosesByIndex)
{
    PathShape out;
    // Bending must not disturb the closing rule: the last line still ends at index 0 and not at a
    // fifth vertex in nearly the same place.
    glyphoutline::appendBentGlyphs(out, square(), {1, 1}, Matrix2x3(), 0.0f, {0, -80});
    EXPECT_EQ(out.vertCount(), 4);
    ASSERT_EQ(out.primCount(), 4);
    EXPECT_EQ(out.prims.at(3).p1, 0);
}

TEST(GlyphOutline, BaselineThroughTheCentreIsCopiedStraight)
{
    // The baseline radius is 0: no angle can be taken, so the contour keeps its shape.
    PathShape out;
    // The matrix lifts the square by 30, onto a baseline at 30 with the centre at the same height,
    // so the radius is 30 - 30 = 0. Corner (10, 10) must come out as (10, 40), moved but not bent.
    glyphoutline::appendBentGlyphs(out, square(), {1, 1}, Matrix2x3::fromTranslation({0, 30}), 30.0f, {0, 30});
    ASSERT_EQ(out.vertCount(), 4);
    ASSERT_EQ(out.primCount(), 4);
    const Point2 corners[4] = {{0, 30}, {10, 30}, {10, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.vertexPos(i), corners[i]);
        const PathVertex &v = out.verts.at(i);
        // A division by the zero radius could leave infinities or NaN in the handles while the
        // positions still look right.
        EXPECT_TRUE(std::isfinite(v.c0x) && std::isfinite(v.c0y) && std::isfinite(v.c1x) && std::isfinite(v.c1y));
    }
    Point2 q{7, 30};
    // A zero radius leaves the point as it was and reports a turn of 0, even though x is 7.
    EXPECT_EQ(glyphoutline::bendPoint(&q, {0, 30}, 0.0f), 0.0f);
    EXPECT_EQ(q, Point2(7, 30));
}

TEST(GlyphOutline, BentShxOutlineStartsAContourAtEveryBreak)
{
    PathShape glyphs;
    // Two separate strokes, then a closed triangle sharing its first vertex.
    glyphs.verts.append(PathVertex::at({0, 0}));
    glyphs.verts.append(PathVertex::at({10, 0}));
    glyphs.verts.append(PathVertex::at({0, 5}));
    glyphs.verts.append(PathVertex::at({10, 5}));
    glyphs.verts.append(PathVertex::at({20, 0}));
    glyphs.verts.append(PathVertex::at({30, 0}));
    glyphs.verts.append(PathVertex::at({25, 8}));
    // A break is where a primitive does not start at the vertex the previous one ended on: 1 to 2,
    // then 3 to 4. The last primitive returns to vertex 4, where its own contour began, which
    // closes the triangle.
    glyphs.prims.append({PathPrimitive::Line, 0, 1});
    glyphs.prims.append({PathPrimitive::Line, 2, 3});
    glyphs.prims.append({PathPrimitive::Line, 4, 5});
    glyphs.prims.append({PathPrimitive::Line, 5, 6});
    glyphs.prims.append({PathPrimitive::Line, 6, 4});

    PathShape out;
    glyphoutline::appendBentShx(out, glyphs, {1, 1}, Matrix2x3(), 0.0f, {0, 100});
    // 2 + 2 stroke vertices, 3 for the closed triangle.
    EXPECT_EQ(out.vertCount(), 7);
    ASSERT_EQ(out.primCount(), 5);
    for (const PathPrimitive &p : out.prims.items)
        EXPECT_TRUE(p.isCubic());
    EXPECT_EQ(out.prims.at(1).p0, 2);
    // The triangle must close on the start of its own contour, not on vertex 0 of the whole
    // outline.
    EXPECT_EQ(out.prims.at(4).p1, out.prims.at(2).p0);
    expectNear(out.vertexPos(0), {0, 0});
}

TEST(GlyphOutline, BentCopiesLogTheLineRadiusWhileFileLoggingIsOn)
{
    testsupport::LogCapture log;
    // The switch is global, so its old value is put back straight after the call and later tests
    // in the process see it unchanged.
    const bool was = fileLoggingOn;
    fileLoggingOn = true;
    PathShape out;
    // The radius is measured from the baseline at 2 to the centre at 40, which gives the 38 looked
    // for in the log.
    glyphoutline::appendBentGlyphs(out, square(), {1, 1}, Matrix2x3(), 2.0f, {0, 40});
    fileLoggingOn = was;
    EXPECT_TRUE(log.contains(QStringLiteral("lineRad")));
    EXPECT_TRUE(log.contains(QStringLiteral("38")));
}

// The copy of the glyph cache's elements against the copy of a painter path with the same
// elements: the same vertices and primitives bit for bit, into an empty outline and after
// contours already there, for closed and open contours, stroke fonts, a curve short of its
// data, a stray data element and a contour that starts without a move.
TEST(GlyphOutline, CachedElementsCopyAsThePainterPathWithTheSameElements)
{
    using E = QPainterPath::ElementType;
    QPainterPath text;
    // No family is set, so the glyphs depend on the machine. That does no harm, because both
    // copies start from the same elements.
    QFont font;
    font.setPixelSize(100);
    text.addText(0.0, 0.0, font, QStringLiteral("AVAWAY Oo8% &@"));
    QPainterPath curves;
    curves.moveTo(0, 0);
    curves.cubicTo(5, -3, 10, 3, 10, 0);
    curves.cubicTo(12, 8, -2, 8, 0, 0);
    curves.moveTo(20, 0);
    curves.lineTo(25, 5);
    curves.lineTo(20, 0);
    // The final curve has no elements after it, so a copy that reads its data ahead without
    // checking the count would run off the end of the list.
    const QPainterPath odd = rawPath({{E::LineToElement, {1, 1}},
                                      {E::CurveToDataElement, {2, 2}},
                                      {E::LineToElement, {3, 1}},
                                      {E::CurveToElement, {4, 0}},
                                      {E::CurveToDataElement, {5, 0}},
                                      {E::MoveToElement, {1, 1}},
                                      {E::CurveToElement, {2, 3}},
                                      {E::CurveToDataElement, {3, 3}},
                                      {E::CurveToDataElement, {1, 1}},
                                      {E::CurveToElement, {9, 9}}});
    struct Case
    {
        const char *name;
        QPainterPath glyphs;
    };
    const Case cases[] = {
        {"text", text}, {"closed square", square()}, {"open square", square(1.0f)},
        {"curves closing on their start", curves}, {"odd elements", odd},
    };
    // With a rotation each mapped coordinate depends on both x and y, so a change in how either
    // copy does its arithmetic can show up in the last bits.
    Matrix2x3 m;
    m.fromRotation(0.7f);
    m.scaleByPoint({0.93f, 1.0f});
    m.setTranslation({-3.25f, 17.5f});
    const auto sameLists = [](const PathShape &a, const PathShape &b) {
        if (a.vertCount() != b.vertCount() || a.primCount() != b.primCount())
            return false;
        for (int i = 0; i < a.vertCount(); ++i) {
            const PathVertex &x = a.verts.at(i), &y = b.verts.at(i);
            // The byte comparison tells 0.0 from -0.0, which == would not. It relies on six floats
            // lying next to each other from vx on, and sm is compared separately.
            if (std::memcmp(&x.vx, &y.vx, 6 * sizeof(float)) != 0 || x.sm != y.sm)
                return false;
        }
        return a.prims.items == b.prims.items;
    };
    for (const Case &c : cases) {
        std::vector<GlyphPathCache::PathElement> elements;
        for (int i = 0; i < c.glyphs.elementCount(); ++i) {
            const QPainterPath::Element e = c.glyphs.elementAt(i);
            elements.push_back({e.x, e.y, e.type});
        }
        for (const bool singleLine : {false, true}) {
            for (const bool filled : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (singleLine ? ", stroke font" : "")
                             + (filled ? ", after other contours" : ""));
                PathShape expected;
                PathShape actual;
                // Into an empty outline a contour's start index can be right by chance. Four
                // vertices already present show whether new indices are offset by what the outline
                // held.
                if (filled) {
                    glyphoutline::appendGlyphs(expected, square(), {1, 1}, Matrix2x3(), singleLine);
                    glyphoutline::appendGlyphs(actual, square(), {1, 1}, Matrix2x3(), singleLine);
                }
                glyphoutline::appendGlyphs(expected, c.glyphs, {0.5f, -0.25f}, m, singleLine);
                glyphoutline::appendGlyphs(actual, elements, {0.5f, -0.25f}, m, singleLine);
                // Two copies that both added nothing would compare equal, so the outline has to
                // have grown beyond the square's four vertices, or beyond none.
                EXPECT_GT(actual.vertCount(), filled ? 4 : 0);
                EXPECT_TRUE(sameLists(expected, actual));
            }
        }
    }
}
