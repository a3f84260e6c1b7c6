// Path measuring and containment compared with Shapely on random simple polygons.

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Generates random simple polygons with query points, smaller polygons and altered copies, then
// checks PathShape's area, length, containment and duplicate answers against Shapely's. All cases
// are built first and sent as one JSON query, so Python runs once. Answers carry no identifiers:
// each array is matched to its queries by position, so both sides must keep the same order. The
// paths built for the area and length checks are reused by the later comparisons, indexed by
// polygon number.
constexpr int kPolygons = 120;
constexpr int kPointsPerPolygon = 40;
// Points or outlines closer than this to a boundary are left out: there the answer depends
// on float rounding, not on the rule under test.
constexpr double kBoundaryMargin = 1e-3;

// An invalid polygon trips the Python assert, so the script exits with an error before writing any
// answers. Signed area is taken from the ring as written, counterclockwise positive, because it
// has to reveal the direction. The margins are distances to the outline, not to the filled
// polygon, so they are also above zero for a point well inside.
const char *const kOracle = R"PY(
import json, sys
from shapely.geometry import Polygon, Point, LinearRing
from shapely.algorithms.cga import signed_area

q = json.load(sys.stdin)
def ring(c):
    return [(c[i], c[i + 1]) for i in range(0, len(c), 2)]
polys = [Polygon(ring(c)) for c in q["polys"]]
assert all(p.is_valid for p in polys)
out = {
    "area": [signed_area(LinearRing(ring(c))) for c in q["polys"]],
    "length": [p.exterior.length for p in polys],
    "covers": [], "pointMargin": [], "contains": [], "pairMargin": [], "equals": [],
}
for i, x, y in q["points"]:
    pt = Point(x, y)
    out["covers"].append(polys[i].covers(pt))
    out["pointMargin"].append(polys[i].exterior.distance(pt))
for i, c in q["pairs"]:
    inner = Polygon(ring(c))
    out["contains"].append(polys[i].contains(inner))
    out["pairMargin"].append(polys[i].exterior.distance(inner.exterior))
for i, c in q["dups"]:
    out["equals"].append(polys[i].equals(Polygon(ring(c))))
json.dump(out, sys.stdout)
)PY";

// A simple polygon: one vertex per equal sector around a centre, at a random angle inside
// the sector and a random radius. With four or more sectors no gap between neighbours
// reaches half a turn, so the centre stays inside and the outline cannot cross itself.
QList<Point2> randomPolygon(std::mt19937 &rng, int n, Point2 centre, float radius)
{
    std::uniform_real_distribution<float> jitter(0.1f, 0.9f);
    std::uniform_real_distribution<float> scale(0.35f, 1.0f);
    // With n = 4 a sector is 90 degrees. Jitter from 0.1 to 0.9 keeps neighbouring vertices
    // between 0.2 and 1.8 sectors apart, here 18 to 162 degrees; three sectors could open a gap of
    // 216 degrees.
    const float sector = 6.2831853f / static_cast<float>(n);
    QList<Point2> pts;
    for (int k = 0; k < n; ++k) {
        const float a = (static_cast<float>(k) + jitter(rng)) * sector;
        const float r = radius * scale(rng);
        pts.append({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    // About half the outlines run clockwise, so the area comparison sees both signs.
    if (rng() % 2)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

std::unique_ptr<PathShape> pathOf(const QList<Point2> &pts)
{
    // Closed by index: the line builder would end on a new vertex at the start position.
    auto path = std::make_unique<PathShape>();
    const int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
        path->verts.append(PathVertex::at(pts[i]));
        // The modulo joins the last vertex back to vertex 0: for n = 5 the final line runs from 4
        // to 0.
        path->prims.append({PathPrimitive::Line, i, (i + 1) % n});
    }
    return path;
}

QJsonArray coords(const QList<Point2> &pts)
{
    QJsonArray a;
    for (const Point2 &p : pts) {
        // Widening a float to double is exact, so rounding to float happens before the query and
        // both sides judge the same coordinates.
        a.append(double(p.x));
        a.append(double(p.y));
    }
    return a;
}

struct PointQuery
{
    int poly;
    Point2 p;
};
// Serves both the containment pairs and the duplicate candidates; for the latter, inner holds the
// altered copy. The outer field is an index into the polygon list.
struct PairQuery
{
    int outer;
    QList<Point2> inner;
};

TEST(PathMeasureOracle, AgreesWithShapelyOnRandomPolygons)
{
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> outerSides(5, 24);
    std::uniform_int_distribution<int> innerSides(4, 12); // below the corner quick test of encloses
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    QList<QList<Point2>> polys;
    QList<PointQuery> points;
    QList<PairQuery> pairs;
    QList<PairQuery> dups;
    for (int i = 0; i < kPolygons; ++i) {
        const Point2 centre(unit(rng) * 200 - 100, unit(rng) * 200 - 100);
        const float radius = 1 + unit(rng) * 40;
        const QList<Point2> poly = randomPolygon(rng, outerSides(rng), centre, radius);
        polys.append(poly);
        // Points fall in the square of half-width radius around the centre, while vertices lie at
        // 0.35 to 1 times the radius, so both inside and outside points turn up.
        for (int k = 0; k < kPointsPerPolygon; ++k)
            points.append({i, {centre.x + (unit(rng) * 2 - 1) * radius, centre.y + (unit(rng) * 2 - 1) * radius}});
        for (int k = 0; k < 3; ++k) {
            // The offset reaches 0.8 of the radius on each axis and the inner polygon's radius is
            // 0.05 to 0.45 of it, which gives nested, crossing and separate pairs.
            const Point2 offset((unit(rng) - 0.5f) * 1.6f * radius, (unit(rng) - 0.5f) * 1.6f * radius);
            pairs.append({i, randomPolygon(rng, innerSides(rng), centre + offset, radius * (0.05f + 0.4f * unit(rng)))});
        }
        // A copy started elsewhere and written backwards, and one with a vertex nudged.
        QList<Point2> rotated = poly;
        // The shift may be zero; the copy then differs from the original only in direction.
        std::rotate(rotated.begin(), rotated.begin() + int(rng() % poly.size()), rotated.end());
        std::reverse(rotated.begin(), rotated.end());
        dups.append({i, rotated});
        QList<Point2> nudged = poly;
        // The nudge of 0.05 is fifty times the 1e-3 tolerance given to isDuplicateOf below, so it
        // cannot pass for rounding.
        nudged[int(rng() % poly.size())].x += 0.05f;
        dups.append({i, nudged});
    }

    QJsonObject query;
    QJsonArray jp, jpts, jpairs, jdups;
    for (const QList<Point2> &p : std::as_const(polys))
        jp.append(coords(p));
    for (const PointQuery &q : std::as_const(points))
        jpts.append(QJsonArray{q.poly, double(q.p.x), double(q.p.y)});
    for (const PairQuery &q : std::as_const(pairs))
        jpairs.append(QJsonArray{q.outer, coords(q.inner)});
    for (const PairQuery &q : std::as_const(dups))
        jdups.append(QJsonArray{q.outer, coords(q.inner)});
    query["polys"] = jp;
    query["points"] = jpts;
    query["pairs"] = jpairs;
    query["dups"] = jdups;

    const testsupport::ToolResult r =
        testsupport::runPython(kOracle, QJsonDocument(query).toJson(QJsonDocument::Compact));
    // A failed ASSERT leaves the test here, before an empty answer is compared; the script's error
    // output goes into the failure message.
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject answer = QJsonDocument::fromJson(r.out).object();
    const QJsonArray area = answer["area"].toArray();
    const QJsonArray length = answer["length"].toArray();
    ASSERT_EQ(area.size(), kPolygons);

    std::vector<std::unique_ptr<PathShape>> paths;
    for (int i = 0; i < kPolygons; ++i) {
        SCOPED_TRACE(i);
        paths.push_back(pathOf(polys[i]));
        PathShape &path = *paths.back();
        ASSERT_TRUE(path.isClosed());
        const double a = area[i].toDouble();
        // The tolerance is relative for areas above 1 and absolute below: 0.1 for an area of 1000,
        // but 1e-4 for an area of 0.5.
        EXPECT_NEAR(path.signedArea(), a, 1e-4 * std::max(1.0, std::fabs(a)));
        EXPECT_NEAR(path.length(), length[i].toDouble(), 1e-5 * length[i].toDouble());
    }

    const QJsonArray covers = answer["covers"].toArray();
    const QJsonArray pointMargin = answer["pointMargin"].toArray();
    int inside = 0;
    int compared = 0;
    for (int k = 0; k < points.size(); ++k) {
        if (pointMargin[k].toDouble() < kBoundaryMargin)
            continue;
        SCOPED_TRACE(testing::Message() << "point " << k << " in polygon " << points[k].poly);
        // Starts as true so that the check below passes only if containsPoint clears it, which it
        // must for a point this far from the boundary.
        bool on = true;
        EXPECT_EQ(paths[points[k].poly]->containsPoint(points[k].p, &on), covers[k].toBool());
        EXPECT_FALSE(on);
        inside += covers[k].toBool() ? 1 : 0;
        ++compared;
    }
    // If all 4800 points are compared, more than 960 and fewer than 3840 must be inside. Otherwise
    // a constant answer could agree with nearly everything.
    EXPECT_GT(inside, compared / 5); // both answers well represented
    EXPECT_LT(inside, compared * 4 / 5);

    const QJsonArray contains = answer["contains"].toArray();
    const QJsonArray pairMargin = answer["pairMargin"].toArray();
    int enclosed = 0;
    compared = 0;
    for (int k = 0; k < pairs.size(); ++k) {
        // Outlines that cross or touch have distance 0, so they are skipped too. The pairs
        // compared are those whose outlines stay clear of each other, either nested or apart.
        if (pairMargin[k].toDouble() < kBoundaryMargin)
            continue;
        SCOPED_TRACE(testing::Message() << "pair " << k);
        auto inner = pathOf(pairs[k].inner);
        PathShape &outer = *paths[pairs[k].outer];
        const bool expected = contains[k].toBool();
        EXPECT_EQ(outer.encloses(*inner), expected);
        EXPECT_EQ(outer.enclosesPolygon(*inner, false), expected);
        enclosed += expected ? 1 : 0;
        ++compared;
    }
    EXPECT_GT(enclosed, compared / 10);
    EXPECT_LT(enclosed, compared * 9 / 10);

    const QJsonArray equals = answer["equals"].toArray();
    ASSERT_EQ(equals.size(), dups.size());
    for (int k = 0; k < dups.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "duplicate " << k);
        auto other = pathOf(dups[k].inner);
        // Even k is the rotated, reversed copy and odd k the nudged one. Shapely's equals compares
        // the shapes as point sets, so starting vertex and direction do not matter to it.
        EXPECT_EQ(paths[dups[k].outer]->isDuplicateOf(*other, 1e-3f), equals[k].toBool());
    }
}

} // namespace
