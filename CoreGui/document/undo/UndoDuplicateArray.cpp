#include "document/undo/UndoDuplicateArray.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/undo/UndoDuplicateShapes.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoDuplicateArray::UndoDuplicateArray(ArrayShape *source)
    : duplication(std::make_unique<UndoDuplicateShapes>(source->sourceShapes())),
      sourceArray(source), newArray(source->duplicateLayout())
{
    newArray->addSources(duplication->copier.copies);
    document().addShape(newArray, true);
    sendEvents();
}

UndoDuplicateArray::~UndoDuplicateArray()
{
    // While the duplication owns the copies, the new array still lists them: it goes first.
    if (duplication->ownsCopies)
        delete newArray;
    duplication.reset();
}

QString UndoDuplicateArray::name() const
{
    return QStringLiteral("Duplicate Array");
}

void UndoDuplicateArray::sendEvents() const
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}

void UndoDuplicateArray::undo()
{
    newArray->detachSources();
    duplication->undo();
    document().removeShape(newArray, true);
    sendEvents();
}

void UndoDuplicateArray::redo()
{
    duplication->redo();
    newArray->attachSources();
    document().addShape(newArray, true);
    sendEvents();
}
