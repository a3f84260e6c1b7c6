// Welding checked by Shapely: the welded outline of overlapping glyphs covers the union of the
// unwelded glyph shapes, as simple, non-overlapping rings.

#include "document/shapes/TextShape.h"

#include "core/geometry/CurveFlattening.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"

#include "document/text/PinnedFonts.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fine enough that flattening does not show in the areas compared.
constexpr float kFineTolerance = 0.001f;

// Reads the two ring lists from stdin and prints areas. The largest ring fixes which direction
// counts as outer; a ring running the other way is cut out of the outer rings that contain it. The
// sum of signed areas needs no such nesting and so checks the welded rings a second way.
const char kAreas[] = R"PY(
import json, sys
from shapely.geometry import Polygon
from shapely.ops import unary_union

req = json.load(sys.stdin)

def shoelace(r):
    return 0.5 * sum(r[i][0] * r[(i + 1) % len(r)][1] - r[(i + 1) % len(r)][0] * r[i][1] for i in range(len(r)))

def region(rings):
    # Non-zero fill of glyph contours: outer rings run one way, their holes the other.
    polys = [Polygon(r) for r in rings]
    big = max(range(len(rings)), key=lambda i: polys[i].area)
    outer_sign = shoelace(rings[big]) > 0
    outers = [i for i in range(len(rings)) if (shoelace(rings[i]) > 0) == outer_sign]
    holes = [i for i in range(len(rings)) if i not in outers]
    shapes = []
    for o in outers:
        inside = [polys[h] for h in holes if polys[o].contains(polys[h].representative_point())]
        shapes.append(polys[o].difference(unary_union(inside)) if inside else polys[o])
    return unary_union(shapes)

loose = region(req['loose'])
welded = req['welded']
out = {
    'union': loose.area,
    # Each "O" on its own: two contours per glyph, in glyph order.
    'glyphSum': region(req['loose'][0:2]).area + region(req['loose'][2:4]).area,
    'weldedNet': abs(sum(shoelace(r) for r in welded)),
    'weldedSimple': all(Polygon(r).is_valid for r in welded),
    'weldedRegion': region(welded).area,
}
json.dump(out, sys.stdout)
)PY";

// Each closed run of primitives as a flattened ring.
QJsonArray rings(const PathShape &p)
{
    QJsonArray out;
    QList<Point2> ring;
    auto flush = [&] {
        // Fewer than three points enclose nothing and cannot form a polygon.
        if (ring.size() >= 3) {
            QJsonArray r;
            for (Point2 q : ring)
                r.append(QJsonArray{q.x, q.y});
            out.append(r);
        }
        ring.clear();
    };
    for (int i = 0; i < p.primCount(); ++i) {
        const PathPrimitive &prim = p.prims.at(i);
        // Primitives name their vertices by index, so a run ends where one does not start at the
        // vertex the previous one ended on.
        if (i > 0 && prim.p0 != p.prims.at(i - 1).p1)
            flush();
        const PathVertex &a = p.verts.at(prim.p0);
        const PathVertex &b = p.verts.at(prim.p1);
        if (ring.isEmpty())
            ring.append(a.pos());
        if (prim.isCubic()) {
            QList<Point2> flat;
            flattenBezier(a.pos(), a.c0(), b.c1(), b.pos(), kFineTolerance, flat);
            // The first flattened point is a.pos(), which the ring already holds.
            ring.append(flat.mid(1));
        } else {
            ring.append(b.pos());
        }
        // The script joins the last point to the first itself, so a repeated start is dropped.
        if (ring.last() == ring.first())
            ring.removeLast();
    }
    flush();
    return out;
}

} // namespace

TEST(TextShapeOracle, WeldedOutlineIsTheUnionOfTheOverlappingGlyphs)
{
    const KFFont font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    ASSERT_FALSE(font.name.isEmpty());
    const float previous = DocumentPrefs::outputTolerance();
    DocumentPrefs::setOutputTolerance(kFineTolerance);

    auto make = [&](bool weld) {
        auto t = std::make_unique<TextShape>();
        t->font = font;
        t->height = 10;
        t->alignH = TextShape::AlignLeft;
        t->alignV = TextShape::AlignBottom;
        t->letterSpacing = -40; // the two rings overlap
        t->weld = weld;
        t->setText(QStringLiteral("OO"));
        // Builds the outline here, while the fine tolerance is still set.
        t->outlinePath();
        return t;
    };
    auto loose = make(false);
    auto welded = make(true);
    // Both outlines exist by now. The shared tolerance goes back before the checks below, since a
    // failed ASSERT leaves the test at once.
    DocumentPrefs::setOutputTolerance(previous);

    const QJsonObject req{{"loose", rings(*loose->outline)}, {"welded", rings(*welded->outline)}};
    // Two rings for each "O"; the script takes rings 0 and 1 as the first glyph, 2 and 3 as the
    // second.
    ASSERT_EQ(req["loose"].toArray().size(), 4);
    const testsupport::ToolResult res =
        testsupport::runPython(kAreas, QJsonDocument(req).toJson(QJsonDocument::Compact));
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QJsonObject a = QJsonDocument::fromJson(res.out).object();

    const double unionArea = a["union"].toDouble();
    ASSERT_GT(unionArea, 1.0);
    // More than 1 % of the summed area must be shared, or welding would have next to nothing to
    // remove.
    EXPECT_LT(unionArea, 0.99 * a["glyphSum"].toDouble()) << "the glyphs overlap";
    EXPECT_TRUE(a["weldedSimple"].toBool());
    // Net area of the welded rings: they no longer overlap, so holes subtract exactly once.
    EXPECT_NEAR(a["weldedNet"].toDouble(), unionArea, 2e-3 * unionArea);
    // The same area found by nesting instead of by signs; the two agree when the welded holes run
    // against their outer rings.
    EXPECT_NEAR(a["weldedRegion"].toDouble(), unionArea, 2e-3 * unionArea);
}
