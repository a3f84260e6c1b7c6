/*
 * Constructing, undoing and redoing send the same two events in the same order, shape properties
 * first.
 */
#include "document/undo/UndoShapeLEEvents.h"

#include "core/LaserEvent.h"

UndoShapeLEEvents::UndoShapeLEEvents()
{
    redo();
}

void UndoShapeLEEvents::undo()
{
    redo();
}

void UndoShapeLEEvents::redo()
{
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
}
