/*
 * Turns cubic curves into points by repeated halving and paints tab markers on shapes.
 * drawShapeTabs walks a group down to its members and maps each tab through the combined shape and
 * view transforms, while flattenCubic works on points its caller has already mapped. The two share
 * no state.
 */
#include "ui/view/ShapeFlattening.h"

#include "core/AppGlobals.h"
#include "core/geometry/Rect2.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QTransform>

namespace {
const QColor kManualTabFill(255, 0, 0, 96);
const QColor kAutoTabFill(0, 255, 0, 96);

double squaredDistance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// A shape whose outline is a vector path (not a picture's frame) can carry tabs.
bool hasVectorOutline(Shape *shape)
{
    return shape->kind() != ShapeKind::Bitmap && shape->outlinePath() != nullptr;
}
} // namespace

void flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QList<QPointF> &out, int depth,
                  double toleranceSq)
{
    const QPointF p01 = (p0 + p1) * 0.5;
    const QPointF p12 = (p1 + p2) * 0.5;
    const QPointF p23 = (p2 + p3) * 0.5;
    const QPointF p012 = (p01 + p12) * 0.5;
    const QPointF p123 = (p12 + p23) * 0.5;
    const QPointF m = (p012 + p123) * 0.5;
    // The gap is 3/8 of p1 + p2 - p0 - p3. For (0,0), (0,4), (8,4), (8,0) it is 3 px, so e is 9;
    // with toleranceSq 0.25 two rounds of halving reach flat pieces and 7 points come out.
    const double e = squaredDistance(m, (p0 + p3) * 0.5);
    if (e > toleranceSq) {
        if (depth >= kMaxFlattenDepth)
            return;
    } else if (depth > 0 || squaredDistance(p0, p3) <= 2.0 * toleranceSq) {
        out.append(m);
        return;
    }
    flattenCubic(p0, p01, p012, m, out, depth + 1, toleranceSq);
    // Emitted between the two halves to keep the points in order along the curve; neither half
    // adds this shared end itself.
    out.append(m);
    flattenCubic(m, p123, p23, p3, out, depth + 1, toleranceSq);
}

void drawTabMarker(QPainter *painter, const QTransform &transform, QPointF point)
{
    constexpr double r = kTabMarkerDiameter * 0.5;
    // Only the centre is mapped, so the radius stays 5 whatever the scale in transform.
    painter->drawEllipse(transform.map(point), r, r);
}

void drawShapeTabs(QPainter *painter, const QTransform &viewTransform, const Rect2 &visibleRect,
                   Shape *shape)
{
    if (!shape->bounds().intersects(visibleRect))
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            drawShapeTabs(painter, viewTransform, visibleRect, c);
        return;
    }
    if (!hasVectorOutline(shape))
        return;
    const QList<Point2> tabs = shape->tabPoints(false, false, appGlobals.document);
    if (tabs.isEmpty())
        return;
    const QPen savedPen = painter->pen();
    const QBrush savedBrush = painter->brush();
    // Width 0 is a cosmetic pen, one pixel wide at any painter scale.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(shape->activeTabsManual() ? kManualTabFill : kAutoTabFill);
    const QTransform t = Matrix2x3::combinedWith(shape->worldTransform(), viewTransform);
    for (Point2 p : tabs)
        drawTabMarker(painter, t, p.toQPointF());
    painter->setPen(savedPen);
    painter->setBrush(savedBrush);
}
