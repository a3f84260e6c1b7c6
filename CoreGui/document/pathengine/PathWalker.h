#pragma once
// A cursor that moves along a shape's outline path by distance and reports where it stands.
// A value type; the path belongs to the shape.

#include "core/geometry/Point2.h"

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

    PathShape *path = nullptr; // not owned
    float walked = 0.0f;       // from the path's start
    float offset = 0.0f;       // within the current primitive
    float t = 0.0f;            // offset / primitive length
    int32_t primitive = 0;
    bool jumped = true;        // the last advance started a new connected run
    bool wrap = false;
};
