#pragma once
// Turns variable texts and variable barcodes into fixed ones showing what they show now (the
// variable-text panel's "bake"). Only the listed shapes are looked at, not group members.
// The shapes belong to the document.

#include "document/undo/UndoNode.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class BarCodeShape;
class Shape;
class TextShape;

class UndoBakeVariableText final : public UndoNode
{
public:
    struct TextRecord
    {
        TextShape *text = nullptr; // not owned
        QString oldString;
        QString bakedString;
        int32_t oldEvalMode = 0;
    };
    struct BarcodeRecord
    {
        BarCodeShape *barcode = nullptr; // not owned
        QByteArray oldContent;
        QByteArray bakedContent;
        int32_t oldEvalMode = 0;
    };

    explicit UndoBakeVariableText(const QList<Shape *> &shapes);

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<TextRecord> textRecords;
    QList<BarcodeRecord> barcodeRecords;
};
