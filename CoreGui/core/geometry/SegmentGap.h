#pragma once
// How far apart two segments lie along one axis where they overlap on the other: the docking
// command's measure of how far a shape may slide before an edge of it meets another.

#include "core/geometry/Point2.h"

// Over the y range both segments share (ends inclusive): at every end point of either segment
// that lies within the other's range, x of a minus x of b at that height; the value of
// smallest magnitude goes to *gap, 0 when it is below 0.01. False (*gap untouched) when the
// ranges share no point or the gap is not finite. A segment of no height is never
// interpolated: only its own end points count, against the other segment.
bool segmentGapX(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap);
// The same with the axes exchanged: y of a minus y of b over the shared x range.
bool segmentGapY(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap);
