/*
 * Applies a corner radius to a rectangle and puts the former one back; the constructor, undo() and
 * redo() all go through apply().
 */
#include "document/undo/UndoChangeRectCornerRadius.h"

#include "core/LaserEvent.h"
#include "document/shapes/RectShape.h"

UndoChangeRectCornerRadius::UndoChangeRectCornerRadius(RectShape *rect, float radius)
    : rect(rect), oldRadius(rect->cornerRadius), newRadius(radius)
{
    redo();
}

QString UndoChangeRectCornerRadius::name() const
{
    // Only a radius of exactly 0 counts as clearing, whatever the old radius was.
    return newRadius != 0.0f ? QStringLiteral("Set corner radius") : QStringLiteral("Clear corner radius");
}

void UndoChangeRectCornerRadius::undo()
{
    apply(oldRadius);
}

void UndoChangeRectCornerRadius::redo()
{
    apply(newRadius);
}

void UndoChangeRectCornerRadius::apply(float radius)
{
    rect->cornerRadius = radius;
    // Marked before the events go out, so a listener that reads the rectangle finds it already
    // flagged.
    rect->markChanged();
    rect->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

bool UndoChangeRectCornerRadius::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::ChangeRectCornerRadius)
        return false;
    auto *earlier = static_cast<UndoChangeRectCornerRadius *>(previous);
    if (earlier->rect != rect)
        return false;
    // After 0 to 2 and then 2 to 5, this command runs from 0 to 5.
    oldRadius = earlier->oldRadius;
    return true;
}
