#include "document/undo/UndoEditArray.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/ShapeSelection.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoEditArray::UndoEditArray(ArrayShape *array)
    : isCreate(true), array(array), undoName(QStringLiteral("Create Array"))
{
    redo();
}

UndoEditArray::UndoEditArray(ArrayShape *array, const QList<Shape *> &shapes, bool remove)
    : array(array),
      undoName(remove ? QStringLiteral("Remove Array Shapes") : QStringLiteral("Add Array Shapes"))
{
    (remove ? removedShapes : addedShapes) = shapes;
    redo();
}

UndoEditArray::UndoEditArray(ArrayShape *array, const ArrayParams &layout)
    : isParameterChange(true), array(array), newParams(layout.copySettings()),
      oldParams(array->params.copySettings()),
      // The layout dialog's step has always carried this name.
      undoName(QStringLiteral("Remove Array Shapes"))
{
    redo();
}

UndoEditArray::~UndoEditArray()
{
    if (ownsArray || arrayRemoved)
        delete array;
}

void UndoEditArray::sendEvents() const
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}

void UndoEditArray::leaveDocument(bool adjustUseCounts)
{
    document().removeShape(array, adjustUseCounts);
    // Arrays can be selected; the selection must not name a shape outside the document.
    if (array->isSelected())
        mainSelection().removeShapeFromList(array);
}

void UndoEditArray::redo()
{
    if (isCreate) {
        document().addShape(array, true);
        array->attachSources();
        ownsArray = false;
    } else if (isParameterChange) {
        newParams.copySettings(array->params);
        array->updateArray(true);
    } else if (!addedShapes.isEmpty()) {
        changed.clear();
        for (Shape *s : std::as_const(addedShapes)) {
            if (s && !s->arrayOwner) {
                s->arrayOwner = array;
                array->addSource(s, true, false);
                changed.append(s);
            }
        }
    } else if (!removedShapes.isEmpty()) {
        changed.clear();
        for (Shape *s : std::as_const(removedShapes)) {
            if (s && s->arrayOwner == array) {
                s->arrayOwner = nullptr;
                array->removeSource(s, true);
                changed.append(s);
            }
        }
        arrayRemoved = array->sources.isEmpty() && document().containsShape(array);
        if (arrayRemoved)
            leaveDocument(true);
    }
    sendEvents();
}

void UndoEditArray::undo()
{
    if (isCreate) {
        array->detachSources();
        leaveDocument(true);
        ownsArray = true;
    } else if (isParameterChange) {
        oldParams.copySettings(array->params);
        array->updateArray(true);
    } else if (!addedShapes.isEmpty()) {
        for (Shape *s : std::as_const(changed)) {
            s->arrayOwner = nullptr;
            array->removeSource(s, true);
        }
    } else if (!removedShapes.isEmpty()) {
        if (arrayRemoved) {
            // Appended: its former place is not kept.
            document().addShape(array, true);
            arrayRemoved = false;
        }
        for (Shape *s : std::as_const(changed)) {
            s->arrayOwner = array;
            array->addSource(s, true, false);
        }
    }
    sendEvents();
}
