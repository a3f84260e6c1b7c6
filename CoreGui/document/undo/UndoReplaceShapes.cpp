/*
 * Exchanges shapes in the document pair by pair; redo and undo run the same swap with the lists in
 * opposite roles. `applied` tells which list is out of the document, and the destructor relies on
 * it.
 */
#include "document/undo/UndoReplaceShapes.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/ShapeSelection.h"

UndoReplaceShapes::UndoReplaceShapes(const QList<Shape *> &oldShapes,
                                     const QList<Shape *> &newShapes, const QString &undoName)
    : oldShapes(oldShapes), newShapes(newShapes), undoName(undoName)
{
    Q_ASSERT(oldShapes.size() == newShapes.size());
    redo();
}

UndoReplaceShapes::~UndoReplaceShapes()
{
    // The other list is still in the document, so deleting it would leave dangling pointers there.
    qDeleteAll(applied ? oldShapes : newShapes);
}

void UndoReplaceShapes::redo()
{
    swap(oldShapes, newShapes);
    applied = true;
}

void UndoReplaceShapes::undo()
{
    swap(newShapes, oldShapes);
    applied = false;
}

void UndoReplaceShapes::swap(const QList<Shape *> &from, const QList<Shape *> &to)
{
    Q_ASSERT(appGlobals.document);
    LaserDocument &doc = *appGlobals.document;
    const qsizetype n = qMin(from.size(), to.size());
    for (qsizetype i = 0; i < n; ++i) {
        Shape *out = from.at(i);
        Shape *in = to.at(i);
        Q_ASSERT(!out->parent && !in->parent && !in->next && !in->prev);
        // Read before the removal, while the shape still has its neighbours. When A and then B are
        // replaced by A2 and B2, B already follows A2 here, so B2 lands behind A2 and the order
        // holds.
        Shape *previous = out->prevShape();
        doc.removeShape(out, false);
        doc.insertShapeAfter(in, false, previous);
        if (out->isSelected())
            mainSelection().replace(out, in);
        if (out->arrayOwner)
            out->arrayOwner->replaceSource(out, in, true);
    }
}
