#include "document/undo/UndoChangeBarCodeSettings.h"

#include "core/LaserEvent.h"
#include "document/shapes/BarCodeShape.h"

UndoChangeBarCodeSettings::UndoChangeBarCodeSettings(BarCodeShape *barcode, const QByteArray &content,
                                                     int32_t evalMode, int32_t variableOffset,
                                                     const BarCodeSettings &options)
    : barcode(barcode),
      oldValues{barcode->content, barcode->evalMode, barcode->variableOffset, barcode->settings},
      newValues{content, evalMode, variableOffset, options}
{
    redo();
}

QString UndoChangeBarCodeSettings::name() const
{
    return QStringLiteral("Edit BarCode Settings");
}

void UndoChangeBarCodeSettings::undo()
{
    apply(oldValues);
}

void UndoChangeBarCodeSettings::redo()
{
    apply(newValues);
}

void UndoChangeBarCodeSettings::apply(const Values &values)
{
    barcode->content = values.content;
    barcode->markSymbolChanged();
    barcode->setEvalMode(values.evalMode);
    barcode->setVariableOffset(values.variableOffset);
    // Copied whole: setBarCodeType would put the options back to the type's defaults.
    barcode->settings = values.options;
    barcode->markSymbolChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
