/*
 * Holds a text's content and settings and builds its vector outline only when something asks for
 * it. A change to the text marks the outline dirty; the next outlinePath call runs regenerate,
 * which copies the backup path or lays the text out along a path or in lines, then welds and
 * measures the result. The outline is owned by the text and replaced by each rebuild, so a pointer
 * to it must not be kept. Its vertices do not include the text's transform, which is assigned to
 * it separately. Metrics are read from the shared font member, so prepareFont has to run before
 * measuring.
 */
#include "document/shapes/TextShape.h"

#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/text/GlyphOutline.h"
#include "document/text/TextMetrics.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"
#include "document/pathengine/OffsetEngine.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kTextPropertyCount = 6;
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kMaxWidthStep = 1.0f;
constexpr float kPercent = 100.0f;

// A bend radius outside this range is no bend: a tiny one would wrap the text round a point,
// a huge one is straight for every purpose.
constexpr float kMinBendRadius = 0.001f;
constexpr float kMaxBendRadius = 10000000.0f;
// Without a bend, the handle waits on the baseline at this share of the text's width.
constexpr float kIdleHandleShare = 0.45f;

// A weld is only worth running on an outline with some area (in square millimetres).
constexpr float kMinWeldArea = 0.01f;
// A welded outline that shrank below this share of the unwelded bounds lost glyphs.
constexpr float kMinWeldShare = 0.75f;
constexpr uint8_t kWeldArcFit = 1;

// Gives a generated outline a transform without marking any layer's output stale.
void placeOutline(PathShape &outline, const Matrix2x3 &m)
{
    outline.transform = m;
    // Assigning the transform directly bypasses the usual bookkeeping, so the cached inverse and
    // bounds have to be marked stale by hand.
    outline.cacheFlags |= ShapeCache::inverseDirty | ShapeCache::kAnyBoundsDirty;
}

// Equal to the last bit: a zero's sign included, as the bounds of a mapped outline keep it.
bool sameBits(const Matrix2x3 &a, const Matrix2x3 &b)
{
    return std::memcmp(&a, &b, sizeof(Matrix2x3)) == 0;
}

PathShape *clonePath(const PathShape *p)
{
    // clone is not a const method, hence the cast. A null path gives a null copy.
    return p ? static_cast<PathShape *>(const_cast<PathShape *>(p)->clone(nullptr)) : nullptr;
}

} // namespace

TextShape::TextShape() = default;

TextShape::~TextShape()
{
    // The outline and the backup belong to the text; the shape behind pathShape is not deleted
    // here.
    delete outline;
    delete backupPath;
}

void TextShape::advanceSerialOffset(int step)
{
    variableOffset += step;
    // A copy's cloned outline still shows the old number.
    markContentChanged();
}

float TextShape::viewSignX()
{
    return DocumentPrefs::mirrorX() ? -1.0f : 1.0f;
}

float TextShape::viewSignY()
{
    // Unmirrored this is -1, unlike the x sign, so a positive line offset in placeLine becomes a
    // negative y.
    return DocumentPrefs::mirrorY() ? 1.0f : -1.0f;
}

// --- Shape interface. ---

PathShape *TextShape::outlinePath()
{
    // The returned outline stays owned by the text and is valid only until the next rebuild or
    // copyFrom.
    if (hasCache(ShapeCache::outlineDirty)) {
        regenerate();
        cacheFlags &= static_cast<uint8_t>(~ShapeCache::outlineDirty);
    }
    return outline;
}

Shape *TextShape::clone(CloneObserver *observer)
{
    auto *copy = new TextShape;
    copy->copyFrom(*this);
    // The observer is told only after the copy is complete.
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void TextShape::copyFrom(const TextShape &other)
{
    // Without this test a self-copy would delete its own backup and outline below and then clone
    // the freed objects.
    if (&other == this)
        return;
    copyBaseFrom(other);
    font = other.font;
    height = other.height;
    letterSpacing = other.letterSpacing;
    lineSpacing = other.lineSpacing;
    alignH = other.alignH;
    alignV = other.alignV;
    evalMode = other.evalMode;
    italic = other.italic;
    bold = other.bold;
    weld = other.weld;
    bendDistort = other.bendDistort;
    rightToLeft = other.rightToLeft;
    oldWidth = other.oldWidth;
    oldCentering = other.oldCentering;
    upperCase = other.upperCase;
    maxWidth = other.maxWidth;
    squeeze = other.squeeze;
    ignoreEmptyVars = other.ignoreEmptyVars;
    bendAvailable = other.bendAvailable;
    bend = other.bend;
    bendActive = other.bendActive;
    bendHandle = other.bendHandle;
    variableOffset = other.variableOffset;
    designSize = other.designSize;
    widthScale = other.widthScale;
    widthScaleDirty = other.widthScaleDirty;
    usesBackupPath = other.usesBackupPath;
    delete backupPath;
    backupPath = clonePath(other.backupPath);
    missingFontName = other.missingFontName;
    missingFontFlags = other.missingFontFlags;
    text = other.text;
    lineCount = other.lineCount;
    // Caret segments come from a layout along this text's own path.
    caretSegments.clear();
    delete outline;
    outline = clonePath(other.outline);
    // Only the outlineDirty bit is taken from the source. If its outline was stale, the cloned one
    // is too, and the copy rebuilds it on first use.
    cacheFlags = static_cast<uint8_t>((cacheFlags & ~ShapeCache::outlineDirty)
                                      | (other.cacheFlags & ShapeCache::outlineDirty));
}

void TextShape::updateBounds()
{
    // An outline built here is placed and measured at the text's own transform already.
    const bool rebuilt = hasCache(ShapeCache::outlineDirty) && !(usesBackupPath && backupPath);
    // This call clears the dirty flag, so rebuilt has to be worked out before it. A backup copy
    // does not count as rebuilt because regenerate returns for it before placing and measuring.
    PathShape *o = outlinePath();
    const Matrix2x3 w = worldTransform();
    if (o) {
        // placeOutline invalidates the bounds and would force a second measurement, so it is
        // skipped when regenerate has just measured at the same matrix. regenerate uses the text's
        // own transform, so where the world transform differs the outline is placed again.
        if (!(rebuilt && sameBits(o->transform, w)))
            placeOutline(*o, w);
        if (o->primCount() > 0) {
            o->bounds();
            cachedBounds = o->cachedBounds;
            cachedControlBounds = o->cachedControlBounds;
            return;
        }
    }
    // Without any geometry the bounds shrink to the text's position, which gives an empty text a
    // place.
    cachedBounds = cachedControlBounds = Rect2::atPoint({w.dx, w.dy});
}

void TextShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                                  bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    PathShape *o = outlinePath();
    if (!o)
        return;
    placeOutline(*o, worldTransform());
    if (o->primCount() == 0)
        return;
    o->bounds();
    // The outline adds itself by its own layer, and one cloned from the backup path may carry
    // another, so it is given the text's layer first.
    o->cutSetting = cutSetting;
    o->addToOutputBounds(extra, bounds, started, anyOutput, anyFrame);
}

void TextShape::collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter)
{
    if (isLocked() && (filter & HitFilter::skipLocked))
        return;
    PathShape *o = outlinePath();
    if (!o)
        return;
    if (pathShape)
        placeOutline(*o, worldTransform());
    const Rect2 control = controlBounds();
    // bounds may recompute the control bounds as well, so it has to run before they are replaced
    // by the text's own.
    o->bounds();
    o->cachedControlBounds = control;
    o->collectHits(point, tolerance, hits, filter);
}

int TextShape::propertyCount() const
{
    return kTextPropertyCount;
}

bool TextShape::propertyInfo(int id, ShapePropertyInfo &info) const
{
    // Ids below the first kind-specific one belong to the base class.
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::propertyInfo(id, info);
    info.id = id;
    switch (id) {
    case MaxWidthProperty:
        info.name = QCoreApplication::translate("TextShape", "Max Width");
        info.description = QCoreApplication::translate(
            "TextShape", "Text will begin scaling if the length exceeds this, use zero for no limit.");
        info.type = PropertyType::Length;
        info.setFloatRange(0.0f, kLargestFloat, kMaxWidthStep);
        break;
    case SqueezeProperty:
        info.name = QCoreApplication::translate("TextShape", "Squeeze");
        info.description = QCoreApplication::translate(
            "TextShape", "When scaling, squeeze the text (horizontal only) or scale in both directions.");
        info.type = PropertyType::Bool;
        info.setIntRange(0, 1, 1);
        break;
    case IgnoreEmptyVarsProperty:
        info.name = QCoreApplication::translate("TextShape", "Ignore Empty Vars");
        info.description = QCoreApplication::translate(
            "TextShape", "If a variable text field is blank, remove the previous or following newline, if present.");
        info.type = PropertyType::Bool;
        info.setIntRange(0, 1, 1);
        break;
    default:
        return false;
    }
    info.flag = false;
    return true;
}

bool TextShape::getFloatProperty(int id, float &value) const
{
    if (id == MaxWidthProperty) {
        value = maxWidth;
        return true;
    }
    return Shape::getFloatProperty(id, value);
}

bool TextShape::getIntProperty(int id, int &value) const
{
    switch (id) {
    case SqueezeProperty:
        value = squeeze ? 1 : 0;
        return true;
    case IgnoreEmptyVarsProperty:
        value = ignoreEmptyVars ? 1 : 0;
        return true;
    default:
        return Shape::getIntProperty(id, value);
    }
}

bool TextShape::setFloatProperty(int id, float value)
{
    if (id != MaxWidthProperty)
        return Shape::setFloatProperty(id, value);
    // The value is stored unchecked; the layout applies a limit only when it is above 0, so 0 and
    // negative values both mean none.
    maxWidth = value;
    markChanged();
    markContentChanged();
    return true;
}

bool TextShape::setIntProperty(int id, int value)
{
    if (id == SqueezeProperty)
        squeeze = value != 0;
    else if (id == IgnoreEmptyVarsProperty)
        ignoreEmptyVars = value != 0;
    else
        return Shape::setIntProperty(id, value);
    markChanged();
    markContentChanged();
    return true;
}

void TextShape::setTransform(const Matrix2x3 &m)
{
    transform = m;
    // A text on a path is placed by its path; its own translation would move it off.
    if (pathShape)
        transform.setTranslation({0.0f, 0.0f});
    // The backup has to follow, since it can be cloned as the outline.
    if (backupPath)
        backupPath->setTransform(transform);
    markChanged();
}

void TextShape::translate(Point2 offset)
{
    if (pathShape)
        return;
    transform.translate(offset);
    cachedBounds.x += offset.x;
    cachedBounds.y += offset.y;
    if (backupPath)
        backupPath->translate(offset);
    markChanged();
}

void TextShape::notifyDependents()
{
    // A moved text only needs its outline placed again, not rebuilt.
    if (outline)
        placeOutline(*outline, worldTransform());
    // setText comes through here as well, so a new text also gets a new width scale.
    widthScaleDirty = true;
    Shape::notifyDependents();
}

// --- Text and measurement. ---

void TextShape::setText(const QString &value)
{
    text = value;
    // Tabs become spaces before anything is measured. The line count is one more than the number
    // of newlines, so an empty text has one line. The outline is marked dirty before the
    // dependents are told, so that one asking at once gets the new text.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    lineCount = 1 + static_cast<int32_t>(text.count(QLatin1Char('\n')));
    cacheFlags |= ShapeCache::outlineDirty;
    notifyDependents();
}

QString TextShape::evaluatedText() const
{
    // Variables are filled in only while evaluateVariableText is on; otherwise the text is shown
    // as typed. Merge and serial numbers add this text's own offset to the shared counter: 5 with
    // an offset of 2 gives 7. In date mode the clock is read on each call, so two calls can
    // differ.
    QString shown = text;
    if (evaluateVariableText) {
        switch (evalMode) {
        case EvalDateTime:
            shown = formatDateTime(text, QDateTime::currentDateTime());
            break;
        case EvalMerge:
            shown = formatMergeFields(text, variableText.current + variableOffset, ignoreEmptyVars);
            break;
        case EvalSerial:
            shown = formatSerialNumber(text, variableText.current + variableOffset);
            break;
        case EvalCutSetting:
            shown = formatCutSettingValues(text, cutSetting);
            break;
        default:
            break;
        }
    }
    // Upper case comes last so that it also covers the values put in for variables.
    if (upperCase)
        shown = shown.toUpper();
    return shown;
}

void TextShape::prepareFont()
{
    // The font is set to the design size, not the text's height; designScale brings the result to
    // document size. Letter spacing is a percentage of the design size, so 10 at a design size of
    // 100 adds 10 units per character.
    font.setPixelSize(static_cast<int>(designSize));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing / kPercent * designSize);
    font.setBold(bold);
    font.setItalic(italic);
}

double TextShape::linePitch() const
{
    // lineSpacing is the extra percentage: 20 makes the pitch 1.2 times the font's own line
    // spacing.
    return (lineSpacing / kPercent + 1.0) * TextMetricsF(font).lineSpacing();
}

void TextShape::measureLine(const QString &line, double *width, double *bearing) const
{
    // Returns font units, before designScale. System fonts are measured by their ink, with a
    // bearing that moves the ink's left edge to 0; SHX fonts and texts with oldWidth use the plain
    // advance and no bearing.
    const TextMetricsF m(font);
    if (!oldWidth && !font.isShx()) {
        double left = 0.0;
        *width = m.tightWidthAndLeft(line, &left);
        *bearing = oldCentering ? 0.0 : -left;
        return;
    }
    *width = m.horizontalAdvance(line, -1);
    *bearing = 0.0;
}

Point2 TextShape::lineOrigin(const QString &line, int lineIndex, int length, float *squeezeOut)
{
    // A length of -1 measures the whole line; any other value measures only that many leading
    // characters.
    const QString measured = length == -1 ? line : line.left(length);
    prepareFont();
    double width = 0.0;
    double bearing = 0.0;
    measureLine(measured, &width, &bearing);
    return placeLine(lineIndex, width, bearing, squeezeOut);
}

// Turns a line's measure in font units into its origin in document units. lineCount must be up to
// date, because the vertical position depends on all lines.
Point2 TextShape::placeLine(int lineIndex, double width, double bearing, float *squeezeOut)
{
    const float s = designScale();
    const double pitch = linePitch();

    float sq = 1.0f;
    // The width is compared in document units, but the factor is applied to the font units so that
    // the alignment below uses the squeezed width. With maxWidth 80, width 200 and s = 0.5 the
    // line would be 100 long, so sq is 0.8 and width becomes 160.
    if (maxWidth > 0.0f && maxWidth < width * s) {
        sq = static_cast<float>(maxWidth / (width * s));
        width *= sq;
        bearing *= sq;
    }

    double a = 0.0;
    if (alignH == AlignCentre)
        a = -width / 2.0;
    else if (alignH == AlignRight)
        a = -width;
    const double n = lineCount;
    // Three lines with a pitch of 10 get the offsets 10, 20, 30 for top, -5, 5, 15 for middle and
    // -20, -10, 0 otherwise, each before scale and view sign. In the last case the bottom line
    // sits on the origin.
    double b = 0.0;
    if (alignV == AlignTop)
        b = n * pitch;
    else if (alignV == AlignMiddle)
        b = n * pitch / 2.0;

    if (squeezeOut)
        *squeezeOut = sq;
    const float x = static_cast<float>((bearing + a) * viewSignX() * s);
    const float y = static_cast<float>((b - (n - lineIndex - 1) * pitch) * viewSignY() * s);
    return {x, y};
}

float TextShape::widthScaleFactor()
{
    if (!widthScaleDirty)
        return widthScale;
    widthScale = 1.0f;
    if (maxWidth != 0.0f && !squeeze) {
        prepareFont();
        const TextMetricsF m(font);
        const QStringList lines = evaluatedText().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const float w = static_cast<float>(m.tightWidth(line, -1) * height / designSize);
            if (maxWidth > 0.0f && w > maxWidth)
                widthScale = std::min(widthScale, maxWidth / w);
        }
    }
    widthScaleDirty = false;
    return widthScale;
}

void TextShape::shareGeometry(LaserDocument &document)
{
    // Only the backup path is shared; a generated outline is thrown away at the next rebuild.
    if (usesBackupPath && backupPath)
        backupPath->shareGeometry(document);
}

// --- Glyph copies. ---

void TextShape::appendGlyphOutline(const QPainterPath &glyphs, const Point2 &scale, const Matrix2x3 &m)
{
    glyphoutline::appendGlyphs(*outline, glyphs, scale, m, (font.flags & FontIsSingleLine) != 0);
}

void TextShape::appendBentGlyphOutline(const QPainterPath &glyphs, const Point2 &scale, const Matrix2x3 &m,
                                       float baselineY, const Point2 &centre)
{
    glyphoutline::appendBentGlyphs(*outline, glyphs, scale, m, baselineY, centre);
}

void TextShape::appendBentShxOutline(const PathShape &glyphs, const Point2 &scale, const Matrix2x3 &m,
                                     float baselineY, const Point2 &centre)
{
    glyphoutline::appendBentShx(*outline, glyphs, scale, m, baselineY, centre);
}

float TextShape::bendPoint(Point2 *p, Point2 centre, float radius)
{
    return glyphoutline::bendPoint(p, centre, radius);
}

// --- Regeneration. ---

void TextShape::regenerate()
{
    // Pointers to the old outline are invalid from here on.
    delete outline;
    outline = nullptr;
    // A backup path stands in for the whole layout. It is neither welded nor measured here, so
    // updateBounds places and measures it later.
    if (usesBackupPath && backupPath) {
        outline = clonePath(backupPath);
        return;
    }

    prepareFont();
    caretSegments.clear();
    outline = new PathShape;
    outline->cutSetting = cutSetting;

    if (pathShape) {
        layoutOnPath();
    } else {
        // Both flags are worked out anew each time, so a handle whose radius leaves the allowed
        // range makes the text straight again.
        bendActive = false;
        bendAvailable = true;
        Point2 centre;
        if (bend && bendHandle.y != 0.0f) {
            // The radius of the circle that passes through the text's origin and the handle with
            // its centre on the y axis. A handle at (30, 10) gives 1000 / 20 = 50 and the centre
            // (0, 50), which is 50 away from both points. The sign of y decides the side, and y =
            // 0 is excluded above because it would divide by zero.
            const float r = (bendHandle.x * bendHandle.x + bendHandle.y * bendHandle.y) / (2.0f * bendHandle.y);
            if (std::fabs(r) > kMinBendRadius && std::fabs(r) < kMaxBendRadius) {
                bendActive = true;
                centre = {0.0f, r};
            }
        }
        if (!bend && cachedBounds.width > 0.0f)
            bendHandle = {kIdleHandleShare * cachedBounds.width, 0.0f};
        layoutLines(centre);
    }

    // Welding can replace the outline object, so the cut order and power scale are set and the
    // bounds measured only after it.
    weldOutline();

    outline->cutOrder = cutOrder;
    outline->powerScale = powerScale;
    outline->cacheFlags &= static_cast<uint8_t>(~ShapeCache::outlineDirty);
    placeOutline(*outline, transform);
    outline->bounds();
    cachedBounds = outline->cachedBounds;
    // The idle handle is set again from the bounds just measured: a text 100 wide puts it at (45,
    // 0). A text on a path or without width offers no bend.
    if (!pathShape && cachedBounds.width > 0.0f) {
        bendAvailable = true;
        if (!bend)
            bendHandle = {kIdleHandleShare * cachedBounds.width, 0.0f};
    } else {
        bendAvailable = false;
    }
}

void TextShape::weldOutline()
{
    if (!weld || font.isShx() || textEditingActive)
        return;
    if (!(std::fabs(outline->signedArea()) > kMinWeldArea))
        return;

    // An offset by a distance of 0 moves no edge but merges the overlapping glyph outlines.
    OffsetEngine engine;
    engine.shapes = {outline};
    engine.distance = 0.0f;
    engine.cornerStyle = OffsetEngine::MiterCorners;
    engine.compute(false, kWeldArcFit);
    Shape *result = engine.result;
    // From here on this method owns the result: each way out below deletes it or makes it the new
    // outline.
    engine.result = nullptr;
    if (!result)
        return;

    const Rect2 before = outline->bounds();
    const Rect2 after = result->bounds();
    // For a text 100 wide, a welded width of 70 is under the limit of 75, so the result is
    // discarded and the unwelded outline stays.
    if (after.width < kMinWeldShare * before.width || after.height < kMinWeldShare * before.height) {
        delete result;
        return;
    }

    // The engine answers with paths only: one, or a group of them.
    PathShape *welded = nullptr;
    // The text needs a single path, so the group's first child takes in the vertices of the
    // others. Each child is removed from the group before it is used, so deleting the group
    // afterwards does not take it along.
    if (result->kind() == ShapeKind::Group) {
        auto *group = static_cast<GroupShape *>(result);
        if (Shape *first = group->firstChild()) {
            group->removeChild(first, false); // clears its parent and marks it changed
            welded = static_cast<PathShape *>(first);
            while (Shape *next = group->firstChild()) {
                group->removeChild(next, false);
                welded->appendPath(*static_cast<PathShape *>(next));
                delete next;
            }
        }
        delete group;
    } else {
        welded = static_cast<PathShape *>(result);
    }
    // An empty group yields no path, and the unwelded outline stays in use.
    if (!welded)
        return;
    delete outline;
    outline = welded;
    // The engine's path replaces the one regenerate had given the layer to, so the layer is set
    // once more.
    outline->cutSetting = cutSetting;
}
