#include "document/undo/UndoDuplicateShapes.h"

#include "core/LaserEvent.h"
#include "document/MainSelection.h"
#include "document/shapes/Shape.h"

UndoDuplicateShapes::UndoDuplicateShapes(const QList<Shape *> &shapes) : duplicatedShapes(shapes)
{
    copier.copyShapes(shapes, 0);
    copier.relinkCopies();
    for (Shape *copy : std::as_const(copier.copies))
        copy->setState(ShapeState::locked, false);
    addCopies();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

QString UndoDuplicateShapes::name() const
{
    return QStringLiteral("Duplicate selection");
}

void UndoDuplicateShapes::undo()
{
    removeCopies();
    setSelection(duplicatedShapes);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoDuplicateShapes::redo()
{
    addCopies();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
