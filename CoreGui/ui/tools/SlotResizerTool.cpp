/*
 * Paints the slot resizer's overlay: the structure of each visible selected outline, then the
 * edges of each match with arrows for the coming size change. The draw entry point stores the view
 * transform first, because both passes and the line helper read it. The structure pass maps
 * straight from shape to view coordinates, while the match pass works in world coordinates and
 * leaves the last mapping to the line helper. The resizer's matches and sizes are only read here.
 */
#include "ui/tools/SlotResizerTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"
#include "document/MainSelection.h"
#include "document/shapeops/SlotResizer.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"

#include <QBrush>
#include <QList>
#include <QPainter>

#include <cmath>

namespace {

constexpr float kEdgePenWidth = 2.0f;
// The arrow head's strokes run back from the tip by this share of the unit direction, each
// turned 45 degrees off the shaft.
constexpr float kArrowHeadShare = 0.25f;
// Mark sizes are applied after points are mapped to the view, so marks keep their size at any
// zoom.
constexpr double kVertexMarkSize = 4.0;
constexpr double kRunStartDiameter = 8.0;
constexpr double kControlMarkSize = 2.0;
constexpr float kCubicFlattenTolPx = 0.5f;
const QColor kFlaggedVertexFill(0, 64, 64, 128);
const QColor kPlainVertexFill(128, 0, 0, 128);
const QColor kRunStartPen(0, 0, 0, 64);
const QColor kRunStartFill(255, 0, 0, 128);
const QColor kLinePen(0, 255, 0, 160);
const QColor kCubicPen(255, 0, 255, 160);
const QColor kControlLinePen(64, 64, 255, 64);
const QColor kControlMarkFill(0, 0, 0, 64);

QPen edgePen(Qt::GlobalColor colour)
{
    return QPen(QBrush(colour), kEdgePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

Point2 midpoint(Point2 a, Point2 b)
{
    return (a + b) * 0.5f;
}

// The unit normal of a-b, turned clockwise (y up) from the direction of travel.
Point2 unitNormal(Point2 a, Point2 b)
{
    // For a = (0,0) and b = (10,0) this gives (0,-1), so swapping the two points turns an arrow
    // round.
    return Point2(b.y - a.y, -(b.x - a.x)).normalized();
}

// Zero stays zero, which the callers use to mean that no arrow is drawn.
float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

QRectF squareAt(QPointF centre, double size)
{
    return QRectF(centre.x() - size * 0.5, centre.y() - size * 0.5, size, size);
}

} // namespace

SlotResizerTool::SlotResizerTool(EditWindow *view)
    : UITool(view), sidePen(edgePen(Qt::red)), movingEdgePen(edgePen(Qt::blue))
{
}

void SlotResizerTool::drawLine(QPainter *painter, Point2 a, Point2 b)
{
    painter->drawLine(viewTransform.map(a.toQPointF()), viewTransform.map(b.toQPointF()));
}

// The direction must have unit length, since it scales both shaft and head. From (0,0) along (1,0)
// with length 10 the tip is (10,0) and the strokes end at (9.75,0.25) and (9.75,-0.25). The head
// does not shrink with the length.
void SlotResizerTool::drawArrow(QPainter *painter, Point2 start, Point2 direction, float length)
{
    const float dx = direction.x;
    const float dy = direction.y;
    const Point2 tip = start + direction * length;
    drawLine(painter, start, tip);
    drawLine(painter, tip, tip - Point2(dx + dy, dy - dx) * kArrowHeadShare);
    drawLine(painter, tip, tip - Point2(dx - dy, dx + dy) * kArrowHeadShare);
}

void SlotResizerTool::drawSlot(QPainter *painter, float sign, float sizeChange, Point2 p, Point2 q, Point2 r,
                               Point2 s, bool closed)
{
    painter->setPen(sidePen);
    drawLine(painter, q, r);
    if (closed)
        drawLine(painter, s, p);
    painter->setPen(movingEdgePen);
    drawLine(painter, p, q);
    drawLine(painter, r, s);
    if (sign == 0.0f)
        return;
    drawArrow(painter, midpoint(p, q), unitNormal(p, q) * sign, sizeChange * 0.5f);
    drawArrow(painter, midpoint(r, s), unitNormal(r, s) * sign, sizeChange * 0.5f);
}

void SlotResizerTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    viewTransform = sceneToView;
    if (appGlobals.selection)
        drawOutlineStructure(painter);
    if (slotResizer)
        drawMatches(painter);
}

void SlotResizerTool::drawOutlineStructure(QPainter *painter)
{
    for (Shape *shape : std::as_const(mainSelection().shapes)) {
        if (!shape->bounds().intersects(visibleSceneRect))
            continue;
        const PathShape *outline = shape->outlinePath();
        if (!outline)
            continue;
        // One transform from shape to view coordinates, so points are mapped once.
        const QTransform t = Matrix2x3::combinedWith(shape->worldTransform(), viewTransform);
        const auto at = [&](Point2 p) { return t.map(p.toQPointF()); };

        painter->setPen(Qt::NoPen);
        for (const PathVertex &v : std::as_const(outline->verts.items)) {
            if (v.sm) {
                painter->setBrush(kFlaggedVertexFill);
                painter->drawEllipse(at(v.pos()), kVertexMarkSize * 0.5, kVertexMarkSize * 0.5);
            } else {
                painter->setBrush(kPlainVertexFill);
                painter->drawRect(squareAt(at(v.pos()), kVertexMarkSize));
            }
        }

        const int n = outline->primCount();
        for (int i = 0; i < n; ++i) {
            const PathPrimitive &prim = outline->prims.at(i);
            // The previous primitive, wrapping round; adding n keeps the index from going negative
            // at i = 0. A single closed contour gets no start mark, since its last primitive ends
            // where the first begins. With two closed contours, both starts are marked.
            const PathPrimitive &before = outline->prims.at((i + n - 1) % n);
            if (prim.p0 != before.p1) {
                painter->setPen(kRunStartPen);
                painter->setBrush(kRunStartFill);
                painter->drawEllipse(at(outline->vertexPos(prim.p0)), kRunStartDiameter * 0.5,
                                     kRunStartDiameter * 0.5);
            }
            CubicBezier curve;
            // A false result means a straight primitive, which needs neither flattening nor
            // control marks.
            if (!outline->bezierAt(i, curve)) {
                painter->setPen(kLinePen);
                painter->setBrush(Qt::NoBrush);
                painter->drawLine(at(outline->vertexPos(prim.p0)), at(outline->vertexPos(prim.p1)));
                continue;
            }
            const auto view = [&](Point2 p) { return Point2::fromQPointF(at(p)); };
            QList<Point2> points;
            // Flattened after mapping, so the half-pixel tolerance holds at any zoom.
            flattenBezier(view(curve.start), view(curve.control1), view(curve.control2), view(curve.end),
                          kCubicFlattenTolPx, points);
            painter->setPen(kCubicPen);
            painter->setBrush(Qt::NoBrush);
            for (qsizetype k = 1; k < points.size(); ++k)
                painter->drawLine(points.at(k - 1).toQPointF(), points.at(k).toQPointF());
            painter->setPen(kControlLinePen);
            painter->drawLine(at(curve.start), at(curve.control1));
            painter->drawLine(at(curve.end), at(curve.control2));
            painter->setPen(Qt::NoPen);
            painter->setBrush(kControlMarkFill);
            painter->drawRect(squareAt(at(curve.control1), kControlMarkSize));
            painter->drawRect(squareAt(at(curve.control2), kControlMarkSize));
        }
    }
}

void SlotResizerTool::drawMatches(QPainter *painter)
{
    const SlotResizer &resizer = *slotResizer;
    const float change = std::fabs(resizer.oldSize - resizer.newSize);
    // Positive when the size shrinks: from 3.0 to 2.8 the change is 0.2 and f is 1. Tab height
    // turns the direction round, and equal sizes give 0 and no arrows.
    float f = signOf(resizer.oldSize - resizer.newSize);
    if (resizer.mode == SlotResizer::TabHeight)
        f = -f;
    const QPen savedPen = painter->pen();
    painter->setBrush(Qt::NoBrush);

    // The corners of the path under a run of matches on the same shape.
    const Shape *cornersOf = nullptr;
    QList<Point2> starts;
    QList<Point2> ends;
    for (const SlotMatch &m : resizer.matches) {
        Shape *shape = m.shape;
        if (!shape || !shape->bounds().intersects(visibleSceneRect))
            continue;
        PathShape *outline = shape->outlinePath();
        if (!outline)
            continue;
        const Matrix2x3 world = shape->worldTransform();
        // A whole-shape match takes the outline's first four vertices as its corners. Index 1
        // moves edges 0-1 and 2-3; other values move 1-2 and 3-0.
        if (m.wholeShape) {
            if (outline->vertCount() < 4)
                continue;
            Point2 c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = world.map(outline->vertexPos(i));
            // The sign is the opposite of the one used for path matches below, so the two must not
            // be merged carelessly.
            const float sign = m.reversed ? f : -f;
            if (m.index == 1)
                drawSlot(painter, sign, change, c[0], c[1], c[2], c[3], true);
            else
                drawSlot(painter, sign, change, c[1], c[2], c[3], c[0], true);
            continue;
        }
        if (shape->kind() != ShapeKind::Path)
            continue;
        const int n = outline->primCount();
        const int k = m.index;
        // The index must lie within the primitives before it is used on the corner lists.
        if (n == 0 || k < 0 || k >= n)
            continue;
        // The lists hold world positions by primitive index and are rebuilt only when the shape
        // changes, so consecutive matches on one shape share them.
        if (cornersOf != shape) {
            cornersOf = shape;
            starts.clear();
            ends.clear();
            for (const PathPrimitive &prim : std::as_const(outline->prims.items)) {
                starts.append(world.map(outline->vertexPos(prim.p0)));
                ends.append(world.map(outline->vertexPos(prim.p1)));
            }
        }
        // Edge k with its two neighbours, wrapping at both ends. For n = 4 and k = 0, a is the
        // start of edge 3, b and c are the ends of edge 0, and d is the end of edge 1. Curved
        // edges count as their chords.
        const Point2 a = starts.at((k - 1 + n) % n);
        const Point2 b = starts.at(k);
        const Point2 c = ends.at(k);
        const Point2 d = ends.at((k + 1) % n);
        const float j = m.reversed ? -f : f;
        // Here edge k itself moves and its neighbours are the sides, so the one arrow shows the
        // full change. In the other case the neighbours move and share it.
        if (m.bySides) {
            painter->setPen(sidePen);
            drawLine(painter, a, b);
            drawLine(painter, c, d);
            painter->setPen(movingEdgePen);
            drawLine(painter, b, c);
            if (f != 0.0f)
                drawArrow(painter, midpoint(b, c), unitNormal(b, c) * j, change);
        } else {
            drawSlot(painter, j, change, a, b, c, d, false);
        }
    }
    // Only the pen is put back; the brush stays at none.
    painter->setPen(savedPen);
}
