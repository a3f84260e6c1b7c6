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
#include "fileio/PdfStreamFilters.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// One point is 1/72 inch, and 25.4 / 72 is about 0.352778 mm.
constexpr float kMmPerPoint = 0.35277778f;
constexpr int kDotsPerMetre = 1000; // one pixel is one millimetre before placement

// Used to tell ID and EI as words of their own from the same two letters inside a longer word or
// among image data.
bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Tells operators such as ID from operands, which begin with a slash, bracket, digit or sign. Only
// ASCII letters count, whatever the locale.
bool beginsWithLetter(const QByteArray &t)
{
    return !t.isEmpty() && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'));
}

} // namespace

// Fills out from the image's dictionary and needs the data only for its length. False means that a
// required entry is missing or the size is out of range, and out may then be partly filled. A
// colour space that is present but not understood still gives true; decodeImage makes the decision
// then.
bool AITranslator::readImageParams(PDFObject_Dictionary *dict, const QByteArray &data, ImageParams &out)
{
    out = ImageParams();
    if (!dict)
        return false;
    if (PDFObject *f = dict->get("Filter")) {
        if (f->kind == PDFObject::Name) {
            // A single name is kept as it is. decodeImage treats a name it does not single out,
            // such as FlateDecode, as raw samples, so the data must be unpacked by the time it is
            // decoded.
            out.filter = static_cast<PDFObject_Name *>(f)->value;
        } else if (f->kind == PDFObject::Array) {
            // In a list of filters only the two that Qt's reader handles matter to the decoder.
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
    // A one-bit picture may do without a colour space, because decodeImage reads its bits without
    // one.
    if (!dict->get("ColorSpace") && out.bitsPerComponent > 1)
        return false;

    PDFObject *parms = dictGet(dict, "DecodeParms", PDFObject::Dictionary);
    if (!parms) {
        if (auto *list = static_cast<PDFObject_Array *>(dictGet(dict, "DecodeParms", PDFObject::Array));
            list && !list->items.empty() && list->items[0]) {
            // Only the first item of an array is consulted. It may be a reference, which is looked
            // up in objects here; if nothing is found there, the defaults of params stay in force.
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
        // Anything but a real boolean counts as false, so the type is checked before the cast.
        out.blackIs1 = b && b->kind == PDFObject::Bool && static_cast<const PDFObject_Bool *>(b)->value;
    }

    // Fetched ahead of the name test because the guess by length at the end also looks into this
    // array.
    auto *csArray = static_cast<PDFObject_Array *>(dictGet(dict, "ColorSpace", PDFObject::Array));
    if (auto *csName = static_cast<PDFObject_Name *>(dictGet(dict, "ColorSpace", PDFObject::Name))) {
        out.colorSpace = csName->value;
    } else if (csArray && csArray->items.size() > 1 && csArray->items[0]
               && csArray->items[0]->kind == PDFObject::Name) {
        const QByteArray &family = static_cast<PDFObject_Name *>(csArray->items[0].get())->value;
        // Gives the stream an item refers to, or null if the item is no reference, its number is
        // unknown or the object is of another kind. The stream still belongs to objects, so the
        // pointer is good only as long as that entry is.
        const auto streamAt = [this](const PDFObject *item) -> PDFObject_Stream * {
            if (!item || item->kind != PDFObject::Reference)
                return nullptr;
            const auto it = objects.find(static_cast<const PDFObject_Reference *>(item)->number);
            if (it == objects.end() || !it->second || it->second->kind != PDFObject::Stream)
                return nullptr;
            return static_cast<PDFObject_Stream *>(it->second.get());
        };
        // The profile itself is not read; its Alternate names the colour space to use. Without one
        // colorSpace stays empty and the length of the data decides below.
        if (family == "ICCBased") {
            if (PDFObject_Stream *icc = streamAt(csArray->items[1].get()))
                if (auto *alt = icc->dict ? icc->dict->get("Alternate") : nullptr; alt && alt->kind == PDFObject::Name)
                    out.colorSpace = static_cast<PDFObject_Name *>(alt)->value;
        } else if (family == "Indexed") {
            // Items are told apart by kind, not position: a name gives the base space, a
            // referenced stream the palette. Numbers, such as the highest index, are passed over.
            for (size_t i = 1; i < csArray->items.size(); ++i) {
                const PDFObject *item = csArray->items[i].get();
                if (PDFObject_Stream *pal = streamAt(item)) {
                    // The palette is taken only for 8-bit samples, the one depth at which
                    // decodeImage looks colours up in it.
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
        // Falls back on the bytes per pixel. A picture of 100 x 50 with 5000 bytes is grey and
        // with 15000 is RGB; with another length the colour space stays empty.
        const qint64 pixels = qint64(out.width) * out.height;
        if (pixels == data.size()) {
            out.colorSpace = "DeviceGray";
            // A Separation sample is an amount of ink, so 255 means black there and white in a
            // grey picture.
            out.invert = isSeparationBlack(csArray);
        } else if (pixels * 3 == data.size()) {
            out.colorSpace = "DeviceRGB";
        }
    }
    return true;
}

// Logs the reason and also keeps it in unreadImages. The two read alike, for instance "inline
// image 2 of page 3"; a page number of 0 or less is left out.
void AITranslator::noteUnreadImage(const QString &name, const QString &why)
{
    const QString where = pageNumber > 0 ? reasonText("%1 of page %2").arg(name).arg(pageNumber) : name;
    qWarning().noquote() << "PDF import:" << where << "not read:" << why;
    unreadImages.append(reasonText("%1 (%2)").arg(where, why));
}

// Returns a new shape that the caller must take over, or null. whyNot may be null; it is written
// only when the parameters or the picture cannot be read.
Shape *AITranslator::importImageXObject(PDFObject_Dictionary *imageDict, const QByteArray &data, QString *whyNot)
{
    const auto fail = [whyNot](const QString &why) -> Shape * {
        if (whyNot)
            *whyNot = why;
        return nullptr;
    };
    ImageParams params;
    if (!readImageParams(imageDict, data, params))
        return fail(reasonText("its width, height, bits per component or colour space is missing or out of range"));
    QImage mask;
    // The soft mask is an image of its own and takes the same two steps as the picture. If either
    // fails, mask stays null and the picture is placed without transparency.
    if (auto *smask = static_cast<PDFObject_Stream *>(dictGet(imageDict, "SMask", PDFObject::Stream))) {
        ImageParams maskParams;
        const QByteArray &maskData = streamData(smask);
        if (readImageParams(smask->dict.get(), maskData, maskParams))
            mask = decodeImage(maskParams, maskData);
    }
    QImage picture = decodeImage(params, data);
    const QString size = reasonText("%1 x %2 pixels").arg(params.width).arg(params.height);
    // Tested before the general case, so that the message names the format instead of blaming the
    // data.
    if (picture.isNull() && (params.filter == "JPXDecode" || params.filter == "JBIG2Decode"))
        return fail(reasonText("%1, its %2 data is not read by this version")
                        .arg(size, QString::fromLatin1(params.filter)));
    if (picture.isNull())
        return fail(reasonText("%1, %2 bits per component, its data is no picture of that size")
                        .arg(size)
                        .arg(params.bitsPerComponent));
    // Alpha is set pixel for pixel, so the sizes must agree. decodeImage drops rows the data does
    // not reach: a mask declared as 100 x 100 with data for 60 rows comes out 100 x 60, and a full
    // picture then stays opaque.
    if (!mask.isNull() && mask.size() == picture.size() && mask.isGrayscale()) {
        // The decoded picture may have no room for alpha, so it is converted first. Both
        // conversions are checked before picture is replaced, and a failed one leaves the opaque
        // picture.
        QImage withAlpha = picture.convertToFormat(QImage::Format_ARGB32);
        const QImage alpha = mask.convertToFormat(QImage::Format_Grayscale8);
        if (!withAlpha.isNull() && !alpha.isNull()) {
            withAlpha.setAlphaChannel(alpha);
            picture = withAlpha;
        }
    }
    return makeBitmapShape(picture, origin);
}

// Shared by image XObjects and inline images. The shape is handed over with release(), so the
// caller owns it; at is the final shift, applied after the page transformation.
Shape *AITranslator::makeBitmapShape(QImage image, Point2 at)
{
    // PDF image rows run top to bottom; the unit square's y axis points up.
    image = image.mirrored(false, true);
    if (image.isNull())
        return nullptr;
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    // Held by a unique_ptr until the end, so that the early returns below free it.
    auto shape = std::make_unique<BitmapShape>();
    if (!shape->setImage(image, false, false, false))
        return nullptr;
    shape->cutSetting = cutSettingAt(0, true);
    // Written as a negated comparison so that NaN is refused as well as zero. Both sizes are
    // divisors further down.
    if (!(shape->width > 0.0f) || !(shape->height > 0.0f))
        return nullptr;

    // The factors change points into millimetres, with a negative sign where the preferences
    // mirror an axis.
    const float sx = DocumentPrefs::mirrorX() ? -kMmPerPoint : kMmPerPoint;
    const float sy = DocumentPrefs::mirrorY() ? -kMmPerPoint : kMmPerPoint;
    Matrix2x3 m;
    // The order matters: the first two steps bring the shape onto the unit square, ctm takes that
    // to the page in points, and then come the change to millimetres and the shift. A shape of 200
    // x 100 is moved by 100 and 50, then scaled by 1/200 and 1/100.
    m.translate({shape->halfWidth, shape->halfHeight});
    m.scaleBy(1.0f / shape->width, 1.0f / shape->height);
    Matrix2x3::multiply(m, &m, ctm);
    m.scaleBy(sx, sy);
    m.translate(at);
    shape->setTransform(m);
    return shape.release();
}

namespace {

// An inline image's filter by its full name; empty for one the import does not know.
QByteArray inlineFilterName(const QByteArray &name)
{
    // Names are matched with their leading slash and returned without it, the form in which
    // decodeImage compares them.
    static const std::pair<const char *, const char *> kNames[] = {
        {"/Fl", "FlateDecode"},        {"/FlateDecode", "FlateDecode"},
        {"/AHx", "ASCIIHexDecode"},    {"/ASCIIHexDecode", "ASCIIHexDecode"},
        {"/A85", "ASCII85Decode"},     {"/ASCII85Decode", "ASCII85Decode"},
        {"/DCT", "DCTDecode"},         {"/DCTDecode", "DCTDecode"},
        {"/CCF", "CCITTFaxDecode"},    {"/CCITTFaxDecode", "CCITTFaxDecode"},
    };
    for (const auto &[abbreviated, full] : kNames)
        if (name == abbreviated)
            return full;
    return {};
}

} // namespace

// Works in stages: collect the keys up to ID, turn them into ImageParams, find the EI that ends
// the data, undo the stream filters, then decode and place the picture. pos goes in at the keys
// and comes out behind EI, or at the end of the content if ID or EI is not found. Past the size
// check, operands is left empty on each way out, so no key leaks into the next operator.
void AITranslator::importInlineImage(const QByteArray &content, int &pos)
{
    if (content.size() > std::numeric_limits<int>::max()) {
        pos = std::numeric_limits<int>::max();
        return; // positions are int; no real content stream comes near
    }
    const int n = int(content.size());
    pos = std::clamp(pos, 0, n);
    // Counted before anything can fail, so the number in a message is the image's place among the
    // inline images, read or not.
    const int number = ++inlineImagesSeen;
    const auto unread = [this, number](const QString &why) {
        noteUnreadImage(reasonText("inline image %1").arg(number), why);
    };
    int dataStart = -1;
    // Kept outside the line loop, so a string in parentheses may run on over several lines.
    bool joining = false;
    QByteArray joined;

    // Takes its token by value because it trims it. An array loses its brackets here: "[1" and
    // "0]" become the operands 1 and 0, and a bracket standing alone vanishes.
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
        // A string with a blank in it arrives in pieces: "(a" opens the joining and "b)" closes
        // it, giving the single operand "(a b)".
        if (t.startsWith('(') && !t.endsWith(')')) {
            joining = true;
            joined = t;
            return;
        }
        operands.append(t);
    };

    while (pos < n && dataStart < 0) {
        const int lineStart = pos;
        int end = pos;
        while (end < n && content[end] != '\n' && content[end] != '\r')
            ++end;
        pos = end;
        // CR, LF and CR LF each end one line. pos moves past the line end before the tokens are
        // looked at, so the loop advances even on an empty line.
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
                if (t == "ID") {
                    // The data starts after the one blank that follows ID (CR LF counting as
                    // one), wherever ID stands on its line.
                    int idAt = lineStart;
                    // Tokens carry no position, so ID is searched for again in the raw line.
                    // Blanks or the line's edges must surround it, which keeps a name such as /ID
                    // from matching.
                    for (int i = lineStart; i + 1 < end; ++i) {
                        const bool before = i == lineStart || isBlankByte(content[i - 1]);
                        const bool after = i + 2 >= end || isBlankByte(content[i + 2]);
                        if (content[i] == 'I' && content[i + 1] == 'D' && before && after) {
                            idAt = i;
                            break;
                        }
                    }
                    // Two letters and one blank: if ID stands at 105, the data starts at 108, or
                    // at 109 after CR LF.
                    dataStart = idAt + 3;
                    if (idAt + 3 < n && content[idAt + 2] == '\r' && content[idAt + 3] == '\n')
                        ++dataStart;
                    // What follows ID on its line is the image's data, not more keys.
                    break;
                }
                if (t == "true" || t == "false")
                    handleOperand(t); // the values of ImageMask and Interpolate
                // Other words beginning with a letter are no values of a key and are dropped.
                continue;
            }
            handleOperand(t);
        }
    }
    if (dataStart < 0) {
        operands.clear();
        unread(reasonText("its keys have no ID after them"));
        return;
    }

    // The keys, by their abbreviations or in full; the colour spaces and filters (abbreviated
    // or in full) that the image decoder reads for image XObjects, the stream filters undone
    // here first.
    static const std::pair<const char *, const char *> kFullKeys[] = {
        {"/Width", "/W"},       {"/Height", "/H"},       {"/BitsPerComponent", "/BPC"},
        {"/ColorSpace", "/CS"}, {"/Filter", "/F"},       {"/DecodeParms", "/DP"},
        {"/Decode", "/D"},      {"/ImageMask", "/IM"},   {"/Interpolate", "/I"},
    };
    // Brings the keys to one spelling, so that the loop below tests only the short one.
    for (QByteArray &key : operands)
        for (const auto &[full, abbreviated] : kFullKeys)
            if (key == full)
                key = abbreviated;
    ImageParams params;
    QList<QByteArray> filters;
    bool imageMask = false;
    bool spaceUnknown = false; // a colour space the decoder does not read
    // The decoding parameters the decoder knows, from the keys of a /DP dictionary or from
    // keys of their own (a dictionary over several lines reaches here key by key).
    const auto readDecodeParm = [&params](const QList<QByteArray> &keys, qsizetype &i) {
        const QByteArray &key = keys[i];
        if (i + 1 >= keys.size())
            return;
        if (key == "/Predictor")
            params.predictor = keys[++i].toInt();
        else if (key == "/K")
            params.k = keys[++i].toInt();
        else if (key == "/BlackIs1")
            params.blackIs1 = keys[++i] == "true";
    };
    // Each known key steps over its value, so a value is not taken for the next key. What is not
    // recognised is passed over one operand at a time.
    for (qsizetype i = 0; i < operands.size(); ++i) {
        const QByteArray &key = operands[i];
        const bool hasNext = i + 1 < operands.size();
        if (key == "/W" && hasNext) {
            params.width = operands[++i].toInt();
        } else if (key == "/H" && hasNext) {
            params.height = operands[++i].toInt();
        } else if (key == "/BPC" && hasNext) {
            params.bitsPerComponent = operands[++i].toInt();
        } else if (key == "/CS" && hasNext) {
            // A space not listed here leaves colorSpace empty and sets spaceUnknown, because the
            // number of components, and with it the length of the data, cannot be worked out.
            const QByteArray &cs = operands[++i];
            if (cs == "/RGB" || cs == "/DeviceRGB")
                params.colorSpace = "DeviceRGB";
            else if (cs == "/G" || cs == "/DeviceGray")
                params.colorSpace = "DeviceGray";
            else if (cs == "/CMYK" || cs == "/DeviceCMYK")
                params.colorSpace = "DeviceCMYK";
            else
                spaceUnknown = true;
        } else if (key == "/F") {
            // One name, or an array of them (its brackets are gone by now).
            while (i + 1 < operands.size() && operands[i + 1].startsWith('/')
                   && inlineFilterName(operands[i + 1]).size() > 0)
                filters.append(inlineFilterName(operands[++i]));
        } else if (key == "/IM" && hasNext) {
            imageMask = operands[++i] == "true";
        } else if (key == "/D" && i + 2 < operands.size()) {
            // A decode array that starts 1 0 reads the samples the other way round.
            bool firstRead = false;
            bool secondRead = false;
            // Only the first pair is judged, also for several components. The index stays on /D;
            // the numbers behind it match no key and fall through the next turns.
            const double first = operands[i + 1].toDouble(&firstRead);
            const double second = operands[i + 2].toDouble(&secondRead);
            params.invert = firstRead && secondRead && first == 1.0 && second == 0.0;
        } else if (key == "/DP" && hasNext && operands[i + 1].startsWith("<<")) {
            // The dictionary is a single operand here. Its marks are cut off and the inside is
            // split again: "<</K -1>>" leaves the key /K and the value -1.
            QByteArray inside = operands[++i].mid(2);
            if (inside.endsWith(">>"))
                inside.chop(2);
            QList<QByteArray> keys;
            tokenizeContentLine(inside, keys);
            for (qsizetype k = 0; k < keys.size(); ++k)
                readDecodeParm(keys, k);
        } else {
            readDecodeParm(operands, i);
        }
    }
    // A mask's samples are one bit each, whatever it says of its depth, and it has no colour.
    if (imageMask) {
        params.bitsPerComponent = 1;
        params.colorSpace.clear();
        spaceUnknown = false;
    }

    // Samples without a filter are read by their known length, rows padded to whole bytes,
    // so that an "EI " among them is data; the EI is the first one after them. The others
    // end at the first EI, as do samples that do not reach a later one.
    const int components = params.colorSpace == "DeviceCMYK" ? 4 : params.colorSpace == "DeviceRGB" ? 3 : 1;
    // With no colour space given, one component is assumed only for a mask or a one-bit picture.
    const bool componentsKnown =
        !spaceUnknown && (imageMask || !params.colorSpace.isEmpty() || params.bitsPerComponent == 1);
    const int bits = params.bitsPerComponent;
    const bool lengthKnown = filters.isEmpty() && componentsKnown && params.width > 0 && params.height > 0
                             && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
    // A one-bit picture 10 wide takes (10 + 7) / 8 = 2 bytes a row, so 5 rows make 10 bytes; 8-bit
    // RGB of the same width takes 30 bytes a row.
    const qint64 knownLength =
        lengthKnown ? (qint64(params.width) * components * bits + 7) / 8 * qint64(params.height) : 0;
    // Gives the position of the E, or -1. EI must be followed by a blank or the end of the
    // content, but nothing is asked of the byte before it, since data may run right up to it.
    const auto eiFrom = [&content, n](qint64 from) {
        for (qint64 i = std::max<qint64>(from, 0); i + 1 < n; ++i)
            if (content[i] == 'E' && content[i + 1] == 'I' && (i + 2 == n || isBlankByte(content[i + 2])))
                return int(i);
        return -1;
    };
    int ei = -1;
    QByteArray imageData;
    // The search starts behind the samples, and the data is cut to the known length, so a line end
    // before EI is not part of it.
    if (lengthKnown && qint64(dataStart) + knownLength <= n) {
        ei = eiFrom(qint64(dataStart) + knownLength);
        if (ei >= 0)
            imageData = content.mid(dataStart, qsizetype(knownLength));
    }
    if (ei < 0) {
        ei = eiFrom(dataStart);
        if (ei >= 0)
            imageData = content.mid(dataStart, ei - dataStart);
    }
    if (ei < 0) {
        // Without an EI the data cannot be told from the operators after it, so the rest of the
        // content is given up.
        pos = n;
        operands.clear();
        unread(reasonText("its data has no EI after it"));
        return;
    }
    // Set before unpacking and decoding, so the caller goes on behind the image even if those
    // fail.
    pos = ei + 2;
    bool undone = true; // every stream filter undone
    // Filters are undone in the order listed: with /A85 /Fl the text is decoded first and its
    // result inflated. Each step replaces imageData for the next.
    for (const QByteArray &filter : std::as_const(filters)) {
        if (filter == "FlateDecode") {
            // Never more than the image's own samples (a predictor byte per row included): the
            // inline data cannot be a bomb past what the picture can use.
            if (!imageSizeAllowed(params.width, params.height)) {
                undone = false;
                break;
            }
            // For 8-bit RGB, 100 x 50, a row is 300 bytes and the limit is 301 * 50 = 15050,
            // unless kMaxDecodedBytes is lower. A missing depth counts as one bit.
            const qint64 rowBytes = (qint64(params.width) * components * std::max(params.bitsPerComponent, 1) + 7) / 8;
            const qsizetype limit = qsizetype(std::min<qint64>(pdf::kMaxDecodedBytes, (rowBytes + 1) * params.height));
            QByteArray out;
            if (!inflateData(imageData.constData(), imageData.size(), out, limit)) {
                undone = false;
                break;
            }
            imageData = std::move(out);
        } else if (filter == "ASCIIHexDecode") {
            asciiHexDecode(imageData);
        } else if (filter == "ASCII85Decode") {
            QByteArray out;
            if (!ascii85Decode(imageData, out)) {
                undone = false;
                break;
            }
            imageData = std::move(out);
        } else {
            params.filter = filter; // an image filter, for the decoder
        }
    }
    // The keys were the image's own; the next operator starts afresh.
    operands.clear();
    const QString size = reasonText("%1 x %2 pixels").arg(params.width).arg(params.height);
    if (!undone) {
        unread(reasonText("%1, its data does not unpack").arg(size));
        return;
    }
    // Samples short of the picture would make a part of it: left out, by name.
    const QImage picture =
        lengthKnown && qint64(imageData.size()) < knownLength ? QImage() : decodeImage(params, imageData);
    // Null stands both for samples that are too short and for data decodeImage refused, so one
    // message has to fit both.
    if (picture.isNull()) {
        unread(reasonText("%1, %2 bits per component, its data is no picture of that size")
                   .arg(size)
                   .arg(params.bitsPerComponent));
        return;
    }
    // takeShape is asked only when there is a group to add to, and only after the picture has been
    // decoded.
    if (!currentGroup || !takeShape())
        return;
    // makeBitmapShape gives up ownership of the shape, and it goes straight into the group.
    if (Shape *shape = makeBitmapShape(picture, origin))
        currentGroup->addChild(shape, false);
}
