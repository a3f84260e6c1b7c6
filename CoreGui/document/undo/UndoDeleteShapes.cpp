#include "document/undo/UndoDeleteShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoChangeTextString.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoDeleteShapes::UndoDeleteShapes(const QList<Shape *> &shapes, bool isCut, bool notifyLayers)
    : isCut(isCut), notifyLayers(notifyLayers)
{
    records.reserve(shapes.size());
    for (Shape *s : shapes) {
        Q_ASSERT(s && !s->parent);
        if (s->isLocked())
            continue;
        records.append(DeletedShapeRecord::of(s));
        if (records.last().isArray())
            recordedArrays.insert(s);
    }
    redo();
}

UndoDeleteShapes::UndoDeleteShapes(Shape *shape, bool notifyLayers)
    : UndoDeleteShapes(QList<Shape *>{shape}, false, notifyLayers)
{
}

UndoDeleteShapes::~UndoDeleteShapes()
{
    if (!ownsShapes)
        return;
    // An array that left with its last source may be one of the deleted shapes as well.
    QSet<Shape *> owned;
    owned.reserve(records.size());
    for (const DeletedShapeRecord &r : std::as_const(records)) {
        owned.insert(r.shape);
        if (r.arrayRemoved)
            owned.insert(r.array);
    }
    qDeleteAll(owned);
}

QString UndoDeleteShapes::name() const
{
    return isCut ? QStringLiteral("Cut selection") : QStringLiteral("Delete selection");
}

bool UndoDeleteShapes::arrayDeletedToo(const DeletedShapeRecord &r) const
{
    return r.array && recordedArrays.contains(r.array);
}

void UndoDeleteShapes::redo()
{
    LaserDocument &doc = document();
    QList<Shape *> selection = mainSelection().shapes;
    // Dropped from the working copy in one pass afterwards: a search per shape would make
    // deleting a large selection quadratic.
    QSet<Shape *> deselected;
    for (DeletedShapeRecord &r : records) {
        r.unlink(doc);
        if (!arrayDeletedToo(r)) {
            r.leaveArray(doc);
            if (r.arrayRemoved && r.arrayWasSelected)
                deselected.insert(r.array);
        }
        r.previous = r.shape->prevShape();
        doc.removeShape(r.shape, true);
        // Arrays too: a hidden array can be selected, and must not stay so outside the document.
        if (r.wasSelected)
            deselected.insert(r.shape);
    }
    if (!deselected.isEmpty())
        selection.removeIf([&](Shape *s) { return deselected.contains(s); });
    ownsShapes = true;
    setSelection(selection);
    sendEvents();
}

void UndoDeleteShapes::undo()
{
    LaserDocument &doc = document();
    QList<Shape *> selection = mainSelection().shapes;
    // The shapes go back last first, so that each finds its neighbour in place; they are
    // selected again in their first order, which the commands that read "the first two
    // selected" depend on.
    QList<Shape *> reselected;
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        DeletedShapeRecord &r = records[i];
        doc.insertShapeAfter(r.shape, true, r.previous);
        r.previous = nullptr;
        const bool ownArray = !arrayDeletedToo(r);
        if (ownArray && r.array && r.arrayRemoved)
            doc.insertShapeAfter(r.array, true, r.arrayPrevious);
        r.relink(doc);
        if (r.wasSelected)
            reselected.prepend(r.shape);
        if (ownArray) {
            r.rejoinArray();
            if (r.arrayRemoved && r.arrayWasSelected)
                reselected.prepend(r.array);
        }
    }
    selection += reselected;
    ownsShapes = false;
    setSelection(selection);
    sendEvents();
}

bool UndoDeleteShapes::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::ChangeTextString)
        return false;
    auto *edit = static_cast<UndoChangeTextString *>(previous);
    if (!edit->newString.trimmed().isEmpty())
        return false;
    for (const DeletedShapeRecord &r : std::as_const(records)) {
        if (r.shape == edit->text) {
            edit->undo();
            return true;
        }
    }
    return false;
}

void UndoDeleteShapes::sendEvents() const
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    if (notifyLayers)
        sendLaserEvent(LaserEventType::CutListChanged);
}
