// Offsets compared with Shapely's buffer of the same input: area and Hausdorff distance of
// the outlines within tolerance, for every corner style, growing and shrinking.

#include "document/pathengine/OffsetEngine.h"

#include "support/PathBuilders.h"

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/ShapelyCompare.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Rebuilds both geometries (rings united by the even-odd rule, so orientation does not
// matter), buffers the input with the style that matches each corner style (a square corner
// is a mitre cut at the distance itself), and prints per case: our area, Shapely's area and
// the Hausdorff distance of the two boundaries, sampled every 0.05 mm.
const char *kCompareScript = R"PY(
from shapely.geometry import LineString
from shapely.ops import unary_union

styles = {0: dict(join_style=1, cap_style=1), 1: dict(join_style=2, cap_style=3, mitre_limit=1.0),
          2: dict(join_style=2, cap_style=2, mitre_limit=10.0)}
for case in json.load(sys.stdin):
    if case["open"]:
        src = unary_union([LineString(r) for r in case["input"]])
    else:
        src = even_odd(case["input"])
    ref = src.buffer(case["distance"], 128, **styles[case["style"]])
    ours = even_odd(case["result"]) if case["result"] else Polygon()
    if ref.is_empty or ours.is_empty:
        h = 0.0 if ref.is_empty and ours.is_empty else 1e9
    else:
        h = boundary_distance(ours.boundary, ref.boundary, 0.05)
    print("%.6f %.6f %.6f" % (ours.area, ref.area, h))
)PY";

// One row of the table. When open is set, each entry of rings becomes an open polyline and the
// script buffers lines; otherwise the entries together bound one even-odd region.
struct ShapeCase
{
    const char *name;
    QList<QList<Point2>> rings;
    bool open = false;
};

// Alternates a vertex of the outer polygon with one of the inner polygon, which is turned by half
// a step so that its vertices fall midway between the tips. With 5 tips the step is 72 degrees,
// the turn 36, and the outline has 10 vertices.
QList<Point2> starPoints(Point2 c, float outer, float inner, int tips)
{
    QList<Point2> pts;
    const QList<Point2> o = fixtures::regularPoints(c, outer, tips);
    const QList<Point2> i = fixtures::regularPoints(c, inner, tips, true, 3.14159265f / tips);
    for (int k = 0; k < tips; ++k) {
        pts.append(o[k]);
        pts.append(i[k]);
    }
    return pts;
}

} // namespace

// Runs the engine over the whole table first and sends every case to Python in one batch, then
// checks the rows. Six closed shapes at two distances and one open shape at one, each in three
// styles, make 39 cases.
TEST(OffsetEngineOracle, MatchesShapelyBufferOnATableOfShapes)
{
    QList<Point2> clockwiseRingHole = fixtures::regularPoints({0, 0}, 5, 48, false);
    const ShapeCase shapes[] = {
        {"square", {fixtures::rectPoints(0, 0, 10, 10)}},
        {"L shape, clockwise", {{{0, 0}, {0, 12}, {4, 12}, {4, 4}, {12, 4}, {12, 0}}}},
        {"star", {starPoints({0, 0}, 10, 4, 5)}},
        {"ring", {fixtures::regularPoints({0, 0}, 12, 64), clockwiseRingHole}},
        {"ring, both counter-clockwise", {fixtures::regularPoints({0, 0}, 12, 64),
                                          fixtures::regularPoints({0, 0}, 5, 48)}},
        {"two islands in a frame", {fixtures::rectPoints(0, 0, 30, 20), fixtures::rectPoints(3, 3, 10, 10, false),
                                    fixtures::rectPoints(17, 3, 10, 10), fixtures::rectPoints(6, 6, 4, 4)}},
        {"open zigzag", {{{0, 0}, {5, 5}, {10, 0}, {15, 5}}}, true},
    };

    QJsonArray cases;
    QStringList labels;
    std::vector<std::unique_ptr<Shape>> keep;
    for (const ShapeCase &sc : shapes) {
        std::vector<std::unique_ptr<PathShape>> input;
        for (const QList<Point2> &r : sc.rings)
            input.push_back(fixtures::polyline(r, !sc.open));
        // An open path is only grown: a line has no inside, so a negative buffer of it is empty
        // and would fail the check on the reference area below.
        const QList<float> distances = sc.open ? QList<float>{1.0f} : QList<float>{1.5f, -0.8f};
        for (float d : distances) {
            for (int style = 0; style < 3; ++style) {
                OffsetEngine engine;
                for (auto &p : input)
                    engine.shapes.append(p.get());
                engine.distance = d;
                engine.cornerStyle = style;
                engine.compute(false, 0);
                std::unique_ptr<Shape> result(engine.result);
                engine.result = nullptr;

                // Stays empty when the engine returns null, which the script reads as an empty
                // polygon.
                QJsonArray rings;
                QList<PathShape *> paths;
                if (result && result->kind() == ShapeKind::Group) {
                    for (Shape *c = static_cast<GroupShape *>(result.get())->firstChild(); c; c = c->nextShape())
                        paths.append(static_cast<PathShape *>(c));
                } else if (result) {
                    paths.append(static_cast<PathShape *>(result.get()));
                }
                for (PathShape *p : paths) {
                    QList<Point2> pts;
                    for (const PathVertex &v : p->verts.items)
                        pts.append(v.pos());
                    rings.append(testsupport::pointsJson(pts));
                }
                // The script gets the points as listed in the table, not the engine's flattened
                // copy, so an error in how the engine reads its input shows up too.
                QJsonArray in;
                for (const QList<Point2> &r : sc.rings)
                    in.append(testsupport::pointsJson(r));
                cases.append(QJsonObject{{"input", in}, {"open", sc.open}, {"distance", d},
                                         {"style", style}, {"result", rings}});
                // Appended in step with cases, so labels[i] names the case behind row i of the
                // answer.
                labels.append(QStringLiteral("%1, distance %2, style %3").arg(sc.name).arg(d).arg(style));
            }
        }
    }

    const testsupport::ShapelyRows r = testsupport::runShapely(kCompareScript, cases);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.constData();
    // A row too few would pair the later results with the wrong labels.
    ASSERT_EQ(r.rows.size(), labels.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        const QList<double> &v = r.rows[i];
        ASSERT_EQ(v.size(), 3);
        const double ours = v[0];
        const double ref = v[1];
        const double hausdorff = v[2];
        // Two empty answers would agree with area 0 and distance 0; this makes sure that there is
        // something to compare.
        EXPECT_GT(ref, 1.0);
        // Allows 0.2 percent and a little more for arcs cut into chords differently. The 10 by 10
        // square grown by 1.5 with mitred corners has area 169, so it may be off by about 0.35.
        EXPECT_NEAR(ours, ref, 0.002 * ref + 0.01);
        // Catches what equal areas can hide, such as a shifted outline. If just one side is empty
        // the script reports 1e9, which fails here.
        EXPECT_LT(hausdorff, 0.01);
    }
}
