#include "document/pathengine/PathWalkerAlong.h"

#include "core/geometry/CubicBezier.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/PathWalker.h"

#include <algorithm>

namespace {

// Remaining distances below this are rounding noise.
constexpr float kDistanceEpsilon = 1e-9f;
// The arc-length step is halved until the curve's first step bends away from its chord by
// less than this.
constexpr float kStepFlatness = 0.001f;
constexpr float kFirstStep = 1.0f / 3.0f;
// A curve that never gets flat at its start (a cusp) still walks in finite time.
constexpr int kMaxStepHalvings = 16;
// Near the end of a curve whose last handle sits on its end point the derivative vanishes;
// the direction is then taken a little earlier on the curve.
constexpr float kLateTangentParameter = 0.98f;
constexpr float kHandleOnEndSquared = 0.01f;

// The primitive's curve with every point taken through the path's transform.
CubicBezier worldCubic(const PathShape &path, const PathPrimitive &p)
{
    const Matrix2x3 &m = path.transform;
    const PathVertex &a = path.verts.at(p.p0);
    const PathVertex &b = path.verts.at(p.p1);
    return {m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos())};
}

bool isDegenerate(const PathShape &path, const PathPrimitive &p)
{
    const PathVertex &a = path.verts.at(p.p0);
    const PathVertex &b = path.verts.at(p.p1);
    if (a.pos() != b.pos())
        return false;
    return !p.isCubic() || (a.c0() == a.pos() && b.c1() == b.pos());
}

// Distance 0: the first usable primitive from the current one on.
bool settleOnUsablePrimitive(PathWalker &w, int count)
{
    for (;;) {
        if (w.primitive >= count) {
            w.primitive = 0;
            return false;
        }
        const PathPrimitive &p = w.path->prims.at(w.primitive);
        if (!p.isLine() && !p.isCubic())
            return false;
        if (!isDegenerate(*w.path, p))
            return true;
        ++w.primitive;
    }
}

} // namespace

bool advanceAlong(PathWalker &w, float d, bool allowBackward)
{
    if (d < 0.0f && !allowBackward)
        return false;
    if (!w.path)
        return false;
    const int count = w.path->primCount();
    if (d == 0.0f)
        return settleOnUsablePrimitive(w, count);
    if (d < 0.0f)
        return true;
    // Nothing left to walk on: a path without primitives has no room for any distance.
    if (w.primitive < 0 || w.primitive >= count)
        return !(d > kDistanceEpsilon);

    // With wrap, a path of nothing but zero-length primitives would cycle for ever.
    int emptySteps = 0;
    while (d > kDistanceEpsilon && w.primitive >= 0 && w.primitive < count) {
        const PathPrimitive &p = w.path->prims.at(w.primitive);
        bool nextPrimitive = false;
        if (p.isLine()) {
            const Matrix2x3 &m = w.path->transform;
            const float len = (m.map(w.path->vertexPos(p.p1)) - m.map(w.path->vertexPos(p.p0))).length();
            if (len > w.offset + d) {
                w.offset += d;
                w.walked += d;
                w.t = w.offset / len;
                return true;
            }
            const float rest = len - w.offset;
            d -= rest;
            w.walked += rest;
            w.offset = 0.0f;
            w.t = 0.0f;
            nextPrimitive = true;
            emptySteps = rest > 0.0f ? 0 : emptySteps + 1;
        } else if (p.isCubic()) {
            const float covered = advanceByLength(worldCubic(*w.path, p), &w.t, d);
            d -= covered;
            w.walked += covered;
            if (w.t >= 1.0f) {
                w.t = 0.0f;
                nextPrimitive = true;
            }
            emptySteps = covered > 0.0f ? 0 : emptySteps + 1;
        } else {
            return false;
        }
        if (!nextPrimitive)
            continue;
        ++w.primitive;
        if (w.primitive >= count) {
            w.primitive = 0;
            if (!w.wrap)
                return false;
        }
        if (emptySteps > count)
            return false;
    }
    return true;
}

void positionAndTangent(const PathWalker &w, Point2 *position, Point2 *tangent)
{
    if (!w.path || w.primitive < 0 || w.primitive >= w.path->primCount())
        return;
    const PathPrimitive &p = w.path->prims.at(w.primitive);
    const Matrix2x3 &m = w.path->transform;
    if (p.isLine()) {
        const Point2 a = m.map(w.path->vertexPos(p.p0));
        const Point2 b = m.map(w.path->vertexPos(p.p1));
        *position = Point2::lerp(a, b, w.t);
        *tangent = b - a;
        return;
    }
    if (!p.isCubic())
        return;
    const CubicBezier c = worldCubic(*w.path, p);
    *position = c.pointAt(w.t);
    float at = w.t;
    if (at > kLateTangentParameter && (c.end - c.control2).lengthSquared() < kHandleOnEndSquared)
        at = kLateTangentParameter;
    *tangent = c.tangentAt(at);
}

float advanceByLength(const CubicBezier &c, float *t, float distance)
{
    float h = kFirstStep;
    Point2 q1 = c.pointAt(h);
    Point2 q2 = c.pointAt(2.0f * kFirstStep);
    for (int i = 0; i < kMaxStepHalvings && distanceToLine(q1, c.start, q2) >= kStepFlatness; ++i) {
        q2 = q1;
        h *= 0.5f;
        q1 = c.pointAt(h);
    }

    if (distance <= 0.0f)
        return 0.0f;
    float covered = 0.0f;
    Point2 prev = c.pointAt(*t);
    while (*t < 1.0f) {
        const float next = std::min(1.0f, *t + h);
        const Point2 q = c.pointAt(next);
        const float seg = (q - prev).length();
        if (covered + seg >= distance) {
            *t += (next - *t) * (distance - covered) / seg;
            return distance;
        }
        *t = next;
        prev = q;
        covered += seg;
    }
    return covered;
}
