#pragma once
// A cursor that moves along a shape's outline path by distance and reports where it stands.
// A value type; the path belongs to the shape.

#include "core/geometry/Point2.h"
#include "document/shapes/RasterBurnCursor.h"

#include <cstdint>

class PathShape;
class Shape;

class PathWalker
{
public:
    // Starts at the beginning of the shape's outline path.
    explicit PathWalker(const Shape *shape);

    // Moves forward by distance along the primitives (a primitive counts as the straight
    // distance between its end vertices). False when the end was reached (the cursor stays
    // on the last primitive at t = 1) or, with wrap, when the walk passed the end and went on
    // from the first primitive. A negative distance is refused unless allowNegative, which
    // moves nothing.
    bool advance(float distance, bool allowNegative = false);

    // The current point, mapped by the path's transform.
    void position(Point2 &out) const;
    Point2 position() const;

    // The true length of the current primitive through the path's transform (a cubic by arc
    // length); 0 for a primitive of another kind, or when there is none.
    float primitiveLength() const;
    // Steps to the start of the next primitive, adding what was left of the current one to
    // `walked`; sets `jumped` when the next one starts away from where this one ended. False
    // when the step wrapped back to the first primitive; false, with nothing changed, on a
    // path without primitives.
    bool nextPrimitive();
    // The point and direction (not normalised) at the end of the path's last primitive,
    // through the path's transform, wherever the cursor stands. Both are left as they were
    // for a primitive of another kind or a path without primitives.
    void endTangent(Point2 &point, Point2 &direction) const;

    PathShape *path = nullptr; // not owned
    float walked = 0.0f;       // from the path's start
    float offset = 0.0f;       // within the current primitive
    float t = 0.0f;            // offset / primitive length
    int32_t primitive = 0;
    bool jumped = true;        // the last advance started a new connected run
    bool wrap = false;

private:
    // One primitive's ends, from the lists or, for a raster output held as rows, from `burns`
    // (valid until the next segment() call).
    struct Segment
    {
        const PathVertex *a;
        const PathVertex *b;
        int32_t p0;
        int32_t p1;
        int32_t T;
    };
    Segment segment(int index) const;
    float chordLength(int index) const;
    // Whether primitive `next` starts at another position than `previous` ends.
    bool startsAway(int previous, int next) const;

    mutable RasterBurnCursor burns; // reads path's rows, at the primitive last read
};
