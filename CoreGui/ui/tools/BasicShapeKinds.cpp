/*
 * Supplies what differs between the basic shape tools: the outline painted during the drag and the
 * undo command that creates the shape. Both read the same boxCentre and boxSize, so preview and
 * result share one box. Rectangles and ellipses map that box straight to the view, while polygons
 * and stars first build scene points, which drawClosed then maps. The mirror signs go into the
 * previews alone; the commands are not given them.
 */
#include "ui/tools/BasicShapeKinds.h"

#include "document/CutLayerLists.h"
#include "document/LayerPaletteEntry.h"
#include "document/undo/UndoCreateDualStar.h"
#include "document/undo/UndoCreateEllipse.h"
#include "document/undo/UndoCreatePolygon.h"
#include "document/undo/UndoCreateRect.h"
#include "document/undo/UndoCreateStar.h"

#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cmath>

namespace {

// Single precision, as the shapes compute their own outlines.
constexpr float kTwoPi = 6.2831855f;
// Step times point count must make one full turn, here ten steps, or the closed outline would
// leave a gap or overlap itself.
constexpr float kStarStep = 0.62831855f;     // a tenth of a turn
constexpr float kDualStarStep = 0.31415927f; // a twentieth of a turn
constexpr int kStarPreviewPoints = 10;
// Four points for each of the 5 in kPoints: a full tip, a notch, a shorter tip and another notch.
// The count is fixed here, so a change to kPoints has to be made here as well.
constexpr int kDualStarPreviewPoints = 20;

struct PolygonToolSides
{
    int toolId;
    int sides;
};
// A table because the counts follow no formula: ids 5, 6, 7 and 8 give 3, 5, 6 and 8 sides.
constexpr std::array<PolygonToolSides, 4> kPolygonSides{{{5, 3}, {6, 5}, {7, 6}, {8, 8}}};

const LayerPaletteEntry &currentLayer()
{
    // Static, so the returned reference stays valid after the call when there is no current layer.
    static const LayerPaletteEntry fallback;
    const LayerPaletteEntry *layer = currentLayerSlot();
    return layer ? *layer : fallback;
}

// Maps two opposite corners, which is enough while the view keeps the axes parallel; a rotated
// view would need four. Centre (50, 20) with size (40, 10) gives (30, 15) and (70, 25).
QRectF mappedBox(Point2 centre, Point2 size, const QTransform &sceneToView)
{
    const QPointF a = sceneToView.map(QPointF(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f));
    const QPointF b = sceneToView.map(QPointF(centre.x + size.x / 2.0f, centre.y + size.y / 2.0f));
    return QRectF(a, b).normalized();
}

void drawClosed(QPainter *painter, const QTransform &sceneToView, const QList<Point2> &points)
{
    if (points.isEmpty())
        return;
    QPolygonF polygon;
    polygon.reserve(points.size());
    for (const Point2 &p : points)
        polygon << sceneToView.map(p.toQPointF());
    // drawPolygon joins the last point to the first, so the lists do not repeat their start.
    painter->drawPolygon(polygon, Qt::OddEvenFill);
}

// Points round the box centre at angle i * step with the radius factor of each index.
template<typename Radius>
QList<Point2> starPoints(Point2 centre, Point2 size, Point2 mirror, int count, float step, Radius radius)
{
    QList<Point2> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Angle 0 points along +y from the centre, before mirroring. With a 100 mm box and a
        // factor of 0.4 the point lies 20 mm out.
        const float a = float(i) * step;
        const float r = radius(i);
        points.append(Point2(centre.x + std::sin(a) * size.x * 0.5f * r * mirror.x,
                             centre.y + std::cos(a) * size.y * 0.5f * r * mirror.y));
    }
    return points;
}

} // namespace

QList<Point2> polygonPreviewPoints(Point2 centre, Point2 size, int sides, Point2 mirror)
{
    QList<Point2> points;
    if (sides <= 0)
        return points;
    points.reserve(sides);
    for (int i = 0; i < sides; ++i) {
        // The half step together with the minus before the cosine puts a level side towards -y.
        // Three sides in a 100 mm box, unmirrored, give angles of 60, 180 and 300 degrees and
        // offsets of about (43.3, -25), (0, 50) and (-43.3, -25).
        const float a = (float(i) + 0.5f) * kTwoPi / float(sides);
        points.append(Point2(centre.x + std::sin(a) * size.x * 0.5f * mirror.x,
                             centre.y - std::cos(a) * size.y * 0.5f * mirror.y));
    }
    return points;
}

QList<Point2> starPreviewPoints(Point2 centre, Point2 size, Point2 mirror)
{
    return starPoints(centre, size, mirror, kStarPreviewPoints, kStarStep,
                      [](int i) { return i % 2 == 0 ? 1.0f : StarTool::kRatio; });
}

QList<Point2> dualStarPreviewPoints(Point2 centre, Point2 size, Point2 mirror)
{
    return starPoints(centre, size, mirror, kDualStarPreviewPoints, kDualStarStep, [](int i) {
        // Odd points are notches. Even ones alternate by the remainder of 4, so the factors run 1,
        // 0.4, 0.7, 0.4 and repeat.
        if (i % 2 != 0)
            return DualStarTool::kRatio;
        return i % 4 == 0 ? 1.0f : DualStarTool::kSecondRatio;
    });
}

void RectTool::drawPreviewShape(QPainter *painter, const QTransform &sceneToView)
{
    painter->drawRect(mappedBox(boxCentre, boxSize, sceneToView));
}

UndoCreatePrimitive *RectTool::makeUndoCommand()
{
    return new UndoCreateRect(boxCentre, boxSize, currentLayer(), 0.0f);
}

void EllipseTool::drawPreviewShape(QPainter *painter, const QTransform &sceneToView)
{
    painter->drawEllipse(mappedBox(boxCentre, boxSize, sceneToView));
}

UndoCreatePrimitive *EllipseTool::makeUndoCommand()
{
    return new UndoCreateEllipse(boxCentre, boxSize, currentLayer());
}

int PolygonTool::sidesForToolId(int id)
{
    for (const PolygonToolSides &entry : kPolygonSides) {
        if (entry.toolId == id)
            return entry.sides;
    }
    // With 0 sides polygonPreviewPoints returns no points, so nothing is previewed.
    return 0;
}

void PolygonTool::drawPreviewShape(QPainter *painter, const QTransform &sceneToView)
{
    drawClosed(painter, sceneToView, polygonPreviewPoints(boxCentre, boxSize, sides, previewMirror()));
}

UndoCreatePrimitive *PolygonTool::makeUndoCommand()
{
    // `sides` is passed on unchecked, so it must be set before the tool creates anything.
    return new UndoCreatePolygon(boxCentre, boxSize, currentLayer(), sides);
}

void StarTool::drawPreviewShape(QPainter *painter, const QTransform &sceneToView)
{
    drawClosed(painter, sceneToView, starPreviewPoints(boxCentre, boxSize, previewMirror()));
}

UndoCreatePrimitive *StarTool::makeUndoCommand()
{
    return new UndoCreateStar(boxCentre, boxSize, currentLayer(), kPoints, kRatio, 0.0f);
}

void DualStarTool::drawPreviewShape(QPainter *painter, const QTransform &sceneToView)
{
    drawClosed(painter, sceneToView, dualStarPreviewPoints(boxCentre, boxSize, previewMirror()));
}

UndoCreatePrimitive *DualStarTool::makeUndoCommand()
{
    return new UndoCreateDualStar(boxCentre, boxSize, currentLayer(), kPoints, kRatio, kSecondRatio, 0.0f);
}
