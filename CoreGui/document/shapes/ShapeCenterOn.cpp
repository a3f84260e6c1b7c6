#include "document/shapes/Shape.h"

#include <QGuiApplication>

void Shape::centerOn(Point2 point)
{
    // The keyboard is asked now, not the last event's state: the user may press Shift while a
    // dialog or a drop is still on its way.
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
        return;
    const Rect2 box = bounds();
    translate(Point2(point.x - (box.x + box.width / 2), point.y - (box.y + box.height / 2)));
}
