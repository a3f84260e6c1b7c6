// Curve fitting judged by Shapely: over random polylines of arcs and straight stretches, the
// fitted path stays within the tolerance of the input (Hausdorff distance both ways).

#include "core/geometry/CurveFlattening.h"
#include "document/shapes/PathShape.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kCases = 25;
constexpr float kPi = 3.14159265f;
constexpr float kMaxRadius = 50.0f;
// A quarter-turn cubic strays this fraction of its radius from the circle.
constexpr float kCubicArcError = 2.8e-4f;
// An arc's ends are put exactly on the run's end points so that it joins its neighbours; they
// may lie up to the tolerance off the fitted circle, which bends the end cubics by a part of it.
constexpr float kArcEndAllowance = 1.25f;
// Flattening the output, the oracle's 0.1 mm sampling of straight pieces, and float rounding
// of coordinates up to a few hundred millimetres.
constexpr float kSlack = 4e-3f;
constexpr float kFlattenTolerance = 2e-3f;

const char *const kOracle = R"PY(
import json, sys, math
from shapely.geometry import LineString, MultiLineString

STEP = 0.1
def dense(c):
    pts = [(c[i], c[i + 1]) for i in range(0, len(c), 2)]
    out = [pts[0]]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        n = max(1, int(math.ceil(math.hypot(x1 - x0, y1 - y0) / STEP)))
        out += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(1, n + 1)]
    return out
def geom(runs):
    lines = [LineString(dense(r)) for r in runs]
    return lines[0] if len(lines) == 1 else MultiLineString(lines)

q = json.load(sys.stdin)
json.dump([geom([c["in"]]).hausdorff_distance(geom(c["out"])) for c in q], sys.stdout)
)PY";

struct Polyline
{
    QList<Point2> points;
    bool closed = false;
};

// Arcs of random radius and sweep turning either way, straight stretches cut into pieces,
// and corners between them; each point jittered by a little of the tolerance.
Polyline randomPolyline(std::mt19937 &rng, float tolerance)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Polyline out;
    Point2 at(0, 0);
    float heading = unit(rng) * 2 * kPi;
    out.points.append(at);
    const int pieces = 2 + static_cast<int>(rng() % 5);
    for (int k = 0; k < pieces; ++k) {
        if (rng() % 3 == 0) {
            const float length = 2 + 20 * unit(rng);
            const int n = 1 + static_cast<int>(rng() % 8);
            const Point2 dir(std::cos(heading), std::sin(heading));
            for (int i = 1; i <= n; ++i)
                out.points.append(at + dir * (length * static_cast<float>(i) / static_cast<float>(n)));
            at = out.points.last();
        } else {
            const float radius = 1 + (kMaxRadius - 1) * unit(rng);
            const float sweep = (0.3f + 2.5f * unit(rng)) * (rng() % 2 ? 1.0f : -1.0f);
            const int n = 4 + static_cast<int>(rng() % 40);
            const float side = sweep > 0 ? 1.0f : -1.0f;
            const Point2 centre = at + Point2(-std::sin(heading), std::cos(heading)) * (radius * side);
            const float a0 = std::atan2(at.y - centre.y, at.x - centre.x);
            for (int i = 1; i <= n; ++i) {
                const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(n);
                out.points.append(centre + Point2(std::cos(a), std::sin(a)) * radius);
            }
            at = out.points.last();
            heading += sweep;
        }
        heading += (unit(rng) - 0.5f) * 2.0f; // a corner
    }
    std::uniform_real_distribution<float> jitter(-tolerance * 0.2f, tolerance * 0.2f);
    for (int i = 1; i < out.points.size(); ++i)
        out.points[i] += Point2(jitter(rng), jitter(rng));
    // Now and then a closed outline.
    out.closed = rng() % 4 == 0;
    return out;
}

std::unique_ptr<PathShape> pathOf(const Polyline &line)
{
    auto path = std::make_unique<PathShape>();
    const int n = static_cast<int>(line.points.size());
    for (const Point2 &p : line.points)
        path->verts.append(PathVertex::at(p));
    for (int i = 0; i + 1 < n; ++i)
        path->prims.append({PathPrimitive::Line, i, i + 1});
    if (line.closed)
        path->prims.append({PathPrimitive::Line, n - 1, 0});
    return path;
}

QJsonArray coords(const QList<Point2> &pts)
{
    QJsonArray a;
    for (const Point2 &p : pts) {
        a.append(p.x);
        a.append(p.y);
    }
    return a;
}

// The path flattened into runs, a new run wherever a primitive does not start where the last ended.
QJsonArray flattenedRuns(const PathShape &path)
{
    QJsonArray runs;
    QList<Point2> run;
    QList<Point2> flat;
    for (int i = 0; i < path.primCount(); ++i) {
        const PathPrimitive &p = path.prims.at(i);
        const PathVertex &s = path.verts.at(p.p0);
        const PathVertex &e = path.verts.at(p.p1);
        if (!run.isEmpty() && run.last() != s.pos()) {
            runs.append(coords(run));
            run.clear();
        }
        if (run.isEmpty())
            run.append(s.pos());
        if (p.isCubic()) {
            flat.clear();
            flattenBezier(s.pos(), s.c0(), e.c1(), e.pos(), kFlattenTolerance, flat);
            run.append(flat.mid(1));
        } else {
            run.append(e.pos());
        }
    }
    if (!run.isEmpty())
        runs.append(coords(run));
    return runs;
}

} // namespace

TEST(PathFitOracle, FittedPathStaysWithinToleranceOfTheInput)
{
    // Each fit is judged against its own input, so two fits in a row may add their tolerances.
    struct Mode { const char *name; float lineFit; float arcFit; };
    const Mode modes[] = {
        {"fitArcs", 0, 0.05f},
        {"coarse fitArcs", 0, 0.2f},
        {"LineFit", 0.05f, 0},
        {"LineFit then fitArcs, as the DXF reader does", 1e-4f, 0.05f},
    };
    std::mt19937 rng(20261221);
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.name);
        QJsonArray query;
        int primsBefore = 0;
        int primsAfter = 0;
        int cubics = 0;
        for (int k = 0; k < kCases; ++k) {
            const Polyline input = randomPolyline(rng, std::fmax(mode.lineFit, mode.arcFit));
            auto path = pathOf(input);
            primsBefore += path->primCount();
            if (mode.lineFit > 0)
                path->LineFit(mode.lineFit);
            if (mode.arcFit > 0)
                path->fitArcs(mode.arcFit);
            primsAfter += path->primCount();
            for (const PathPrimitive &p : std::as_const(path->prims.items))
                cubics += p.isCubic() ? 1 : 0;
            ASSERT_TRUE(path->hasValidIndices());
            EXPECT_EQ(path->isClosed(), input.closed) << "case " << k;
            QList<Point2> in = input.points;
            if (input.closed)
                in.append(in.first());
            query.append(QJsonObject{{"in", coords(in)}, {"out", flattenedRuns(*path)}});
        }
        // The fits did something: far fewer primitives, many of them arcs.
        if (mode.arcFit > 0) {
            EXPECT_LT(primsAfter * 2, primsBefore);
            EXPECT_GT(cubics, kCases);
        } else {
            EXPECT_LT(primsAfter, primsBefore);
        }

        const testsupport::ToolResult r =
            testsupport::runPython(kOracle, QJsonDocument(query).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonArray distances = QJsonDocument::fromJson(r.out).array();
        ASSERT_EQ(distances.size(), kCases);
        const double arcBound = mode.arcFit > 0 ? mode.arcFit * kArcEndAllowance + kCubicArcError * kMaxRadius : 0;
        const double bound = mode.lineFit + arcBound + kSlack;
        for (int k = 0; k < kCases; ++k)
            EXPECT_LE(distances[k].toDouble(), bound) << "case " << k;
    }
}
