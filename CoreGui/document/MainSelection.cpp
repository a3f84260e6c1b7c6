/*
 * Reaches the selection through a global pointer that must be set first; the change event follows
 * the new list, so that list is in place when the event is sent.
 */
#include "document/MainSelection.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/shapes/ShapeSelection.h"

ShapeSelection &mainSelection()
{
    Q_ASSERT(appGlobals.selection);
    return *appGlobals.selection;
}

void setSelection(const QList<Shape *> &shapes)
{
    mainSelection().setShapes(shapes);
    sendLaserEvent(LaserEventType::SelectionChanged);
}
