// Rotary slices judged by Shapely: random polylines and polygons planned in band slicing and in
// whole-shape slicing with sub-slices; each slice's clipped geometry must equal the
// intersection of its sources with the slice's band.

#include "ui/rotary/RotarySlicePlanner.h"

#include "document/shapes/PathShape.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Input: blocks "slice lo hi" then "src closed x y ..." and "clip x0 y0 x1 y1" lines, each
// block ended by "end". Along X. Prints one line per slice: "ok" or what differs.
const char *kCheckScript = R"PY(
import sys
from shapely.geometry import LineString, MultiLineString, box
from shapely.ops import unary_union
TOL = 2e-3
def check(lo, hi, srcs, clips):
    band = box(lo, -1e4, hi, 1e4)
    inter = unary_union([s.intersection(band) for s in srcs]) if srcs else LineString()
    mine = unary_union(clips) if clips else LineString()
    if abs(inter.length - mine.length) > TOL * max(1.0, inter.length):
        return "length %.6f want %.6f" % (mine.length, inter.length)
    if not inter.is_empty and not mine.is_empty and inter.hausdorff_distance(mine) > TOL:
        return "hausdorff %.6f" % inter.hausdorff_distance(mine)
    if inter.is_empty != mine.is_empty:
        return "emptiness differs"
    return "ok"
lo = hi = None; srcs = []; clips = []
for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    if f[0] == "slice":
        lo, hi = float(f[1]), float(f[2]); srcs = []; clips = []
    elif f[0] == "src":
        pts = [(float(f[i]), float(f[i + 1])) for i in range(2, len(f), 2)]
        if f[1] == "1":
            pts.append(pts[0])
        srcs.append(LineString(pts))
    elif f[0] == "clip":
        clips.append(LineString([(float(f[1]), float(f[2])), (float(f[3]), float(f[4]))]))
    elif f[0] == "end":
        print(check(lo, hi, srcs, clips))
)PY";

// The leading space separates a point from whatever precedes it, so a caller writes its keyword
// without a trailing blank. Six fixed decimals keep the rounding far below the script's tolerance
// of 2e-3.
void appendPoint(QByteArray &text, Point2 p)
{
    text += ' ' + QByteArray::number(p.x, 'f', 6) + ' ' + QByteArray::number(p.y, 'f', 6);
}

// The first point is not repeated for a closed path. The flag 1 makes the script append it, so the
// closing edge is still part of the source.
void appendSource(QByteArray &text, const QList<Point2> &points, bool closed)
{
    text += closed ? "src 1" : "src 0";
    for (Point2 p : points)
        appendPoint(text, p);
    text += '\n';
}

// Writes one line per primitive from its two end vertices, so it holds for straight primitives
// only, and the cast needs every clipped shape to be a PathShape. An empty list writes nothing,
// which the script takes as empty geometry.
void appendClips(QByteArray &text, const QList<Shape *> &clipped)
{
    for (Shape *s : clipped) {
        auto *path = static_cast<PathShape *>(s);
        for (const PathPrimitive &prim : std::as_const(path->prims.items)) {
            text += "clip";
            appendPoint(text, path->vertexPos(prim.p0));
            appendPoint(text, path->vertexPos(prim.p1));
            text += '\n';
        }
    }
}

} // namespace

TEST(RotarySlicePlannerOracle, ClippedSlicesEqualTheSourcesCutToTheirBands)
{
    constexpr float kHalfWorkspace = 55.0f;
    int checked = 0;
    for (bool byShape : {false, true}) {
        for (quint32 seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(testing::Message() << "byShape " << byShape << " seed " << seed);
            // The shapes and the split size are drawn from this one generator, so adding or
            // reordering a draw changes every later shape of the round.
            QRandomGenerator rnd(seed);
            // Owns the shapes for the whole round; the lists handed to the planner hold raw
            // pointers into it.
            std::vector<std::unique_ptr<PathShape>> owned;
            std::vector<QList<Point2>> points;
            std::vector<bool> closed;
            for (int i = 0; i < 12; ++i) {
                QList<Point2> pts;
                // 2 to 9 random points, and with the one appended after the loop a path has 3 to
                // 10.
                const int n = 2 + static_cast<int>(rnd.bounded(8));
                for (int j = 0; j < n; ++j)
                    pts.append(Point2(static_cast<float>(rnd.bounded(80.0) + 10.0),
                                      static_cast<float>(rnd.bounded(40.0))));
                // At least 10 mm along X, so whole-shape slicing always cuts it.
                pts.append(Point2(pts.first().x + (pts.first().x < 50.0f ? 10.0f : -10.0f), pts.first().y));
                closed.push_back(rnd.bounded(2) == 1);
                points.push_back(pts);
                owned.push_back(fixtures::polyline(pts, closed.back()));
            }

            RotarySlicePlanner p;
            p.config.axis = 0;
            p.config.stepsPerUnit = 3600.0f;
            p.config.splitByShape = byShape;
            p.config.splitSize = 3.0f + static_cast<float>(rnd.bounded(4.0));
            p.config.splitOverlap = 0.2f;
            // Far below the 10 mm minimum extent of the shapes, so no shape is kept whole and each
            // slice has clipped geometry to judge.
            p.config.maxShapeSize = 1.0f;
            p.circumference = RotarySlicePlanner::circumferenceOf(60.0f);
            p.halfWorkspace = kHalfWorkspace;

            // Band slicing plans all shapes together (one cut order); whole-shape slicing plans
            // each shape alone, so every sub-slice's source is known.
            std::vector<std::vector<size_t>> plans;
            if (byShape) {
                for (size_t i = 0; i < owned.size(); ++i)
                    plans.push_back({i});
            } else {
                plans.emplace_back();
                for (size_t i = 0; i < owned.size(); ++i)
                    plans.back().push_back(i);
            }

            QByteArray input;
            int slices = 0;
            for (const std::vector<size_t> &plan : plans) {
                QList<Shape *> output;
                for (size_t i : plan)
                    output.append(owned[i].get());
                ASSERT_TRUE(p.plan(output));
                for (const RotarySlice &s : p.slices) {
                    // Equal lists mean that the slice outputs just its cut pieces. A slice that
                    // kept a whole source would fail here, before its geometry is compared.
                    ASSERT_EQ(s.shapes, s.clippedShapes);
                    // Slice positions are relative to the middle of the workspace, so half its
                    // width is added to return to document coordinates. Band slicing also cuts at
                    // the position the motor can reach: with a centre of 12.34 and a step position
                    // of 12.30, the band moves by -0.04. One step here is 188.5 / 3600 = 0.052 mm,
                    // well above the tolerance, so leaving the error out would show.
                    const float shift = kHalfWorkspace + (byShape ? 0.0f : s.stepError);
                    input += "slice " + QByteArray::number(s.from + shift, 'f', 6) + ' ' +
                             QByteArray::number(s.to + shift, 'f', 6) + '\n';
                    for (size_t i : plan)
                        appendSource(input, points[i], closed[i]);
                    appendClips(input, s.clippedShapes);
                    input += "end\n";
                    ++slices;
                }
            }
            // One Python run judges all slices of the round.
            const testsupport::ToolResult r = testsupport::runPython(kCheckScript, input);
            ASSERT_TRUE(r.started);
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            const QList<QByteArray> verdicts = r.out.trimmed().split('\n');
            // Without this count, a script that printed too few lines would pass unnoticed.
            ASSERT_EQ(verdicts.size(), slices);
            for (const QByteArray &v : verdicts)
                EXPECT_EQ(v, "ok");
            checked += slices;
        }
    }
    // Guards against a planner that returns hardly any slices, for which the loops above would
    // pass with little compared.
    EXPECT_GT(checked, 100);
}
