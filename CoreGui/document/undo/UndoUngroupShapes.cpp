/*
 * Takes each group out of the document and puts its children there in its stead, with transforms
 * that keep them where they were. The constructor records children, transforms, arrays and cropped
 * images once and then applies; redo notes the places the groups leave, and undo consumes those
 * notes in reverse. Ownership of the groups follows ownsGroups: this command while applied, the
 * document after undo.
 */
#include "document/undo/UndoUngroupShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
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

// The image is clipped by its crop shape: the mask must be rebuilt, not just moved.
void refreshCropped(Shape *image)
{
    image->markChanged();
    image->markContentChanged();
}

// Cuts the image's tie to its crop shape. A bitmap gives it up through clearMask, other kinds by a
// null partner.
void dropCrop(Shape *user)
{
    if (user->kind() == ShapeKind::Bitmap)
        static_cast<BitmapShape *>(user)->clearMask();
    else
        user->setPartner(nullptr);
    user->setState(ShapeState::hasPartner, false);
    refreshCropped(user);
}

} // namespace

UndoUngroupShapes::UndoUngroupShapes(const QList<Shape *> &groups, bool selectChildren)
    : selectChildren(selectChildren)
{
    for (Shape *s : groups) {
        if (!s || s->isLocked())
            continue;
        Q_ASSERT(!s->parent && s->kind() == ShapeKind::Group);
        auto *g = static_cast<GroupShape *>(s);
        this->groups.append(g);
        // The link is noted here because redo clears usedBy, and undo needs it to crop the image
        // again.
        if (g->hasState(ShapeState::usedByOther) && g->usedBy)
            groupUsers.insert(g, g->usedBy);
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            childRecords.append(ChildRecord{c, c->transform, g, g->arrayOwner});
    }
    redo();
}

// While applied, the groups are in no document, so they are deleted here; after undo they belong
// to the document again.
UndoUngroupShapes::~UndoUngroupShapes()
{
    if (ownsGroups)
        qDeleteAll(groups);
}

QString UndoUngroupShapes::name() const
{
    return QStringLiteral("Ungroup shapes");
}

void UndoUngroupShapes::redo()
{
    LaserDocument &doc = document();
    previousShapes.clear();
    sourcePlaces.clear();
    for (Shape *g : std::as_const(groups)) {
        if (Shape *image = groupUsers.value(g)) {
            dropCrop(image);
            g->usedBy = nullptr;
            g->setState(ShapeState::usedByOther, false);
            doc.unlinkShape(g);
        }
        // Places are read as each group leaves, with earlier ones already gone. For sources A, B
        // both record 0; undo puts B at 0, then A at 0, which gives A, B again.
        sourcePlaces.append(g->arrayOwner ? g->arrayOwner->sources.indexOf(g) : -1);
        if (g->arrayOwner)
            g->arrayOwner->removeSource(g, true);
        // Must be read before removeShape takes the group out of the document's order.
        previousShapes.append(g->prevShape());
        doc.removeShape(g, false);
    }
    QList<Shape *> children;
    children.reserve(childRecords.size());
    for (const ChildRecord &r : std::as_const(childRecords)) {
        r.group->removeChild(r.child, false);
        // A text on a path is placed by the path, which brings its own world transform.
        if (!TransformFilter::followsPath(r.child)) {
            Matrix2x3 world;
            // The group is top-level, so its own transform is enough to reach world coordinates. A
            // child at (5, 0) in a group that doubles and then moves by (10, 0) lands at (20, 0).
            Matrix2x3::multiply(r.transform, &world, r.group->transform);
            r.child->setTransform(world);
        }
        if (r.array)
            r.array->addSource(r.child, true, false);
        doc.addShape(r.child, false);
        // Arrays go into the document like the others but are left out of the new selection.
        if (r.child->kind() != ShapeKind::Array)
            children.append(r.child);
    }
    for (Shape *g : std::as_const(groups)) {
        g->markChanged();
        // Undo also finds the array through arrayOwner, so the group must keep that pointer while
        // it is out.
        if (g->arrayOwner)
            g->arrayOwner->attachSources();
    }
    ownsGroups = true;
    if (selectChildren) {
        setSelection(children);
    } else {
        // The groups are outside the document now; a selection naming them would outlive them.
        mainSelection().removeShapesFromList(QSet<Shape *>(groups.cbegin(), groups.cend()));
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoUngroupShapes::undo()
{
    LaserDocument &doc = document();
    for (const ChildRecord &r : std::as_const(childRecords)) {
        doc.removeShape(r.child, false);
        // The recorded transform is relative to the group, so it is put back as the child returns
        // there.
        r.child->setTransform(r.transform);
        r.group->addChild(r.child, false);
        if (r.array) {
            r.child->arrayOwner = nullptr;
            r.array->removeSource(r.child, true);
        }
    }
    // Newest first: each group's predecessor, and every source before its place, are back
    // by the time the group is put back, so the job is cut in the order it had.
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        Shape *g = groups.at(i);
        g->markChanged();
        // A null predecessor stands for the first place in the document.
        doc.insertShapeAfter(g, false, previousShapes.at(i));
        if (Shape *image = groupUsers.value(g)) {
            image->setPartner(g);
            image->setState(ShapeState::hasPartner, true);
            refreshCropped(image);
            g->usedBy = image;
            g->setState(ShapeState::usedByOther, true);
            doc.linkShapes(image, g);
        }
        if (ArrayShape *array = g->arrayOwner) {
            array->addSource(g, true, false);
            const qsizetype place = sourcePlaces.at(i);
            // The group is looked up wherever addSource put it and moved to its old place; -1 or a
            // place past the end leaves it there.
            if (place >= 0 && place < array->sources.size())
                array->sources.move(array->sources.indexOf(g), place);
        }
    }
    ownsGroups = false;
    // Undo selects the groups just when redo had selected their children; otherwise the selection
    // is left alone.
    if (selectChildren)
        setSelection(groups);
    sendLaserEvent(LaserEventType::GeometryChanged);
}
