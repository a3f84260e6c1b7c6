/*
 * Clones each source once, in the constructor, and from then on only moves those clones in and out
 * of the document. Redo brings back the same objects, so pointers that later steps hold to them
 * stay good. ownsCopies changes with each move and decides whether the destructor deletes them.
 */
#include "document/undo/UndoMirrorShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoMirrorShapes::UndoMirrorShapes(const QList<Shape *> &sources, const Matrix2x3 &mirror)
{
    copies.reserve(sources.size());
    for (Shape *source : sources) {
        Shape *copy = source->clone(nullptr);
        Matrix2x3 m;
        // The result goes to the second argument. The copy's own transform comes first and the
        // mirror after it, so the reflection acts in the parent's space.
        Matrix2x3::multiply(copy->transform, &m, mirror);
        copy->setTransform(m);
        copies.append(copy);
    }
    addCopies();
}

UndoMirrorShapes::~UndoMirrorShapes()
{
    if (ownsCopies)
        qDeleteAll(copies);
}

QString UndoMirrorShapes::name() const
{
    return QStringLiteral("Mirror Selection");
}

void UndoMirrorShapes::redo()
{
    addCopies();
}

void UndoMirrorShapes::undo()
{
    LaserDocument &doc = document();
    for (Shape *copy : std::as_const(copies))
        doc.removeShape(copy, true);
    ownsCopies = true;
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoMirrorShapes::addCopies()
{
    LaserDocument &doc = document();
    for (Shape *copy : std::as_const(copies))
        doc.addShape(copy, true);
    ownsCopies = false;
    sendLaserEvent(LaserEventType::GeometryChanged);
}
