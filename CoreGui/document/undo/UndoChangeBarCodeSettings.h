#pragma once
// Sets what a barcode encodes and how: its content, evaluation mode, variable offset and
// settings block, all four at once (the barcode properties dialog). The barcode belongs to
// the document.

#include "document/shapes/BarCodeSettings.h"
#include "document/undo/UndoNode.h"

#include <QByteArray>

#include <cstdint>

class BarCodeShape;

class UndoChangeBarCodeSettings final : public UndoNode
{
public:
    UndoChangeBarCodeSettings(BarCodeShape *barcode, const QByteArray &content, int32_t evalMode,
                              int32_t variableOffset, const BarCodeSettings &options);

    QString name() const override;
    void undo() override;
    void redo() override;

    // The four values the command sets, once as they were and once as they become.
    struct Values
    {
        QByteArray content;
        int32_t evalMode = 0;
        int32_t variableOffset = 0;
        BarCodeSettings options;
    };

    BarCodeShape *barcode = nullptr; // not owned
    Values oldValues;
    Values newValues;

private:
    void apply(const Values &values);
};
