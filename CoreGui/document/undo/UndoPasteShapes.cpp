/*
 * Prepares the copies once in the constructor, then adds or removes those same copies through the
 * base class. The old selection is saved in the initializer list, before addCopies() can replace
 * it.
 */
#include "document/undo/UndoPasteShapes.h"

#include "core/LaserEvent.h"
#include "document/MainSelection.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeSelection.h"

UndoPasteShapes::UndoPasteShapes(const QList<Shape *> &clipboardShapes, Point2 offset)
    : previousSelection(mainSelection().shapes)
{
    copier.copyShapes(clipboardShapes, 0);
    for (Shape *copy : std::as_const(copier.copies)) {
        // A copy of a locked shape arrives unlocked.
        copy->setState(ShapeState::locked, false);
        copy->translate(offset);
    }
    copier.relinkCopies();
    addCopies();
    sendEvents();
}

QString UndoPasteShapes::name() const
{
    return QStringLiteral("Paste selection");
}

void UndoPasteShapes::undo()
{
    removeCopies();
    // Restored only once the copies are out of the document.
    setSelection(previousSelection);
    sendEvents();
}

void UndoPasteShapes::redo()
{
    addCopies();
    sendEvents();
}

void UndoPasteShapes::sendEvents() const
{
    sendLaserEvent(LaserEventType::CutListChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
}
