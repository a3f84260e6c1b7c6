#pragma once
// The view's curve flattening and holding-tab markers: free functions over view-pixel
// geometry, shared by the design view, its printing and the tabs tool's overlay.

#include <QList>
#include <QPointF>

class QPainter;
class QTransform;
class Shape;
struct Rect2;

// Deepest subdivision of one cubic: at most 2^11 - 1 points come out of it.
inline constexpr int kMaxFlattenDepth = 10;
// Diameter of a tab marker, view pixels.
inline constexpr double kTabMarkerDiameter = 10.0;

// Appends the inner points of the cubic p0..p3 (view pixels; p0 and p3 themselves are the
// caller's) to out: halves until the curve's midpoint lies within sqrt(toleranceSq) of its
// chord's midpoint. At depth 0 a chord longer than sqrt(2 * toleranceSq) is split even then,
// so an S-curve whose midpoint happens to sit on its chord is not taken for a straight line.
// A piece still too curved at kMaxFlattenDepth contributes nothing.
void flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QList<QPointF> &out, int depth,
                  double toleranceSq);

// A circle of kTabMarkerDiameter pixels centred on `point` mapped through `transform`, with the
// painter's pen and brush.
void drawTabMarker(QPainter *painter, const QTransform &transform, QPointF point);

// The tab points of `shape` (a group: of its members) through the shape's world transform and
// `viewTransform`: red for a manual tab list, green for an automatic one. Nothing when the
// shape's bounds miss `visibleRect` (scene). The painter's pen and brush are put back.
void drawShapeTabs(QPainter *painter, const QTransform &viewTransform, const Rect2 &visibleRect,
                   Shape *shape);
