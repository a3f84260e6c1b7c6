#include "document/undo/UndoEditMaterialHeight.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"

UndoEditMaterialHeight::UndoEditMaterialHeight(float newHeight, float oldHeight)
    : oldHeight(oldHeight), newHeight(newHeight)
{
    redo();
}

QString UndoEditMaterialHeight::name() const
{
    return QStringLiteral("Set Material Height");
}

void UndoEditMaterialHeight::undo()
{
    apply(oldHeight);
}

void UndoEditMaterialHeight::redo()
{
    apply(newHeight);
}

void UndoEditMaterialHeight::apply(float height)
{
    // Callers record a height only while a document is open.
    Q_ASSERT(appGlobals.document);
    if (LaserDocument *document = appGlobals.document)
        document->materialHeight = height;
    sendLaserEvent(LaserEventType::MaterialHeightChanged);
}
