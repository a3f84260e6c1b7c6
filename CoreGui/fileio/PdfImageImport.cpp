// The image side of AITranslator: reads an image XObject's or inline image's parameters,
// decodes it to grey with its soft mask as alpha, and places it as a bitmap shape on the unit
// square of the current transformation.
#include "fileio/AITranslator.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "fileio/ContentTokenizer.h"
#include "fileio/PdfImageDecode.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr float kMmPerPoint = 0.35277778f;
constexpr int kDotsPerMetre = 1000; // one pixel is one millimetre before placement

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool beginsWithLetter(const QByteArray &t)
{
    return !t.isEmpty() && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'));
}

} // namespace

bool AITranslator::readImageParams(PDFObject_Dictionary *dict, const QByteArray &data, ImageParams &out)
{
    out = ImageParams();
    if (!dict)
        return false;
    if (PDFObject *f = dict->get("Filter")) {
        if (f->kind == PDFObject::Name) {
            out.filter = static_cast<PDFObject_Name *>(f)->value;
        } else if (f->kind == PDFObject::Array) {
            for (const auto &item : static_cast<PDFObject_Array *>(f)->items) {
                if (!item || item->kind != PDFObject::Name)
                    continue;
                const QByteArray &n = static_cast<PDFObject_Name *>(item.get())->value;
                if (n == "DCTDecode" || n == "CCITTFaxDecode")
                    out.filter = n;
            }
        }
    }
    if (!dict->intValue("Width", &out.width) || !dict->intValue("Height", &out.height)
        || !dict->intValue("BitsPerComponent", &out.bitsPerComponent))
        return false;
    if (!imageSizeAllowed(out.width, out.height))
        return false;
    if (!dict->get("ColorSpace") && out.bitsPerComponent > 1)
        return false;

    PDFObject *parms = dictGet(dict, "DecodeParms", PDFObject::Dictionary);
    if (!parms) {
        if (auto *list = static_cast<PDFObject_Array *>(dictGet(dict, "DecodeParms", PDFObject::Array));
            list && !list->items.empty() && list->items[0]) {
            PDFObject *firstItem = list->items[0].get();
            if (firstItem->kind == PDFObject::Reference) {
                const auto it = objects.find(static_cast<PDFObject_Reference *>(firstItem)->number);
                firstItem = it != objects.end() ? it->second.get() : nullptr;
            }
            if (firstItem && firstItem->kind == PDFObject::Dictionary)
                parms = firstItem;
        }
    }
    if (parms) {
        auto *p = static_cast<PDFObject_Dictionary *>(parms);
        p->intValue("Predictor", &out.predictor);
        p->intValue("K", &out.k);
        const PDFObject *b = p->get("BlackIs1");
        out.blackIs1 = b && b->kind == PDFObject::Bool && static_cast<const PDFObject_Bool *>(b)->value;
    }

    auto *csArray = static_cast<PDFObject_Array *>(dictGet(dict, "ColorSpace", PDFObject::Array));
    if (auto *csName = static_cast<PDFObject_Name *>(dictGet(dict, "ColorSpace", PDFObject::Name))) {
        out.colorSpace = csName->value;
    } else if (csArray && csArray->items.size() > 1 && csArray->items[0]
               && csArray->items[0]->kind == PDFObject::Name) {
        const QByteArray &family = static_cast<PDFObject_Name *>(csArray->items[0].get())->value;
        const auto streamAt = [this](const PDFObject *item) -> PDFObject_Stream * {
            if (!item || item->kind != PDFObject::Reference)
                return nullptr;
            const auto it = objects.find(static_cast<const PDFObject_Reference *>(item)->number);
            if (it == objects.end() || !it->second || it->second->kind != PDFObject::Stream)
                return nullptr;
            return static_cast<PDFObject_Stream *>(it->second.get());
        };
        if (family == "ICCBased") {
            if (PDFObject_Stream *icc = streamAt(csArray->items[1].get()))
                if (auto *alt = icc->dict ? icc->dict->get("Alternate") : nullptr; alt && alt->kind == PDFObject::Name)
                    out.colorSpace = static_cast<PDFObject_Name *>(alt)->value;
        } else if (family == "Indexed") {
            for (size_t i = 1; i < csArray->items.size(); ++i) {
                const PDFObject *item = csArray->items[i].get();
                if (PDFObject_Stream *pal = streamAt(item)) {
                    if (out.bitsPerComponent == 8) {
                        out.colorSpace = "Indexed";
                        out.palette = pal;
                        streamData(pal); // decodeImage reads the palette's decoded bytes
                    }
                } else if (item && item->kind == PDFObject::Name) {
                    const QByteArray &n = static_cast<const PDFObject_Name *>(item)->value;
                    if (n == "DeviceCMYK")
                        out.paletteBase = QStringLiteral("CMYK");
                    else if (n == "DeviceRGB")
                        out.paletteBase = QStringLiteral("RGB");
                }
            }
        }
    }
    if (out.colorSpace.isEmpty()) {
        const qint64 pixels = qint64(out.width) * out.height;
        if (pixels == data.size()) {
            out.colorSpace = "DeviceGray";
            out.invert = isSeparationBlack(csArray);
        } else if (pixels * 3 == data.size()) {
            out.colorSpace = "DeviceRGB";
        }
    }
    return true;
}

Shape *AITranslator::importImageXObject(PDFObject_Dictionary *imageDict, const QByteArray &data)
{
    ImageParams params;
    if (!readImageParams(imageDict, data, params))
        return nullptr;
    QImage mask;
    if (auto *smask = static_cast<PDFObject_Stream *>(dictGet(imageDict, "SMask", PDFObject::Stream))) {
        ImageParams maskParams;
        const QByteArray &maskData = streamData(smask);
        if (readImageParams(smask->dict.get(), maskData, maskParams))
            mask = decodeImage(maskParams, maskData);
    }
    QImage picture = decodeImage(params, data);
    if (picture.isNull())
        return nullptr;
    if (!mask.isNull() && mask.size() == picture.size() && mask.isGrayscale()) {
        QImage withAlpha = picture.convertToFormat(QImage::Format_ARGB32);
        const QImage alpha = mask.convertToFormat(QImage::Format_Grayscale8);
        if (!withAlpha.isNull() && !alpha.isNull()) {
            withAlpha.setAlphaChannel(alpha);
            picture = withAlpha;
        }
    }
    return makeBitmapShape(picture, origin);
}

Shape *AITranslator::makeBitmapShape(QImage image, Point2 at)
{
    // PDF image rows run top to bottom; the unit square's y axis points up.
    image = image.mirrored(false, true);
    if (image.isNull())
        return nullptr;
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    auto shape = std::make_unique<BitmapShape>();
    if (!shape->setImage(image, false, false, false))
        return nullptr;
    shape->cutSetting = cutSettingAt(0, true);
    if (!(shape->width > 0.0f) || !(shape->height > 0.0f))
        return nullptr;

    const float sx = DocumentPrefs::mirrorX() ? -kMmPerPoint : kMmPerPoint;
    const float sy = DocumentPrefs::mirrorY() ? -kMmPerPoint : kMmPerPoint;
    Matrix2x3 m;
    m.translate({shape->halfWidth, shape->halfHeight});
    m.scaleBy(1.0f / shape->width, 1.0f / shape->height);
    Matrix2x3::multiply(m, &m, ctm);
    m.scaleBy(sx, sy);
    m.translate(at);
    shape->setTransform(m);
    return shape.release();
}

void AITranslator::importInlineImage(const QByteArray &content, int &pos)
{
    if (content.size() > std::numeric_limits<int>::max()) {
        pos = std::numeric_limits<int>::max();
        return; // positions are int; no real content stream comes near
    }
    const int n = int(content.size());
    pos = std::clamp(pos, 0, n);
    bool haveData = false;
    QByteArray imageData;
    bool joining = false;
    QByteArray joined;

    const auto handleOperand = [this, &joining, &joined](QByteArray t) {
        if (joining) {
            joined += ' ' + t;
            if (t.endsWith(')')) {
                joining = false;
                operands.append(joined);
            }
            return;
        }
        if (t == ";") {
            operands.clear();
            return;
        }
        if (t.startsWith('['))
            t.remove(0, 1);
        else if (t.endsWith(']'))
            t.chop(1);
        if (t.isEmpty())
            return;
        if (t.startsWith('(') && !t.endsWith(')')) {
            joining = true;
            joined = t;
            return;
        }
        operands.append(t);
    };

    while (pos < n && !haveData) {
        const int lineStart = pos;
        int end = pos;
        while (end < n && content[end] != '\n' && content[end] != '\r')
            ++end;
        pos = end;
        if (pos < n && content[pos] == '\r') {
            ++pos;
            if (pos < n && content[pos] == '\n')
                ++pos;
        } else if (pos < n) {
            ++pos;
        }
        QByteArray line = content.mid(lineStart, end - lineStart);
        trimLine(line);
        QList<QByteArray> tokens;
        tokenizeContentLine(line, tokens);
        for (const QByteArray &t : tokens) {
            if (beginsWithLetter(t)) {
                if (t == "ID" && !haveData) {
                    haveData = true;
                    const int start = lineStart + 3;
                    int ei = -1;
                    for (int i = start; i + 2 < n; ++i) {
                        if (content[i] == 'E' && content[i + 1] == 'I' && isBlankByte(content[i + 2])) {
                            ei = i;
                            break;
                        }
                    }
                    if (ei < 0 || start > n) {
                        pos = n;
                        operands.clear();
                        return;
                    }
                    imageData = content.mid(start, ei - start);
                    pos = ei + 2;
                }
                continue;
            }
            handleOperand(t);
        }
    }
    if (!haveData) {
        operands.clear();
        return;
    }

    ImageParams params;
    for (qsizetype i = 0; i < operands.size(); ++i) {
        const QByteArray &key = operands[i];
        const bool hasNext = i + 1 < operands.size();
        if (key == "/W" && hasNext) {
            params.width = operands[++i].toInt();
        } else if (key == "/H" && hasNext) {
            params.height = operands[++i].toInt();
        } else if (key == "/BPC" && hasNext) {
            params.bitsPerComponent = operands[++i].toInt();
        } else if (key == "/CS" && hasNext && operands[i + 1] == "/RGB") {
            params.colorSpace = "DeviceRGB";
            ++i;
        } else if (key == "/F" && hasNext && operands[i + 1] == "/DCT") {
            params.filter = "DCTDecode";
            ++i;
        }
    }
    // The keys were the image's own; the next operator starts afresh.
    operands.clear();
    const QImage picture = decodeImage(params, imageData);
    if (picture.isNull() || !currentGroup || !takeShape())
        return;
    if (Shape *shape = makeBitmapShape(picture, origin))
        currentGroup->addChild(shape, false);
}
