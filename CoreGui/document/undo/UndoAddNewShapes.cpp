/*
 * Puts prepared shapes into the document on construction, and takes them out and back in on undo
 * and redo, passing ownership along each time. With a parent array, the array receives the whole
 * batch once the shapes are in the document. Without one, each shape whose arrayOwner is set
 * rejoins that array.
 */
#include "document/undo/UndoAddNewShapes.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"

#include <QCoreApplication>

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoAddNewShapes::UndoAddNewShapes(const QList<Shape *> &shapes, ArrayShape *parentArray,
                                   bool notifyLayers)
    : notifyLayers(notifyLayers), shapes(shapes), parentArray(parentArray)
{
    redo();
}

UndoAddNewShapes::UndoAddNewShapes(Shape *shape, ArrayShape *parentArray, bool notifyLayers)
    : UndoAddNewShapes(QList<Shape *>{shape}, parentArray, notifyLayers)
{
}

// Deletes the shapes only when the command goes away undone; after a redo they belong to the
// document.
UndoAddNewShapes::~UndoAddNewShapes()
{
    if (ownsShapes)
        qDeleteAll(shapes);
}

QString UndoAddNewShapes::name() const
{
    return QCoreApplication::translate("UndoAddNewShapes", "Add new shapes",
                                       "undo name for 'Add new shapes'");
}

void UndoAddNewShapes::redo()
{
    LaserDocument &doc = document();
    // Holds each array once, however many shapes return to it: three shapes from two arrays make
    // three addSource calls but only two attachSources calls.
    QList<ArrayShape *> arrays;
    for (Shape *s : std::as_const(shapes)) {
        Q_ASSERT(!doc.containsShape(s));
        if (!parentArray && s->arrayOwner) {
            s->arrayOwner->addSource(s, true, false);
            if (!arrays.contains(s->arrayOwner))
                arrays.append(s->arrayOwner);
        }
        doc.addShape(s, true);
    }
    if (parentArray) {
        parentArray->addSources(shapes); // points every source at the array too
    } else {
        for (ArrayShape *array : std::as_const(arrays))
            array->attachSources();
    }
    ownsShapes = false;
    sendEvents();
}

void UndoAddNewShapes::undo()
{
    LaserDocument &doc = document();
    for (Shape *s : std::as_const(shapes)) {
        // The owner can be cleared here because redo reaches the array through parentArray, and
        // addSources sets the pointer again.
        if (parentArray) {
            parentArray->removeSource(s, true);
            s->arrayOwner = nullptr;
        } else if (s->arrayOwner) {
            // The pointer stays, so that redo finds the array again.
            s->arrayOwner->removeSource(s, true);
        }
        doc.removeShape(s, true);
    }
    ownsShapes = true;
    sendEvents();
}

void UndoAddNewShapes::sendEvents() const
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    if (notifyLayers)
        sendLaserEvent(LaserEventType::CutListChanged);
}
