// The convex hull judged by two outside implementations on fixed-seed point sets: Shapely's
// convex_hull (GEOS) and Qhull's own qconvex. The hull's vertex set must equal theirs and its
// area agree within 1e-9 relative. Qhull refuses input that spans no area, so the sets on one
// line are judged by Shapely alone.

#include "document/shapeops/ConvexHull.h"

#include "support/Oracle.h"
#include "support/ShapelyCompare.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace {

// Applies to the area alone. Vertices are compared exactly, because a hull's corners are input
// points carried over unchanged.
constexpr double kAreaRelTol = 1e-9;

struct PointSet
{
    const char *what;
    QList<Point2> points;
    bool spansArea = true;
};

// The fixed seed gives both tests the same sets. They draw from one generator in turn, so a set
// inserted in the middle changes the random values of those after it.
QList<PointSet> pointSets()
{
    std::mt19937 rng(20261228);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    QList<PointSet> sets;

    PointSet uniform{"uniform", {}};
    for (int i = 0; i < 2000; ++i)
        uniform.points.append({coord(rng), coord(rng)});
    sets.append(uniform);

    // Points lie half a degree apart, so each sticks out past the chord between its neighbours by
    // about 40 x (1 - cos 0.5°) = 0.0015. That is a very flat turn, yet well above float rounding
    // at this size.
    PointSet circle{"on a circle", {}};
    for (int i = 0; i < 720; ++i) {
        const double a = 2.0 * M_PI * i / 720.0;
        circle.points.append({float(10.0 + 40.0 * std::cos(a)), float(-5.0 + 40.0 * std::sin(a))});
    }
    std::shuffle(circle.points.begin(), circle.points.end(), rng);
    sets.append(circle);

    PointSet duplicates{"many duplicates", {}};
    for (int i = 0; i < 100; ++i) {
        const Point2 p{coord(rng), coord(rng)};
        for (int k = 0; k < 10; ++k)
            duplicates.points.append(p);
    }
    std::shuffle(duplicates.points.begin(), duplicates.points.end(), rng);
    sets.append(duplicates);

    // Whole runs of points on the hull's edges, which must not become vertices.
    PointSet collinear{"collinear runs", {}};
    // The runs lie along the sides of the square from (-20, -20) to (20, 20). Their coordinates
    // are multiples of 0.5 and exact in float, so the points are truly collinear and the hull is
    // the four corners.
    for (int i = 0; i <= 40; ++i) {
        const float t = float(i);
        collinear.points.append({t - 20.0f, -20.0f});
        collinear.points.append({20.0f, t - 20.0f});
        collinear.points.append({t - 20.0f, t - 20.0f}); // a diagonal through the middle
        collinear.points.append({-20.0f + t * 0.5f, 20.0f});
        collinear.points.append({-20.0f, t - 20.0f});
    }
    // 0.39 x 50 = 19.5, so these points stay inside the square and cannot add a corner.
    for (int i = 0; i < 200; ++i)
        collinear.points.append({coord(rng) * 0.39f, coord(rng) * 0.39f});
    std::shuffle(collinear.points.begin(), collinear.points.end(), rng);
    sets.append(collinear);

    PointSet vertical{"one vertical line", {}, false};
    PointSet horizontal{"one horizontal line", {}, false};
    for (int i = 0; i < 60; ++i) {
        vertical.points.append({3.25f, coord(rng)});
        horizontal.points.append({coord(rng), -2.5f});
    }
    sets.append(vertical);
    sets.append(horizontal);
    return sets;
}

// A set ignores the starting point, the direction and the repeated closing point, in which
// implementations may differ.
QSet<std::pair<float, float>> vertexSet(const QList<Point2> &closedHull)
{
    QSet<std::pair<float, float>> s;
    for (Point2 p : closedHull)
        s.insert({p.x, p.y});
    return s;
}

// Needs the first point repeated at the end, as there is no wrap-around term. Counter-clockwise
// lists give a positive area. The product of two floats fits a double exactly, so rounding enters
// only when the terms are combined.
double shoelaceArea(const QList<Point2> &closedHull)
{
    double twice = 0.0;
    for (qsizetype i = 0; i + 1 < closedHull.size(); ++i)
        twice += double(closedHull[i].x) * closedHull[i + 1].y - double(closedHull[i + 1].x) * closedHull[i].y;
    return twice / 2.0;
}

QList<Point2> ourHull(const QList<Point2> &points)
{
    ConvexHull h;
    h.points = points;
    h.compute();
    return h.hull;
}

// Prints one row per case: the area, then x and y in turn. Points on one line give a LineString,
// which has no exterior, so its own coords are read. repr writes enough digits to read the same
// double back.
constexpr const char *kShapelyHull = R"PY(
from shapely.geometry import MultiPoint
for case in json.load(sys.stdin):
    h = MultiPoint([tuple(p) for p in case]).convex_hull
    coords = list(h.exterior.coords) if h.geom_type == "Polygon" else list(h.coords)
    print(" ".join(repr(v) for v in [h.area] + [c for xy in coords for c in xy]))
)PY";

TEST(ConvexHullOracle, VertexSetAndAreaMatchShapely)
{
    const QList<PointSet> sets = pointSets();
    QJsonArray cases;
    for (const PointSet &s : sets)
        cases.append(testsupport::pointsJson(s.points));
    const testsupport::ShapelyRows rows = testsupport::runShapely(kShapelyHull, cases);
    if (!rows.error.isEmpty())
        GTEST_SKIP() << "Shapely did not run: " << rows.error.toStdString();
    ASSERT_EQ(rows.rows.size(), sets.size());
    for (qsizetype i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(sets[i].what);
        const QList<double> &row = rows.rows[i];
        QSet<std::pair<float, float>> theirs;
        for (qsizetype k = 1; k + 1 < row.size(); k += 2)
            theirs.insert({float(row[k]), float(row[k + 1])});
        const QList<Point2> hull = ourHull(sets[i].points);
        EXPECT_EQ(vertexSet(hull), theirs);
        EXPECT_EQ(hull.first(), hull.last());
        const double area = shoelaceArea(hull);
        EXPECT_GE(area, 0.0); // counter-clockwise
        // On a line the closed hull runs there and back, so the shoelace terms cancel and the area
        // can be compared with 0 exactly.
        if (sets[i].spansArea)
            EXPECT_NEAR(area, row[0], kAreaRelTol * row[0]);
        else
            EXPECT_EQ(area, 0.0);
    }
}

TEST(ConvexHullOracle, VertexSetAndAreaMatchQhull)
{
    for (const PointSet &s : pointSets()) {
        if (!s.spansArea)
            continue;
        SCOPED_TRACE(s.what);
        // qconvex reads the dimension, the number of points and then the coordinates. Nine
        // significant digits are enough to tell any two floats apart.
        QByteArray input = "2\n" + QByteArray::number(s.points.size()) + "\n";
        for (Point2 p : s.points)
            input += QByteArray::number(p.x, 'g', 9) + ' ' + QByteArray::number(p.y, 'g', 9) + '\n';
        // Fx: the indices of the hull's vertices; FS: the perimeter and the area.
        const testsupport::ToolResult r = testsupport::runTool(QStringLiteral("qconvex"),
                                                               {QStringLiteral("Fx"), QStringLiteral("FS")}, input);
        if (!r.started)
            GTEST_SKIP() << "qconvex (Debian's qhull-bin) is not installed";
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        ASSERT_GE(lines.size(), 2);
        const int count = lines[0].trimmed().toInt();
        ASSERT_EQ(lines.size(), count + 3); // FS adds a line of no integers, then its reals
        QSet<std::pair<float, float>> theirs;
        for (int k = 1; k <= count; ++k) {
            // Indices follow the input order. Among duplicates it does not matter which index is
            // reported, since the set compares coordinates.
            const Point2 p = s.points.at(lines[k].trimmed().toInt());
            theirs.insert({p.x, p.y});
        }
        // The last line holds the number of reals, the perimeter and the area, so the area is at
        // index 2.
        const QList<QByteArray> totals = lines.last().simplified().split(' ');
        ASSERT_EQ(totals.size(), 3);
        const double qhullArea = totals[2].toDouble();

        const QList<Point2> hull = ourHull(s.points);
        EXPECT_EQ(vertexSet(hull), theirs);
        EXPECT_NEAR(shoelaceArea(hull), qhullArea, kAreaRelTol * qhullArea);
    }
}

} // namespace
