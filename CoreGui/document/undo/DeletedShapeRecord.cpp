/*
 * Snapshots the ties of one shape, then cuts or restores them from that snapshot. of() has to run
 * while the ties are intact, because unlink and leaveArray clear the very fields it reads; relink
 * and rejoinArray then work from the record. The record can serve repeated undo and redo: unlink
 * and relink leave it unchanged, and leaveArray resets its flags on entry.
 */
#include "document/undo/DeletedShapeRecord.h"

#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/Shape.h"

namespace {

// Only texts and images stand on another shape; the link helpers leave any other kind alone.
bool carriesPartner(const Shape *s)
{
    return s->kind() == ShapeKind::Text || s->kind() == ShapeKind::Bitmap;
}

void dropPartner(Shape *s)
{
    if (s->kind() == ShapeKind::Bitmap)
        static_cast<BitmapShape *>(s)->clearMask(); // also marks the mask for rebuilding
    else
        s->setPartner(nullptr);
    s->setState(ShapeState::hasPartner, false);
}

// A text follows its path and an image is clipped by its crop, so the outline (and the mask)
// must be rebuilt, not just moved, whenever the partner comes or goes.
void refresh(Shape *s)
{
    s->markChanged();
    s->markContentChanged();
}

// Both ends and both flags are set together, because of() reads usedBy only while usedByOther is
// set.
void standOn(LaserDocument &doc, Shape *user, Shape *used)
{
    user->setPartner(used);
    user->setState(ShapeState::hasPartner, true);
    used->usedBy = user;
    used->setState(ShapeState::usedByOther, true);
    doc.linkShapes(user, used);
}

} // namespace

DeletedShapeRecord DeletedShapeRecord::of(Shape *shape)
{
    DeletedShapeRecord r;
    r.shape = shape;
    if (shape->hasState(ShapeState::usedByOther))
        r.user = shape->usedBy;
    r.target = shape->partnerInUse();
    r.wasSelected = shape->isSelected();
    // An array records its sources and keeps array null, any other shape records the array it
    // feeds; leaveArray and rejoinArray pick their branch by this.
    if (shape->kind() == ShapeKind::Array)
        r.arraySources = static_cast<ArrayShape *>(shape)->sourceShapes();
    else
        r.array = shape->arrayOwner;
    return r;
}

bool DeletedShapeRecord::isArray() const
{
    return shape->kind() == ShapeKind::Array;
}

// The shape is the used side in the first block and the user in the second, and both can apply to
// one shape. Only the user that stays behind is refreshed here; the shape itself is refreshed by
// relink when its target comes back.
void DeletedShapeRecord::unlink(LaserDocument &doc) const
{
    if (user && carriesPartner(user)) {
        dropPartner(user);
        shape->usedBy = nullptr;
        shape->setState(ShapeState::usedByOther, false);
        doc.unlinkShape(shape);
        refresh(user);
    }
    if (target && carriesPartner(shape)) {
        dropPartner(shape);
        target->usedBy = nullptr;
        target->setState(ShapeState::usedByOther, false);
        doc.unlinkShape(shape);
    }
}

void DeletedShapeRecord::relink(LaserDocument &doc) const
{
    if (user && carriesPartner(user)) {
        standOn(doc, user, shape);
        refresh(user);
    }
    if (target && carriesPartner(shape)) {
        standOn(doc, shape, target);
        refresh(shape);
    }
}

void DeletedShapeRecord::leaveArray(LaserDocument &doc)
{
    arrayRemoved = false;
    arrayWasSelected = false;
    if (array) {
        shape->arrayOwner = nullptr;
        if (!array->removeSource(shape, true)) {
            Q_ASSERT(!array->parent); // arrays live at the top level
            arrayRemoved = true;
            // Selection and predecessor are read before removeShape, while the array still has its
            // place in the document.
            arrayWasSelected = array->isSelected();
            arrayPrevious = array->prevShape();
            doc.removeShape(array, true);
        }
    } else if (isArray() && !arraySources.isEmpty()) {
        auto *self = static_cast<ArrayShape *>(shape);
        self->detachSources();
        for (Shape *s : arraySources)
            self->removeSource(s, true);
    }
}

// The record keeps the array although leaveArray cleared the shape's own arrayOwner, so the way
// back is still known.
void DeletedShapeRecord::rejoinArray() const
{
    if (array) {
        array->addSource(shape, true, false);
        shape->arrayOwner = array;
    } else if (isArray() && !arraySources.isEmpty()) {
        auto *self = static_cast<ArrayShape *>(shape);
        self->addSources(arraySources);
        self->updateArray(true);
    }
}
