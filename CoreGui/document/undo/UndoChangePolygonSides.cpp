/*
 * Changes a polygon's side count. The constructor, undo() and redo() all end in apply(), so each
 * of them marks the shape and sends the same events.
 */
#include "document/undo/UndoChangePolygonSides.h"

#include "core/LaserEvent.h"
#include "document/shapes/PolygonShape.h"

UndoChangePolygonSides::UndoChangePolygonSides(PolygonShape *polygon, int32_t sides)
    : polygon(polygon), oldSides(polygon->sides), newSides(sides)
{
    redo();
}

QString UndoChangePolygonSides::name() const
{
    return QStringLiteral("Set polygon sides");
}

void UndoChangePolygonSides::undo()
{
    apply(oldSides);
}

void UndoChangePolygonSides::redo()
{
    apply(newSides);
}

void UndoChangePolygonSides::apply(int32_t sides)
{
    polygon->sides = sides;
    polygon->markChanged();
    polygon->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

// The newer command takes over the older one's starting value: 5 to 6 followed by 6 to 8 leaves
// oldSides 5 and newSides 8, so one undo returns to 5.
bool UndoChangePolygonSides::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::ChangePolygonSides)
        return false;
    auto *earlier = static_cast<UndoChangePolygonSides *>(previous);
    if (earlier->polygon != polygon)
        return false;
    oldSides = earlier->oldSides;
    return true;
}
