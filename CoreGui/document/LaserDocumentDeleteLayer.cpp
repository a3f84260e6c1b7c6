// The document's one operation that records undo steps itself; kept apart so that the list
// and file code of LaserDocument.cpp does not depend on the undo commands.

#include "document/LaserDocument.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoDeleteListOfShapes.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"

void LaserDocument::deleteShapesOfLayer(const LayerPaletteEntry *entry)
{
    // The commands work on the current document.
    Q_ASSERT(appGlobals.document == this);
    // The step is built as a group of its own: a group of one record opened on the stack would
    // be recorded as that record and lose the command's name in the undo menu.
    auto *group = new UndoGroup;
    group->groupName = QStringLiteral("Delete Layer");
    group->children.prepend(new UndoDeleteListOfShapes(shapesOnLayer(entry)));
    appGlobals.undoStack.push(group);
}
