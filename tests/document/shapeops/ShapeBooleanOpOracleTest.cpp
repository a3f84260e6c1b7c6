// The boolean engine judged by Shapely (GEOS): fixed-seed pairs of rectangles, circles,
// stars, glyph outlines, figure-eights and shapes with holes, each run as difference,
// intersection and union. Both operands and our result go to Shapely as finely flattened
// rings; the result's even-odd area must match Shapely's answer within its perimeter times
// 0.03 mm, and the two boundaries must lie within 0.05 mm of each other (rings of the
// reference smaller than the merge distance left out: ours merge away on purpose).

#include "document/shapeops/ShapeBooleanOp.h"

#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/BooleanFixtures.h"
#include "support/PathBuilders.h"
#include "support/ShapelyCompare.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// Shapely cannot take a ring that crosses itself as a polygon, so the even-odd area is built
// from the faces of the noded rings: a face belongs to it when an odd number of rings
// surround a point inside it (counted by crossings, not by Shapely's predicates).
const char *kCompareScript = R"PY(
from shapely.geometry import LineString
from shapely.ops import polygonize, unary_union

def crossings(ring, x, y):
    inside = False
    n = len(ring)
    for i in range(n):
        (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside

def faces(rings):
    rings = [r for r in rings if len(r) >= 3]
    if not rings:
        return Polygon()
    lines = unary_union([LineString(list(r) + [r[0]]) for r in rings])
    keep = []
    for f in polygonize(lines):
        p = f.representative_point()
        if sum(1 for r in rings if crossings(r, p.x, p.y)) % 2 == 1:
            keep.append(f)
    return unary_union(keep) if keep else Polygon()

# Rings that fit in twice the merge distance on both axes merge away in our answer by
# design; the reference drops them too before boundaries are compared.
def speck(ring, size):
    x0, y0, x1, y1 = ring.bounds
    return x1 - x0 < size and y1 - y0 < size

def without_specks(g, size):
    parts = g.geoms if hasattr(g, "geoms") else [g]
    kept = [Polygon(p.exterior, [h for h in p.interiors if not speck(h, size)])
            for p in parts if not p.is_empty and not speck(p.exterior, size)]
    return unary_union(kept) if kept else Polygon()

ops = {0: "difference", 1: "intersection", 2: "union"}
for case in json.load(sys.stdin):
    a, b = faces(case["a"]), faces(case["b"])
    ref = without_specks(getattr(a, ops[case["kind"]])(b), case["speck"])
    ours = faces(case["result"])
    if ref.is_empty or ours.is_empty:
        h = 0.0 if ref.is_empty and ours.is_empty else 1e9
    else:
        h = boundary_distance(ours.boundary, ref.boundary, 0.05)
    print("%.6f %.6f %.6f %.6f" % (ours.area, ref.area, ref.length, h))
)PY";

constexpr float kAreaPerPerimeter = 0.03f; // mm of area slack per mm of boundary
constexpr double kMaxHausdorff = 0.05;      // mm

using Maker = std::function<std::unique_ptr<Shape>(Point2 at, float turn)>;

std::unique_ptr<Shape> groupOfPaths(const QList<QList<Point2>> &rings)
{
    auto g = std::make_unique<GroupShape>();
    for (const QList<Point2> &r : rings)
        g->addChild(fixtures::polyline(r, true).release(), true);
    return g;
}

QList<Point2> turned(const QList<Point2> &pts, Point2 at, float turn)
{
    QList<Point2> out;
    const float c = std::cos(turn), s = std::sin(turn);
    for (Point2 p : pts)
        out.append(Point2(at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c));
    return out;
}

// The outline of a glyph of DejaVu Sans about 20 mm high, holes included.
QList<QList<Point2>> glyphRings(QChar ch)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    QPainterPath path;
    path.addText(0, 0, font, QString(ch));
    QList<QList<Point2>> rings;
    for (const QPolygonF &poly : path.toSubpathPolygons()) {
        QList<Point2> r;
        for (qsizetype i = 0; i + 1 < poly.size(); ++i) // the last repeats the first
            r.append(Point2(float(poly[i].x()), float(-poly[i].y())));
        if (r.size() >= 3)
            rings.append(r);
    }
    return rings;
}

const Maker kRect = [](Point2 at, float turn) {
    return std::unique_ptr<Shape>(fixtures::polyline(turned(fixtures::rectPoints(-8, -5, 16, 10), at, turn), true));
};
const Maker kCircle = [](Point2 at, float) { return std::unique_ptr<Shape>(fixtures::circle(at, 7)); };
const Maker kStar = [](Point2 at, float turn) {
    return std::unique_ptr<Shape>(fixtures::polyline(fixtures::starRing(at, 10, 4, 5, turn), true));
};
const Maker kFigureEight = [](Point2 at, float turn) {
    const QList<Point2> bowTie{{-8, -6}, {8, 6}, {8, -6}, {-8, 6}};
    return std::unique_ptr<Shape>(fixtures::polyline(turned(bowTie, at, turn), true));
};
const Maker kFrame = [](Point2 at, float turn) {
    return groupOfPaths({turned(fixtures::rectPoints(-9, -9, 18, 18), at, turn),
                         turned(fixtures::rectPoints(-4, -4, 8, 8), at, turn)}); // same way round: a hole only by even-odd
};
const Maker kGlyph = [](Point2 at, float turn) {
    QList<QList<Point2>> rings;
    for (const QList<Point2> &r : glyphRings(QLatin1Char('B')))
        rings.append(turned(r, {0, 0}, turn));
    auto g = groupOfPaths(rings);
    // Centre the letter on `at`.
    const Rect2 box = g->bounds();
    g->setTransform(Matrix2x3::fromTranslation(at - box.center()));
    return g;
};

} // namespace

TEST(ShapeBooleanOpOracle, MatchesShapelyOnFixedSeedPairs)
{
    buildDefaultCutLayers();
    ASSERT_FALSE(glyphRings(QLatin1Char('B')).isEmpty()) << "no outline font";
    struct Pair
    {
        const char *name;
        Maker a, b;
    };
    const Pair pairs[] = {
        {"rectangles", kRect, kRect},          {"circles", kCircle, kCircle},
        {"star and circle", kStar, kCircle},   {"glyph and rectangle", kGlyph, kRect},
        {"figure-eight and star", kFigureEight, kStar}, {"frame and glyph", kFrame, kGlyph},
        {"frame and figure-eight", kFrame, kFigureEight},
    };
    std::mt19937 random(112);
    std::uniform_real_distribution<float> offset(-6.0f, 6.0f);
    std::uniform_real_distribution<float> angle(0.0f, 3.14159265f);
    constexpr int kPlacements = 2;

    QJsonArray cases;
    QStringList labels;
    for (const Pair &p : pairs) {
        for (int placement = 0; placement < kPlacements; ++placement) {
            const std::unique_ptr<Shape> a = p.a({0, 0}, angle(random));
            const std::unique_ptr<Shape> b = p.b({offset(random), offset(random)}, angle(random));
            QJsonArray ra, rb;
            for (const QList<Point2> &r : fixtures::ringsOf(a.get()))
                ra.append(testsupport::pointsJson(r));
            for (const QList<Point2> &r : fixtures::ringsOf(b.get()))
                rb.append(testsupport::pointsJson(r));
            for (int kind : {ShapeBooleanOp::Difference, ShapeBooleanOp::Intersection, ShapeBooleanOp::Union}) {
                ShapeBooleanOp op;
                op.shapeA = a.get();
                op.shapeB = b.get();
                op.run(kind);
                const std::unique_ptr<Shape> result(op.result);
                QJsonArray rr;
                for (const QList<Point2> &r : fixtures::ringsOf(result.get()))
                    rr.append(testsupport::pointsJson(r));
                cases.append(QJsonObject{{"a", ra}, {"b", rb}, {"kind", kind}, {"result", rr},
                                         {"speck", 2.0 * ShapeBooleanOp::kMergeDistance}});
                labels.append(QStringLiteral("%1 #%2, kind %3").arg(QLatin1String(p.name)).arg(placement).arg(kind));
            }
        }
    }

    const testsupport::ShapelyRows r = testsupport::runShapely(kCompareScript, cases);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
    ASSERT_EQ(r.rows.size(), labels.size());
    int nonEmpty = 0;
    for (int i = 0; i < r.rows.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        const QList<double> &v = r.rows[i];
        ASSERT_EQ(v.size(), 4);
        const double ours = v[0], ref = v[1], perimeter = v[2], hausdorff = v[3];
        EXPECT_NEAR(ours, ref, perimeter * kAreaPerPerimeter + 1e-6);
        EXPECT_LE(hausdorff, kMaxHausdorff);
        nonEmpty += ref > 1.0 ? 1 : 0;
    }
    // The placements must actually overlap, or most intersections would be empty.
    EXPECT_GT(nonEmpty, r.rows.size() * 3 / 4);
}
