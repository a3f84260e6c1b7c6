// The content reader of AITranslator: one operator table for PDF page content and the body of
// Illustrator files. Paths are built in document millimetres as the operators come, filed by
// paint colour, and grouped as the file's groups and forms say. Text, clipping, line styles
// and shadings draw nothing.
#include "fileio/AITranslator.h"

#include "core/LogHandler.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/ContentTokenizer.h"
#include "fileio/PdfImageDecode.h"

#include <QDebug>
#include <QImage>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A file unit is a point, 1/72 inch, so 72 units come to 25.4 mm.
constexpr float kMmPerPoint = 0.35277778f;
// Points closer than this (mm) are one point to the path operators.
constexpr float kSamePointTol = 0.0025f;
// drawRaster reads operands up to index 16 without checking the count again, so XI has to arrive
// with at least this many.
constexpr int kRasterOperandCount = 17;
constexpr int kDotsPerMetre = 1000; // one pixel per millimetre before placement
constexpr char kEndData[] = "%%EndData";
constexpr int kEndDataLength = 9;
// The raw-data search looks no nearer to the end of the input than this.
constexpr qint64 kEndDataSearchMargin = 10;

// Text that is no number, and numbers that are not finite, read as 0.
float number(const QByteArray &text)
{
    // Most operands are plain decimals: read through the double as Qt does, which gives the
    // same float, and leave every other spelling and range question to Qt.
    double d = 0.0;
    const char *end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, d);
    if (error == std::errc() && stop == end) {
        const float f = float(d);
        // Narrowing to float can lose the value: 1e60 turns infinite and 1e-60 turns into 0. Both
        // go on to Qt's conversion below, and a result that is not finite ends as 0.
        if (std::isfinite(f) && (f != 0.0f || d == 0.0))
            return f;
    }
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// A channel from a component of 0 to 1, rounded; values outside give the nearest end.
int channel(float v)
{
    // 0.5 gives 127.5 and rounds to 128; 1.2 gives 306 and is held at 255.
    const float scaled = std::round(255.0f * v);
    return scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : int(scaled);
}

QColor rgbColor(float r, float g, float b)
{
    return QColor(channel(r), channel(g), channel(b), 255);
}

QColor cmykColor(float c, float m, float y, float k)
{
    // Black darkens what the ink leaves: c = 0.5 with k = 0.2 gives 1 - (0.5 * 0.8 + 0.2) = 0.4, a
    // channel of 102. The clamp covers components outside 0 to 1.
    const auto ink = [k](float v) { return std::min(1.0f, std::max(0.0f, 1.0f - (v * (1.0f - k) + k))); };
    return rgbColor(ink(c), ink(m), ink(y));
}

// An integer operand: its whole part, held within int32.
int32_t wholeNumber(float v)
{
    // The upper bound is the largest float below 2^31. The int32 maximum itself would round up to
    // 2^31 as a float, and casting that to int32_t is undefined.
    return int32_t(std::clamp(std::trunc(v), -2147483648.0f, 2147483520.0f));
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// A pixel count from an operand: its whole part, or -1 when it is no usable count.
qint64 countOperand(const QByteArray &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The range is tested on the double, before the cast. 12.9 gives 12, while -1, "abc" and
    // 3000000000 give -1, a value that matches none of the types, bit depths or data kinds
    // drawRaster accepts.
    if (!ok || !std::isfinite(v) || v < 0.0 || v > double(std::numeric_limits<int32_t>::max()))
        return -1;
    return qint64(v);
}

// Where the line's inline image operator BI stands, or -1: a BI on its own, not inside a
// string, a name or a longer word.
qsizetype inlineImageStart(const QByteArray &line)
{
    const qsizetype n = line.size();
    // The slash is left out on purpose of the test before BI, where it would make "/BI" a name.
    // After BI it is accepted separately, since the first key may follow at once, as in "BI/W 8".
    const auto separates = [](char c) {
        return c == ' ' || c == '\t' || c == '\f' || c == '\0' || c == '[' || c == ']' || c == '<' || c == '>'
               || c == '(' || c == ')' || c == '{' || c == '}';
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line.at(i);
        if (c == '(') {
            // A string runs to the ')' that is not escaped; BI inside it is text.
            for (++i; i < n && line.at(i) != ')'; ++i)
                if (line.at(i) == '\\')
                    ++i;
            continue;
        }
        if (c == '%')
            return -1; // the rest of the line is a comment
        // In "q BI /W 8" this answers 2; "BIG" and "/BI" do not match.
        if (c == 'B' && i + 1 < n && line.at(i + 1) == 'I' && (i == 0 || separates(line.at(i - 1)))
            && (i + 2 == n || separates(line.at(i + 2)) || line.at(i + 2) == '/'))
            return i;
    }
    return -1;
}

} // namespace

// Maps a point of the content to document millimetres: current transform first, then unit scale
// and mirroring, then the origin. With an identity transform, canvasScale 1, no mirroring and
// origin 0,0, the point 72,144 becomes 25.4,50.8. Path points pass through here as their operator
// is read, so a later cm does not move them.
Point2 AITranslator::toDocument(float x, float y) const
{
    const Point2 p = ctm.map(Point2(x, y));
    const float sx = (DocumentPrefs::mirrorX() ? -kMmPerPoint : kMmPerPoint) * canvasScale;
    const float sy = (DocumentPrefs::mirrorY() ? -kMmPerPoint : kMmPerPoint) * canvasScale;
    return Point2(p.x * sx + origin.x, p.y * sy + origin.y);
}

// Cuts the stream into lines and hands them on one by one. The path being built, its current point
// and vertex belong to this call, so a form starts without a path of its own; pendingPaths,
// operands, colours and the transform are members and are shared with the stream that draws the
// form.
void AITranslator::runContentStream(PDFObject_Dictionary *resourceHolder, const QByteArray &stream,
                                    int startOffset)
{
    PathShape *currentPath = nullptr;
    Point2 currentPoint(0.0f, 0.0f);
    int currentVertex = -1;
    const qsizetype n = stream.size();
    const char *bytes = stream.constData();
    qsizetype pos = std::clamp<qsizetype>(startOffset, 0, n);
    // drawLimitHit is set deep inside nested forms and ends the loops of the enclosing streams as
    // well.
    while (pos < n && !drawLimitHit) {
        const qsizetype start = pos;
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        pos = end;
        if (pos < n && bytes[pos] == '\r')
            ++pos;
        // One line break is taken at a time: "\r", "\n" or the pair "\r\n". In "\n\n" the second
        // character is left for the next round, which sees an empty line and skips it.
        if (pos < n && bytes[pos] == '\n' && (pos == end || bytes[end] == '\r'))
            ++pos;
        qsizetype last = end;
        while (last > start && (bytes[last - 1] == ' ' || bytes[last - 1] == '\t' || bytes[last - 1] == '\f'
                                || bytes[last - 1] == '\0'))
            --last;
        if (last == start)
            continue;
        const QByteArray line(bytes + start, last - start);
        // An inline image may stand anywhere on its line, its keys and data after BI, and
        // operators before it and after its EI; what stands before BI is read first.
        if (const qsizetype bi = inlineImageStart(line); bi >= 0) {
            const qsizetype keys = start + bi + 2;
            // importInlineImage works on an int offset, so a position beyond that range ends the
            // stream instead of being cut short by the cast.
            if (keys > std::numeric_limits<int>::max())
                return;
            const QByteArray before = line.left(bi).trimmed();
            if (!before.isEmpty())
                interpretContentLine(before, currentPath, currentPoint, currentVertex, resourceHolder);
            int after = int(keys);
            importInlineImage(stream, after);
            // Reading goes on where the image reader stopped, so operators after EI on the same
            // line come next as a line of their own. The maximum keeps pos behind BI even if the
            // offset was not moved, which guarantees that the loop advances.
            pos = std::max<qsizetype>(after, keys);
            continue;
        }
        interpretContentLine(line, currentPath, currentPoint, currentVertex, resourceHolder);
    }
}

// pendingPaths owns its paths until they are painted, and currentPath points into that list. Both
// are therefore reset together, or the next operator would write to a deleted path.
void AITranslator::discardPending(PathShape *&currentPath, int &currentVertex)
{
    qDeleteAll(pendingPaths);
    pendingPaths.clear();
    currentPath = nullptr;
    currentVertex = -1;
}

// Ends or closes the pending subpaths for the painting operators and h. It works in two passes:
// the first closes subpaths where the operator asks for it, the second hands each one to the
// current group and files it under one colour, or deletes it. h stops after the first pass and
// leaves the paths pending.
void AITranslator::paint(const QByteArray &op, PathShape *&currentPath, int &currentVertex)
{
    const char first = op.at(0);
    QColor colour = fillColor;
    if (first == 'B' || first == 'b') {
        // A path that is both filled and stroked becomes one shape with one colour, the fill's.
        // Opaque white is the exception: there the stroke colour is taken instead.
        if (fillColor == QColor(255, 255, 255, 255))
            colour = strokeColor;
    } else if (first == 'S' || first == 's') {
        colour = strokeColor;
    }
    if (pendingPaths.isEmpty())
        return;
    const bool closeOnly = first == 'h';

    // A moveto just before the paint starts a subpath with nothing in it: a paint drops it
    // (h keeps it to draw on), and a fill still closes the subpaths before it. h and s close
    // that empty subpath alone, so the ones before it stay open.
    PathShape *building = pendingPaths.constLast();
    if (building->primCount() == 0 && !closeOnly) {
        pendingPaths.removeLast();
        delete building;
        if (currentPath == building) {
            currentPath = nullptr;
            currentVertex = -1;
        }
        building = nullptr;
    }
    // A fill closes every subpath it paints, whatever the operator's spelling (f, F, f*, b,
    // B, b*, B*); h and s close the current one. The other upper-case B operators are
    // Illustrator's gradient markers, which fill nothing.
    const bool fillCloses = first == 'f' || first == 'F' || first == 'b' || op == "B" || op == "B*";
    for (PathShape *path : std::as_const(pendingPaths)) {
        if (path->primCount() == 0 || (path != building && !fillCloses))
            continue;
        const int e = path->prims.at(path->primCount() - 1).p1;
        const float autoClose = DocumentPrefs::dxfAutoClose();
        if (e != 0 && (path->vertexPos(e) - path->vertexPos(0)).length() <= autoClose) {
            path->verts[0].setC1(path->verts.at(e).c1());
            // Just the final vertex may be removed, because segments refer to vertices by index
            // and removing an earlier one would shift those after it. If the current path stood on
            // that vertex, it goes on from vertex 0.
            if (e == path->vertCount() - 1) {
                path->verts.items.removeLast();
                if (currentPath == path)
                    currentVertex = 0;
            }
            path->prims[path->primCount() - 1].p1 = 0;
        }
        // Read again because the merge may have changed it to 0. A subpath already closed compares
        // vertex 0 with itself here, so h followed by f adds no second closing line.
        const int end = path->prims.at(path->primCount() - 1).p1;
        if ((fillCloses || !isUpper(first)) && !(path->vertexPos(end) == path->vertexPos(0)))
            path->prims.append({PathPrimitive::Line, int32_t(path->vertCount() - 1), 0});
    }
    if (closeOnly)
        return;

    // Each pending path is either given to the group or deleted in this loop, so the list can
    // simply be cleared afterwards. Paths of a layer that is not kept are dropped here rather than
    // while they are built, so the path operators need no layer test.
    for (PathShape *path : std::as_const(pendingPaths)) {
        if (path->primCount() == 0 || (inLayer && keepLayer != 1) || !currentGroup) {
            delete path;
            continue;
        }
        if (!takeShape()) {
            delete path;
            continue;
        }
        currentGroup->addChild(path, false);
        colorMap().addShape(colour, path);
    }
    pendingPaths.clear();
    currentPath = nullptr;
    currentVertex = -1;
}

// Sets how sc and scn read their operands: kind 0 is grey with 1 component, kind 1 RGB with 3,
// kind 2 CMYK with 4. The name is tried as a device space first and then looked up in the
// resources. A name that leads to none of these leaves the earlier setting in force.
void AITranslator::setColorSpace(const QByteArray &operand, PDFObject_Dictionary *resourceHolder)
{
    const QByteArray name = operand.startsWith('/') ? operand.mid(1) : operand;
    const auto setKind = [this](int kind, const QByteArray &spaceName) {
        colorSpaceKind = kind;
        colorComponents = kind == 0 ? 1 : kind == 1 ? 3 : 4;
        colorSpace = spaceName;
    };
    const auto deviceKind = [](const QByteArray &n) {
        return n == "DeviceRGB" ? 1 : n == "DeviceGray" ? 0 : n == "DeviceCMYK" ? 2 : -1;
    };
    if (const int kind = deviceKind(name); kind >= 0) {
        setKind(kind, name);
        return;
    }
    PDFObject *resources = dictGet(resourceHolder, "Resources", PDFObject::Dictionary);
    PDFObject *spaces = dictGet(resources, "ColorSpace", PDFObject::Dictionary);
    if (auto *entry = static_cast<PDFObject_Array *>(dictGet(spaces, name, PDFObject::Array))) {
        const PDFObject_Name *family = nullptr;
        const PDFObject_Reference *profile = nullptr;
        for (const auto &item : entry->items) {
            if (!item)
                continue;
            if (!family && item->kind == PDFObject::Name)
                family = static_cast<const PDFObject_Name *>(item.get());
            if (!profile && item->kind == PDFObject::Reference)
                profile = static_cast<const PDFObject_Reference *>(item.get());
        }
        // An ICC space is an array such as [/ICCBased 12 0 R]: the first name gives the family and
        // the first reference the profile stream. Other families return here without a change.
        if (!family || family->value != "ICCBased" || !profile)
            return;
        const auto it = objects.find(profile->number);
        if (it == objects.end() || !it->second || it->second->kind != PDFObject::Stream)
            return;
        const QByteArray &icc = streamData(static_cast<PDFObject_Stream *>(it->second.get()));
        // The profile header's colour-space signature.
        if (icc.size() < 20)
            return;
        // The four bytes at offset 16 of an ICC header are padded with blanks, hence "RGB " below,
        // and the size test above makes sure that they exist.
        const QByteArray signature = icc.mid(16, 4);
        if (signature == "CMYK")
            setKind(2, "CMYK");
        else if (signature == "RGB ")
            setKind(1, "RGB");
        else if (signature == "GRAY")
            setKind(0, "GRAY");
        return;
    }
    // The resource may just rename a device space, as in /CS0 /DeviceRGB. The kind then comes from
    // the target while colorSpace keeps the name the content used.
    if (auto *alias = static_cast<PDFObject_Name *>(dictGet(spaces, name, PDFObject::Name))) {
        if (const int kind = deviceKind(alias->value); kind >= 0)
            setKind(kind, name);
    }
}

// Draws what Do names. An image becomes one shape in the current group; a form gets a group of its
// own, and its content runs through runContentStream with the form's dictionary as the new
// resource holder. Any other subtype, and a name that cannot be found, draws nothing.
void AITranslator::drawXObject(const QByteArray &operand, PathShape *&currentPath, int &currentVertex,
                               PDFObject_Dictionary *resourceHolder)
{
    const qsizetype slash = operand.indexOf('/');
    const QByteArray name = slash < 0 ? operand : operand.mid(slash + 1);
    PDFObject *resources = dictGet(resourceHolder, "Resources", PDFObject::Dictionary);
    // A holder without resources falls back to those of the catalog's Pages dictionary.
    if (!resources) {
        PDFObject *catalog = findDictionaryByName("Type", "Catalog");
        resources = dictGet(dictGet(catalog, "Pages", PDFObject::Dictionary), "Resources", PDFObject::Dictionary);
    }
    auto *xobjects = static_cast<PDFObject_Dictionary *>(dictGet(resources, "XObject", PDFObject::Dictionary));
    PDFObject *entry = xobjects ? xobjects->get(name) : nullptr;
    // get returns the raw entry, so the reference is still visible here. Its object number is
    // needed twice: to find the stream in the table and to recognise a form that is already being
    // drawn.
    if (!entry || entry->kind != PDFObject::Reference)
        return;
    const int32_t number = static_cast<PDFObject_Reference *>(entry)->number;
    const auto it = objects.find(number);
    if (it == objects.end() || !it->second || it->second->kind != PDFObject::Stream)
        return;
    auto *stream = static_cast<PDFObject_Stream *>(it->second.get());
    PDFObject_Dictionary *dict = stream->dict.get();
    if (!dict || !currentGroup)
        return;

    if (dict->hasNameValue("Subtype", "Image")) {
        // Asked before streamData, so an image that is refused is not unpacked first.
        if (!takeShape())
            return;
        QString whyNot;
        if (Shape *image = importImageXObject(dict, streamData(stream), &whyNot))
            currentGroup->addChild(image, false);
        else
            noteUnreadImage(reasonText("image %1").arg(QString::fromLatin1(name)), whyNot);
        return;
    }
    if (!dict->hasNameValue("Subtype", "Form"))
        return;
    // A form that draws itself, directly or through others, would never end.
    if (formsDrawn.count(number) || int(formsDrawn.size()) >= kMaxFormDepth)
        return;
    // The depth test alone does not bound the work: if each of six nested forms drew the next one
    // ten times, the innermost would run 100000 times. This counter covers all form draws
    // together, and at zero it stops the running streams too.
    if (formDrawsLeft <= 0) {
        drawLimitHit = true;
        return;
    }
    --formDrawsLeft;

    // The state a form may change is kept here and put back after its content has run. Copying the
    // whole ctmStack means that unbalanced q and Q inside the form cannot disturb the stream
    // drawing it. groupFloor marks the form's own group as the one U may not leave.
    GroupShape *outer = currentGroup;
    GroupShape *outerFloor = groupFloor;
    const Matrix2x3 outerCtm = ctm;
    const QList<Matrix2x3> outerStack = ctmStack;
    auto *form = new GroupShape();
    outer->addChild(form, false);
    currentGroup = groupFloor = form;
    // A form draws in its own space, placed by its matrix, and leaves the transform as it was.
    if (auto *m = static_cast<PDFObject_Array *>(dictGet(dict, "Matrix", PDFObject::Array)); m && m->items.size() == 6) {
        float v[6];
        bool numbers = true;
        for (int i = 0; i < 6; ++i) {
            const PDFObject *o = m->items[i].get();
            if (o && o->kind == PDFObject::Int)
                v[i] = float(static_cast<const PDFObject_Int *>(o)->value);
            else if (o && o->kind == PDFObject::Real && std::isfinite(static_cast<const PDFObject_Real *>(o)->value))
                v[i] = static_cast<const PDFObject_Real *>(o)->value;
            else
                numbers = false;
        }
        // The matrix is used as a whole or not at all: v may hold unset places when an element was
        // no finite number, and then the form is drawn with the transform unchanged.
        if (numbers)
            Matrix2x3::multiply(Matrix2x3(v[0], v[1], v[2], v[3], v[4], v[5]), &ctm, ctm);
    }
    // Holds the forms being drawn right now, not those drawn before: the number is taken out again
    // below, so the same form may be drawn many times side by side.
    formsDrawn.insert(number);
    const int outerNesting = groupNesting;
    const int outerFlattened = flattenedGroups;
    // The form's group counts as one level. flattenedGroups starts at 0 so that a U in the form
    // closes a group of the form instead of using up a flattened group of the caller; both counts
    // are restored afterwards, even if the form left groups open.
    groupNesting = outerNesting + 1;
    flattenedGroups = 0;
    runContentStream(dict, streamData(stream), 0);
    groupNesting = outerNesting;
    flattenedGroups = outerFlattened;
    formsDrawn.erase(number);
    ctm = outerCtm;
    ctmStack = outerStack;
    currentGroup = outer;
    groupFloor = outerFloor;
    // The form may have painted or discarded the path this stream was building.
    if (currentPath && !pendingPaths.contains(currentPath)) {
        currentPath = nullptr;
        currentVertex = -1;
    }
}

// Reads an XI raster: operands 0 to 5 are its matrix, 10 to 14 give width, height, bits, type and
// alpha, and 16 tells how the pixel data is stored. The data follows in the input, so it is
// consumed here through the cursor. The picture is reduced to grey, with alpha where the file has
// it.
void AITranslator::drawRaster()
{
    const QList<QByteArray> &ops = operands;
    float matrix[6];
    for (int i = 0; i < 6; ++i)
        matrix[i] = number(ops.at(i));
    const qint64 width = countOperand(ops.at(10));
    const qint64 height = countOperand(ops.at(11));
    const qint64 bits = countOperand(ops.at(12));
    const qint64 type = countOperand(ops.at(13));
    const qint64 alpha = countOperand(ops.at(14));
    const qint64 dataKind = countOperand(ops.at(16));

    // type is also the number of colour bytes per 8-bit pixel: 1 for grey, 3 for RGB, 4 for CMYK.
    // The size calculation and the copy loop both rely on that.
    const bool usable = (type == 1 || type == 3 || type == 4) && (bits == 1 || bits == 8)
                        && imageSizeAllowed(width, height);
    const qint64 pixels = usable ? width * height : 0;
    const bool withAlpha = (type == 3 || type == 4) && alpha == 1;
    // The bytes the copy below reads.
    qint64 needed = 0;
    // For 10 x 4 pixels, 1-bit grey takes (10 + 7) / 8 = 2 bytes a row, 8 in all; RGB with alpha
    // takes 3 * 40 + 40 = 160.
    if (usable) {
        if (type == 1)
            needed = bits == 1 ? (width + 7) / 8 * height : pixels;
        else
            needed = type * pixels + (withAlpha ? pixels : 0);
    }

    QByteArray data;
    bool complete = false;
    // The data is read even when the raster is not usable, so that the cursor ends up behind it;
    // otherwise the pixel data would be taken for content lines. Kind 0 is hex text in lines, kind
    // 1 raw bytes up to the end marker, and any other kind leaves complete false.
    if (dataKind == 0) {
        if (usable)
            data.reserve(qsizetype(needed));
        QByteArray line;
        while (true) {
            const bool more = readLine(line);
            if (line.startsWith(kEndData)) {
                complete = true;
                break;
            }
            // The first character of a line is dropped and the rest read as hex digits, so "%FF00"
            // adds two bytes.
            if (!line.isEmpty())
                data.append(QByteArray::fromHex(line.mid(1)));
            if (!more)
                break; // the input ended before the data did
        }
    } else if (dataKind == 1) {
        const qint64 from = position();
        // The view is just long enough for a marker that begins at lastStart. With 100 bytes of
        // input and from = 20, lastStart is 90 and the view holds bytes 20 to 98, where a marker
        // at 90 still fits.
        const qint64 lastStart = inputLength() - kEndDataSearchMargin;
        if (from <= lastStart) {
            const QByteArrayView rest(cursorData + from, lastStart - from + kEndDataLength);
            const qsizetype at = rest.indexOf(QByteArrayView(kEndData, kEndDataLength));
            if (at >= 0) {
                data = QByteArray(cursorData + from, at);
                cursorPos = from + at + kEndDataLength;
                inRasterData = false;
                complete = true;
            }
        }
    }
    // Too little data is refused as a whole, because the loop below indexes src without bounds
    // tests and relies on needed bytes being there.
    if (!usable || !complete || qint64(data.size()) < needed)
        return;
    if (fileLoggingOn) {
        qDebug() << "valid format: ct" << type;
        qDebug() << "w" << width << "h" << height << "ch" << (type == 1 ? 1 : type) + (alpha != 0 ? 1 : 0)
                 << "bpp" << bits << "al" << alpha;
    }

    QImage image(int(width), int(height), withAlpha ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    if (image.isNull())
        return;
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    const auto *src = reinterpret_cast<const uint8_t *>(data.constData());
    const int w = int(width);
    const int h = int(height);
    for (int y = 0; y < h; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const qint64 i = qint64(y) * w + x;
            uint8_t grey = 0;
            // Rows of 1-bit data start on a byte boundary, with the leftmost pixel in the highest
            // bit. Pixel x = 10 is in the second byte of its row and is shifted down by 7 - 2 = 5;
            // a set bit is white.
            if (type == 1 && bits == 1)
                grey = (src[qint64(y) * ((w + 7) / 8) + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            else if (type == 1)
                grey = src[i];
            else if (type == 3)
                grey = rgbToGray(src + 3 * i);
            else
                grey = cmykToGray(src + 4 * i);
            if (withAlpha) {
                // Alpha values are not interleaved but follow all the colour bytes: in a 10 x 4
                // RGB raster, pixel 5 has its alpha at 3 * 40 + 5 = 125.
                const uint8_t a = src[type * pixels + i];
                reinterpret_cast<QRgb *>(row)[x] = qRgba(grey, grey, grey, a);
            } else {
                row[x] = grey;
            }
        }
    }

    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = cutSettingAt(0, true);
    // The layer is tested after the data has been consumed, for the reason given above. The
    // unique_ptr deletes the bitmap on this return and the next one; it is released only when the
    // group takes it.
    if ((inLayer && keepLayer != 1) || !currentGroup)
        return;
    if (!bitmap->setImage(image, false, false, false))
        return;
    // The steps apply in the order written: shift the bitmap by half its size so that a corner
    // lies at 0,0, turn y over, apply the file's matrix in points, then convert to millimetres
    // with mirroring and add the origin. Changing the order would scale or mirror the offsets
    // wrongly.
    Matrix2x3 m;
    m.translate({bitmap->halfWidth, bitmap->halfHeight});
    m.scaleBy(1.0f, -1.0f);
    Matrix2x3::multiply(m, &m, Matrix2x3(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]));
    m.scaleBy(DocumentPrefs::mirrorX() ? -kMmPerPoint : kMmPerPoint, DocumentPrefs::mirrorY() ? -kMmPerPoint : kMmPerPoint);
    m.translate(origin);
    bitmap->setTransform(m);
    currentGroup->addChild(bitmap.release(), false);
}

// Reads one line token by token. Operands collect in a member until an operator uses them, so they
// may stand on an earlier line than their operator. The path state is passed by reference and
// survives from line to line. False is returned when u or U finds no group to work on, and the
// rest of the line is then left unread.
bool AITranslator::interpretContentLine(const QByteArray &line, PathShape *&currentPath, Point2 &currentPoint,
                                        int &currentVertex, PDFObject_Dictionary *resourceHolder)
{
    QList<QByteArray> tokens;
    tokenizeContentLine(line, tokens);
    qsizetype t = 0;
    // A line opening with BX is passed over up to its EX, and reading goes on behind that. Without
    // an EX on it the whole line is skipped.
    if (!tokens.isEmpty() && tokens.front() == "BX") {
        const qsizetype ex = tokens.indexOf("EX");
        if (ex < 0)
            return true;
        t = ex + 1;
    } else if (inTextObject) {
        // Lines inside a text object are skipped until one holds ET; what follows ET on that line
        // is read. The flag is looked at once, at the start of a line, so tokens after BT on its
        // own line still reach the switch.
        const qsizetype et = tokens.indexOf("ET");
        if (et < 0)
            return true;
        inTextObject = 0;
        t = et + 1;
    }

    // A path operator needs the vertex it continues from.
    const auto haveVertex = [&]() {
        return currentPath && currentVertex >= 0 && currentVertex < currentPath->vertCount();
    };
    const auto appendVertex = [&](PathVertex v) {
        currentPath->verts.append(v);
        return int(currentPath->vertCount() - 1);
    };
    // A path without segments is reused, so in "1 1 m 5 5 m" the second point replaces the first.
    // A path that has segments stays pending, and the new subpath becomes a PathShape of its own.
    const auto openPath = [&]() {
        if (!currentPath || currentPath->primCount() > 0) {
            currentPath = new PathShape();
            pendingPaths.append(currentPath);
        } else if (currentPath->vertCount() > 0) {
            currentPath->verts.items.clear();
        }
    };
    const auto num = [this](qsizetype i) { return number(operands.at(i)); };

    for (; t < tokens.size(); ++t) {
        const QByteArray &token = tokens.at(t);
        if (token.isEmpty())
            continue;
        // Operators start with a letter or a star. Numbers, names with their slash, strings and
        // brackets do not, and are collected as operands.
        if (!isLetter(token[0]) && token[0] != '*') {
            if (token == ";") {
                operands.clear();
                continue;
            }
            // A string that arrives in pieces, such as "(Layer" and "1)", is joined with single
            // blanks and counts as one operand. That matters to operators that test the count or
            // read by position. A string with no end on the line takes all the tokens left.
            if (token.startsWith('(') && !token.endsWith(')')) {
                QByteArray joined = token;
                while (++t < tokens.size()) {
                    joined += ' ' + tokens.at(t);
                    if (tokens.at(t).endsWith(')'))
                        break;
                }
                operands.append(joined);
                continue;
            }
            // Brackets are stripped, so array elements become plain operands: "[1" and "2]" give 1
            // and 2, and a bracket standing alone adds nothing.
            QByteArray operand = token;
            if (operand.startsWith('['))
                operand.remove(0, 1);
            else if (operand.endsWith(']'))
                operand.chop(1);
            if (!operand.isEmpty())
                operands.append(operand);
            continue;
        }

        const QByteArray &op = token;
        const qsizetype n = operands.size();
        if (op == "*") {
            discardPending(currentPath, currentVertex);
            operands.clear();
            continue;
        }
        // Dispatch goes by the first letter, or by the second after a star, so "*u" opens a group
        // just as "u" does. Cases shared by several operators compare the full name inside.
        const char d = op[0] == '*' && op.size() > 1 ? op[1] : op[0];
        // For the colour operators case tells the target: RG, G, K and SC set the stroke colour,
        // rg, g, k and sc the fill. The reference lets both spellings share one assignment.
        const bool stroke = isUpper(op[0]);
        QColor &colour = stroke ? strokeColor : fillColor;
        bool clear = true;
        switch (d) {
        case 'm':
            if (n == 2) {
                openPath();
                currentPoint = toDocument(num(0), num(1));
                currentVertex = currentPath->vertCount();
                appendVertex(PathVertex::at(currentPoint));
            }
            break;
        case 'l':
        case 'L':
            if (op == "l" || op == "L") {
                if (n == 2 && haveVertex()) {
                    const Point2 p = toDocument(num(0), num(1));
                    const Point2 from = currentPath->vertexPos(currentVertex);
                    // A line that goes nowhere adds no vertex, and the current point returns to
                    // the existing vertex so that tiny steps do not add up to a drift between the
                    // two.
                    if ((p - from).length() > kSamePointTol) {
                        const int v = appendVertex(PathVertex::at(p));
                        currentPath->prims.append({PathPrimitive::Line, currentVertex, v});
                        currentPoint = p;
                        currentVertex = v;
                    } else {
                        currentPoint = from;
                    }
                }
            } else if (op == "Lb") {
                // Starts a layer. It is dropped when operand 2 is zero, or when operand 0 is zero
                // and the preferences do not ask for hidden layers. paint and drawRaster look at
                // keepLayer while inLayer is set.
                if (n >= 3) {
                    inLayer = 1;
                    keepLayer = wholeNumber(num(2)) != 0 ? 1 : 0;
                    if (wholeNumber(num(0)) == 0 && !DocumentPrefs::importHiddenAILayers())
                        keepLayer = 0;
                }
            } else if (op == "LB") {
                inLayer = 0;
            }
            break;
        case 'c':
        case 'C':
            if (op == "c" || op == "C" || op == "curveto") {
                if (n == 6 && haveVertex()) {
                    const Point2 p1 = toDocument(num(0), num(1));
                    const Point2 p2 = toDocument(num(2), num(3));
                    const Point2 p3 = toDocument(num(4), num(5));
                    // A curve whose three points all lie on the current point is left out; the
                    // break leaves the switch, so its operands are still cleared.
                    if ((p1 - currentPoint).length() <= kSamePointTol && (p2 - currentPoint).length() <= kSamePointTol
                        && (p3 - currentPoint).length() <= kSamePointTol)
                        break;
                    // Handles lying on the chord make the curve a straight line: from 0,0 to 10,0
                    // with handles at 3,0 and 7,0 it is stored as a Line, which needs no handles.
                    if (distanceToSegment(p1, currentPoint, p3) <= kSamePointTol
                        && distanceToSegment(p2, currentPoint, p3) <= kSamePointTol) {
                        const int v = appendVertex(PathVertex::at(p3));
                        currentPath->prims.append({PathPrimitive::Line, currentVertex, v});
                        currentVertex = v;
                    } else {
                        // Handles are stored on the vertices, not on the segment: c0 of the start
                        // vertex leads out of it and c1 of the end vertex leads into that one. The
                        // segment itself holds just the two indices.
                        currentPath->verts[currentVertex].setC0(p1);
                        PathVertex end = PathVertex::at(p3);
                        end.setC1(p2);
                        const int v = appendVertex(end);
                        currentPath->prims.append({PathPrimitive::Cubic, currentVertex, v});
                        currentVertex = v;
                    }
                    currentPoint = p3;
                }
            } else if (op == "cm") {
                if (n >= 6) {
                    // The last six operands count, so stray ones before them do no harm. The new
                    // matrix is combined with the current transform and not put in its place.
                    const qsizetype b = n - 6;
                    const Matrix2x3 m(num(b), num(b + 1), num(b + 2), num(b + 3), num(b + 4), num(b + 5));
                    Matrix2x3::multiply(m, &ctm, ctm);
                }
            } else if (op == "cs" || op == "CS") {
                if (n == 1)
                    setColorSpace(operands.at(0), resourceHolder);
            }
            break;
        case 'v':
        case 'V':
        case 'y':
        case 'Y':
            if (n == 4 && haveVertex()) {
                const Point2 pa = toDocument(num(0), num(1));
                const Point2 p3 = toDocument(num(2), num(3));
                PathVertex end = PathVertex::at(p3);
                // Both operators give one handle and leave the other to coincide with an end: for
                // v the first handle is the current vertex, for y the second is the end point.
                if (d == 'v' || d == 'V') {
                    currentPath->verts[currentVertex].setC0(currentPath->vertexPos(currentVertex));
                    end.setC1(pa);
                } else {
                    currentPath->verts[currentVertex].setC0(pa);
                    end.setC1(p3);
                }
                const int v = appendVertex(end);
                currentPath->prims.append({PathPrimitive::Cubic, currentVertex, v});
                currentVertex = v;
                currentPoint = p3;
            }
            break;
        case 'r':
        case 'R':
            if (op == "re") {
                if (n >= 4) {
                    openPath();
                    const float x = num(0), y = num(1), w = num(2), h = num(3);
                    // The corners are mapped one by one, so a rotated or skewed transform gives a
                    // rotated or skewed rectangle. The fifth vertex repeats the first; paint
                    // merges the two when the path is closed.
                    const Point2 corners[5] = {toDocument(x, y), toDocument(x + w, y), toDocument(x + w, y + h),
                                               toDocument(x, y + h), toDocument(x, y)};
                    for (int i = 0; i < 5; ++i) {
                        appendVertex(PathVertex::at(corners[i]));
                        if (i > 0)
                            currentPath->prims.append({PathPrimitive::Line, i - 1, i});
                    }
                    currentPoint = corners[4];
                    currentVertex = 4;
                }
            } else if (op == "rg" || op == "RG") {
                if (n >= 3)
                    colour = rgbColor(num(n - 3), num(n - 2), num(n - 1));
            }
            break;
        case 'g':
        case 'G':
            if ((op == "g" || op == "G") && n >= 1)
                colour = rgbColor(num(n - 1), num(n - 1), num(n - 1));
            break;
        case 'k':
        case 'K':
            if (n == 4)
                colour = cmykColor(num(0), num(1), num(2), num(3));
            else
                clear = false;
            break;
        case 's':
        case 'S':
            if (op == "sc" || op == "scn" || op == "SC" || op == "SCN") {
                if (n == 0)
                    break;
                // Components are read by the space set last. With too few, RGB takes the first
                // operand as grey and CMYK gives black. A pattern name is no number and reads as
                // 0, so "/P0 scn" in a grey space gives black.
                if (colorSpaceKind == 1)
                    colour = n >= 3 ? rgbColor(num(0), num(1), num(2)) : rgbColor(num(0), num(0), num(0));
                else if (colorSpaceKind == 2)
                    colour = n >= 4 ? cmykColor(num(0), num(1), num(2), num(3)) : QColor(0, 0, 0, 255);
                else
                    colour = rgbColor(num(0), num(0), num(0));
            } else {
                paint(op, currentPath, currentVertex);
            }
            break;
        case 'X':
            if (op == "XA" || op == "Xa") {
                if (n >= 3)
                    (op == "XA" ? strokeColor : fillColor) = rgbColor(num(n - 3), num(n - 2), num(n - 1));
            } else if (op == "XK" || op == "Xk") {
                if (n >= 4)
                    (op == "XK" ? strokeColor : fillColor) = cmykColor(num(0), num(1), num(2), num(3));
            } else if (op == "XX" || op == "Xx") {
                QColor &target = op == "XX" ? strokeColor : fillColor;
                // The last operand chooses the model: 0 takes the first four operands as CMYK, 1
                // takes three as RGB that end two places before the type. In "0.1 0.2 0.3 0.4 1 0
                // 0 (Red) 0 1 Xx" there are ten operands, so indices 4 to 6 are used and give 255,
                // 0, 0.
                const int type = n >= 1 ? wholeNumber(num(n - 1)) : -1;
                if (type == 0 && n >= 5)
                    target = cmykColor(num(0), num(1), num(2), num(3));
                else if (type == 1 && n >= 6)
                    target = rgbColor(num(n - 6), num(n - 5), num(n - 4));
                else if (n >= 1 && type != 0 && type != 1)
                    target = QColor(0, 0, 0, 255);
            } else if (op == "XI") {
                if (n >= kRasterOperandCount)
                    drawRaster();
            }
            break;
        case 'f':
        case 'F':
        case 'b':
        case 'h':
            paint(op, currentPath, currentVertex);
            break;
        case 'B':
            if (op == "BT") {
                inTextObject = 1;
                clear = false;
            } else if (op == "BDC" || op == "BMC") {
                // Marked content draws nothing of its own: its tag and properties are passed
                // over and what it marks is read as any other content.
            } else {
                paint(op, currentPath, currentVertex);
            }
            break;
        case 'E':
            if (op == "ET")
                inTextObject = 0;
            clear = false;
            break;
        case 'n':
        case 'N':
            // Ends the path unpainted, so an outline that serves just for clipping makes no shape.
            discardPending(currentPath, currentVertex);
            break;
        case 'q':
            ctmStack.append(ctm);
            break;
        case 'Q':
            // A Q without a matching q sets the identity transform instead of failing on the empty
            // stack.
            ctm = ctmStack.isEmpty() ? Matrix2x3() : ctmStack.takeLast();
            break;
        case 'u':
            clear = false;
            if (!currentGroup) {
                qDebug() << "no group to add to";
                return false;
            } else if (groupNesting >= kMaxGroupNesting) {
                // Deeper groups are drawn into the deepest one kept: every walk over the
                // shapes recurses once per level.
                ++flattenedGroups;
            } else {
                auto *group = new GroupShape();
                currentGroup->addChild(group, false);
                currentGroup = group;
                ++groupNesting;
            }
            break;
        case 'U': {
            clear = false;
            // Flattened groups were opened last, so they are closed first. If two u came after the
            // nesting limit was reached, the next two U only count down, and the third closes a
            // real group.
            if (flattenedGroups > 0) {
                --flattenedGroups;
                break;
            }
            GroupShape *closed = currentGroup;
            if (!closed) {
                qDebug() << "no group to remove from";
                return false;
            }
            // The outermost group of a page or form stays current: the shapes after it still
            // need a group, and a form must not close the groups of the page drawing it.
            const bool outermost = closed == groupFloor || !closed->parent;
            if (closed->firstChild()) {
                if (!outermost) {
                    currentGroup = closed->parent;
                    --groupNesting;
                }
            } else if (outermost) {
                qDebug() << "no group to remove from";
                return false;
            } else {
                // An empty group is removed instead of being kept. currentGroup moves to the
                // parent first, since the closed group is detached and deleted right after.
                currentGroup = closed->parent;
                currentGroup->removeChild(closed, true);
                delete closed;
                --groupNesting;
            }
            break;
        }
        case 'D':
            if (op == "Do" && n >= 1) {
                // The name is taken out as a copy because a form's content fills and clears this
                // same operands list while it is drawn.
                const QByteArray name = operands.takeFirst();
                drawXObject(name, currentPath, currentVertex, resourceHolder);
            }
            break;
        case 'T':
            if (op == "To")
                skipTextBlock = true;
            else if (op == "TO")
                skipTextBlock = false;
            break;
        default:
            break;
        }
        // Operators that are not known clear the operands too, so leftovers do not shift the
        // positions the next operator reads. u, U, BT, ET and a k without exactly four operands
        // leave them in place.
        if (clear)
            operands.clear();
    }
    return true;
}
