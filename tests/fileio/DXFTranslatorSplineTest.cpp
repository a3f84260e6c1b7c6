// SPLINE entities: which curves convert exactly into Bézier pieces and which are sampled, how
// the path is closed and cleaned up, and splines whose lists or numbers make no curve.
#include "core/LogHandler.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "fileio/DXFTranslator.h"
#include "fileio/SplineData.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds small SPLINE entities as DXF text through DXFTranslator::importData and checks the path
// that comes back. The Spline builder holds the lists of one entity and writes its text; Imported
// wraps that text in a drawing, runs the import, owns the result and hands out the path to check.
// The preferences are set through static calls and so are shared by the whole process, which is
// why the DxfSpline tests create a DxfPrefs before they import anything. Where a step can't be
// seen from the imported path, the tests read the captured log or drive SplineData directly.
struct DxfPrefs
{
    // Sets joining to 0 so that the LINE some tests place after the spline stays a shape of its
    // own and can be counted.
    DxfPrefs()
    {
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
    }
    // Puts back the joining distance alone; the units, mirroring and tolerance stay as the
    // constructor set them.
    ~DxfPrefs() { DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose); }
};

// Switches the global fileLoggingOn for one scope. The tests that look for "Didn't direct convert"
// create it before the import, as the line is written while the import runs; the "does not
// describe a curve" line is tested without it.
struct FileLogging
{
    FileLogging() { fileLoggingOn = true; }
    ~FileLogging() { fileLoggingOn = false; }
};

// Nothing here keeps the lists consistent with each other or with the degree: a test may shorten
// the knots or change the degree afterwards to build an entity that doesn't fit. Values are
// strings so that texts such as "nan" or "1e39" reach the importer unchanged.
struct Spline
{
    int degree = 3;
    int flags = 0;
    std::vector<std::pair<std::string, std::string>> points;
    std::vector<std::string> knots;
    // When empty, no code 41 is written at all, which makes the spline non-rational.
    std::vector<std::string> weights;

    std::string text() const
    {
        // Writes the lists without any count codes, so the importer can only judge them by what it
        // collected.
        std::string s = "0\nSPLINE\n8\n0\n70\n" + std::to_string(flags) + "\n71\n" + std::to_string(degree) + "\n";
        for (const std::string &k : knots)
            s += "40\n" + k + "\n";
        for (const std::string &w : weights)
            s += "41\n" + w + "\n";
        for (const auto &p : points)
            s += "10\n" + p.first + "\n20\n" + p.second + "\n30\n0\n";
        return s;
    }
};

// Prints six decimals, so a value survives exactly only if it needs no more than that: 0.05 does,
// 1/3 becomes 0.333333. Expected points are therefore best taken from the strings or compared with
// a tolerance.
std::string num(double v)
{
    return std::to_string(v);
}

// Clamped uniform knots for n control points.
std::vector<std::string> clampedKnots(int n, int degree)
{
    std::vector<std::string> k;
    // Inner knots are what remains of the n + degree + 1 a spline needs after degree + 1 repeats
    // at both ends. For n = 7 and degree 3 that is 3, giving 0 0 0 0 1 2 3 4 4 4 4, eleven knots
    // and four spans.
    const int inner = n - degree - 1;
    for (int i = 0; i <= degree; ++i)
        k.push_back("0");
    for (int i = 1; i <= inner; ++i)
        k.push_back(num(i));
    for (int i = 0; i <= degree; ++i)
        k.push_back(num(inner + 1));
    return k;
}

// Control points zigzag: x grows by scale, y alternates between -scale / 2 and +scale / 2. At the
// default scale the first point is (0, -5), which several tests expect as the start of the path.
// No three neighbours are collinear, so a line fit can't merge the edges of the control polygon.
Spline wave(int n, int degree, double scale = 10.0)
{
    Spline s;
    s.degree = degree;
    for (int i = 0; i < n; ++i)
        s.points.push_back({num(i * scale), num((i % 2 ? 1 : -1) * scale / 2)});
    s.knots = clampedKnots(n, degree);
    return s;
}

// There is no HEADER section, so no extents or units of the file move or scale the points.
std::string drawing(const std::string &entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// The shapes belong to root, so a pointer from path() is good only while this object lives.
struct Imported
{
    DXFTranslator translator;
    std::unique_ptr<GroupShape> root;

    explicit Imported(const std::string &entities)
    {
        const std::string text = drawing(entities);
        root.reset(translator.importData(text.data(), qint64(text.size())));
    }
    // Returns null when the import gave nothing, when there are fewer than i + 1 shapes, or when
    // the shape isn't a path. The kind check is what allows the static_cast; tests assert the
    // pointer before they use it.
    PathShape *path(int i = 0) const
    {
        if (!root)
            return nullptr;
        Shape *s = root->firstChild();
        for (; s && i > 0; --i)
            s = s->nextShape();
        return s && s->kind() == ShapeKind::Path ? static_cast<PathShape *>(s) : nullptr;
    }
};

// Equal to primCount() only if no line is among the pieces, so comparing both shows that all are
// cubics.
int cubicCount(const PathShape &p)
{
    int c = 0;
    for (int i = 0; i < p.primCount(); ++i)
        c += p.prims.at(i).isCubic() ? 1 : 0;
    return c;
}

// Looks at both control points as well as the position, since a broken handle would not show in
// vertexPos().
bool allFinite(const PathShape &p)
{
    for (int i = 0; i < p.vertCount(); ++i) {
        const PathVertex &v = p.verts.at(i);
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
            if (!std::isfinite(f))
                return false;
    }
    return p.hasValidIndices();
}

} // namespace

TEST(DxfSpline, ExactConversionsGiveOneCubicPerKnotSpan)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        Spline spline;
        int cubics;
    };
    // Inner and end knots are 0, 1, 3, 4. A knot at 2 halves the double step and leaves four equal
    // steps, hence four cubics from three spans.
    Spline doubled = wave(6, 3);
    doubled.knots = {"0", "0", "0", "0", "1", "3", "4", "4", "4", "4"}; // steps 1, 2, 1
    // Five points of degree 2 have knots 0 0 0 1 2 3 3 3: three spans, three pieces.
    Spline quadratic = wave(5, 2);
    const Case cases[] = {
        {"clamped cubic, seven points", wave(7, 3), 4},
        {"a double step gets a knot in its middle", doubled, 4},
        {"quadratic", quadratic, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileLogging logging;
        testsupport::LogCapture log;
        Imported im(c.spline.text());
        ASSERT_TRUE(im.path());
        EXPECT_FALSE(log.contains("Didn't direct convert"));
        EXPECT_EQ(im.path()->primCount(), c.cubics);
        EXPECT_EQ(cubicCount(*im.path()), c.cubics);
        // The pieces follow each other, from the first control point to the last.
        const PathShape &p = *im.path();
        EXPECT_EQ(p.vertexPos(0), Point2(0, -5));
        // Reads the expected end back from the strings, so it has the same rounding as the
        // imported number. The comparison is exact because a clamped curve ends on its last
        // control point.
        EXPECT_EQ(p.vertexPos(p.vertCount() - 1),
                  Point2(float(std::stod(c.spline.points.back().first)), float(std::stod(c.spline.points.back().second))));
        // Compares vertex indices, not positions: neighbouring pieces must share one vertex, not
        // merely touch.
        for (int i = 0; i + 1 < p.primCount(); ++i)
            EXPECT_EQ(p.prims.at(i).p1, p.prims.at(i + 1).p0);
    }
}

TEST(DxfSpline, QuadraticPiecesOnTheirChordAreStraight)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        double middleX;
        bool line; // else a straight cubic
    };
    // Under a millimetre, so that no line fit straightens the cubic afterwards.
    const Case cases[] = {{"middle point at the midpoint", 0.5, true}, {"middle point elsewhere", 0.2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Spline s;
        s.degree = 2;
        // Along the chord the curve is x(t) = 2t(1 - t)m + t². With m = 0.5 that is just t, an
        // even run that a line describes fully. With m = 0.2 the point at t = 0.5 lies at 0.35, so
        // the shape is straight but its speed is not, and it stays a cubic.
        s.points = {{"0", "0"}, {num(c.middleX), "0"}, {"1", "0"}};
        s.knots = {"0", "0", "0", "1", "1", "1"};
        Imported im(s.text());
        ASSERT_TRUE(im.path());
        ASSERT_EQ(im.path()->primCount(), 1);
        EXPECT_EQ(im.path()->prims.at(0).isLine(), c.line);
    }
}

TEST(DxfSpline, OtherCurvesAreSampledWithinTheirTolerance)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        Spline spline;
    };
    Spline weighted = wave(7, 3);
    // One weight that differs from the rest is enough to make the curve rational, which cubic
    // Bézier pieces can't reproduce exactly in general.
    weighted.weights = {"1", "1", "0.5", "1", "1", "1", "1"};
    Spline uneven = wave(6, 3);
    // The steps are 0.5, 1.2 and 2.3, unlike the 1, 2, 1 of the exact case. The ends are still
    // clamped, so the path still starts on the first control point.
    uneven.knots = {"0", "0", "0", "0", "0.5", "1.7", "4", "4", "4", "4"};
    const Case cases[] = {
        {"one weight of 0.5", weighted}, {"degree 5", wave(7, 5)}, {"degree 1", wave(5, 1)}, {"uneven knots", uneven}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileLogging logging;
        testsupport::LogCapture log;
        Imported im(c.spline.text());
        ASSERT_TRUE(im.path());
        EXPECT_TRUE(log.contains("Didn't direct convert"));
        EXPECT_TRUE(allFinite(*im.path()));
        EXPECT_EQ(im.path()->vertexPos(0), Point2(0, -5));
    }
    // A degree-1 spline is its control polygon.
    Imported line(wave(5, 1).text());
    ASSERT_TRUE(line.path());
    // Five points have four edges. Vertex 2 is control point 2, at x = 2 * 10 and, being even, at
    // y = -5.
    EXPECT_EQ(line.path()->primCount(), 4);
    EXPECT_EQ(line.path()->vertexPos(2), Point2(20, -5));
}

TEST(DxfSpline, ClosingAndLineFitFollowTheCurvesEndsAndSize)
{
    DxfPrefs prefs;
    // Ends that already meet: no closing line, the last piece ends on vertex 0.
    Spline loop = wave(7, 3);
    loop.flags = 1;
    // With clamped knots the curve runs to its last control point, so making that equal to the
    // first makes the ends meet exactly.
    loop.points.back() = loop.points.front();
    Imported closed(loop.text());
    ASSERT_TRUE(closed.path());
    EXPECT_EQ(closed.path()->primCount(), 4);
    EXPECT_EQ(closed.path()->prims.at(3).p1, 0);
    EXPECT_TRUE(closed.path()->isClosed());

    // Ends apart: a closing line.
    Spline open = wave(7, 3);
    // The ends are (0, -5) and (60, -5), so the fifth piece is the line between them.
    open.flags = 1;
    Imported withLine(open.text());
    ASSERT_TRUE(withLine.path());
    EXPECT_EQ(withLine.path()->primCount(), 5);
    EXPECT_TRUE(withLine.path()->prims.at(4).isLine());

    // Collinear lines merge on a large curve, not on one smaller than a millimetre.
    for (const double size : {10.0, 0.2}) {
        SCOPED_TRACE(size);
        Spline straight;
        straight.degree = 1;
        // Five collinear points: 2.5 apart for size 10, 0.05 apart for size 0.2.
        for (int i = 0; i < 5; ++i)
            straight.points.push_back({num(i * size / 4), "0"});
        straight.knots = clampedKnots(5, 1);
        Imported im(straight.text());
        ASSERT_TRUE(im.path());
        // The large curve shrinks to a single line. The small one keeps more lines than the four
        // edges of its control polygon, so the samples inside an edge stay too.
        if (size > 1)
            EXPECT_EQ(im.path()->primCount(), 1);
        else
            EXPECT_GT(im.path()->primCount(), 4);
    }
}

TEST(DxfSpline, WrappedClosedSplinesFollowTheirOwnCurve)
{
    DxfPrefs prefs;
    // A uniform cubic around a 40 mm square: its four corners, the first three repeated at the
    // end and uniform unclamped knots, as a writer that wraps the curve itself gives it. Each
    // knot of its span lies on (P[i] + 4 P[i + 1] + P[i + 2]) / 6.
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    Spline loop;
    // The index wraps with i % 4, giving corners 0 1 2 3 0 1 2.
    for (int i = 0; i < 7; ++i)
        loop.points.push_back({num(corners[size_t(i % 4)].first), num(corners[size_t(i % 4)].second)});
    // Eleven knots, as 7 points + degree 3 + 1 need. A cubic is defined from knot 3 to knot 7,
    // which makes four spans, one for each corner.
    for (int i = 0; i <= 10; ++i)
        loop.knots.push_back(num(i));
    std::vector<Point2> onKnots;
    for (int i = 0; i < 4; ++i) {
        // For i = 0 the corners are (0, 0), (40, 0) and (40, 40), so the knot point is ((0 + 160 +
        // 40) / 6, 40 / 6), about (33.33, 6.67).
        const auto a = corners[size_t(i)], b = corners[size_t((i + 1) % 4)], c = corners[size_t((i + 2) % 4)];
        onKnots.push_back(Point2(float((a.first + 4 * b.first + c.first) / 6), float((a.second + 4 * b.second + c.second) / 6)));
    }
    Spline rational = loop;
    // The weights wrap like the points, the first three 1, 2, 1 again at the end, so the rational
    // curve closes as well.
    rational.weights = {"1", "2", "1", "1", "1", "2", "1"};
    struct Case
    {
        const char *name;
        Spline spline;
        int flags;
        bool exact;
    };
    const Case cases[] = {
        {"closed and periodic", loop, 3, true},
        {"closed only", loop, 1, true},
        {"periodic only", loop, 2, true},
        {"closed rational", rational, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Spline s = c.spline;
        // The flags of the case replace those in the copied spline; 1 is closed, 2 periodic and 3
        // both.
        s.flags = c.flags;
        FileLogging logging;
        testsupport::LogCapture log;
        Imported im(s.text());
        ASSERT_TRUE(im.path());
        PathShape &p = *im.path();
        EXPECT_TRUE(p.isClosed());
        EXPECT_TRUE(allFinite(p));
        EXPECT_EQ(log.contains("Didn't direct convert"), !c.exact);
        // Nothing outside the square's hull, which a second wrap or clamped ends would leave.
        for (int i = 0; i < p.vertCount(); ++i) {
            EXPECT_GE(p.vertexPos(i).x, -1e-4f);
            EXPECT_LE(p.vertexPos(i).x, 40.0001f);
        }
        // A sampled curve has no fixed number of pieces, so the checks on single vertices are for
        // the exact cases.
        if (!c.exact)
            continue;
        ASSERT_EQ(p.primCount(), 4);
        EXPECT_EQ(cubicCount(p), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.vertexPos(i).x, onKnots[size_t(i)].x, 1e-4) << "knot " << i;
            EXPECT_NEAR(p.vertexPos(i).y, onKnots[size_t(i)].y, 1e-4) << "knot " << i;
        }
        // Ending on index 0 instead of a fifth vertex is what leaves exactly the four knot points
        // in the path.
        EXPECT_EQ(p.prims.at(3).p1, 0);
    }

    // A clamped closed list is still drawn from its first control point to its last.
    SplineData clamped;
    clamped.degree = 3;
    for (int i = 0; i < 6; ++i)
        clamped.controlPoints.append({double(i), double(i % 2)});
    clamped.knots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    // The lists are prepared first, then tested with listsFit(), and only then sampled into
    // polyline.
    clamped.prepare(false, true);
    ASSERT_TRUE(clamped.listsFit());
    clamped.sample(0.01, false);
    ASSERT_FALSE(clamped.polyline.isEmpty());
    EXPECT_EQ(clamped.polyline.first(), Point2(0, 0));
    EXPECT_EQ(clamped.polyline.last(), Point2(5, 1));
}

TEST(DxfSpline, SplinesThatDescribeNoCurveGiveNoShapeQuickly)
{
    DxfPrefs prefs;
    struct Case
    {
        const char *name;
        Spline spline;
        bool shape;       // a path comes in
        bool warned;      // one always-logged line says why not
    };
    Spline zeroWeights = wave(7, 3);
    // The weights sum to 0 everywhere, so no point can be computed. The lists themselves fit, and
    // no warning is expected.
    zeroWeights.weights = std::vector<std::string>(7, "0");
    Spline mixedWeights = wave(7, 3);
    // The weighted sum may come near 0 or change sign along the curve; the path must still hold
    // finite numbers only.
    mixedWeights.weights = {"1", "-1", "1", "-1", "1", "-1", "1"};
    Spline shortKnots = wave(7, 3);
    shortKnots.knots.resize(5);
    Spline longKnots = wave(7, 3);
    longKnots.knots.insert(longKnots.knots.end(), 4, "9");
    Spline degree0 = wave(7, 3);
    degree0.degree = 0;
    Spline degree30 = wave(7, 3);
    degree30.degree = 30;
    // 31 points are the fewest that degree 30 allows, and the 62 knots have no inner ones.
    Spline degree30Fits = wave(31, 30, 1.0);
    Spline tooFewPoints = wave(3, 3);
    // These are the knots of four points, 0 four times and 1 four times, while the spline has
    // three points, one short of degree + 1.
    tooFewPoints.knots = clampedKnots(4, 3);
    Spline nanPoint = wave(7, 3);
    nanPoint.points[2] = {"nan", "inf"};
    Spline hugePoint = wave(7, 3);
    // 1e39 is an ordinary double but exceeds the largest float, about 3.4e38, so it would turn
    // infinite in a vertex.
    hugePoint.points[3] = {"1e39", "-1e39"};
    // Closed lists that are complete are taken as they are, however odd their knots.
    Spline backwards = wave(7, 3);
    backwards.flags = 3;
    backwards.knots.clear();
    for (int i = 10; i >= 0; --i)
        backwards.knots.push_back(num(i));
    // Copies the closed flags along with the points; only the knots change.
    Spline oneKnot = backwards;
    oneKnot.knots = std::vector<std::string>(11, "2");
    const Case cases[] = {
        {"closed, knots running backwards", backwards, true, false},
        {"closed, every knot equal", oneKnot, true, false},
        {"weights all 0", zeroWeights, false, false},
        {"weights of mixed sign", mixedWeights, true, false},
        {"knot list too short", shortKnots, false, true},
        {"knot list too long", longKnots, false, true},
        {"degree 0", degree0, false, true},
        {"degree 30 with a short list", degree30, false, true},
        {"degree 30 that fits", degree30Fits, true, false},
        {"fewer points than degree + 1", tooFewPoints, false, true},
        {"nan and inf points read as 0", nanPoint, true, false},
        {"points beyond float range read as 0", hugePoint, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        Imported im(c.spline.text() + "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n");
        // Bounds the time as well as the result, so that odd knots or weights can't send the
        // sampling into a very long run.
        EXPECT_LT(timer.elapsed(), 1000);
        ASSERT_TRUE(im.root); // the LINE after it still comes in
        // Counts the LINE too: 2 with a path from the spline, 1 without.
        EXPECT_EQ(im.root->countShapes(), c.shape ? 2 : 1);
        EXPECT_EQ(log.contains("does not describe a curve"), c.warned);
        if (c.shape) {
            ASSERT_TRUE(im.path());
            EXPECT_TRUE(allFinite(*im.path()));
        }
    }
}

// A SPLINE of fit points only is the cubic through them (ezdxf writes such for
// add_spline(fit_points)): one cubic per pair of points, passing through each, leaving along
// the file's start tangent when it gives one; fewer than two distinct points give nothing.
TEST(DxfSpline, FitPointsAloneGiveTheCurveThroughThem)
{
    DxfPrefs prefs;
    // The fit point count in code 74 stays 3 even where the body has two, one or no points, so the
    // result must follow the points really present.
    const std::string head = "0\nSPLINE\n71\n3\n74\n3\n";
    const std::string three = "11\n0\n21\n0\n11\n5\n21\n5\n11\n10\n21\n0\n";
    struct Case
    {
        const char *name;
        std::string body;
        int cubics; // 0: no shape
        bool closed;
        Point2 startDirection; // (0, 0): not checked
    };
    const Case cases[] = {
        {"three fit points", "70\n8\n" + three, 2, false, {}},
        {"closed", "70\n9\n" + three, 2, true, {}},
        {"with a start tangent", "70\n8\n12\n0\n22\n1\n13\n0\n23\n-1\n" + three, 2, false, {0, 1}},
        {"two points make one piece", "70\n8\n11\n0\n21\n0\n11\n4\n21\n3\n", 1, false, {0.8f, 0.6f}},
        {"repeated points count once", "70\n8\n11\n0\n21\n0\n11\n0\n21\n0\n11\n4\n21\n3\n", 1, false, {}},
        {"one fit point", "70\n8\n11\n3\n21\n3\n", 0, false, {}},
        {"no points at all", "70\n8\n", 0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        Imported im(head + c.body + "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n");
        ASSERT_TRUE(im.root);
        EXPECT_FALSE(log.contains("does not describe a curve"));
        EXPECT_EQ(im.root->countShapes(), c.cubics > 0 ? 2 : 1);
        if (c.cubics == 0)
            continue;
        PathShape *path = im.path();
        ASSERT_TRUE(path);
        ASSERT_TRUE(allFinite(*path));
        int cubics = 0;
        for (int i = 0; i < path->primCount(); ++i)
            cubics += path->prims.at(i).isCubic() ? 1 : 0;
        EXPECT_EQ(cubics, c.cubics);
        EXPECT_EQ(path->isClosed(), c.closed);
        // Both pieces meet at the middle fit point, so vertices 0, 1 and 2 are the fit points
        // themselves.
        if (c.cubics == 2) {
            // Through every fit point, in order.
            EXPECT_EQ(path->vertexPos(0), Point2(0, 0));
            EXPECT_EQ(path->vertexPos(1), Point2(5, 5));
            EXPECT_EQ(path->vertexPos(2), Point2(10, 0));
        }
        if (c.startDirection != Point2()) {
            // The first handle shows the direction in which the curve leaves. The cross product
            // near 0 says it is parallel to the wanted direction, and the positive dot product
            // rules out the opposite one.
            const Point2 d = path->verts.at(0).c0() - path->vertexPos(0);
            EXPECT_NEAR(d.x * c.startDirection.y - d.y * c.startDirection.x, 0.0f, 1e-4f);
            EXPECT_GT(d.x * c.startDirection.x + d.y * c.startDirection.y, 0.0f);
        }
    }
}

TEST(SplineData, InsertingAKnotKeepsTheCurve)
{
    SplineData s;
    s.degree = 3;
    // The product is taken before the remainder, so y runs 0, 1, 4, 4, 1, 0.
    for (int i = 0; i < 6; ++i)
        s.controlPoints.append({double(i), double(i * i % 5)});
    s.knots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    s.prepare(false);
    ASSERT_TRUE(s.listsFit());
    std::vector<SplinePoint> before;
    // Samples are taken before the insertions and compared at the same parameters afterwards; the
    // factor 0.999 keeps the last one below 1.
    for (int i = 0; i <= 20; ++i)
        before.push_back(s.pointAt(i / 20.0 * 0.999));
    ASSERT_TRUE(s.insertKnot(1.5));
    // The same knot goes in twice. Each insertion adds one point and one knot, 6 to 8 and 10 to
    // 12, so knots = points + degree + 1 still holds.
    ASSERT_TRUE(s.insertKnot(1.5));
    EXPECT_EQ(s.controlPoints.size(), 8);
    EXPECT_EQ(s.knots.size(), 12);
    for (int i = 0; i <= 20; ++i) {
        const SplinePoint p = s.pointAt(i / 20.0 * 0.999);
        EXPECT_NEAR(p.x, before[size_t(i)].x, 1e-9);
        EXPECT_NEAR(p.y, before[size_t(i)].y, 1e-9);
    }
    EXPECT_FALSE(s.insertKnot(-1.0)); // outside every span
    EXPECT_EQ(s.findKnot(3.0, 0, 11), 8); // the first of the run of equal knots
    // The knots are now 0 0 0 0 1 1.5 1.5 2 3 3 3 3. For 1.2, which is not among them, the result
    // is the first larger knot, the 1.5 at index 5.
    EXPECT_EQ(s.findKnot(1.2, 0, 11), 5);
}
