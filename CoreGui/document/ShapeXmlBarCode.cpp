// The barcode's part of the "Shape" element: its content and settings as attributes, and its
// logo as a "LogoPath" child in the same element form as any path.

#include "document/ShapeXml.h"

#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BarCodeTypeTable.h"
#include "document/shapes/PathShape.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Older files stored the QR code's error correction level from 0; option 1 counts from 1.
constexpr int32_t kQrCodeType = 58;
constexpr int32_t kErrorCorrectionToOption = 1;

QString number(double value)
{
    QByteArray text;
    appendGeneral(text, value, kGeometryDigits);
    return QString::fromLatin1(text);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The barcode owns its logo and the logo's cut setting, and frees both with itself.
void dropLogo(BarCodeShape *code)
{
    if (!code->logoShape)
        return;
    delete code->logoShape->cutSetting;
    code->logoShape->cutSetting = nullptr;
    code->logoShape.reset();
}

} // namespace

namespace shapexml {

void readBarCodeAttributes(const QXmlStreamAttributes &a, BarCodeShape *code)
{
    BarCodeSettings &s = code->settings;
    s.type = kQrCodeType;

    code->content = attrValue(a, u"Content").toString().toUtf8();
    code->markSymbolChanged();
    code->halfWidth = attributeReal(a, u"W", 0.0f) / 2.0f;
    code->halfHeight = attributeReal(a, u"H", 0.0f) / 2.0f;

    // Variable content: the old switch means merge fields.
    if (attributeInt(a, u"Variable", 0) != 0)
        code->setEvalMode(BarCodeShape::EvalMerge);
    if (hasAttr(a, u"VariableTextEval"))
        code->setEvalMode(attributeInt(a, u"VariableTextEval", 0));
    if (code->evalMode != BarCodeShape::EvalNone && hasAttr(a, u"VariableOffset")) {
        code->variableOffset = attributeInt(a, u"VariableOffset", 0);
        code->markSymbolChanged();
    }

    // Symbology and options.
    if (hasAttr(a, u"BarCodeType"))
        s.type = attributeInt(a, u"BarCodeType", kQrCodeType);
    if (hasAttr(a, u"ShowText"))
        s.showText = attributeInt(a, u"ShowText", 0) != 0;
    if (s.type == kQrCodeType && hasAttr(a, u"ErrorCorrection"))
        s.option1 = attributeInt(a, u"ErrorCorrection", 0) + kErrorCorrectionToOption;
    if (hasAttr(a, u"Option_1"))
        s.option1 = attributeInt(a, u"Option_1", 0);
    if (hasAttr(a, u"Option_2"))
        s.option2 = attributeInt(a, u"Option_2", 0);
    if (hasAttr(a, u"Option_3"))
        s.option3 = attributeInt(a, u"Option_3", 0);
    if (hasAttr(a, u"ProcessControlChars"))
        s.processControlChars = attributeInt(a, u"ProcessControlChars", 0) != 0;
    if (hasAttr(a, u"InputMode"))
        s.inputMode = attributeInt(a, u"InputMode", 0);
    code->markSymbolChanged();
}

void readBarCodeLogo(LaserDocument *document, QXmlStreamReader &reader, BarCodeShape *code,
                     const ReadState &state)
{
    Shape *read = readNestedShape(document, reader, nullptr, state.depth + 1);
    if (!read)
        return;
    // The logo belongs to its barcode alone: no link, array or id fix-up after the file may
    // take it for a shape of the document.
    forgetShape(document, read);
    if (read->kind() != ShapeKind::Path) {
        delete read;
        return;
    }
    // The reader gave the logo a layer of the global lists, which live as long as the
    // program; the barcode frees its logo's setting, so the logo gets a copy of its own. The
    // copy keeps the slot's palette entry, and with it the index the file gave.
    if (read->cutSetting)
        read->cutSetting = new CutSetting(*read->cutSetting);
    dropLogo(code);
    code->logoShape.reset(static_cast<PathShape *>(read));
    code->markSymbolChanged();
}

void writeBarCodeAttributes(LaserDocument *document, BarCodeShape *code, int32_t formatVersion,
                            QXmlStreamWriter &w)
{
    const BarCodeSettings &s = code->settings;
    w.writeAttribute(QStringLiteral("W"), number(double(code->halfWidth) * 2.0));
    w.writeAttribute(QStringLiteral("H"), number(double(code->halfHeight) * 2.0));
    w.writeAttribute(QStringLiteral("Content"), QString::fromUtf8(code->content));
    if (code->evalMode != BarCodeShape::EvalNone) {
        w.writeAttribute(QStringLiteral("VariableTextEval"), QString::number(code->evalMode));
        w.writeAttribute(QStringLiteral("VariableOffset"), QString::number(code->variableOffset));
    }
    w.writeAttribute(QStringLiteral("BarCodeType"), QString::number(s.type));

    // A type without a row writes neither the text switch nor any option: a reader could not
    // tell which of them mean anything.
    if (barCodeTypeTable.contains(s.type)) {
        const BarCodeTypeInfo &row = barCodeTypeTable.lookup(s.type);
        if (row.showsText)
            w.writeAttribute(QStringLiteral("ShowText"), flag(s.showText));
        if (row.option1.offered)
            w.writeAttribute(QStringLiteral("Option_1"), QString::number(s.option1));
        if (row.option2.offered)
            w.writeAttribute(QStringLiteral("Option_2"), QString::number(s.option2));
        if (row.option3.offered)
            w.writeAttribute(QStringLiteral("Option_3"), QString::number(s.option3));
    }
    w.writeAttribute(QStringLiteral("ProcessControlChars"), flag(s.processControlChars));
    w.writeAttribute(QStringLiteral("InputMode"), QString::number(s.inputMode));

    if (code->logoShape) {
        if (PathShape *outline = code->logoShape->outlinePath())
            writeShapeElement(document, outline, formatVersion, w, QStringLiteral("LogoPath"), true);
    }
}

} // namespace shapexml
