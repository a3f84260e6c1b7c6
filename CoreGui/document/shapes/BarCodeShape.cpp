/*
 * Turns a content text and its settings into a path that stands for a barcode or marker. The text
 * is evaluated, encoded as SVG, read back as shapes, scaled to the set width and flattened into
 * one generated path. Setters only mark the symbol as changed; outlinePath generates it when the
 * outline is stale. When no symbol can be made, a cross takes its place, so there is always a path
 * to show.
 */
#include "document/shapes/BarCodeShape.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/SvgTextReader.h"
#include "document/shapes/BarCodeTypeTable.h"
#include "document/shapes/CenteredBoxBounds.h"
#include "document/shapes/PathShape.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"

#include <QDateTime>
#include <QDebug>

#include <memory>

namespace {

// Callers use this whenever the barcode moves or is generated anew. Writing the transform directly
// means the inverse and the bounds must be marked stale by hand.
void placePath(PathShape &path, const Matrix2x3 &m)
{
    // Not through setTransform: keeping a cache in step must not mark the layer's output.
    path.transform = m;
    path.cacheFlags |= ShapeCache::inverseDirty | ShapeCache::kAnyBoundsDirty;
}

// The position in the table is the character code, so the order must not change: "<NUL>" is 0,
// "<HT>" is 9, "<GS>" is 29 and "<US>" is 31.
QMap<QString, QChar> buildControlCharacterNames()
{
    static const char *const kNames[] = {
        "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
        "<BS>",  "<HT>",  "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
        "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
        "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>",
    };
    QMap<QString, QChar> names;
    char16_t code = 0;
    for (const char *name : kNames)
        names.insert(QString::fromLatin1(name), QChar(code++));
    return names;
}

// Every barcode holds the same map; copies share its data.
QMap<QString, QChar> makeControlCharacterNames()
{
    // Built on the first call and shared from then on.
    static const QMap<QString, QChar> kNamesMap = buildControlCharacterNames();
    return kNamesMap;
}

} // namespace

BarCodeShape::BarCodeShape() : controlCharacterNames(makeControlCharacterNames()) {}

BarCodeShape::~BarCodeShape()
{
    generatedPath.reset();
    if (logoShape) {
        // The logo's cut setting belongs to this shape and is freed first; the pointer is cleared
        // so that the logo is not destroyed holding a dangling one. The generated path only
        // borrows the barcode's cut setting, which is not freed here.
        delete logoShape->cutSetting;
        logoShape->cutSetting = nullptr;
        logoShape.reset();
    }
}

// --- Shape interface. ---

PathShape *BarCodeShape::outlinePath()
{
    // The flag is cleared only after generate() returns, which does not clear it for this shape
    // itself. The returned path stays owned by the barcode.
    if (hasCache(ShapeCache::outlineDirty)) {
        generate();
        cacheFlags &= static_cast<uint8_t>(~ShapeCache::outlineDirty);
    }
    return generatedPath.get();
}

// Copies what the symbol is made from, not the generated path, the logo or the last error. The
// observer is told last, when the copy is complete.
Shape *BarCodeShape::clone(CloneObserver *observer)
{
    auto *copy = new BarCodeShape;
    copy->copyBaseFrom(*this);
    copy->halfWidth = halfWidth;
    copy->halfHeight = halfHeight;
    copy->content = content;
    copy->evalMode = evalMode;
    copy->variableOffset = variableOffset;
    copy->settings = settings;
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

// Uses the box of the set width and the current height without generating anything. Until a
// generation has run, the height is the one set by hand.
void BarCodeShape::updateBounds()
{
    const Rect2 r = worldTransform().mapCenteredBox(halfWidth, halfHeight);
    cachedBounds = r;
    cachedControlBounds = r;
}

void BarCodeShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                     bool anyOutput, bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    uniteCenteredBoxBounds(worldTransform(), extra, halfWidth, halfHeight, bounds, started);
}

// Adds no hit to the list; for a shape that is not skipped as locked it only brings stale bounds
// up to date.
void BarCodeShape::collectHits(Point2, float, QList<ShapeHit> &, int filter)
{
    if ((filter & HitFilter::skipLocked) && isLocked())
        return;
    if (hasCache(ShapeCache::kAnyBoundsDirty))
        bounds();
}

void BarCodeShape::notifyDependents()
{
    // The path is in local coordinates, so a move needs only a new placement and no new symbol.
    if (generatedPath)
        placePath(*generatedPath, transform);
    Shape::notifyDependents();
}

void BarCodeShape::advanceSerialOffset(int step)
{
    variableOffset += step;
    markSymbolChanged();
}

// --- Content and settings. ---

QByteArray BarCodeShape::evaluatedContent() const
{
    const QString text = QString::fromUtf8(content);
    QString shown;
    switch (evalMode) {
    case EvalDateTime:
        shown = formatDateTime(text, QDateTime::currentDateTime());
        break;
    case EvalMerge:
        // The offset is added to the shared counter: with the counter at 7 and an offset of 2,
        // record 9 is shown. Serial numbers below work the same way.
        shown = formatMergeFields(text, variableText.current + variableOffset, false);
        break;
    case EvalSerial:
        shown = formatSerialNumber(text, variableText.current + variableOffset);
        break;
    default:
        shown = text;
        break;
    }
    // In GS1 mode the names stay as typed, even with the replacement switched on.
    if (!settings.processControlChars || settings.inputMode == BarCodeSettings::InputGs1)
        return shown.toUtf8();

    // One pass: a token starts at "<" and either matches a name when it reaches ">" or, once
    // too long for any name, goes out as it was typed.
    QString out;
    out.reserve(shown.size());
    QString token;
    bool collecting = false;
    for (const QChar c : std::as_const(shown)) {
        if (!collecting) {
            if (c == QLatin1Char('<')) {
                token = c;
                collecting = true;
            } else {
                out += c;
            }
            continue;
        }
        // For "A<GS>B" the token grows to "<GS>", is found and goes out as character 29 between A
        // and B. A ">" that completes no name does not end the token; collecting goes on until the
        // length limit.
        token += c;
        if (c == QLatin1Char('>')) {
            const auto it = controlCharacterNames.constFind(token);
            if (it != controlCharacterNames.cend()) {
                out += *it;
                token.clear();
                collecting = false;
                continue;
            }
        }
        // The longest names, such as "<NUL>", have five characters, so a sixth rules out a match:
        // "<ABCDE" goes out whole.
        if (token.size() > kMaxControlNameLength) {
            out += token;
            token.clear();
            collecting = false;
        }
    }
    // A token still open at the end of the text is ordinary text and must not be lost.
    out += token;
    return out.toUtf8();
}

void BarCodeShape::markSymbolChanged()
{
    markContentChanged();
    markChanged();
}

void BarCodeShape::setEvalMode(int mode)
{
    evalMode = mode;
    markSymbolChanged();
}

void BarCodeShape::setVariableOffset(int offset)
{
    variableOffset = offset;
    markSymbolChanged();
}

void BarCodeShape::setSize(Point2 size)
{
    halfWidth = size.x / 2.0f;
    halfHeight = size.y / 2.0f;
    markSymbolChanged();
}

void BarCodeShape::setBarCodeType(int type)
{
    settings.type = type;
    // Options set earlier are overwritten here, so a caller that wants its own must set them after
    // the type. For a type the table does not know they stay as they are.
    if (barCodeTypeTable.contains(type)) {
        const BarCodeTypeInfo &info = barCodeTypeTable.lookup(type);
        settings.option1 = info.option1.offered ? info.option1.defaultValue : 0;
        settings.option2 = info.option2.offered ? info.option2.defaultValue : 0;
        settings.option3 = info.option3.offered ? info.option3.defaultValue : 0;
    }
    markSymbolChanged();
}

// --- Generation. ---

PathShape *BarCodeShape::makeCross(float w)
{
    auto *cross = new PathShape;
    // The order pairs opposite corners: vertices 0 and 1 make one diagonal, 2 and 3 the other.
    // With w = 10 the cross is 20 wide and 20 high.
    const Point2 corners[4] = {{-w, -w}, {w, w}, {w, -w}, {-w, w}};
    for (const Point2 &c : corners)
        cross->verts.append(PathVertex::at(c));
    cross->prims.append({PathPrimitive::Line, 0, 1});
    cross->prims.append({PathPrimitive::Line, 2, 3});
    cross->cacheFlags |= ShapeCache::kGeometryChanged;
    return cross;
}

void BarCodeShape::generate()
{
    const Matrix2x3 world = worldTransform();
    // The path object is created once and then refilled, so pointers handed out by outlinePath
    // stay valid across generations.
    if (!generatedPath) {
        generatedPath = std::make_unique<PathShape>();
        generatedPath->transform = world;
        generatedPath->cutSetting = cutSetting;
    }
    generatedPath->clearGeometry();

    QByteArray data = evaluatedContent();
    // Empty content is encoded as a single space, so the encoder gets at least one character.
    if (data.isEmpty())
        data = QByteArrayLiteral(" ");

    // Stays null when the SVG is empty, when there is no document or reader, or when reading gives
    // no shape; all of these end in the cross below.
    std::unique_ptr<Shape> symbol;
    const QByteArray svg = buildSymbolSvg(data);
    if (!svg.isEmpty()) {
        LaserDocument *document = appGlobals.document;
        if (document && document->svgTextReader)
            symbol.reset(document->svgTextReader->readSvgText(svg));
        if (!symbol && fileLoggingOn.load()) {
            qDebug().noquote() << "Error loading generated barcode SVG";
            qDebug().noquote() << QString::fromUtf8(svg);
        }
    }

    // A square is assumed first. It fits the cross and stands when the symbol has no extent;
    // otherwise the symbol's proportion replaces it below.
    halfHeight = halfWidth;
    if (!symbol)
        symbol.reset(makeCross(halfWidth));

    // The box is measured before the move, and its centre goes to the local origin: with x = 10
    // and width 40 the symbol shifts by -30.
    const Rect2 box = symbol->bounds();
    symbol->translate({-(box.x + box.width / 2.0f), -(box.y + box.height / 2.0f)});
    // A symbol without extent (the cross of a barcode of width 0) keeps its size: there is no
    // proportion to take and no scale that would reach the width.
    if (box.width > 0.0f && box.height > 0.0f) {
        // With halfWidth 20 and a box of 100 by 50, halfHeight becomes 10 and both factors are
        // 0.4, so the symbol is not distorted. The height must be set before the scale that uses
        // it.
        halfHeight = halfWidth * box.height / box.width;
        Matrix2x3 m = symbol->transform;
        m.scaleByPoint({2.0f * halfWidth / box.width, 2.0f * halfHeight / box.height});
        symbol->setTransform(m);
    }

    QList<Shape *> pieces;
    // The pieces are new shapes owned by this method, which is why the symbol can go before they
    // are used.
    symbol->appendSubpaths(pieces, kFlattenTolerance, Matrix2x3::identity());
    symbol.reset();
    // Room for every piece at once: appending one by one would grow the lists a piece at a time.
    qsizetype vertTotal = 0;
    qsizetype primTotal = 0;
    for (const Shape *piece : std::as_const(pieces)) {
        vertTotal += static_cast<const PathShape *>(piece)->verts.items.size();
        primTotal += static_cast<const PathShape *>(piece)->prims.items.size();
    }
    generatedPath->verts.items.reserve(vertTotal);
    generatedPath->prims.items.reserve(primTotal);
    // The cast relies on every piece being a path. Each is freed as soon as its geometry has been
    // appended.
    for (Shape *piece : std::as_const(pieces)) {
        generatedPath->appendPath(*static_cast<PathShape *>(piece));
        delete piece;
    }

    PathShape &path = *generatedPath;
    // The path outlives single generations, so cut setting, order and power are taken over again
    // each time.
    path.cutSetting = cutSetting;
    path.cutOrder = cutOrder;
    path.powerScale = powerScale;
    path.cacheFlags |= ShapeCache::kGeometryChanged;
    path.cacheFlags &= static_cast<uint8_t>(~ShapeCache::outlineDirty);
    // Placing the path marks its bounds stale, so it must come before they are read. The barcode
    // then takes over the path's real bounds in place of the box estimate and drops its own stale
    // mark.
    placePath(path, worldTransform());
    cachedBounds = path.bounds();
    cachedControlBounds = path.controlBounds();
    cacheFlags &= static_cast<uint8_t>(~ShapeCache::kAnyBoundsDirty);
}
