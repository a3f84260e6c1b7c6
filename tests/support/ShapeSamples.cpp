/*
 * Turns shapes into points in world coordinates and measures how far points lie from polylines.
 * Each path primitive gives a run of its own, an ellipse gives points around its outline, and the
 * distance functions build on one another: point to segment, point to the nearest run, then the
 * worst of a whole set.
 */
#include "support/ShapeSamples.h"

#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport {

namespace {

// Projects p on the line through a and b, then clamps to the segment: for a = (0, 0), b = (10, 0),
// p = (13, 4), t is 1.3, clamped to 1, and the result is 5. A segment of no length keeps t at 0,
// which avoids dividing by zero.
double segmentDistance(SamplePoint p, SamplePoint a, SamplePoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

std::vector<SampleRun> pathSamples(PathShape &path)
{
    const Matrix2x3 m = path.worldTransform();
    std::vector<SampleRun> runs;
    for (int i = 0; i < path.primCount(); ++i) {
        SampleRun run;
        CubicBezier c;
        if (path.bezierAt(i, c)) {
            for (int k = 0; k <= kSamplesPerCubic; ++k) {
                const Point2 q = m.map(c.pointAt(float(k) / kSamplesPerCubic));
                run.push_back({q.x, q.y});
            }
        } else {
            const PathPrimitive &prim = path.prims.at(i);
            for (int v : {prim.p0, prim.p1}) {
                const Point2 q = m.map(path.vertexPos(v));
                run.push_back({q.x, q.y});
            }
        }
        runs.push_back(run);
    }
    return runs;
}

// The breaks between runs are lost: if the result is measured against as one run, the jump from
// one piece to the next counts as a segment.
SampleRun flatSamples(const std::vector<SampleRun> &runs)
{
    SampleRun all;
    for (const SampleRun &r : runs)
        all.insert(all.end(), r.begin(), r.end());
    return all;
}

SampleRun shapeSamples(Shape *shape)
{
    if (shape->kind() == ShapeKind::Path)
        return flatSamples(pathSamples(*static_cast<PathShape *>(shape)));
    SampleRun out;
    if (shape->kind() == ShapeKind::Ellipse) {
        auto *e = static_cast<EllipseShape *>(shape);
        const Matrix2x3 m = shape->worldTransform();
        for (int k = 0; k < kSamplesPerEllipse; ++k) {
            const double a = 2 * M_PI * k / kSamplesPerEllipse;
            const Point2 q = m.map({float(e->halfWidth * std::cos(a)), float(e->halfHeight * std::sin(a))});
            out.push_back({q.x, q.y});
        }
    }
    return out;
}

SampleRun jsonSamples(const QJsonArray &points)
{
    SampleRun out;
    for (const QJsonValue &v : points)
        out.push_back({v.toArray()[0].toDouble(), v.toArray()[1].toDouble()});
    return out;
}

double distanceToRuns(SamplePoint p, const std::vector<SampleRun> &runs)
{
    // This huge value is returned when the runs hold no points, so an empty reference cannot pass
    // for a close match.
    double best = std::numeric_limits<double>::max();
    for (const SampleRun &line : runs) {
        for (size_t i = 0; i + 1 < line.size(); ++i)
            best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
        if (line.size() == 1)
            best = std::min(best, std::hypot(p.x - line[0].x, p.y - line[0].y));
    }
    return best;
}

// Works one way only: a stretch of the target far from the samples goes unnoticed, and an empty
// sample list gives 0.
double farthestFrom(const SampleRun &from, const std::vector<SampleRun> &to)
{
    double worst = 0;
    for (SamplePoint p : from)
        worst = std::max(worst, distanceToRuns(p, to));
    return worst;
}

} // namespace testsupport
