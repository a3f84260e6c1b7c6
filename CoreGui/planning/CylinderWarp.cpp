#include "planning/CylinderWarp.h"

#include "core/geometry/LineIntersection.h"
#include "core/geometry/Units.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeListBounds.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kDegreesPerTurn = 360.0f;
constexpr float kRadiansToDegrees = 57.29578f;
// A second point of the working plane's line v = radius.
constexpr float kPlaneLineU = 100.0f;
// Ends closer than this along the curved direction make a line that needs no pieces.
constexpr float kSameAlongTolerance = 0.0001f;
// The shortest piece, where the surface turns away from the beam.
constexpr float kMinStep = 0.01f;
// The step scale of 2 makes the piece |cos| of the angle: 1 mm where the surface faces the beam.
constexpr float kStepPerScale = 0.5f;

float alongOf(Point2 p, bool alongX)
{
    return alongX ? p.x : p.y;
}

float acrossOf(Point2 p, bool alongX)
{
    return alongX ? p.y : p.x;
}

Point2 fromAlongAcross(float along, float across, bool alongX)
{
    return alongX ? Point2(along, across) : Point2(across, along);
}

bool finiteAbove0(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

// The angle from the top of the cylinder to the point (u, v) of its cross-section. The quotient
// form holds above the axis; a tangent point below it (the mirror far to one side) lies more
// than a quarter turn round, where the arctangent alone would fold it back.
float angleFromTop(float u, float v)
{
    float angle = std::atan(u / v);
    if (v < 0.0f)
        angle += u >= 0.0f ? geom::kPi : -geom::kPi;
    return angle;
}

} // namespace

CylinderWarp::CylinderWarp(bool galvo, uint32_t axisIndex, float diameter, bool isConvex,
                           float distance, float fieldSize)
    : isGalvo(galvo), axis(axisIndex), radius(diameter / 2.0f), mirrorDistance(distance),
      convex(isConvex)
{
    circumference = geom::kTwoPi * radius;
    mirrorU = isGalvo ? fieldSize / 2.0f : 0.0f;
    mirrorV = radius + mirrorDistance;
    subdivisionScale = 2.0f;
}

bool CylinderWarp::hasFiniteWarp() const
{
    // A circumference of 0 leaves every angle undefined; a mirror on or inside the cylinder has
    // no tangent rays. Either would put NaN coordinates into the job sent to the machine.
    return finiteAbove0(radius) && finiteAbove0(circumference) && finiteAbove0(mirrorDistance)
           && std::isfinite(mirrorV) && std::isfinite(mirrorU);
}

void CylinderWarp::computeRange(const QList<Shape *> &shapes)
{
    const Rect2 bounds = boundsOfShapes(shapes);
    const Point2 centre = bounds.center();
    centerX = centre.x;
    centerY = centre.y;
    const bool alongX = axis == 0;
    const float c = alongX ? centerX : centerY;
    const float lower = alongX ? bounds.x : bounds.y;
    const float upper = alongX ? bounds.right() : bounds.top();

    if (!hasFiniteWarp()) {
        qWarning().noquote() << QStringLiteral("CylinderWarp: no finite warp for diameter %1 and mirror "
                                               "distance %2; the job is left unwarped")
                                    .arg(double(radius * 2.0f))
                                    .arg(double(mirrorDistance));
        reachBefore = 0.0f;
        reachAfter = 0.0f;
        rangeMin = lower;
        rangeMax = upper;
        impossible = true;
        return;
    }

    // w runs from the mirror, at u = mirrorU - c over the design centre, to the cylinder's axis.
    const Point2 w(c - mirrorU, -mirrorV);
    const float e = w.length();
    const float alpha = std::asin(radius / e);
    const float beta = std::atan2(w.y, w.x);
    const float R = radius;
    const float before = angleFromTop(std::sin(beta - alpha) * R, -std::cos(beta - alpha) * R);
    const float after = angleFromTop(-std::sin(alpha + beta) * R, std::cos(alpha + beta) * R);
    reachBefore = std::fabs(before * kRadiansToDegrees / kDegreesPerTurn * circumference);
    reachAfter = std::fabs(after * kRadiansToDegrees / kDegreesPerTurn * circumference);
    rangeMin = c - reachBefore;
    rangeMax = c + reachAfter;
    impossible = !(rangeMin <= lower && upper <= rangeMax);
}

bool CylinderWarp::measureRange(const QList<Shape *> &shapes, float &outMin, float &outMax)
{
    if (shapes.isEmpty())
        return true;
    computeRange(shapes);
    if (!impossible)
        return true;
    outMin = rangeMin;
    outMax = rangeMax;
    return false;
}

Rect2 CylinderWarp::validBoundary(float width, float height) const
{
    if (axis == 0)
        return Rect2::fromCoords(rangeMin, 0.0f, rangeMax, height);
    return Rect2::fromCoords(0.0f, rangeMin, width, rangeMax);
}

void CylinderWarp::apply(const QList<Shape *> &paths)
{
    if (paths.isEmpty())
        return;
    computeRange(paths);
    if (!hasFiniteWarp())
        return;
    for (Shape *shape : paths) {
        if (!shape || shape->kind() != ShapeKind::Path)
            continue;
        auto *path = static_cast<PathShape *>(shape);
        subdivide(path);
        // The lists are the path's own after subdivide; the control fields and the flag byte
        // carry power and state and stay as they are.
        for (PathVertex &v : path->verts.items)
            v.setPos(mapPoint(v.pos()));
        path->markChanged();
    }
}

Point2 CylinderWarp::mapPoint(Point2 point) const
{
    if (!hasFiniteWarp())
        return point;
    const bool alongX = axis == 0;
    const float centreAlong = alongX ? centerX : centerY;
    const float centreAcross = alongX ? centerY : centerX;
    const float R = radius;

    // d is arc length from the top: the design is wrapped round the cylinder.
    const float d = alongOf(point, alongX) - centreAlong;
    const float theta = d / circumference * kDegreesPerTurn * geom::kDegreesToRadians;
    const Point2 surface(R * std::sin(theta), convex ? R * std::cos(theta) : 2.0f * R - R * std::cos(theta));

    const Point2 plane0(0.0f, R);
    const Point2 plane1(kPlaneLineU, R);
    const Point2 mirror(mirrorU - centreAlong, mirrorV);
    Point2 hit;
    if (!lineIntersection(plane0, plane1, surface, mirror, &hit)) {
        qDebug().noquote() << QStringLiteral("No X int: %1, %2").arg(double(point.x)).arg(double(point.y));
        return point;
    }
    const float a = hit.x;

    const Point2 acrossPoint(acrossOf(point, alongX) - centreAcross, surface.y);
    const Point2 acrossMirror(mirrorU - centreAcross, mirrorV);
    if (!lineIntersection(plane0, plane1, acrossPoint, acrossMirror, &hit)) {
        qDebug().noquote() << QStringLiteral("No y int: %1, %2").arg(double(point.x)).arg(double(point.y));
        return point;
    }
    const float b = hit.x;
    return fromAlongAcross(centreAlong + a, centreAcross + b, alongX);
}

float CylinderWarp::stepAt(float p) const
{
    const float c = axis == 0 ? centerX : centerY;
    const float theta = std::fabs(p - c) / circumference * kDegreesPerTurn * geom::kDegreesToRadians;
    return std::max(kMinStep, std::fabs(std::cos(theta) * kStepPerScale * subdivisionScale));
}

void CylinderWarp::subdivide(PathShape *path) const
{
    if (!path)
        return;
    // The warp moves every vertex and adds new ones: rows go back into the lists first.
    path->expandRasterRows();
    const bool alongX = axis == 0;
    const QList<PathVertex> &verts = path->verts.items;
    const QList<PathPrimitive> &prims = path->prims.items;
    const int oldVertCount = static_cast<int>(verts.size());
    QList<PathVertex> newVerts;
    QList<PathPrimitive> newPrims;
    newVerts.reserve(prims.size() * 2);
    newPrims.reserve(prims.size());
    // The first copy of each old vertex, so that the start vertex keeps its place.
    std::vector<int32_t> firstCopy(static_cast<size_t>(oldVertCount), -1);
    auto append = [&](const PathVertex &v, int32_t old) {
        newVerts.append(v);
        const auto at = static_cast<int32_t>(newVerts.size() - 1);
        if (old >= 0 && firstCopy[static_cast<size_t>(old)] < 0)
            firstCopy[static_cast<size_t>(old)] = at;
        return at;
    };

    for (const PathPrimitive &prim : prims) {
        // Every kind is walked as the straight line between its ends: the planner's paths
        // arrive flattened, and a cubic's control points stay only in the copied records.
        const PathVertex &start = verts.at(prim.p0);
        const PathVertex &end = verts.at(prim.p1);
        int32_t last = append(start, prim.p0);
        const float s = alongOf(start.pos(), alongX);
        const float e = alongOf(end.pos(), alongX);
        if (std::fabs(e - s) >= kSameAlongTolerance) {
            const float dir = e > s ? 1.0f : -1.0f;
            const float sAcross = acrossOf(start.pos(), alongX);
            const float acrossSpan = acrossOf(end.pos(), alongX) - sAcross;
            float step = stepAt(s);
            if (step < std::fabs(e - s)) {
                float p = s;
                do {
                    // Far from the origin a short step no longer moves a float position (from
                    // about 262 m on for 0.01 mm); the rest of the primitive is then one line.
                    const float next = p + step * dir;
                    if (!((next - p) * dir > 0.0f))
                        break;
                    p = next;
                    PathVertex v = start;
                    const float t = (p - s) / (e - s);
                    v.setPos(fromAlongAcross(p, sAcross + acrossSpan * t, alongX));
                    const int32_t at = append(v, -1);
                    newPrims.append({PathPrimitive::Line, last, at});
                    last = at;
                    step = stepAt(p);
                } while (!(std::fabs(e - p) <= step) && (e - p) * dir > 0.0f);
            }
        }
        const int32_t endAt = append(end, prim.p1);
        newPrims.append({PathPrimitive::Line, last, endAt});
    }

    if (path->StartV >= 0 && path->StartV < oldVertCount)
        path->StartV = firstCopy[static_cast<size_t>(path->StartV)];
    else
        path->StartV = -1;
    path->prims.release();
    path->prims.items = std::move(newPrims);
    path->verts.release();
    path->verts.items = std::move(newVerts);
    path->compactVertices();
    path->markChanged();
}
