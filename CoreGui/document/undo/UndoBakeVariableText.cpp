/*
 * Records the old and the evaluated content of each variable text and barcode once, on
 * construction, then writes one or the other into the shapes. Since redo reuses the recorded
 * result instead of evaluating again, a text baked as "7" returns as "7" even if its variable has
 * since moved on.
 */
#include "document/undo/UndoBakeVariableText.h"

#include "core/LaserEvent.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextSwitches.h"

namespace {

void setTextContent(TextShape *text, const QString &string, int32_t mode)
{
    text->setText(string);
    text->evalMode = mode;
    text->markChanged();
    text->markContentChanged();
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

// The content first and the mode after it, each marked on its own, as the barcode's own
// editors set them.
void setBarCodeContent(BarCodeShape *barcode, const QByteArray &content, int32_t mode)
{
    barcode->content = content;
    barcode->markSymbolChanged();
    barcode->setEvalMode(mode);
    barcode->markChanged();
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

} // namespace

UndoBakeVariableText::UndoBakeVariableText(const QList<Shape *> &shapes)
{
    // The global switch is turned on only while the shown values are collected, then put back as
    // it was, before redo changes any shape.
    const bool wasEvaluating = evaluateVariableText;
    evaluateVariableText = true;
    for (Shape *s : shapes) {
        if (s->kind() == ShapeKind::Text) {
            auto *text = static_cast<TextShape *>(s);
            // Texts that are already fixed get no record, so undo and redo leave them alone.
            if (text->evalMode != TextShape::EvalNormal)
                textRecords.append({text, text->text, text->evaluatedText(), text->evalMode});
        } else if (s->kind() == ShapeKind::BarCode) {
            auto *barcode = static_cast<BarCodeShape *>(s);
            if (barcode->evalMode != BarCodeShape::EvalNone)
                barcodeRecords.append({barcode, barcode->content, barcode->evaluatedContent(), barcode->evalMode});
        }
    }
    evaluateVariableText = wasEvaluating;
    redo();
}

QString UndoBakeVariableText::name() const
{
    return QStringLiteral("Bake Variable Text");
}

void UndoBakeVariableText::redo()
{
    for (const TextRecord &r : std::as_const(textRecords))
        setTextContent(r.text, r.bakedString, TextShape::EvalNormal);
    for (const BarcodeRecord &r : std::as_const(barcodeRecords))
        setBarCodeContent(r.barcode, r.bakedContent, BarCodeShape::EvalNone);
    // Sent once after all the shapes: two texts and one barcode give three selection events from
    // the helpers and this single one.
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoBakeVariableText::undo()
{
    for (const TextRecord &r : std::as_const(textRecords))
        setTextContent(r.text, r.oldString, r.oldEvalMode);
    for (const BarcodeRecord &r : std::as_const(barcodeRecords))
        setBarCodeContent(r.barcode, r.oldContent, r.oldEvalMode);
    sendLaserEvent(LaserEventType::GeometryChanged);
}
