/*
 * Moves shapes out of the document's list into one new group and back. The constructor settles the
 * members, their transforms and their arrays once; redo() and undo() then replay that record. If
 * the listed shapes feed a single array, the group takes their place as its source. ownsGroup
 * flips with each direction and tells the destructor whether the group is outside the document.
 */
#include "document/undo/UndoGroupShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/undo/TransformFilter.h"

#include <QSet>

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

// The shape a listed one cannot be separated from: a text's path, a used shape's user. Only
// a top-level partner can move into the group: one inside another group sits in that group's
// child list, and taking it out of the document's list would corrupt both lists.
Shape *partnerToGather(const Shape *s)
{
    Shape *partner = nullptr;
    if (TransformFilter::followsPath(s))
        partner = s->partner();
    else if (s->hasState(ShapeState::usedByOther))
        partner = s->usedBy;
    return partner && !partner->parent ? partner : nullptr;
}

} // namespace

// Partners are gathered in a first pass, so they precede the remaining shapes: listing [text, box]
// with the text's path unlisted gives [path, text, box]. The set drops duplicates, such as a path
// that is both listed and a partner.
UndoGroupShapes::UndoGroupShapes(const QList<Shape *> &shapes) : group(new GroupShape)
{
    QList<Shape *> gathered;
    QSet<const Shape *> seen;
    QSet<ArrayShape *> arrays;
    const auto gather = [&](Shape *s) {
        if (s && !seen.contains(s)) {
            seen.insert(s);
            gathered.append(s);
        }
    };
    for (Shape *s : shapes) {
        Q_ASSERT(s && !s->parent);
        gather(partnerToGather(s));
        if (s->arrayOwner)
            arrays.insert(s->arrayOwner);
    }
    for (Shape *s : shapes)
        gather(s);

    members.reserve(gathered.size());
    // The lock test comes after gathering, so it also keeps locked partners out.
    for (Shape *s : std::as_const(gathered)) {
        if (!s->isLocked())
            members.append(Member{nullptr, s, s->transform, s->arrayOwner});
    }
    // With two or more arrays there is no single one for the group to feed; the members still
    // leave theirs in redo().
    if (arrays.size() == 1)
        groupArray = *arrays.cbegin();
    redo();
}

UndoGroupShapes::~UndoGroupShapes()
{
    if (ownsGroup)
        delete group;
}

QString UndoGroupShapes::name() const
{
    return QStringLiteral("Group shapes");
}

void UndoGroupShapes::redo()
{
    LaserDocument &doc = document();
    // Each predecessor is read just before its shape leaves, when earlier members are already
    // gone. In X, A, B, grouping A and B records X for both; undo puts B after X, then A after X,
    // which gives X, A, B again.
    for (Member &m : members) {
        m.previous = m.shape->prevShape();
        doc.removeShape(m.shape, false);
        group->addChild(m.shape, false);
        if (m.array) {
            m.array->removeSource(m.shape, true);
            m.shape->arrayOwner = nullptr;
        }
    }
    if (groupArray) {
        groupArray->addSource(group, true, false);
        group->arrayOwner = groupArray;
        groupArray->markChanged();
        groupArray->updateArray(true);
    }
    group->markChanged();
    doc.addShape(group, false);
    ownsGroup = false;
    setSelection({group});
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoGroupShapes::undo()
{
    LaserDocument &doc = document();
    if (groupArray) {
        group->arrayOwner = nullptr;
        groupArray->removeSource(group, true);
    }
    doc.removeShape(group, false);
    QList<Shape *> selection;
    selection.reserve(members.size());
    // Newest first: each remembered predecessor is back in the list by the time it is needed.
    for (qsizetype i = members.size() - 1; i >= 0; --i) {
        Member &m = members[i];
        group->removeChild(m.shape, false);
        // Returns to the transform from before grouping, whatever happened to the shape inside the
        // group.
        m.shape->setTransform(m.transform);
        m.shape->arrayOwner = m.array;
        if (m.array) {
            m.array->addSource(m.shape, true, false);
            m.array->markChanged();
        }
        doc.insertShapeAfter(m.shape, false, m.previous);
        m.previous = nullptr;
        selection.append(m.shape);
    }
    ownsGroup = true;
    // Selects the members in reverse grouping order, gathered partners included.
    setSelection(selection);
    sendLaserEvent(LaserEventType::GeometryChanged);
}
