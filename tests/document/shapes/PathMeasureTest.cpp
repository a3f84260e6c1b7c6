#include "core/geometry/CubicBezier.h"
#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// A polygon of lines through the points; closed by index unless open is set.
std::unique_ptr<PathShape> polygon(const QList<Point2> &pts, bool open = false)
{
    auto path = std::make_unique<PathShape>();
    for (const Point2 &p : pts)
        path->verts.append(PathVertex::at(p));
    const int n = static_cast<int>(pts.size());
    const int edges = open ? n - 1 : n;
    for (int i = 0; i < edges; ++i)
        path->prims.append({PathPrimitive::Line, i, (i + 1) % n});
    return path;
}

std::unique_ptr<PathShape> squareAt(float x, float y, float size)
{
    return polygon({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

TEST(PathMeasure, UnitSquareAreaAndLength)
{
    auto closed = squareAt(0, 0, 1);
    EXPECT_FLOAT_EQ(closed->signedArea(), 1.0f);
    EXPECT_DOUBLE_EQ(closed->length(), 4.0);

    auto open = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    EXPECT_FALSE(open->isClosed());
    EXPECT_FLOAT_EQ(open->signedArea(), 1.0f); // the closing term is added
    EXPECT_DOUBLE_EQ(open->length(), 3.0);

    auto clockwise = polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_FLOAT_EQ(clockwise->signedArea(), -1.0f);

    const Matrix2x3 twice = Matrix2x3::fromScale(2);
    EXPECT_FLOAT_EQ(closed->signedArea(&twice), 4.0f);
    EXPECT_DOUBLE_EQ(closed->length(&twice), 8.0);
    closed->setTransform(Matrix2x3::fromScale(3));
    EXPECT_FLOAT_EQ(closed->signedArea(), 9.0f);

    EXPECT_EQ(PathShape().length(), 0.0);
}

TEST(PathMeasure, SinglePrimitiveHasNoArea)
{
    PathShape circle;
    circle.addArc({1, 0}, {1, 0.0001f}, {0, 0}, 1, 0, 0, false);
    PathShape one;
    one.addCurve({0, 0}, {0, 2}, {2, 2}, {0, 0});
    EXPECT_TRUE(one.isClosed());
    EXPECT_EQ(one.signedArea(), 0.0f);
    EXPECT_NEAR(circle.signedArea(), M_PI, 0.03); // flattened at the output tolerance
}

TEST(PathMeasure, CurveLengthAgainstDenseSampling)
{
    PathShape path;
    const CubicBezier c{{0, 0}, {3, 10}, {7, -4}, {10, 2}};
    path.addCurve(c.start, c.control1, c.control2, c.end);
    double dense = 0;
    Point2 prev = c.start;
    for (int i = 1; i <= 100000; ++i) {
        const Point2 q = c.pointAt(i / 100000.0f);
        dense += std::hypot(double(q.x - prev.x), double(q.y - prev.y));
        prev = q;
    }
    EXPECT_NEAR(path.length(), dense, dense * 1e-3);

    // A degenerate curve (all four points equal) measures 0 and does not stall.
    PathShape dot;
    dot.verts.append(PathVertex{1, 1, 1, 1, 1, 1, 0});
    dot.verts.append(PathVertex{1, 1, 1, 1, 1, 1, 0});
    dot.prims.append({PathPrimitive::Cubic, 0, 1});
    EXPECT_NEAR(dot.length(), 0.0, 1e-5);
}

TEST(PathMeasure, LengthReachesCountsChords)
{
    auto sq = squareAt(0, 0, 1);
    EXPECT_TRUE(sq->lengthReaches(4.0f));
    EXPECT_FALSE(sq->lengthReaches(4.01f));
    EXPECT_TRUE(sq->lengthReaches(0.5f));
    EXPECT_FALSE(PathShape().lengthReaches(0.0f));
}

TEST(PathMeasure, ContainsPointEdgeRule)
{
    auto sq = squareAt(0, 0, 1);
    struct Case
    {
        const char *name;
        Point2 p;
        bool inside;
        bool onEdge;
    };
    const Case cases[] = {
        {"left edge", {0, 0.5f}, true, true},     {"bottom edge", {0.5f, 0}, true, true},
        {"right edge", {1, 0.5f}, true, true},    {"top edge", {0.5f, 1}, true, true},
        {"corner", {0, 0}, true, true},           {"centre", {0.5f, 0.5f}, true, false},
        {"outside right", {2, 0.5f}, false, false}, {"outside left", {-0.5f, 0.5f}, false, false},
        {"just inside", {0.999f, 0.999f}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool on = !c.onEdge;
        EXPECT_EQ(sq->containsPoint(c.p, &on), c.inside);
        EXPECT_EQ(on, c.onEdge);
        EXPECT_EQ(sq->containsPoint(c.p), c.inside);
    }
}

TEST(PathMeasure, RayThroughAVertexAtThePointsHeight)
{
    // The ray from (0, 1) towards +x passes the vertex (2, 1) of each outline.
    struct Case
    {
        const char *name;
        QList<Point2> outline;
        bool inside;
    };
    const Case cases[] = {
        // Diamond: the outline passes through (2, 1) going on upwards: one crossing.
        {"passes through", {{1, 0}, {2, 1}, {1, 2}, {-1, 1.5f}, {-1, -0.5f}}, true},
        // Both edges at (2, 1) go up: no crossing there; the right side crosses once.
        {"both edges upwards", {{-1, 0}, {3, 0}, {3, 3}, {2, 1}, {1, 3}, {-1, 3}}, true},
        // Both edges at (2, 1) go down: two crossings there and one on the right side; a
        // single count at the vertex would make the inside point look outside.
        {"both edges downwards", {{-1, -1}, {1, -1}, {2, 1}, {3, -1}, {4, -1}, {4, 3}, {-1, 3}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = polygon(c.outline);
        bool on = true;
        EXPECT_EQ(path->containsPoint({0, 1}, &on), c.inside);
        EXPECT_FALSE(on);
    }
}

TEST(PathMeasure, ContainsPointOnCurvesAndTransforms)
{
    PathShape disc; // a circle of radius 1 around (5, 5)
    disc.addArc({6, 5}, {5, 6}, {5, 5}, 1, 0, float(M_PI / 2), false);
    disc.addArc({5, 6}, {6, 5}, {5, 5}, 1, float(M_PI / 2), 0, false);
    EXPECT_TRUE(disc.containsPoint({5.5f, 5.5f}));
    EXPECT_TRUE(disc.containsPoint({5, 4.05f}));
    EXPECT_FALSE(disc.containsPoint({5.8f, 5.8f}));

    auto sq = squareAt(0, 0, 1);
    sq->setTransform(Matrix2x3::fromTranslation({10, 0}));
    EXPECT_FALSE(sq->containsPoint({0.5f, 0.5f}));
    EXPECT_TRUE(sq->containsPoint({10.5f, 0.5f}));

    // Top, left and bottom side, the right side missing: no closing edge is added, so no
    // crossing is found.
    auto open = polygon({{2, 2}, {0, 2}, {0, 0}, {2, 0}}, true);
    EXPECT_FALSE(open->containsPoint({1, 1}));
}

TEST(PathMeasure, SideProbes)
{
    auto sq = squareAt(0, 0, 1); // counter-clockwise: bottom edge first
    EXPECT_TRUE(sq->insideAtPlusY(0));
    EXPECT_FALSE(sq->insideAtMinusY(0));
    EXPECT_FALSE(sq->insideAtPlusX(0)); // horizontal: parallel to the x probes
    EXPECT_TRUE(sq->insideAtMinusX(1)); // right edge
    EXPECT_FALSE(sq->insideAtPlusX(1));
    EXPECT_FALSE(sq->insideAtPlusY(1)); // vertical: parallel to the y probes

    auto open = polygon({{0, 0}, {1, 0}, {1, 1}}, true);
    EXPECT_TRUE(open->insideAtMinusY(0));
}

TEST(PathMeasure, EnclosesAndEnclosesPolygon)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> inner;
        bool encloses;
        bool enclosesPolygon;
    };
    Case cases[] = {
        {"strictly inside", squareAt(2, 2, 2), true, true},
        {"sharing part of the bottom side", squareAt(2, 0, 2), false, true},
        {"crossing the right side", squareAt(8, 2, 4), false, false},
        {"outside", squareAt(20, 20, 1), false, false},
        {"the same square", squareAt(0, 0, 10), true, true},
    };
    auto outer = squareAt(0, 0, 10);
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outer->encloses(*c.inner), c.encloses);
        EXPECT_EQ(outer->enclosesPolygon(*c.inner, false), c.enclosesPolygon);
    }

    // A notch cut into the outer outline: the inner square's corners lie inside, but its
    // edges cross the notch. Only the edge test sees that.
    auto notched = polygon({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 3}, {4, 10}, {0, 10}});
    auto inner = squareAt(2, 2, 6);
    EXPECT_FALSE(notched->encloses(*inner));
    EXPECT_FALSE(notched->enclosesPolygon(*inner, false));
    // The notch tip (5, 3) lies inside the inner square and no inner vertex is outside.
    EXPECT_TRUE(notched->enclosesPolygon(*inner, true));
}

TEST(PathMeasure, EnclosesWithCurves)
{
    PathShape disc;
    disc.addArc({10, 0}, {-10, 0}, {0, 0}, 10, 0, float(M_PI), false);
    disc.addArc({-10, 0}, {10, 0}, {0, 0}, 10, float(M_PI), float(2 * M_PI), false);
    EXPECT_TRUE(disc.encloses(*squareAt(-3, -3, 6)));
    EXPECT_FALSE(disc.encloses(*squareAt(5, 5, 4))); // corner (9, 9) lies outside
    PathShape smallDisc;
    smallDisc.addArc({2, 0}, {-2, 0}, {0, 0}, 2, 0, float(M_PI), false);
    smallDisc.addArc({-2, 0}, {2, 0}, {0, 0}, 2, float(M_PI), float(2 * M_PI), false);
    EXPECT_TRUE(disc.encloses(smallDisc));
    EXPECT_FALSE(smallDisc.encloses(disc));
}

TEST(PathMeasure, ProjectionSigns)
{
    auto outer = squareAt(1, 1, 10);
    auto inner = squareAt(2, 2, 1);
    // The square's legs point +x, +y, -x, -y: products with a point of the first quadrant
    // take both signs.
    EXPECT_FALSE(outer->projectionSignsAgree(*inner, true));
    auto ray = polygon({{1, 1}, {2, 1}}, true);
    EXPECT_TRUE(ray->projectionSignsAgree(*inner, false));
    EXPECT_FALSE(inner->projectionSignsAgree(*outer, true)); // bounds not contained
}

std::unique_ptr<PathShape> mixedOutline(int startAt, bool reversed)
{
    // A closed outline of lines and one curve, written from any primitive, either way.
    const QList<Point2> pts = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    auto path = std::make_unique<PathShape>();
    for (int k = 0; k < 4; ++k) {
        const int i = reversed ? ((startAt - k) % 4 + 4) % 4 : (startAt + k) % 4;
        const Point2 a = pts[i];
        const Point2 b = pts[(i + 1) % 4];
        if (i == 1) { // the right side bulges out
            const Point2 c0(5, 1), c1(5, 2);
            if (reversed)
                path->addCurve(b, c1, c0, a);
            else
                path->addCurve(a, c0, c1, b);
        } else if (reversed) {
            path->addLine(b, a);
        } else {
            path->addLine(a, b);
        }
    }
    return path;
}

TEST(PathMeasure, DuplicatesInAnyDirectionAndStart)
{
    auto base = mixedOutline(0, false);
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> other;
        bool duplicate;
    };
    Case cases[] = {
        {"itself", mixedOutline(0, false), true},
        {"started at the third primitive", mixedOutline(2, false), true},
        {"reversed", mixedOutline(0, true), true},
        {"reversed from the curve", mixedOutline(1, true), true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base->isDuplicateOf(*c.other, 1e-3f), c.duplicate);
        EXPECT_EQ(c.other->isDuplicateOf(*base, 1e-3f), c.duplicate);
    }

    auto moved = mixedOutline(0, false);
    moved->verts[0].vx += 0.01f;
    EXPECT_FALSE(base->isDuplicateOf(*moved, 1e-3f));
    EXPECT_TRUE(base->isDuplicateOf(*moved, 0.02f));

    auto bentHandle = mixedOutline(0, false);
    for (int i = 0; i < bentHandle->vertCount(); ++i) {
        if (bentHandle->verts.at(i).c0() == Point2(5, 1))
            bentHandle->verts[i].c0x = 6;
    }
    EXPECT_FALSE(base->isDuplicateOf(*bentHandle, 1e-3f));

    auto shifted = mixedOutline(0, false);
    shifted->setTransform(Matrix2x3::fromTranslation({0.5f, 0}));
    EXPECT_FALSE(base->isDuplicateOf(*shifted, 1e-3f));
    EXPECT_FALSE(base->isDuplicateOf(*squareAt(0, 0, 1), 1e-3f)); // different primitive count
    EXPECT_FALSE(PathShape().isDuplicateOf(PathShape(), 1.0f));
}

TEST(PathMeasure, RightAngleTurns)
{
    EXPECT_TRUE(polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}})->allTurnsAtLeastRightAngle());
    QList<Point2> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.append({float(std::cos(i * M_PI / 3)), float(std::sin(i * M_PI / 3))});
    EXPECT_FALSE(polygon(hexagon)->allTurnsAtLeastRightAngle());
    EXPECT_TRUE(PathShape().allTurnsAtLeastRightAngle());
    PathShape curve;
    curve.addCurve({0, 0}, {0, 1}, {1, 1}, {1, 0});
    EXPECT_FALSE(curve.allTurnsAtLeastRightAngle());
}

// A straightforward reference for the containment tests, in double: even-odd ray casting and
// proper segment crossings on world positions.
struct Ring
{
    std::vector<Point2> pts;

    Point2 at(size_t i) const { return pts[i % pts.size()]; }
};

double segmentDistance(Point2 p, Point2 a, Point2 b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

double ringDistance(const Ring &r, Point2 p)
{
    double d = INFINITY;
    for (size_t i = 0; i < r.pts.size(); ++i)
        d = std::min(d, segmentDistance(p, r.at(i), r.at(i + 1)));
    return d;
}

bool ringInside(const Ring &r, Point2 p)
{
    bool in = false;
    for (size_t i = 0; i < r.pts.size(); ++i) {
        const Point2 a = r.at(i), b = r.at(i + 1);
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (double(p.y) - a.y) / (double(b.y) - a.y) * (double(b.x) - a.x);
            if (p.x < x)
                in = !in;
        }
    }
    return in;
}

double cross(Point2 o, Point2 a, Point2 b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool ringsCross(const Ring &r, const Ring &q)
{
    for (size_t i = 0; i < r.pts.size(); ++i) {
        for (size_t k = 0; k < q.pts.size(); ++k) {
            const Point2 a = r.at(i), b = r.at(i + 1), c = q.at(k), d = q.at(k + 1);
            if ((cross(a, b, c) > 0) != (cross(a, b, d) > 0) && (cross(c, d, a) > 0) != (cross(c, d, b) > 0))
                return true;
        }
    }
    return false;
}

// Star-shaped, so simple: one vertex per sector at a random radius.
QList<Point2> starPoints(std::mt19937 &rng, int n, Point2 centre, float radius, float dent)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    QList<Point2> pts;
    for (int k = 0; k < n; ++k) {
        const float a = (float(k) + 0.1f + 0.8f * unit(rng)) * 6.2831853f / float(n);
        const float r = radius * (1.0f - dent * unit(rng));
        pts.append({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
}

// Many calls one after another, outlines of every size mixed, each answer judged on its own:
// nothing a test keeps between calls may leak into the next answer.
TEST(PathMeasure, EnclosesAgreesWithAReferenceOnRandomOutlines)
{
    // Vertices and box corners closer than this to the other outline are left out: there the
    // answer depends on float rounding, not on the rule under test.
    constexpr double kMargin = 1e-3;
    constexpr int kInnerQuickTestVertices = 12; // above this, encloses accepts on box corners
    std::mt19937 rng(1812);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0, exact = 0, byCorners = 0, crossedWithVerticesInside = 0;
    for (int k = 0; k < 1500; ++k) {
        SCOPED_TRACE(k);
        auto outer = polygon(starPoints(rng, 9 + int(rng() % 32), {0, 0}, 10, 0.3f + 0.6f * unit(rng)));
        const Point2 centre((unit(rng) - 0.5f) * 14, (unit(rng) - 0.5f) * 14);
        auto inner = polygon(starPoints(rng, 4 + int(rng() % 24), centre, 0.5f + 5 * unit(rng), 0.5f * unit(rng)));
        const bool moved = k % 3 == 0; // enclosesPolygon works in local coordinates: lines only
        if (moved) {
            Matrix2x3 m = Matrix2x3::fromTranslation({unit(rng) * 50, unit(rng) * 50});
            m.rotate(unit(rng) * 3);
            outer->setTransform(m);
            inner->setTransform(m);
        }

        Ring o, i;
        for (const PathVertex &v : std::as_const(outer->verts.items))
            o.pts.push_back(outer->worldTransform().map(v.pos()));
        for (const PathVertex &v : std::as_const(inner->verts.items))
            i.pts.push_back(inner->worldTransform().map(v.pos()));
        Rect2 box(i.pts[0], i.pts[0]);
        for (Point2 p : i.pts)
            box.uniteWithPoint(p);
        Point2 corners[4];
        box.corners(corners);
        const Ring boxRing{{corners[0], corners[1], corners[2], corners[3]}};

        bool clear = true;
        for (Point2 p : i.pts)
            clear = clear && ringDistance(o, p) > kMargin;
        for (Point2 p : o.pts)
            clear = clear && ringDistance(i, p) > kMargin && ringDistance(boxRing, p) > kMargin;
        for (Point2 c : corners)
            clear = clear && ringDistance(o, c) > kMargin;
        if (!clear)
            continue;

        bool verticesInside = true;
        for (Point2 p : i.pts)
            verticesInside = verticesInside && ringInside(o, p);
        const bool contained = verticesInside && !ringsCross(o, i);
        bool cornersInside = true;
        for (Point2 c : corners)
            cornersInside = cornersInside && ringInside(o, c);
        const bool cornerAccept = cornersInside && i.pts.size() > size_t(kInnerQuickTestVertices);

        EXPECT_EQ(outer->encloses(*inner), contained || cornerAccept);
        if (!moved) {
            EXPECT_EQ(outer->enclosesPolygon(*inner, false), contained);
            EXPECT_EQ(outer->enclosesPolygon(*inner, true), verticesInside);
        }
        EXPECT_FALSE(inner->encloses(*outer));
        ++compared;
        exact += contained;
        byCorners += cornerAccept && !contained;
        crossedWithVerticesInside += verticesInside && !contained;
    }
    // Every kind of answer is well represented.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(exact, compared / 10);
    EXPECT_LT(exact, compared * 9 / 10);
    EXPECT_GT(byCorners, 10);
    EXPECT_GT(crossedWithVerticesInside, 10);
}

TEST(PathMeasure, OverlapsIsTheConvexInsideTest)
{
    auto square = squareAt(0, 0, 10);
    auto clockwise = polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto lShape = polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});
    auto ray = polygon({{0, 0}, {10, 0}}, true);
    struct Case
    {
        const char *what;
        PathShape *outer;
        std::unique_ptr<PathShape> inner;
        bool checkBounds;
        bool overlaps;
    };
    Case cases[] = {
        {"square inside a square", square.get(), squareAt(2, 2, 3), true, true},
        {"either way round", clockwise.get(), squareAt(2, 2, 3), true, true},
        {"touching the edge from inside", square.get(), squareAt(0, 0, 5), true, true},
        {"crossing an edge", square.get(), squareAt(8, 2, 4), false, false},
        {"wholly outside", square.get(), squareAt(20, 20, 2), false, false},
        // One line has the whole half-plane on its side; only the bounds test says no.
        {"beside a single line", ray.get(), squareAt(20, 20, 2), false, true},
        {"beside a single line, bounds first", ray.get(), squareAt(20, 20, 2), true, false},
        // Inside the L but not in every half-plane of its edges: the test is for convex
        // outlines and says no rather than yes.
        {"inside a concave outline", lShape.get(), squareAt(1, 6, 2), true, false},
        {"in the concave outline's kernel", lShape.get(), squareAt(1, 1, 2), true, true},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.outer->overlaps(*c.inner, c.checkBounds), c.overlaps);
    }
    // Handles count: a curve whose handle pokes out of the square is not inside it.
    PathShape bulge;
    bulge.addCurve({2, 2}, {2, 14}, {6, 14}, {6, 2});
    EXPECT_FALSE(square->overlaps(bulge, false));
    // Document coordinates: a square moved inside by its transform.
    auto moved = squareAt(20, 20, 2);
    moved->setTransform(Matrix2x3::fromTranslation({-17, -17}));
    EXPECT_TRUE(square->overlaps(*moved, true));
}

TEST(PathMeasure, SharpCornersOnlyAnswersLikeTheRightAngleTest)
{
    EXPECT_TRUE(squareAt(0, 0, 1)->sharpCornersOnly());
    EXPECT_TRUE(polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}})->sharpCornersOnly());
    EXPECT_FALSE(polygon({{0, 0}, {4, 0}, {6, 1}, {4, 2}, {0, 2}})->sharpCornersOnly()); // a shallow turn
    PathShape curve;
    curve.addCurve({0, 0}, {0, 1}, {1, 1}, {1, 0});
    EXPECT_FALSE(curve.sharpCornersOnly());
}

} // namespace
