/*
 * Moves single shapes out of their groups in one pass, then removes the groups this left empty in
 * a second. The constructor settles which shapes and groups take part; predecessors are noted
 * afresh at each redo. Undo runs both passes backwards, groups first, so each predecessor is in
 * place when something is inserted after it.
 */
#include "document/undo/UndoUngroupSingleShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/TransformFilter.h"

#include <QSet>

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoUngroupSingleShapes::UndoUngroupSingleShapes(const QList<Shape *> &shapes)
{
    QSet<const GroupShape *> recorded;
    QSet<const Shape *> taken;
    for (Shape *s : shapes) {
        // Nulls, locked shapes and texts on a path are passed over without a record, so neither
        // direction touches them.
        if (!s || s->isLocked() || TransformFilter::followsPath(s))
            continue;
        // Listed twice, a shape would be taken out of a group it has already left.
        if (taken.contains(s))
            continue;
        taken.insert(s);
        GroupShape *g = s->parent;
        Q_ASSERT(g);
        if (!g)
            continue;
        // Several shapes may share a group, yet it must be removed and put back once.
        if (!recorded.contains(g)) {
            recorded.insert(g);
            parentRecords.append(ParentRecord{g, g->parent, nullptr, false});
        }
        childRecords.append(ChildRecord{s, s->transform, g, nullptr, g->arrayOwner});
    }
    redo();
}

UndoUngroupSingleShapes::~UndoUngroupSingleShapes()
{
    if (!ownsGroups)
        return;
    // Groups that kept some children are still in the document and belong to it, so the removed
    // ones alone are deleted.
    for (const ParentRecord &p : std::as_const(parentRecords)) {
        if (p.removed)
            delete p.group;
    }
}

QString UndoUngroupSingleShapes::name() const
{
    return QStringLiteral("Ungroup shapes");
}

void UndoUngroupSingleShapes::redo()
{
    LaserDocument &doc = document();
    for (ChildRecord &r : childRecords) {
        // Taken with earlier shapes already gone: from A, B, C, taking A and B records null for
        // both. Undo inserts B at the front, then A before it.
        r.previous = r.shape->prevShape();
        r.group->removeChild(r.shape, false);
        Matrix2x3 world;
        // The group may itself be nested, so its world transform is used; the groups are still in
        // place during this pass.
        Matrix2x3::multiply(r.transform, &world, r.group->worldTransform());
        r.shape->setTransform(world);
        if (r.array) {
            r.shape->arrayOwner = r.array;
            r.array->addSource(r.shape, true, false);
        }
        doc.addShape(r.shape, false);
    }
    QSet<Shape *> removedGroups;
    for (ParentRecord &p : parentRecords) {
        // Decided after all shapes have left, as a group may lose its last child to a later
        // record.
        p.removed = !p.group->firstChild();
        if (!p.removed) {
            p.group->markChanged();
            continue;
        }
        p.previous = p.group->prevShape();
        if (p.parent)
            p.parent->removeChild(p.group, true);
        else
            doc.removeShape(p.group, true);
        removedGroups.insert(p.group);
    }
    // A removed group must not stay selected outside the document.
    if (!removedGroups.isEmpty())
        mainSelection().removeShapesFromList(removedGroups);
    ownsGroups = true;
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoUngroupSingleShapes::undo()
{
    LaserDocument &doc = document();
    // Groups return before shapes, because a shape's recorded predecessor can be a group that was
    // emptied and removed after it.
    for (qsizetype i = parentRecords.size() - 1; i >= 0; --i) {
        const ParentRecord &p = parentRecords[i];
        if (p.removed) {
            if (p.parent)
                p.parent->insertChildAfter(p.group, p.previous, true);
            else
                doc.insertShapeAfter(p.group, true, p.previous);
        }
        p.group->markChanged();
    }
    // Reverse order undoes the chain of predecessors: the shape taken last goes back first.
    for (qsizetype i = childRecords.size() - 1; i >= 0; --i) {
        const ChildRecord &r = childRecords[i];
        if (r.array) {
            r.array->removeSource(r.shape, true);
            r.shape->arrayOwner = nullptr;
        }
        doc.removeShape(r.shape, false);
        r.shape->setTransform(r.transform);
        // A null predecessor means the shape was the first child at that moment.
        r.group->insertChildAfter(r.shape, r.previous, false);
    }
    ownsGroups = false;
    sendLaserEvent(LaserEventType::GeometryChanged);
}
