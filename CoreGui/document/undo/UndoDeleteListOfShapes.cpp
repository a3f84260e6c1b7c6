/*
 * Takes a list of shapes out of the document, from groups as well as from the top level, together
 * with groups and arrays left empty by it, and puts them back in their old order. The constructor
 * records each shape's ties and then deletes through redo. Redo also notes each shape's neighbour
 * at the moment it leaves, so undo must walk the records backwards. While the deletion stands, the
 * command owns the removed shapes.
 */
#include "document/undo/UndoDeleteListOfShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeSelection.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoDeleteListOfShapes::UndoDeleteListOfShapes(const QList<Shape *> &shapes)
{
    records.reserve(shapes.size());
    for (Shape *s : shapes) {
        Q_ASSERT(s);
        RemovedShapeRecord r;
        static_cast<DeletedShapeRecord &>(r) = DeletedShapeRecord::of(s);
        r.parent = s->parent;
        records.append(r);
        if (r.isArray())
            recordedArrays.insert(s);
    }
    // The set of recorded arrays must be complete by now: an array may follow its own member in
    // the list, and redo asks about it at the member.
    redo();
}

UndoDeleteListOfShapes::~UndoDeleteListOfShapes()
{
    if (!ownsShapes)
        return;
    // Several records can name the same array, so a set makes sure that each object is deleted
    // once.
    QSet<Shape *> owned;
    owned.reserve(records.size() + emptiedGroups.size());
    for (const RemovedShapeRecord &r : std::as_const(records)) {
        owned.insert(r.shape);
        if (r.arrayRemoved)
            owned.insert(r.array);
    }
    for (const RemovedShapeRecord &g : std::as_const(emptiedGroups))
        owned.insert(g.shape);
    qDeleteAll(owned);
}

QString UndoDeleteListOfShapes::name() const
{
    return QStringLiteral("Delete shapes");
}

bool UndoDeleteListOfShapes::arrayDeletedToo(const RemovedShapeRecord &r) const
{
    return r.array && recordedArrays.contains(r.array);
}

void UndoDeleteListOfShapes::redo()
{
    LaserDocument &doc = document();
    // Taken out of the selection list together at the end: one pass instead of one search
    // per deleted shape.
    QSet<Shape *> deselected;
    QList<GroupShape *> emptied;
    for (RemovedShapeRecord &r : records) {
        r.unlink(doc);
        // A member stays in an array that is deleted along with it, so the array comes back with
        // its members intact.
        if (!arrayDeletedToo(r)) {
            r.leaveArray(doc);
            if (r.arrayRemoved && r.arrayWasSelected)
                deselected.insert(r.array);
        }
        // The neighbour is read after earlier deletions. Deleting A and B from X, A, B records X
        // for both; undo puts B after X, then A after X, which gives X, A, B again.
        r.previous = r.shape->prevShape();
        if (r.parent) {
            r.parent->removeChild(r.shape, true);
            r.shape->adjustUseCounts(-1);
            if (r.parent->children.count == 0)
                emptied.append(r.parent);
        } else {
            if (r.wasSelected)
                deselected.insert(r.shape);
            doc.removeShape(r.shape, true);
        }
    }

    emptiedGroups.clear();
    for (GroupShape *group : std::as_const(emptied)) {
        // A group whose only child is this empty chain would be left empty in turn.
        Shape *top = group;
        // If group G holds only the emptied groups E and F, E is removed alone, as G still has two
        // children. For F the climb then reaches G, which is removed with F inside.
        while (top->parent && top->parent->children.count == 1)
            top = top->parent;
        RemovedShapeRecord e;
        e.parent = top->parent;
        e.shape = top;
        e.previous = top->prevShape();
        e.wasSelected = top->isSelected();
        if (e.parent)
            e.parent->removeChild(top, true);
        else
            doc.removeShape(top, true);
        if (e.wasSelected)
            deselected.insert(top);
        emptiedGroups.append(e);
    }

    mainSelection().removeShapesFromList(deselected);
    ownsShapes = true;
    sendEvents();
}

void UndoDeleteListOfShapes::undo()
{
    LaserDocument &doc = document();
    QList<Shape *> reselected;
    // Groups return before the records, whose parents they may be, and the last one removed comes
    // first, since it may contain an earlier one.
    for (qsizetype i = emptiedGroups.size() - 1; i >= 0; --i) {
        const RemovedShapeRecord &e = emptiedGroups.at(i);
        if (e.parent) {
            e.parent->insertChildAfter(e.shape, e.previous, true);
        } else {
            doc.insertShapeAfter(e.shape, true, e.previous);
            if (e.wasSelected)
                reselected.append(e.shape);
        }
    }
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        RemovedShapeRecord &r = records[i];
        if (r.parent) {
            r.parent->insertChildAfter(r.shape, r.previous, true);
            r.shape->adjustUseCounts(+1);
        } else {
            doc.insertShapeAfter(r.shape, true, r.previous);
        }
        r.previous = nullptr;
        const bool ownArray = !arrayDeletedToo(r);
        // Redo took the array out before it noted the shape's neighbour, so the array goes back
        // after the shape.
        if (ownArray && r.array && r.arrayRemoved) {
            doc.insertShapeAfter(r.array, true, r.arrayPrevious);
            if (r.arrayWasSelected)
                reselected.append(r.array);
        }
        // Links are restored once the shape is in the document again.
        r.relink(doc);
        if (ownArray)
            r.rejoinArray();
        if (r.wasSelected && !r.parent)
            reselected.append(r.shape);
    }
    mainSelection().addShapes(reselected);
    ownsShapes = false;
    emptiedGroups.clear();
    sendEvents();
}

void UndoDeleteListOfShapes::sendEvents() const
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}
