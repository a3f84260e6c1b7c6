#pragma once
// Walking a PathWalker along the true shape of its path: lines by length and cubics by arc
// length, with the point and direction where the walk stands. Text on a path places its
// characters with these; positions and directions are in the coordinates of the path's own
// transform.

#include "core/geometry/Point2.h"

struct CubicBezier;
class PathWalker;

// Moves the walker forward by distance. False when the walk ran off the end of the path
// (without the walker's wrap flag), met a primitive that is neither a line nor a cubic, or
// when distance is negative and allowBackward is off. A negative distance with allowBackward
// leaves the walker where it is. Distance 0 skips degenerate primitives and answers whether a
// usable one remains.
bool advanceAlong(PathWalker &walker, float distance, bool allowBackward);

// The walker's current point and the path's direction there (not normalised). Both are left
// untouched when the walker stands on no primitive.
void positionAndTangent(const PathWalker &walker, Point2 *position, Point2 *tangent);

// Moves *t forward along the curve by up to distance of arc length (in steps short enough for
// the curve's bend at its start) and returns the length actually covered; *t stops at 1.
float advanceByLength(const CubicBezier &curve, float *t, float distance);
