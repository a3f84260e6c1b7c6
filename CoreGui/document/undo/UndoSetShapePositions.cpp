/*
 * Shifts each shape by its own offset, and undoes this by shifting it by the negated offset. No
 * positions are saved, so undo works from wherever the shape is at that moment.
 */
#include "document/undo/UndoSetShapePositions.h"

#include "core/LaserEvent.h"
#include "document/shapes/Shape.h"

#include <algorithm>

UndoSetShapePositions::UndoSetShapePositions(const QList<Shape *> &shapes,
                                             const QList<Point2> &offsets)
    : shapes(shapes), offsets(offsets)
{
    Q_ASSERT(shapes.size() == offsets.size());
    redo();
}

QString UndoSetShapePositions::name() const
{
    return QStringLiteral("Set selection positions");
}

void UndoSetShapePositions::redo()
{
    // Stops at the shorter list, so a shape without an offset stays put; undo uses the same limit.
    const qsizetype n = std::min(shapes.size(), offsets.size());
    for (qsizetype i = 0; i < n; ++i)
        shapes[i]->translate(offsets[i]);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoSetShapePositions::undo()
{
    const qsizetype n = std::min(shapes.size(), offsets.size());
    // An offset of (3, -2) is taken back by (-3, 2). A shape listed twice gets both offsets and
    // loses both again.
    for (qsizetype i = 0; i < n; ++i)
        shapes[i]->translate(Point2(-offsets[i].x, -offsets[i].y));
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}
