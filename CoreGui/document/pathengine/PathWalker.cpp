/*
 * Steps along the primitives of a shape's outline by distance or one whole primitive at a time,
 * and reports the point reached and the direction at the path's end. The current place is a
 * primitive index, an offset into that primitive and the fraction t; advance and nextPrimitive
 * move these, and position reads them. Primitives are read through segment, which hides whether
 * the path stores them as vertices or as raster rows. Distances in advance are in the path's own
 * coordinates, while reported points and directions have the transform applied.
 */
#include "document/pathengine/PathWalker.h"

#include "core/geometry/CubicBezier.h"
#include "document/shapes/PathShape.h"

namespace {

// Remaining distances below this are rounding noise.
constexpr float kDistanceEpsilon = 1e-9f;
// endTangent: an incoming control point this close (squared) to the end gives no direction at
// the end itself, so the direction is taken a little before it.
constexpr float kControlOnEndSq = 0.01f;
constexpr float kNearEndParameter = 0.98f;

} // namespace

// Needs a non-null path and an index in range; neither is checked here. For raster rows the
// returned pointers refer to the shared cursor, so the next call for another index can change what
// they point at.
PathWalker::Segment PathWalker::segment(int index) const
{
    if (!path->rasterRows) {
        const PathPrimitive &p = path->prims.items[index];
        return {&path->verts.items[p.p0], &path->verts.items[p.p1], p.p0, p.p1, p.T};
    }
    // A raster output held as rows: the walk reads its burns in order, so the cursor mostly
    // steps on by one; a wrap or a fresh walker seeks.
    if (!burns.reads(*path))
        burns = RasterBurnCursor(*path);
    if (burns.primitiveIndex() != index) {
        if (burns.primitiveIndex() + 1 != index)
            burns.seek(index);
        // Runs after a seek as well as for a plain step, so both ways end on the requested
        // primitive.
        burns.next();
    }
    return {&burns.from(), &burns.to(), burns.p0(), burns.p1(), PathPrimitive::Line};
}

// The straight distance between the end vertices, untransformed, even for a cubic.
float PathWalker::chordLength(int index) const
{
    const Segment p = segment(index);
    return (Point2(p.b->vx, p.b->vy) - Point2(p.a->vx, p.a->vy)).length();
}

bool PathWalker::startsAway(int previous, int next) const
{
    // The previous one's end is read before the next one moves a rows cursor on.
    const Segment prev = segment(previous);
    const int32_t prevEnd = prev.p1;
    const Point2 a = prev.b->pos();
    const Segment following = segment(next);
    // A shared vertex index proves the two are joined; otherwise exactly equal coordinates still
    // count as joined.
    if (following.p0 == prevEnd)
        return false;
    const PathVertex &b = *following.a;
    return a.x != b.vx || a.y != b.vy;
}

PathWalker::PathWalker(const Shape *shape)
    : path(shape ? const_cast<Shape *>(shape)->outlinePath() : nullptr)
{
}

// False means the end was reached, the walk wrapped to the start, or a negative distance was
// refused. An accepted negative distance moves nothing and returns true.
bool PathWalker::advance(float distance, bool allowNegative)
{
    if (distance < 0.0f && !allowNegative)
        return false;
    if (distance == 0.0f)
        return true;
    jumped = false;
    if (distance < 0.0f || !path)
        return true;

    bool result = true;
    const int count = path->outputPrimCount();
    // With wrap, a path whose primitives all have zero length would otherwise cycle forever.
    int zeroLengthSteps = 0;
    while (distance > kDistanceEpsilon && primitive < count) {
        const float length = chordLength(primitive);
        // With chords 3 and 4, offset 2 on the first and distance 2, the first uses up 1, then 4 >
        // 0 + 1 stops the walk at offset 1, t 0.25. The strict comparison also keeps a zero length
        // out of the division. Landing exactly on an end moves on to the next primitive.
        if (length > offset + distance) {
            offset += distance;
            walked += distance;
            t = offset / length;
            break;
        }
        const float oldOffset = offset;
        walked += length - oldOffset;
        offset = t = 0.0f;
        const int previous = primitive;
        ++primitive;
        if (primitive >= count) {
            if (!wrap) {
                // Parks on the end of the last primitive, so position stays valid and another call
                // adds nothing to walked.
                offset = length;
                primitive = count - 1;
                t = 1.0f;
                return false;
            }
            primitive = 0;
            result = false;
        }
        if (startsAway(previous, primitive))
            jumped = true;
        const float consumed = length - oldOffset;
        distance -= consumed;
        zeroLengthSteps = consumed > 0.0f ? 0 : zeroLengthSteps + 1;
        if (zeroLengthSteps > count)
            return false;
    }
    return result;
}

// Leaves out untouched when there is no current primitive or its type is neither line nor cubic.
void PathWalker::position(Point2 &out) const
{
    if (!path || primitive < 0 || primitive >= path->outputPrimCount())
        return;
    const Segment p = segment(primitive);
    const PathVertex &a = *p.a;
    const PathVertex &b = *p.b;
    Point2 local;
    if (p.T == PathPrimitive::Line)
        local = Point2::lerp(Point2(a.vx, a.vy), Point2(b.vx, b.vy), t);
    else if (p.T == PathPrimitive::Cubic)
        local = CubicBezier::pointAt(Point2(a.vx, a.vy), Point2(a.c0x, a.c0y), Point2(b.c1x, b.c1y),
                                     Point2(b.vx, b.vy), t);
    else
        return;
    out = path->transform.map(local);
}

Point2 PathWalker::position() const
{
    Point2 p;
    position(p);
    return p;
}

// Unlike chordLength, measures after the transform and along the curve itself.
float PathWalker::primitiveLength() const
{
    if (!path || primitive < 0 || primitive >= path->outputPrimCount())
        return 0.0f;
    const Segment p = segment(primitive);
    const PathVertex &a = *p.a;
    const PathVertex &b = *p.b;
    const Matrix2x3 &m = path->transform;
    if (p.T == PathPrimitive::Line)
        return (m.map(b.pos()) - m.map(a.pos())).length();
    if (p.T == PathPrimitive::Cubic)
        return CubicBezier::length(m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos()));
    return 0.0f;
}

// Goes back to the first primitive after the last whatever wrap says, returning false then. It can
// set jumped but never clears it; advance does that.
bool PathWalker::nextPrimitive()
{
    const int count = path ? path->outputPrimCount() : 0;
    if (count == 0 || primitive < 0 || primitive >= count)
        return false;
    const float length = primitiveLength();
    walked += length - offset;
    offset = t = 0.0f;
    const int previous = primitive;
    ++primitive;
    bool result = true;
    if (primitive >= count) {
        primitive = 0;
        result = false;
    }
    if (startsAway(previous, primitive))
        jumped = true;
    return result;
}

void PathWalker::endTangent(Point2 &point, Point2 &direction) const
{
    const int count = path ? path->outputPrimCount() : 0;
    if (count == 0)
        return;
    const Segment p = segment(count - 1);
    const PathVertex &a = *p.a;
    const PathVertex &b = *p.b;
    const Matrix2x3 &m = path->transform;
    const Point2 start = m.map(a.pos());
    const Point2 end = m.map(b.pos());
    if (p.T == PathPrimitive::Line) {
        point = Point2::lerp(start, end, 1.0f);
        direction = end - start;
    } else if (p.T == PathPrimitive::Cubic) {
        const Point2 c0 = m.map(a.c0());
        const Point2 c1 = m.map(b.c1());
        point = CubicBezier::pointAt(start, c0, c1, end, 1.0f);
        // A cubic's derivative at its end is proportional to end - c1, so it vanishes when the two
        // coincide. Within 0.1 mapped units, the tangent is taken at 0.98 instead.
        const float at = (end - c1).lengthSquared() < kControlOnEndSq ? kNearEndParameter : 1.0f;
        direction = CubicBezier::tangentAt(start, c0, c1, end, at);
    }
}
