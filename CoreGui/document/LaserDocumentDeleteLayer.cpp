// The document's one operation that records undo steps itself; kept apart so that the list
// and file code of LaserDocument.cpp does not depend on the undo commands.

#include "document/LaserDocument.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoDeleteListOfShapes.h"
#include "document/undo/UndoStack.h"

void LaserDocument::deleteShapesOfLayer(const LayerPaletteEntry *entry)
{
    // The commands work on the current document.
    Q_ASSERT(appGlobals.document == this);
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Delete Layer"));
    stack.push(new UndoDeleteListOfShapes(shapesOnLayer(entry)));
    stack.endGroup();
}
