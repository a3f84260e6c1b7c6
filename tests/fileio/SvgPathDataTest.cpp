// Transform lists, the path-data tokenizer and the path element of the SVG import.
#include "SvgTestSupport.h"

#include "fileio/SvgPathData.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace svgtest;

namespace {

Matrix2x3 transformOf(const QString &text)
{
    Element e(QStringLiteral("<g/>"));
    QDomElement g = e.root();
    g.setAttribute(QStringLiteral("transform"), text);
    Matrix2x3 m(9, 9, 9, 9, 9, 9);
    parseSvgTransform(g, m);
    return m;
}

// The paths of a document without a page size: user units are millimetres, y flipped back
// here so the expectations read in SVG's own coordinates.
QList<QList<Point2>> subpathsOf(const QByteArray &d, int *primitives = nullptr)
{
    auto result = import("<svg><path stroke='red' d='" + d + "'/></svg>");
    QList<QList<Point2>> out;
    if (primitives)
        *primitives = 0;
    for (PathShape *p : pathsOf(result.get())) {
        QList<Point2> vs;
        for (Point2 v : vertices(p))
            vs.append({v.x, -v.y});
        out.append(vs);
        if (primitives)
            *primitives += p->primCount();
    }
    return out;
}

bool allFinite(const GroupShape *g)
{
    for (PathShape *p : pathsOf(g)) {
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
                if (!std::isfinite(f))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(SvgTransform, Lists)
{
    struct Case
    {
        const char *text;
        Point2 in;
        Point2 out;
        const char *log; // debug line expected, or null
    };
    const Case cases[] = {
        {"translate(10)", {1, 1}, {11, 1}, nullptr},
        {"scale(2)", {1, 3}, {2, 6}, nullptr},
        {"scale(2,3)", {1, 1}, {2, 3}, nullptr},
        {"rotate(90)", {1, 0}, {0, 1}, nullptr},
        {"rotate(90 10 10)", {10, 10}, {10, 10}, nullptr},
        {"rotate(90 10 10)", {11, 10}, {10, 11}, nullptr},
        {"translate(5,5) matrix(1 0 0 1 10 0)", {0, 0}, {15, 5}, nullptr},
        {"translate(10,0) scale(2)", {1, 1}, {12, 2}, nullptr},
        {"matrix(0,1,-1,0,3,4)", {1, 0}, {3, 5}, nullptr},
        {"skewX(30)", {1, 1}, {1.5773503f, 1}, nullptr},
        {"skewY(45)", {2, 1}, {2, 3}, nullptr},
        {"translate(3) skewY(10) translate(100)", {0, 0}, {103, 17.632698f}, nullptr},
        {"skewX()", {1, 1}, {1, 1}, nullptr},
        {"shear(10)", {1, 1}, {1, 1}, "Unknown transform type: shear"},
        {"matrix(1 0 0 1)", {1, 1}, {1, 1}, "Unknown transform type: 1"},
        {"rotate(90 5)", {1, 0}, {0, 1}, "Unknown transform type: 5"},
        {"translate()", {1, 1}, {1, 1}, nullptr},
        // Numbers that are not finite read as 0.
        {"translate(nan, 4)", {1, 1}, {1, 5}, nullptr},
        {"translate(inf) scale(1e39)", {1, 1}, {0, 0}, nullptr},
        {"rotate(1e39)", {1, 0}, {1, 0}, nullptr},
        {"translate(1e-50, 2)", {1, 1}, {1, 3}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::LogCapture log;
        const Point2 p = transformOf(QString::fromLatin1(c.text)).map(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-5);
        EXPECT_NEAR(p.y, c.out.y, 1e-5);
        if (c.log)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.log))) << log.messages().join('\n').toStdString();
        else
            EXPECT_FALSE(log.contains(QStringLiteral("Unknown transform type")));
    }
    EXPECT_TRUE(transformOf(QString()).isIdentity());
}

TEST(SvgPathTokens, Splitting)
{
    struct Case
    {
        const char *text;
        QStringList tokens;
    };
    const Case cases[] = {
        {"M10-20.5.5e-3,4z", {"M", "10", "-20.5", ".5e-3", "4", "z"}},
        {"M 1e+2 -3E-1", {"M", "1e+2", "-3E-1"}},
        {"L1,2nan(ind),3 4", {"L", "1", "3", "4"}},
        {"L1 nan(ind) 5", {"L", "1", "5"}},
        {"l.5.5", {"l", ".5", ".5"}},
        {"M1#2(3)\x01\t4\x7f", {"M", "1", "#", "2", "(", "3", ")", "\x01", "4", "\x7f"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList tokens;
        tokenizeSvgPath(QString::fromLatin1(c.text), tokens);
        EXPECT_EQ(tokens, c.tokens);
    }
}

TEST(SvgPathData, Commands)
{
    struct Case
    {
        const char *d;
        QList<QList<Point2>> subpaths;
        int primitives;
    };
    const Case cases[] = {
        {"M0,0 L10,0 L10,10 Z", {{{0, 0}, {10, 0}, {10, 10}}}, 3},
        {"M0,0 L10,0 L10,10 L0,0 Z", {{{0, 0}, {10, 0}, {10, 10}}}, 3},
        {"M0,0 L10,0 M20,0 L30,0", {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}, 2},
        {"M0,0 C0,0 0,0 0,0", {}, 0},
        {"m10,10 20,0 0,20", {{{10, 10}, {30, 10}, {30, 30}}}, 2},
        {"M0,0 H5 h5 V3 v2", {{{0, 0}, {5, 0}, {10, 0}, {10, 3}, {10, 5}}}, 4},
        {"M0,0 L5,0 H", {{{0, 0}, {5, 0}}}, 1},
        {"M0,0 L5,0 L5", {{{0, 0}, {5, 0}}}, 1},
        {"M0,0 L5,0 5,0 5,5", {{{0, 0}, {5, 0}, {5, 5}}}, 2},
        // Data that goes wrong ends the path; what came before stays, and nothing lands at
        // the origin.
        {"M0,0 X5,5 L1,0", {}, 0},
        {"M5,5 L10,5 L15#80", {{{5, 5}, {10, 5}}}, 1},
        {"M5,5 L10,5 L15", {{{5, 5}, {10, 5}}}, 1},
        {"M5,5 L10,5 7,7 L1,1", {{{5, 5}, {10, 5}, {7, 7}, {1, 1}}}, 3},
        {"L1,1", {}, 0},
        {"M0,0 A0,5 0 0 1 10,0", {{{0, 0}, {10, 0}}}, 1},
        {"M0,0 a10,10 0 1,0 0,0", {}, 0},
        // Arc flags are single digits that need no separator: a half circle in two cubics.
        {"M0,0 L1,0 a1 1 0 01 5 5", {{{0, 0}, {1, 0}, {6, 0}, {6, 5}}}, 3},
        {"M0,0 L1,0 a1 1 0 0 1 5 5", {{{0, 0}, {1, 0}, {6, 0}, {6, 5}}}, 3},
        {"M0,0 L1,0 a1 1 0 0 15 5", {{{0, 0}, {1, 0}, {6, 0}, {6, 5}}}, 3},
        {"M0,0 L1,0 a1 1 0 2 1 5 5", {{{0, 0}, {1, 0}}}, 1},
        // A segment after Z starts at the last stored vertex, counting from the subpath start.
        {"M0,0 L10,0 L0,0 Z l0,5", {{{0, 0}, {10, 0}, {0, 5}}}, 3},
        // An end within 0.001 of the start closes onto the first vertex when the next starts.
        {"M0,0 L10,0 L10,10 L0.0005,0 M50,50 L60,50", {{{0, 0}, {10, 0}, {10, 10}, {0.0005f, 0}}, {{50, 50}, {60, 50}}},
         4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        int primitives = -1;
        const QList<QList<Point2>> got = subpathsOf(c.d, &primitives);
        ASSERT_EQ(got.size(), c.subpaths.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), c.subpaths[i].size()) << "subpath " << i;
            for (qsizetype k = 0; k < got[i].size(); ++k) {
                EXPECT_NEAR(got[i][k].x, c.subpaths[i][k].x, 1e-4) << i << "/" << k;
                EXPECT_NEAR(got[i][k].y, c.subpaths[i][k].y, 1e-4) << i << "/" << k;
            }
        }
        EXPECT_EQ(primitives, c.primitives);
    }
}

TEST(SvgPathData, ClosingAndCurves)
{
    auto closed = import("<svg><path d='M0,0 L10,0 L10,10 Z'/></svg>");
    ASSERT_TRUE(closed);
    PathShape *p = pathsOf(closed.get())[0];
    EXPECT_EQ(p->prims.at(2), (PathPrimitive{PathPrimitive::Line, 2, 0}));
    EXPECT_TRUE(p->isClosed());

    // Q then T then T: each T mirrors the previous control point; as cubics, c1 = p0 + 2/3 (q - p0).
    auto quad = import("<svg><path d='M0,0 Q5,10 10,0 T20,0 T30,0'/></svg>");
    ASSERT_TRUE(quad);
    p = pathsOf(quad.get())[0];
    ASSERT_EQ(p->primCount(), 3);
    const float third = 10.0f * 2.0f / 3.0f;
    EXPECT_NEAR(p->verts.at(0).c0().y, -third, 1e-5);  // q (5,10), y flipped
    EXPECT_NEAR(p->verts.at(1).c0().y, third, 1e-5);   // reflected q (15,-10)
    EXPECT_NEAR(p->verts.at(2).c0().y, -third, 1e-5);  // reflected again (25,10)

    // S after C reflects c2; S after L starts its c1 at the current point.
    auto smooth = import("<svg><path d='M0,0 C0,5 5,5 5,0 S10,-5 10,0 M0,20 L1,20 S2,25 3,20'/></svg>");
    ASSERT_TRUE(smooth);
    const QList<PathShape *> ps = pathsOf(smooth.get());
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0]->verts.at(1).c0(), Point2(5.0f, 5.0f)); // 2 * (5,0) - (5,5), y flipped
    EXPECT_EQ(ps[1]->verts.at(1).c0(), Point2(1.0f, -20.0f));

    // Radii too small: they grow until the arc passes through both ends.
    auto arc = import("<svg><path d='M0,0 A1,1 0 0 1 10,0'/></svg>");
    ASSERT_TRUE(arc);
    p = pathsOf(arc.get())[0];
    EXPECT_EQ(p->vertexPos(0), Point2(0.0f, 0.0f));
    EXPECT_EQ(p->vertexPos(p->vertCount() - 1), Point2(10.0f, 0.0f));
    // A half circle of radius 5 through (5, -5) in SVG's coordinates, (5, 5) here.
    bool touchesTop = false;
    for (int i = 0; i < p->vertCount(); ++i)
        touchesTop |= std::fabs(p->vertexPos(i).x - 5.0f) < 1e-4f && std::fabs(p->vertexPos(i).y - 5.0f) < 1e-4f;
    EXPECT_TRUE(touchesTop);

    double u[2] = {1, 0};
    double v[2] = {0, 1};
    double w[2] = {-1, 0};
    double z[2] = {0, -1};
    EXPECT_NEAR(vectorAngle(u, v), M_PI / 2, 1e-12);
    EXPECT_NEAR(vectorAngle(u, z), -M_PI / 2, 1e-12);
    EXPECT_NEAR(vectorAngle(u, w), M_PI, 1e-12);
}

TEST(SvgPathData, BadNumbersStayFinite)
{
    const char *cases[] = {
        "M nan,inf L 1e39,5 L 3,4",
        "M0,0 C inf,1 2,nan 1e39,1e39",
        "M0,0 A 1e39,nan 0 1 1 inf,3 A 1e-30,1e-30 0 1 1 5,5",
        "M0,0 A 3e38,3e38 400 1 0 3e38,-3e38",
        "M3e38,3e38 L-3e38,-3e38 Q3e38,0 -3e38,3e38 A 1,1 0 0 0 3e38 0",
        "M0,0\x01L5\x02,5\x7fZ\x1b[0m",
        "M0 0 L1e-45 1e-45 A1e-45 1e-45 0 0 0 2e-45 0",
    };
    for (const char *d : cases) {
        SCOPED_TRACE(d);
        testsupport::LogCapture quiet;
        for (const char *transform : {"", "scale(3e38)", "matrix(1e38 1e38 -1e38 1e38 3e38 3e38)", "translate(nan inf)"}) {
            SCOPED_TRACE(transform);
            auto result = import(QByteArray("<svg width='1e39' height='inf' viewBox='0 0 1e-38 1'>"
                                            "<path stroke='red' transform='")
                                 + transform + "' d='" + d + "'/></svg>");
            EXPECT_TRUE(allFinite(result.get()));
        }
    }
    // Not-finite numbers read as 0, like text that is no number.
    EXPECT_EQ(subpathsOf("M 1e39,-1e39 L 1e39,5 L 3e99,4"), (QList<QList<Point2>>{{{0, 0}, {0, 5}, {0, 4}}}));
    // Letters are no numbers ("nan" among them): the path ends before them.
    EXPECT_EQ(subpathsOf("M 1e39,0 L 1e39,5 L x,4"), (QList<QList<Point2>>{{{0, 0}, {0, 5}}}));
    EXPECT_EQ(subpathsOf("M nan,inf L 1e39,5 L 3,4"), (QList<QList<Point2>>{}));
}
