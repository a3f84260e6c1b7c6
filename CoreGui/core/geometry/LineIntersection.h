#pragma once
// Straight-line tests of the geometry kernel: infinite lines, segments and the quick
// segment/rectangle test. Comparisons against zero are exact: parallel means a zero denominator.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QPointF>

// The meeting point of the infinite lines p1p2 and p3p4; false (out untouched) when parallel.
bool lineIntersection(Point2 p1, Point2 p2, Point2 p3, Point2 p4, Point2 *out);
bool lineIntersectionD(QPointF p1, QPointF p2, QPointF p3, QPointF p4, QPointF *out);

// Segments ab and cd, both parameters inclusive in 0..1.
bool segmentIntersection(Point2 a, Point2 b, Point2 c, Point2 d, Point2 *out);
// As segmentIntersection; t (on ab) and u (on cd) are written before each is tested, so a
// failed test can leave them written. out is written only on success.
bool segmentIntersectionWithParams(Point2 a, Point2 b, Point2 c, Point2 d, Point2 *out, float *t, float *u);

// Fast test of segment ab against r. Uses the crossings of the infinite line with the
// rectangle's edge lines, so a segment wholly inside answers true; one shorter than 1e-5 on
// both axes answers false.
bool segmentIntersectsRect(Point2 a, Point2 b, const Rect2 &r);
