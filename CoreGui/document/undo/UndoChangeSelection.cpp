/*
 * Swaps the main selection between two stored lists through setSelection(); constructing the
 * command already makes the change.
 */
#include "document/undo/UndoChangeSelection.h"

#include "document/MainSelection.h"
#include "document/shapes/ShapeSelection.h"

// The current selection is copied before redo() replaces it. An empty list is allowed and clears
// the selection.
UndoChangeSelection::UndoChangeSelection(const QList<Shape *> &shapes)
    : newSelection(shapes), oldSelection(mainSelection().shapes)
{
    redo();
}

UndoChangeSelection::UndoChangeSelection(Shape *shape)
    : UndoChangeSelection(QList<Shape *>{shape})
{
}

QString UndoChangeSelection::name() const
{
    if (newSelection.isEmpty())
        return QStringLiteral("Clear selection");
    return newSelection.size() == 1 ? QStringLiteral("Select object")
                                    : QStringLiteral("Select objects");
}

void UndoChangeSelection::undo()
{
    setSelection(oldSelection);
}

void UndoChangeSelection::redo()
{
    setSelection(newSelection);
}
