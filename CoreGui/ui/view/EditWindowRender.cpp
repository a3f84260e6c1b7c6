// The design view's shape drawing: the outline and filled views, the layer pens, the crawling
// selection dashes, the marking of array copies, bitmaps with their preview levels, holding
// tabs, and curves flattened into view-pixel polylines (through the flatten cache or afresh).

#include "ui/view/EditWindow.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/image/PictureDrawing.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/PaintStats.h"
#include "ui/view/ShapeFlattenCache.h"
#include "ui/view/ShapeFlattening.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
// On-screen sizes (view pixels, both axes) below which a shape is simplified.
constexpr float kPointShapePx = 1.0f; // drawn as one point
constexpr float kChordShapePx = 2.0f; // cubics drawn as chords; not filled at all
constexpr float kTabShapePx = 3.0f;   // tabs drawn only above this on one axis
// A layer colour this dark (HSV value) gets the white array-copy marking instead of black.
constexpr int kDarkLayerValue = 80;
// Weight of the background in a blended (output off) colour: (c + 2 bg) / 3.
constexpr int kBackgroundWeight = 2;
// Opacity of bitmaps whose layer is not output, and of bitmap array copies.
constexpr qreal kNoOutputOpacity = 0.2;
constexpr qreal kArrayCopyOpacity = 0.5;
// Preview levels of a shrunk bitmap (view pixels per image pixel).
constexpr double kEighthPreviewBelow = 0.125;
constexpr double kQuarterPreviewUpTo = 0.25;
constexpr double kMmPerMetre = 1000.0;
const QColor kDebugBoundsColour(192, 0, 192, 128);
const QColor kDebugMarkColour(255, 0, 255, 128);
constexpr qreal kDebugMarkWidth = 3.0;

// Dash patterns in pen-width units.
const QList<qreal> kToolDashes{3, 1};
// Entries alternate dash and gap. This pattern repeats after 10 pen widths; its nested form adds
// two short dashes and repeats after 7.5 + 5 * 2.5 = 20. The tool patterns relate the same way, 4
// against 8, so a group member can be told from a top-level shape.
const QList<qreal> kSelectedDashes{7.5, 2.5};
const QList<qreal> kNestedSelectedDashes{7.5, 2.5, 2.5, 2.5, 2.5, 2.5};
const QList<qreal> kNestedToolDashes{3, 1, 1, 1, 1, 1};
const QList<qreal> kArrayCopyDashes{20, 20};

// Integer arithmetic per channel: red 255 over grey 240 gives (255 + 480) / 3 = 245. The result is
// opaque whatever the alpha of c.
QColor blendedTowards(const QColor &c, int grey)
{
    constexpr int kParts = kBackgroundWeight + 1;
    return QColor((c.red() + kBackgroundWeight * grey) / kParts,
                  (c.green() + kBackgroundWeight * grey) / kParts,
                  (c.blue() + kBackgroundWeight * grey) / kParts);
}

QColor layerColour(const CutSetting *layer)
{
    return layer->paletteEntry ? layer->paletteEntry->color : QColor(Qt::black);
}

int layerPaletteIndex(const CutSetting *layer)
{
    return layer->paletteEntry ? layer->paletteEntry->index : -1;
}

// Touching counts: a straight cubic has a control rectangle without height.
bool touchesView(double left, double top, double right, double bottom, const Rect2 &view)
{
    // Rect2 calls its larger y edge top(), while view y grows downwards. The arguments top and
    // bottom are the smaller and larger view y, hence the crossed comparisons. A level cubic at y
    // = 300 has top == bottom == 300 and still counts as touching a view 600 pixels high.
    return !(left > view.right() || right < view.x || top > view.top() || bottom < view.y);
}

bool hasTabs(const CutSetting *layer)
{
    return layer->tabs.tabsEnabled || layer->anySubLayerHasTabs();
}

QPointF mapped(const QTransform &t, Point2 p)
{
    return t.map(QPointF(p.x, p.y));
}

// The source must not lie inside out: the resize may move the list's storage and leave p dangling
// before the copy.
void appendRange(QList<QPointF> &out, const QPointF *p, qsizetype n)
{
    const qsizetype at = out.size();
    out.resize(at + n);
    std::copy(p, p + n, out.begin() + at);
}

// Puts back the pen a debug mark replaced, so the outline pen cache stays true.
class PenKeeper
{
public:
    explicit PenKeeper(QPainter *p) : painter(p), pen(p->pen()) {}
    ~PenKeeper() { painter->setPen(pen); }
    // A copy would put the pen back a second time, at the end of some other scope.
    PenKeeper(const PenKeeper &) = delete;
    PenKeeper &operator=(const PenKeeper &) = delete;

private:
    QPainter *painter;
    QPen pen;
};
} // namespace

// Compares scene coordinates, so it relies on the visibleSceneRect that paintShapes works out
// first. A group that fails takes its children with it, and an array its copies.
bool EditWindow::shapeInView(Shape *shape)
{
    // One bounds test per shape; a spatial index over the document can answer this for the
    // whole list at once when it exists.
    return shape->bounds().intersects(visibleSceneRect);
}

// Leaves itemTransform taking shape-local coordinates straight to view pixels. The outline, fill,
// cubic and bitmap code read this member instead of taking a parameter, so it has to be set before
// each shape, and again after another shape has been drawn.
void EditWindow::setItemTransform(const Matrix2x3 &placement)
{
    itemTransform = Matrix2x3::combinedWith(placement, viewTransform);
}

// Ends the pending run: draws it, counts its points and empties the buffer so that the next run
// can't be joined to it. A run of one point, which a cubic outside the view can leave behind,
// shows no line but is still counted.
void EditWindow::flushPolyline(QPainter *painter)
{
    if (scratchPolyline.isEmpty())
        return;
    painter->drawPolyline(scratchPolyline.constData(), static_cast<int>(scratchPolyline.size()));
    paintPointCount += static_cast<int32_t>(scratchPolyline.size());
    scratchPolyline.clear();
}

void EditWindow::paintShapes(QPainter *painter)
{
    // The pen cache describes one painter's state, and this painter holds none of the layer pens
    // yet.
    lastPenPaletteIndex = -1;
    paintPointCount = 0;
    paintShapeCount = 0;
    const double tolerance = DocumentPrefs::displayTolerance();
    // Kept squared (0.5 becomes 0.25), the form in which both the flatten cache and flattenCubic
    // receive it.
    flattenToleranceSq = static_cast<float>(tolerance * tolerance);
    // Two opposite corners of the widget taken back into scene units, for testing whole shapes.
    // viewRectF below is the same area in view pixels, for testing single cubics after they have
    // been mapped.
    const QPointF a = inverseTransform.map(QPointF(0.0, 0.0));
    const QPointF b = inverseTransform.map(QPointF(width(), height()));
    visibleSceneRect = Rect2(Point2::fromQPointF(a), Point2::fromQPointF(b));
    viewRectF = Rect2(0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height()));
    const AppPrefs *prefs = appGlobals.prefs;
    painter->setRenderHint(QPainter::Antialiasing, prefs && prefs->Antialiasing);
    if (!appGlobals.document)
        return;
    if (!flattenCache)
        flattenCache = std::make_unique<ShapeFlattenCache>();
    // The lookups made while drawing fall between beginPaint and endPaint, so a new early exit
    // must not be placed between the two calls.
    flattenCache->beginPaint();
    if (prefs && prefs->FilledView)
        drawShapesFilled(painter, appGlobals.document->firstShape(), Matrix2x3::identity());
    else
        drawShapesOutline(painter, appGlobals.document->firstShape(), Matrix2x3::identity(), 0, false, false);
    flattenCache->endPaint();
}

// --- The outline view. ---

void EditWindow::drawShapesOutline(QPainter *painter, Shape *first, const Matrix2x3 &parent, int depth,
                                   bool selected, bool insideArrayCopy)
{
    // Siblings are drawn in list order, so later shapes cover earlier ones. A null first, as from
    // an empty group, draws nothing.
    for (Shape *s = first; s; s = s->nextShape())
        drawOneOutline(painter, s, parent, depth, selected, insideArrayCopy);
}

void EditWindow::drawOneOutline(QPainter *painter, Shape *shape, const Matrix2x3 &parent, int depth,
                                bool selected, bool insideArrayCopy)
{
    // A copy stands somewhere other than its source, and bounds() describes the source. Testing it
    // here would make copies vanish whenever the source scrolls out of view.
    if (!insideArrayCopy && !shapeInView(shape))
        return;
    Matrix2x3 placed;
    // The shape's own transform applies first, then the parent's. The result is handed down as the
    // children's parent, so nested groups build up their placement level by level.
    Matrix2x3::multiply(shape->transform, &placed, parent);
    const bool nested = depth > 0;
    // Selection is inherited: a member of a selected group gets the crawling dashes without being
    // selected itself.
    const bool own = selected || shape->isSelected();
    switch (shape->kind()) {
    case ShapeKind::Group:
        drawShapesOutline(painter, static_cast<GroupShape *>(shape)->firstChild(), placed, depth + 1, own,
                          insideArrayCopy);
        break;
    case ShapeKind::Bitmap:
        setItemTransform(placed);
        drawBitmapShape(painter, static_cast<BitmapShape *>(shape), nested, own, false);
        ++paintShapeCount;
        break;
    case ShapeKind::Model:
        if (static_cast<ModelShape *>(shape)->asWireframe) {
            setItemTransform(placed);
            drawShapeOutline(painter, shape, nested, own, false);
            // The second pass lays the black or white copy marking over the outline just drawn in
            // the layer's colour.
            if (insideArrayCopy)
                drawShapeOutline(painter, shape, nested, own, true);
        } else {
            // Without its wireframe a model adds to the count here but draws nothing.
            ++paintShapeCount;
        }
        break;
    case ShapeKind::Array: {
        auto *array = static_cast<ArrayShape *>(shape);
        array->updateArray(false);
        const QList<QList<Matrix2x3>> rows = array->displayInstances();
        // Walks the grid cell by cell and draws the sources once per cell. Two rows of three cells
        // with two sources give (6 - 1) * 2 = 10 copies, because the first cell is left out.
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                if (r == 0 && c == 0)
                    continue; // the sources themselves, drawn where they stand
                for (Shape *source : std::as_const(array->sources)) {
                    // A copy is the source's document placement followed by the cell's.
                    Matrix2x3 base = source->parent ? source->parent->worldTransform() : Matrix2x3::identity();
                    Matrix2x3::multiply(base, &base, rows[r][c]);
                    // drawOneOutline multiplies in the source's own transform, so a group is
                    // passed the bare base. Other kinds are drawn directly and need that
                    // multiplication done below; doing it for groups as well would apply the
                    // transform twice.
                    if (source->kind() == ShapeKind::Group) {
                        drawOneOutline(painter, source, base, depth, false, true);
                        continue;
                    }
                    Matrix2x3 copy;
                    Matrix2x3::multiply(source->transform, &copy, base);
                    setItemTransform(copy);
                    if (source->kind() == ShapeKind::Bitmap) {
                        drawBitmapShape(painter, static_cast<BitmapShape *>(source), nested, false, true);
                    } else {
                        drawShapeOutline(painter, source, nested, false, false);
                        drawShapeOutline(painter, source, nested, false, true);
                    }
                }
            }
        }
        break;
    }
    default:
        setItemTransform(placed);
        drawShapeOutline(painter, shape, nested, own, false);
        if (insideArrayCopy)
            drawShapeOutline(painter, shape, nested, own, true);
        break;
    }
    // Comes after the switch, so groups and arrays get their box too, on top of their contents.
    // Shapes rejected by the view test have returned already.
    if (debugDrawing && debugBoundingBox)
        drawDebugBounds(painter, shape);
}

// Bounds are in scene units, so viewTransform is used and not itemTransform; for an array copy the
// box therefore lies round the source. The corners are mapped one by one, which keeps the box
// right even if the view transform turns or flips it.
void EditWindow::drawDebugBounds(QPainter *painter, Shape *shape)
{
    const PenKeeper keep(painter);
    const Rect2 &b = shape->bounds();
    const QPointF p0 = viewTransform.map(QPointF(b.x, b.y));
    const QPointF p1 = viewTransform.map(QPointF(b.right(), b.y));
    const QPointF p2 = viewTransform.map(QPointF(b.right(), b.top()));
    const QPointF p3 = viewTransform.map(QPointF(b.x, b.top()));
    painter->setPen(QPen(kDebugBoundsColour, 0));
    painter->drawLine(p0, p1);
    painter->drawLine(p1, p2);
    painter->drawLine(p2, p3);
    painter->drawLine(p3, p0);
    // Cut order 12 with state flags 0x1a reads "12 (1a)"; with no flags set it reads "12".
    const QString text = shape->stateFlags != 0
                             ? QString::asprintf("%d (%x)", shape->cutOrder, unsigned(shape->stateFlags))
                             : QString::asprintf("%d", shape->cutOrder);
    painter->drawText(viewTransform.map(b.center().toQPointF()), text);
}

// --- One outline. ---

void EditWindow::drawShapeOutline(QPainter *painter, Shape *shape, bool nested, bool selected, bool arrayCopyPass)
{
    // Draws one pass of one shape through the current itemTransform: the ordinary outline, or with
    // arrayCopyPass the marking dashes that go over it. It picks the pen, then tries the cheapest
    // form first: a point, stored polylines, and last a fresh walk over the primitives. Shapes
    // with no primitives, no layer or a hidden layer leave the painter untouched.
    PathShape *path = shape->outlinePath();
    CutSetting *layer = shape->cutSetting;
    if (!path || path->primCount() == 0 || !layer || layer->hide)
        return;
    const bool toolLayer = layer->isToolLayer();
    // A plain pen depends on the layer alone, so it can be shared by consecutive shapes. Tool,
    // selected and marking pens also depend on the shape or the pass and are built afresh.
    const bool plain = !toolLayer && !selected && !arrayCopyPass;
    const int paletteIndex = layerPaletteIndex(layer);
    const QColor colour = layerColour(layer);
    const bool antialiasPref = appGlobals.prefs && appGlobals.prefs->Antialiasing;
    bool antialiasOff = false;

    // Tool layers are drawn with hard edges. The flag remembers that the hint was changed, and
    // both exits below that point put it back.
    if (!arrayCopyPass && toolLayer && antialiasPref) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        antialiasOff = true;
    }
    if (!plain || paletteIndex != lastPenPaletteIndex) {
        QPen pen;
        // Width 0 makes the pen cosmetic: one pixel wide at any zoom.
        pen.setWidth(0);
        if (arrayCopyPass) {
            // The HSV value is the largest of the three channels. A brown of (60, 20, 10) has
            // value 60 and gets white marking; pure blue has value 255 and gets black, dark as it
            // may look. With 20 on and 20 off, the layer's colour shows through the gaps.
            pen.setColor(colour.value() <= kDarkLayerValue ? Qt::white : Qt::black);
            pen.setDashPattern(kArrayCopyDashes);
        } else {
            // The flashing layer switches between black and white with the lowest bit of
            // flashTicks, and this overrides the layer's colour and its output state.
            if (layer == flashLayer)
                pen.setColor((flashTicks & 1) ? Qt::black : Qt::white);
            else if (toolLayer || layer->doOutput)
                pen.setColor(colour);
            else
                pen.setColor(blendedTowards(colour, backgroundGrey));
            if (toolLayer)
                pen.setDashPattern(kToolDashes);
            if (selected) {
                if (toolLayer)
                    pen.setDashPattern(nested ? kNestedToolDashes : kToolDashes);
                else
                    pen.setDashPattern(nested ? kNestedSelectedDashes : kSelectedDashes);
                pen.setStyle(Qt::CustomDashLine);
                // The sign of the offset follows the path's direction, so the dashes crawl
                // opposite ways on paths of opposite direction. This motion is also what sets a
                // selected top-level tool shape apart, since its dash pattern is the same as when
                // unselected.
                pen.setDashOffset(path->Direction == 1 ? dashPhase : -dashPhase);
            }
        }
        painter->setPen(pen);
        // After a pen that is not plain the cache must forget its index, or the next plain shape
        // of that layer would be drawn with dashes or a marking colour.
        lastPenPaletteIndex = plain ? paletteIndex : -1;
    }

    // Size on screen decides how much detail is worth drawing. A shape 0.1 mm across at 8 pixels
    // per mm covers 0.8 pixels and becomes a point.
    const Rect2 &bounds = shape->bounds();
    const float w = bounds.width * viewPixelsPerMm;
    const float h = bounds.height * viewPixelsPerMm;
    if (w <= kPointShapePx && h <= kPointShapePx) {
        // The centre of the scene bounds, placed as this drawing of the shape is.
        const Point2 local = shape->worldTransform().inverted().map(bounds.center());
        painter->drawPoint(mapped(itemTransform, local));
        // This early exit skips the restore at the end of the method, so it has its own.
        if (antialiasOff)
            painter->setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    // One thin axis is enough to give up on curves: a shape of 50 by 1.5 pixels has its cubics
    // drawn as straight chords.
    const bool flatten = w > kChordShapePx && h > kChordShapePx;
    // The debug marks are drawn during the walk over the primitives, which cached polylines skip,
    // so asking for them forces a fresh walk.
    const bool debugMarks = debugDrawing && (debugClosingSegments || debugBezierPoints);

    scratchPolyline.clear();
    if (useFlattenCache && flattenCache && !debugMarks) {
        const ShapeFlattenCache::Entry &e =
            flattenCache->lookUp(shape, *path, itemTransform, flatten, flattenToleranceSq);
        // Compares the entry's extent in view pixels with the view. Inside it, no per-cubic test
        // is needed.
        if (e.left >= viewRectF.x && e.right <= viewRectF.right() && e.top >= viewRectF.y
            && e.bottom <= viewRectF.top()) {
            // Wholly on screen: no cubic is left out, so each sub-path is one run as stored.
            for (qsizetype k = 0; k + 1 < e.runStarts.size(); ++k) {
                // runStarts holds one more value than there are runs, the last marking the end.
                // Starts of 0, 5 and 9 mean two runs, points 0 to 4 and 5 to 8. An empty list
                // gives no pass through the loop.
                const int first = e.runStarts[k];
                const int count = e.runStarts[k + 1] - first;
                painter->drawPolyline(e.points.constData() + first, count);
                paintPointCount += count;
            }
        } else {
            // Partly or wholly off the view: the cubics whose control rectangles miss it break
            // the polyline there, as a fresh walk would.
            for (const ShapeFlattenCache::Op &op : e.ops) {
                const QPointF *p = e.points.constData() + op.first;
                if (op.type == ShapeFlattenCache::Op::Start) {
                    flushPolyline(painter);
                    scratchPolyline.append(*p);
                } else if (op.type == ShapeFlattenCache::Op::Points
                           || touchesView(op.left, op.top, op.right, op.bottom, viewRectF)) {
                    appendRange(scratchPolyline, p, op.count);
                } else {
                    // Skips the unseen cubic but carries on from its end point, the last of its
                    // points. A line, an unseen cubic and another line thus become two polylines,
                    // with no false chord between them.
                    flushPolyline(painter);
                    scratchPolyline.append(p[op.count - 1]);
                }
            }
            flushPolyline(painter);
        }
    } else {
        const int vertCount = path->vertCount();
        // No valid vertex index is -1, so the first usable primitive starts a run. After that a
        // run goes on while each primitive begins where the last ended: 0-1, 1-2, 5-6 gives the
        // runs 0, 1, 2 and 5, 6.
        int lastEnd = -1;
        for (const PathPrimitive &prim : path->prims.items) {
            // A primitive with an index outside the vertex list is passed over before any vertex
            // is read. lastEnd keeps its value, so the next primitive joins the run only if it
            // starts there.
            if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertCount || prim.p1 >= vertCount)
                continue;
            if (prim.p0 != lastEnd) {
                flushPolyline(painter);
                scratchPolyline.append(mapped(itemTransform, path->vertexPos(prim.p0)));
            }
            const QPointF end = mapped(itemTransform, path->vertexPos(prim.p1));
            if (prim.isCubic() && flatten) {
                drawCubic(painter, *path, prim);
            } else if (prim.isCubic()) {
                scratchPolyline.append(end);
            } else {
                // The buffer can't be empty here: a new run begins with its start point, and
                // drawCubic leaves at least the cubic's end point. The distance is taken from the
                // last point kept, not the last one seen, so many tiny steps add up until one of
                // them is drawn.
                const QPointF last = scratchPolyline.constLast();
                if (std::fabs(end.x() - last.x()) + std::fabs(end.y() - last.y()) >= kMinLineStepPx)
                    scratchPolyline.append(end);
            }
            // Marks primitives that do not lead to the next vertex in the list, such as 3-0
            // closing a square of vertices 0 to 3.
            if (debugDrawing && debugClosingSegments && prim.p1 != prim.p0 + 1) {
                // The run collected so far is still waiting to be drawn, so the outline pen has to
                // be back before the next flush.
                const PenKeeper keep(painter);
                QPen mark(kDebugMarkColour, kDebugMarkWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
                painter->setPen(mark);
                painter->drawLine(mapped(itemTransform, path->vertexPos(prim.p0)), end);
            }
            lastEnd = prim.p1;
        }
        flushPolyline(painter);
    }

    // One axis above the limit is enough, so long thin shapes keep their tabs.
    if (hasTabs(layer) && (w > kTabShapePx || h > kTabShapePx))
        drawShapeTabs(painter, viewTransform, visibleSceneRect, shape);
    if (antialiasOff)
        painter->setRenderHint(QPainter::Antialiasing, true);
}

// Adds one cubic to the pending run. The caller must already have put the start point in
// scratchPolyline, since just the points after it are added here.
void EditWindow::drawCubic(QPainter *painter, const PathShape &path, const PathPrimitive &primitive)
{
    const PathVertex &a = path.verts.at(primitive.p0);
    const PathVertex &b = path.verts.at(primitive.p1);
    const QPointF p0 = mapped(itemTransform, a.pos());
    // The curve leaves a by its c0 handle and reaches b by its c1 handle. Swapping them would bend
    // the curve with the handles of the neighbouring segments.
    const QPointF p1 = mapped(itemTransform, a.c0());
    const QPointF p2 = mapped(itemTransform, b.c1());
    const QPointF p3 = mapped(itemTransform, b.pos());
    // A cubic stays within the hull of its four control points, so if this rectangle misses the
    // view the curve does too. The reverse does not hold: a curve may be flattened although it
    // passes just outside, which costs time but draws nothing wrong.
    const double left = std::min({p0.x(), p1.x(), p2.x(), p3.x()});
    const double right = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
    const double top = std::min({p0.y(), p1.y(), p2.y(), p3.y()});
    const double bottom = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
    if (touchesView(left, top, right, bottom, viewRectF)) {
        flattenCubic(p0, p1, p2, p3, scratchPolyline, 0, flattenToleranceSq);
        scratchPolyline.append(p3);
        if (debugDrawing && debugBezierPoints) {
            const PenKeeper keep(painter);
            painter->setPen(QPen(kDebugMarkColour, kDebugMarkWidth));
            painter->drawPoint(p0);
            painter->drawPoint(p3);
        }
    } else {
        // Draws what came before and resumes at the end point, so the next primitive still finds
        // its start in the buffer.
        flushPolyline(painter);
        scratchPolyline.append(p3);
    }
}

// --- The filled view. ---

void EditWindow::collectLayerEntries(Shape *first, const Matrix2x3 &parent, int depth, bool selected,
                                     bool arrayCopy)
{
    for (Shape *s = first; s; s = s->nextShape())
        collectOne(s, parent, depth, selected, arrayCopy);
}

// Records what to draw instead of drawing it, because the filled view paints layer by layer and
// not in document order. Groups and arrays are unfolded here and get no entry themselves; their
// members keep the full placement in their own entries.
void EditWindow::collectOne(Shape *shape, const Matrix2x3 &parent, int depth, bool selected, bool arrayCopy)
{
    if (!arrayCopy && !shapeInView(shape))
        return;
    Matrix2x3 placed;
    Matrix2x3::multiply(shape->transform, &placed, parent);
    const bool own = selected || shape->isSelected();
    switch (shape->kind()) {
    case ShapeKind::Group:
        collectLayerEntries(static_cast<GroupShape *>(shape)->firstChild(), placed, depth + 1, own, arrayCopy);
        return;
    case ShapeKind::Array: {
        auto *array = static_cast<ArrayShape *>(shape);
        array->updateArray(false);
        const QList<QList<Matrix2x3>> rows = array->displayInstances();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                if (r == 0 && c == 0)
                    continue;
                for (Shape *source : std::as_const(array->sources)) {
                    Matrix2x3 base = source->parent ? source->parent->worldTransform() : Matrix2x3::identity();
                    // The source's own transform is left out, as collectOne multiplies it in, for
                    // groups and single shapes alike.
                    Matrix2x3::multiply(base, &base, rows[r][c]);
                    // Copies are never drawn selected, as in the outline view.
                    collectOne(source, base, depth, false, true);
                }
            }
        }
        return;
    }
    case ShapeKind::Model:
        // Without its wireframe a model draws nothing here either.
        if (!static_cast<ModelShape *>(shape)->asWireframe)
            return;
        break;
    default:
        break;
    }
    CutSetting *layer = shape->cutSetting;
    if (!layer)
        return;
    DrawEntry entry;
    entry.shape = shape;
    // A member of a copied group may be selected in its own right, so the flag is masked here as
    // well as by the argument passed for copies.
    entry.flags = (own && !arrayCopy ? DrawEntry::Selected : 0) | (depth > 0 ? DrawEntry::Nested : 0)
                  | (arrayCopy ? DrawEntry::ArrayCopy : 0);
    entry.transform = placed;
    layerPaths[layer].append(entry);
    if (!layerByIndex.contains(layer->priority))
        layerByIndex.insert(layer->priority, layer);
}

// Adds the shape's runs to a path shared by the layer, mapped through the current itemTransform.
// Unlike the outline code it accepts a shape without a layer.
void EditWindow::addShapeToFillPath(QPainterPath &path, Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    CutSetting *layer = shape->cutSetting;
    if (!outline || (layer && layer->hide))
        return;
    const Rect2 &bounds = shape->bounds();
    const float w = bounds.width * viewPixelsPerMm;
    const float h = bounds.height * viewPixelsPerMm;
    if (w <= kChordShapePx && h <= kChordShapePx)
        return;
    const bool flatten = w > kChordShapePx && h > kChordShapePx;
    auto appendRun = [&path](const QPointF *p, qsizetype n) {
        // The first run of a fresh walk is preceded by an empty buffer, and p[0] would then read
        // past its end.
        if (n == 0)
            return;
        path.moveTo(p[0]);
        for (qsizetype i = 1; i < n; ++i)
            path.lineTo(p[i]);
    };
    // No part is left out for lying off the view: a missing piece of outline would change the
    // shape of the filled area, even where it is on screen.
    if (useFlattenCache && flattenCache) {
        const ShapeFlattenCache::Entry &e =
            flattenCache->lookUp(shape, *outline, itemTransform, flatten, flattenToleranceSq);
        for (qsizetype k = 0; k + 1 < e.runStarts.size(); ++k)
            appendRun(e.points.constData() + e.runStarts[k], e.runStarts[k + 1] - e.runStarts[k]);
        return;
    }
    scratchPolyline.clear();
    const int vertCount = outline->vertCount();
    int lastEnd = -1;
    for (const PathPrimitive &prim : outline->prims.items) {
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertCount || prim.p1 >= vertCount)
            continue;
        const PathVertex &a = outline->verts.at(prim.p0);
        const PathVertex &b = outline->verts.at(prim.p1);
        if (prim.p0 != lastEnd) {
            appendRun(scratchPolyline.constData(), scratchPolyline.size());
            scratchPolyline.clear();
            scratchPolyline.append(mapped(itemTransform, a.pos()));
        }
        const QPointF end = mapped(itemTransform, b.pos());
        if (prim.isCubic() && flatten) {
            // flattenCubic is called directly because drawCubic drops cubics outside the view and
            // flushes its runs to the painter, not to the path.
            flattenCubic(mapped(itemTransform, a.pos()), mapped(itemTransform, a.c0()),
                         mapped(itemTransform, b.c1()), end, scratchPolyline, 0, flattenToleranceSq);
            scratchPolyline.append(end);
        } else if (prim.isCubic()) {
            scratchPolyline.append(end);
        } else {
            const QPointF last = scratchPolyline.constLast();
            if (std::fabs(end.x() - last.x()) + std::fabs(end.y() - last.y()) >= kMinLineStepPx)
                scratchPolyline.append(end);
        }
        lastEnd = prim.p1;
    }
    appendRun(scratchPolyline.constData(), scratchPolyline.size());
    scratchPolyline.clear();
}

void EditWindow::drawShapesFilled(QPainter *painter, Shape *first, const Matrix2x3 &parent)
{
    // Fills layerPaths and layerByIndex, which the loop below reads and the end of the method
    // empties.
    collectLayerEntries(first, parent, 0, false, false);
    const bool antialiasPref = appGlobals.prefs && appGlobals.prefs->Antialiasing;
    for (auto it = layerByIndex.cbegin(); it != layerByIndex.cend(); ++it) {
        CutSetting *layer = it.value();
        // The list is there already: collectOne appends the entry before it registers the layer in
        // layerByIndex.
        const QList<DrawEntry> &entries = layerPaths[layer];
        const bool imageLayer = layer->isImage();
        const QColor colour = layerColour(layer);
        auto outlineAll = [&] {
            for (const DrawEntry &e : entries) {
                setItemTransform(e.transform);
                drawShapeOutline(painter, e.shape, e.isNested(), e.isSelected(), false);
            }
        };
        if (layer->hasFill() && !imageLayer) {
            // One path for the whole layer lets shapes cut into each other. Under QPainterPath's
            // default odd-even rule, a circle inside a square on the same layer leaves a hole.
            // Array copies go into a second path since they are filled in the faded colour.
            QPainterPath mainFill;
            QPainterPath copiesFill;
            for (const DrawEntry &e : entries) {
                Shape *s = e.shape;
                PathShape *outline = s->outlinePath();
                // A shape takes part in the fill if it reports itself closed or if its sub-paths
                // all are. Open shapes still get their outline below.
                if (!s->isClosed() && !(outline && outline->allSubpathsClosed()))
                    continue;
                setItemTransform(e.transform);
                addShapeToFillPath(e.isArrayCopy() ? copiesFill : mainFill, s);
            }
            // The fill and the first outlines are laid down with hard edges. Once the hint is back
            // on, the outlines are drawn again, smoothed, over the same edges.
            if (antialiasPref)
                painter->setRenderHint(QPainter::Antialiasing, false);
            QColor fill;
            if (layer == flashLayer)
                fill = (flashTicks & 1) ? QColor(Qt::black) : QColor(Qt::white);
            else
                fill = layer->doOutput ? colour : blendedTowards(colour, backgroundGrey);
            // fillPath leaves the pen alone, so the outline pen cache stays true.
            if (!mainFill.isEmpty())
                painter->fillPath(mainFill, fill);
            if (!copiesFill.isEmpty())
                painter->fillPath(copiesFill, blendedTowards(colour, backgroundGrey));
            outlineAll();
        }
        if (antialiasPref)
            painter->setRenderHint(QPainter::Antialiasing, true);
        // With the antialiasing preference off, a layer that has fill but no line has had its
        // outlines above and needs no second round.
        if (!imageLayer && (layer->hasLine() || layer->isToolLayer() || (antialiasPref && layer->hasFill())))
            outlineAll();
        // The marking comes after the outlines, which would otherwise cover its dashes.
        for (const DrawEntry &e : entries) {
            if (!e.isArrayCopy())
                continue;
            setItemTransform(e.transform);
            drawShapeOutline(painter, e.shape, e.isNested(), e.isSelected(), true);
        }
        if (imageLayer) {
            for (const DrawEntry &e : entries) {
                // Anything but a picture on an image layer draws nothing, but counts.
                if (e.shape->kind() == ShapeKind::Bitmap) {
                    setItemTransform(e.transform);
                    drawBitmapShape(painter, static_cast<BitmapShape *>(e.shape), e.isNested(), e.isSelected(),
                                    e.isArrayCopy());
                }
                ++paintShapeCount;
            }
        }
    }
    // The entries hold plain pointers to shapes and layers, good for this paint alone. Left in
    // place, they would also be drawn again next time along with the new ones.
    layerPaths.clear();
    layerByIndex.clear();
}

// --- Bitmaps. ---

// The preview level for the bitmap drawn through `t`; at full level the smooth transform
// is switched on for a shrunk picture (the caller puts the hint back).
const QPixmap *EditWindow::choosePreview(QPainter *painter, BitmapShape *shape, const QTransform &t)
{
    int dpmX = BitmapShape::kDefaultDotsPerMetre;
    int dpmY = BitmapShape::kDefaultDotsPerMetre;
    if (shape->image && !shape->image->isNull()) {
        // An image may report a resolution of zero, and the scale below divides by it.
        dpmX = std::max(shape->image->dotsPerMeterX(), 1);
        dpmY = std::max(shape->image->dotsPerMeterY(), 1);
    }
    // The length of a mapped 1 mm step, so rotation does not affect it, divided by the image
    // pixels in a millimetre. At 10000 dots per metre, 1 view pixel per mm gives 0.1 and the
    // eighth preview, 2 gives 0.2 and the quarter, and 5 gives 0.5 and the full picture, smoothed.
    const double sx = std::hypot(t.m11(), t.m12()) * kMmPerMetre / dpmX;
    const double sy = std::hypot(t.m21(), t.m22()) * kMmPerMetre / dpmY;
    if (sx < kEighthPreviewBelow || sy < kEighthPreviewBelow)
        return &shape->eighthPreview;
    if (sx <= kQuarterPreviewUpTo || sy < kQuarterPreviewUpTo)
        return &shape->quarterPreview;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, sx < 1.0 || sy < 1.0);
    return &shape->fullPreview;
}

void EditWindow::drawBitmapShape(QPainter *painter, BitmapShape *shape, bool nested, bool selected, bool arrayCopy)
{
    PathShape *outline = shape->outlinePath();
    CutSetting *layer = shape->cutSetting;
    if (!outline || !layer || layer->hide)
        return;
    // The previews must be rebuilt before one is chosen, or a changed image would be drawn from
    // its old pixmaps.
    if (shape->previewDirty)
        shape->rebuildPreviews();

    // The picture is drawn from (0, 0) to (width, height), while the shape's origin is its centre.
    // For a picture of 40 by 20 the shift moves (20, 10) to the origin before the item transform
    // applies.
    const QTransform t = QTransform::fromTranslate(-shape->halfWidth, -shape->halfHeight) * itemTransform;
    const bool smoothBefore = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap *picture = choosePreview(painter, shape, t);
    // Output off takes precedence: a copy on such a layer is drawn at 0.2, not 0.5.
    const qreal opacity = !layer->doOutput ? kNoOutputOpacity : (arrayCopy ? kArrayCopyOpacity : 1.0);
    const QTransform saved = painter->worldTransform();
    painter->setWorldTransform(t);
    painter->setOpacity(opacity);
    // On the flashing layer the picture itself blinks, shown on odd ticks and left out on even
    // ones.
    if (layer != flashLayer || (flashTicks & 1))
        drawPictureOver(*painter, QRectF(0.0, 0.0, shape->width, shape->height), *picture);
    painter->setOpacity(1.0);
    // The selection frame below and the shapes drawn later are given in view pixels. With the
    // picture's transform still set they would be transformed twice.
    painter->setWorldTransform(saved);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothBefore);

    if (!selected)
        return;
    // The frame's pen bypasses the outline pen cache, so the earlier pen has to return when this
    // method ends, after the flush.
    const PenKeeper keep(painter);
    QPen pen;
    if (layer == flashLayer)
        pen.setColor((flashTicks & 1) ? Qt::black : Qt::white);
    else
        pen.setColor(layerColour(layer));
    pen.setStyle(nested ? Qt::DashDotLine : Qt::DashLine);
    pen.setDashOffset(dashPhase);
    painter->setPen(pen);
    scratchPolyline.clear();
    int lastEnd = -1;
    const int vertCount = outline->vertCount();
    for (const PathPrimitive &prim : outline->prims.items) {
        if (!prim.isLine() || prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertCount || prim.p1 >= vertCount)
            continue;
        if (prim.p0 != lastEnd)
            scratchPolyline.append(mapped(itemTransform, outline->vertexPos(prim.p0)));
        scratchPolyline.append(mapped(itemTransform, outline->vertexPos(prim.p1)));
        lastEnd = prim.p1;
    }
    flushPolyline(painter);
}

// --- Printing's shape drawing. ---

void EditWindow::printOutline(QPainter *painter, Shape *shape)
{
    // Draws with whatever pen the painter holds. itemTransform, viewRectF and flattenToleranceSq
    // must suit the page beforehand, because drawCubic maps, drops and flattens cubics by them.
    PathShape *path = shape->outlinePath();
    CutSetting *layer = shape->cutSetting;
    if (!path || (layer && layer->hide))
        return;
    // Paper holds detail the screen drops: no point is skipped for being close to the last.
    scratchPolyline.clear();
    const int vertCount = path->vertCount();
    int lastEnd = -1;
    for (const PathPrimitive &prim : path->prims.items) {
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertCount || prim.p1 >= vertCount)
            continue;
        if (prim.p0 != lastEnd) {
            flushPolyline(painter);
            scratchPolyline.append(mapped(itemTransform, path->vertexPos(prim.p0)));
        }
        // Cubics are flattened whatever the shape's size, with no chord or point shortcut for
        // small ones.
        if (prim.isCubic())
            drawCubic(painter, *path, prim);
        else
            scratchPolyline.append(mapped(itemTransform, path->vertexPos(prim.p1)));
        lastEnd = prim.p1;
    }
    flushPolyline(painter);
}

void EditWindow::printBitmap(QPainter *painter, BitmapShape *shape)
{
    // A turn far below one device pixel across the page; it keeps the picture off the print
    // engines' axis-aligned image path, so every engine places it through the same
    // general transform.
    constexpr qreal kPrintTurnDegrees = 0.00001;
    PathShape *outline = shape->outlinePath();
    CutSetting *layer = shape->cutSetting;
    if (!outline || !layer || layer->hide)
        return;
    if (shape->previewDirty)
        shape->rebuildPreviews();
    // The turn sits between the centring shift and the item transform, so the picture turns about
    // its own centre. 0.00001 degrees is about 0.00000017 radians, which over 10000 device pixels
    // moves a point by less than 0.002 pixels.
    const QTransform t = QTransform::fromTranslate(-shape->halfWidth, -shape->halfHeight)
                         * QTransform().rotate(kPrintTurnDegrees) * itemTransform;
    const bool smoothBefore = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap *picture = choosePreview(painter, shape, t);
    const QTransform saved = painter->worldTransform();
    painter->setWorldTransform(t);
    // Paper gets the picture at full strength even if its layer is not output, where the screen
    // fades it.
    painter->setOpacity(1.0);
    drawPictureOver(*painter, QRectF(0.0, 0.0, shape->width, shape->height), *picture);
    painter->setWorldTransform(saved);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothBefore);
}
