/*
 * Draws shapes into images in two ways. renderInto gives a ShapeFillPainter the transform into an
 * existing bitmap's pixel grid and lets it fill the shapes. render sizes a new image from the
 * shapes' bounds, walks groups and arrays down to single shapes, and strokes, fills or draws them.
 * Its helpers share members: setupView must set the view before anything is drawn, and current
 * must hold a shape's transform before that shape's helper runs. toBitmapShape passes render's
 * image through PNG bytes into a new BitmapShape.
 */
#include "document/image/ShapeBitmapRenderer.h"

#include "core/LogHandler.h"
#include "core/geometry/Units.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/image/PictureDrawing.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFillPainter.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

using geom::kMmPerMetre;
constexpr float kInchesPerMetre = 39.37008f;
constexpr float kMmPerInch = 25.4f;
const QRgb kTransparentWhite = qRgba(255, 255, 255, 0);
// Pen colour for shapes without a cut setting; only NoFill drawing shows it, as the by-layer modes
// drop such shapes.
const QColor kNoLayerColour(255, 255, 0);
// Subdivision depth that a cubic never needs at any sane tolerance; it stops a tolerance of
// 0 (or a NaN coordinate) from recursing without end.
constexpr int kMaxFlattenDepth = 16;

Matrix2x3 followedBy(const Matrix2x3 &first, const Matrix2x3 &then)
{
    Matrix2x3 out;
    Matrix2x3::multiply(first, &out, then);
    return out;
}

QPointF mid(QPointF a, QPointF b)
{
    return (a + b) * 0.5;
}

// Left squared so that it compares with toleranceSquared without a square root.
double lengthSquared(QPointF d)
{
    return d.x() * d.x() + d.y() * d.y();
}

void logNoBuffer()
{
    if (fileLoggingOn.load())
        qDebug() << "Unable to create bitmap buffer";
}

} // namespace

// Gives a null image when the painter has no shape or bitmap, or when the buffer cannot be made.
// The transform, clip rectangle and flatness are written into the caller's painter before
// fillShapes runs and stay there afterwards.
QImage ShapeBitmapRenderer::renderInto(ShapeFillPainter &painter, bool cropToBounds)
{
    const int w = painter.width();
    const int h = painter.height();
    if (!painter.shape || !painter.bitmap)
        return {};
    // Document space to pixels: back into the bitmap's local space, millimetres to pixels,
    // and the image centre (the local origin) to the middle of the pixel grid.
    const float pixelsPerMm = static_cast<float>(painter.dotsPerMeterX()) / kMmPerMetre;
    // QTransform products apply the left factor first. With 10 pixels per millimetre and w = 200,
    // local x = 1 lands on column 1 * 10 + 100 = 110.
    painter.baseTransform = painter.bitmap->worldTransform().inverted().toQTransform()
                          * QTransform::fromScale(pixelsPerMm, pixelsPerMm)
                          * QTransform::fromTranslate(w / 2.0, h / 2.0);
    painter.clipRect = Rect2(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    const float tolerance = DocumentPrefs::displayTolerance();
    painter.flatness = tolerance * tolerance;

    QImage result(w, h, QImage::Format_ARGB32);
    if (result.isNull()) {
        logNoBuffer();
        return {};
    }
    // Alpha 0 leaves unpainted pixels transparent, while a reader that ignores alpha sees white.
    result.fill(kTransparentWhite);
    // The cast drops the fraction: 300 dots per inch are 11811.02 per metre, stored as 11811.
    const int dpm = static_cast<int>(painter.resolution * kInchesPerMetre);
    result.setDotsPerMeterX(dpm);
    result.setDotsPerMeterY(dpm);

    QList<Shape *> shapes;
    // A group is replaced by its direct children; a group nested inside it goes to fillShapes as
    // it is.
    if (painter.shape->kind() == ShapeKind::Group) {
        const auto *group = static_cast<const GroupShape *>(painter.shape);
        for (Shape *c = group->firstChild(); c; c = c->nextShape())
            shapes.append(c);
    } else {
        shapes.append(painter.shape);
    }
    {
        // The inner scope ends the painter before the image is copied or returned.
        QPainter target(&result);
        target.setRenderHint(QPainter::Antialiasing, true);
        painter.fillShapes(&target, shapes);
    }
    if (!cropToBounds)
        return result;
    // toAlignedRect rounds outward, so partly covered edge pixels are kept: a span from 10.2 to
    // 19.5 becomes 10 to 20.
    const Rect2 &b = painter.shape->bounds();
    const QRect pixels = painter.baseTransform.mapRect(QRectF(b.x, b.y, b.width, b.height))
                             .toAlignedRect()
                             .intersected(result.rect());
    return result.copy(pixels);
}

// An empty list gives a zero rectangle, from which render gets a size of 0 and returns a null
// image. Otherwise the union starts from the first shape, since starting from zero would pull the
// origin in.
Rect2 ShapeBitmapRenderer::shapesBounds(const QList<Shape *> &shapes)
{
    if (shapes.isEmpty())
        return Rect2(0.0f, 0.0f, 0.0f, 0.0f);
    Rect2 r = shapes.first()->bounds();
    for (qsizetype i = 1; i < shapes.size(); ++i)
        r.unite(shapes.at(i)->bounds());
    return r;
}

// Rounds the pixel size up and takes the smaller of the two scales, so the area fits both ways
// undistorted. An area of 10.01 x 5 mm at 254 dpi needs 100.1 x 50 pixels and gets 101 x 50; the
// scales are 10.09 and 10, so s is 10.
void ShapeBitmapRenderer::setupView(const Rect2 &area)
{
    const float tolerance = DocumentPrefs::displayTolerance();
    toleranceSquared = tolerance * tolerance;
    pixelWidth = std::trunc(std::ceil(area.width * dpi / kMmPerInch));
    pixelHeight = std::trunc(std::ceil(area.height * dpi / kMmPerInch));
    const double s = std::min(pixelWidth / double(area.width), pixelHeight / double(area.height));
    const double sx = DocumentPrefs::mirrorX() ? -s : s;
    // Document y grows upward and image rows grow downward, so the unmirrored case is the negative
    // one.
    const double sy = DocumentPrefs::mirrorY() ? s : -s;
    documentToPixel = QTransform();
    // Each call here acts on a point before the ones above it: the area's centre moves to the
    // origin, is scaled, then moves to the middle of the image. Changing the order would scale the
    // offsets too.
    documentToPixel.translate(pixelWidth / 2.0, pixelHeight / 2.0);
    documentToPixel.scale(sx, sy);
    documentToPixel.translate(-(area.width / 2.0 + area.x), -(area.height / 2.0 + area.y));
    pixelToDocument = documentToPixel.inverted();
    // The image's corners taken back to document space; because the pixel size was rounded up,
    // they can enclose slightly more than the area.
    const QPointF a = pixelToDocument.map(QPointF(0.0, 0.0));
    const QPointF b = pixelToDocument.map(QPointF(pixelWidth, pixelHeight));
    imageRect = Rect2(Point2(a.x(), a.y()), Point2(b.x(), b.y()));
    pixelRect = Rect2(0.0f, 0.0f, pixelWidth, pixelHeight);
}

QImage ShapeBitmapRenderer::render(const QList<Shape *> &shapes)
{
    // Kept as a member because toBitmapShape places its result by it after this returns.
    bounds = shapesBounds(shapes);
    setupView(bounds);
    const auto w = static_cast<int64_t>(pixelWidth);
    const auto h = static_cast<int64_t>(pixelHeight);
    QImage image;
    // The sizes are checked as 64-bit values before they are narrowed to int; with both at most
    // INT32_MAX their product cannot overflow either.
    if (w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX) {
        // Very large images take 2 bytes per pixel instead of 4, at the price of 16 levels per
        // channel.
        const QImage::Format format =
            w * h <= kMaxArgb32Pixels ? QImage::Format_ARGB32 : QImage::Format_ARGB4444_Premultiplied;
        image = QImage(static_cast<int>(w), static_cast<int>(h), format);
    }
    if (image.isNull()) {
        logNoBuffer();
        return {};
    }
    image.fill(kTransparentWhite);
    const int dpm = static_cast<int>(dpi * kInchesPerMetre);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (mode == NoFill)
        drawShapes(painter, shapes, Matrix2x3());
    else
        drawByLayer(painter, shapes, Matrix2x3());
    return image;
}

// Calls f with shapes and their accumulated transforms, parents before children. Groups are
// entered and not passed on themselves; an array in the list adds only the further placements of
// its sources, since the sources are expected in the same list and are visited there as ordinary
// shapes.
template <typename F>
void ShapeBitmapRenderer::walk(const QList<Shape *> &shapes, const Matrix2x3 &parent, F &&f)
{
    for (Shape *s : shapes) {
        const Matrix2x3 world = followedBy(s->transform, parent);
        if (s->kind() == ShapeKind::Group) {
            QList<Shape *> children;
            for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                children.append(c);
            walk(children, world, f);
            continue;
        }
        if (s->kind() != ShapeKind::Array) {
            f(s, world);
            continue;
        }
        auto *array = static_cast<ArrayShape *>(s);
        array->updateArray(false);
        const QList<QList<Matrix2x3>> rows = array->displayInstances();
        // Declared outside the row loop, so one placement is skipped for the whole array, not one
        // per row: 2 rows of 3 add 5 copies of a source.
        bool first = true;
        for (const QList<Matrix2x3> &row : rows) {
            for (const Matrix2x3 &instance : row) {
                // The first placement is where the sources themselves lie.
                if (first) {
                    first = false;
                    continue;
                }
                for (Shape *source : array->sources) {
                    // A source that is not among the shapes being walked gets no copies, so
                    // drawing a selection does not bring in shapes outside it.
                    if (!shapes.contains(source))
                        continue;
                    // Source, then parent, then instance: the placement applies last. The array's
                    // own transform, which is in world, takes no part.
                    const Matrix2x3 placed = followedBy(followedBy(source->transform, parent), instance);
                    if (source->kind() == ShapeKind::Group) {
                        QList<Shape *> children;
                        for (Shape *c = static_cast<GroupShape *>(source)->firstChild(); c; c = c->nextShape())
                            children.append(c);
                        walk(children, placed, f);
                    } else {
                        f(source, placed);
                    }
                }
            }
        }
    }
}

// Draws in list order without fills. current is set just before each helper call because the
// helpers map every point through it.
void ShapeBitmapRenderer::drawShapes(QPainter &painter, const QList<Shape *> &shapes, const Matrix2x3 &parent)
{
    walk(shapes, parent, [&](Shape *s, const Matrix2x3 &world) {
        current = world.toQTransform() * documentToPixel;
        if (s->kind() == ShapeKind::Bitmap)
            drawBitmap(painter, s);
        else
            strokeShape(painter, s);
    });
}

// Sorts the walked shapes into one list per layer. The transform is stored with each entry, since
// a shape repeated by an array appears several times with different ones.
void ShapeBitmapRenderer::collectByLayer(const QList<Shape *> &shapes, const Matrix2x3 &parent)
{
    walk(shapes, parent, [&](Shape *s, const Matrix2x3 &world) {
        // A shape without a layer has no priority to be drawn by; the by-layer modes leave it out.
        if (!s->cutSetting)
            return;
        byLayer[s->cutSetting].append(Entry{s, world});
        const int32_t priority = s->cutPriority();
        if (!layerOrder.contains(priority))
            layerOrder.insert(priority, s->cutSetting);
    });
}

// Falls back to the single colour when layer colours are off, the layer is null or it has no
// palette entry.
QColor ShapeBitmapRenderer::layerColour(const CutSetting *layer) const
{
    if (!useLayerColours)
        return colour;
    return layer && layer->paletteEntry ? layer->paletteEntry->color : colour;
}

// Works through each layer as fill, then strokes, then pictures, so outlines stay visible over the
// fill and pictures cover both.
void ShapeBitmapRenderer::drawByLayer(QPainter &painter, const QList<Shape *> &shapes, const Matrix2x3 &parent)
{
    collectByLayer(shapes, parent);
    for (CutSetting *layer : std::as_const(layerOrder)) {
        const QList<Entry> entries = byLayer.value(layer);
        const bool image = layer->isImage();
        const bool scan = layer->hasScan();
        auto strokeAll = [&] {
            for (const Entry &e : entries) {
                current = e.world.toQTransform() * documentToPixel;
                strokeShape(painter, e.shape);
            }
        };
        // Scan layers are filled in every mode that gets here, image layers included; FillAll adds
        // the other layers that are not images.
        if ((mode == FillAll && !image) || scan) {
            // All closed outlines of a layer share one path so that the odd-even rule works
            // between shapes: inside the inner of two nested circles the count is 2, so it stays a
            // hole. Filling shape by shape would paint it over.
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (const Entry &e : entries) {
                // Filling would close an open outline with a straight edge, so open shapes are
                // left out.
                if (!e.shape->isClosed())
                    continue;
                current = e.world.toQTransform() * documentToPixel;
                appendOutline(path, e.shape);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(layerColour(layer));
            painter.drawPath(path);
            painter.setBrush(Qt::NoBrush);
            if (scan)
                strokeAll();
        }
        // FillAll draws no strokes for line layers; the only strokes it makes are those of scan
        // layers above.
        if (mode != FillAll && layer->hasLine())
            strokeAll();
        if (image) {
            for (const Entry &e : entries) {
                if (e.shape->kind() != ShapeKind::Bitmap)
                    continue;
                current = e.world.toQTransform() * documentToPixel;
                drawBitmap(painter, e.shape);
            }
        }
    }
    // Both collections are members, so without this the next render would draw these shapes again,
    // through pointers that may no longer be valid.
    byLayer.clear();
    layerOrder.clear();
}

// Draws the collected run and empties the buffer, ready for the next one. A single point makes no
// line and is dropped.
void ShapeBitmapRenderer::drawPolyline(QPainter &painter)
{
    if (polyline.size() > 1)
        painter.drawPolyline(polyline.constData(), static_cast<int>(polyline.size()));
    polyline.clear();
}

// Joins primitives that continue from each other's end vertex into one polyline and starts a new
// one at every gap: primitives 0-1, 1-2 and 5-6 give two lines. Shapes that are hidden or have no
// outline draw nothing.
void ShapeBitmapRenderer::strokeShape(QPainter &painter, Shape *s)
{
    PathShape *outline = s->outlinePath();
    if (!outline || s->isHidden())
        return;
    const QColor penColour = s->cutSetting ? layerColour(s->cutSetting) : kNoLayerColour;
    painter.setPen(QPen(penColour));
    polyline.clear();
    const int vertexCount = outline->vertCount();
    // No valid vertex index equals -1, so the first primitive always starts a run.
    int32_t previousEnd = -1;
    for (const PathPrimitive &p : outline->prims.items) {
        if (p.p0 < 0 || p.p1 < 0 || p.p0 >= vertexCount || p.p1 >= vertexCount)
            continue;
        const PathVertex &a = outline->verts.at(p.p0);
        const PathVertex &b = outline->verts.at(p.p1);
        if (p.p0 != previousEnd || polyline.isEmpty()) {
            drawPolyline(painter);
            polyline.append(current.map(QPointF(a.vx, a.vy)));
        }
        // A cubic leaves a by its c0 handle and reaches b by its c1 handle. The points are passed
        // by value, so the last one stays usable while strokeCurve appends to the same buffer.
        if (p.isCubic())
            strokeCurve(painter, polyline.last(), current.map(QPointF(a.c0x, a.c0y)),
                        current.map(QPointF(b.c1x, b.c1y)), current.map(QPointF(b.vx, b.vy)));
        else
            polyline.append(current.map(QPointF(b.vx, b.vy)));
        previousEnd = p.p1;
    }
    drawPolyline(painter);
}

namespace {

// A curve lies within the box around its four points, so a miss proves it is outside, while a hit
// only means it may cross. Touching the edge counts as a hit.
bool touchesRect(const Rect2 &r, QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    const double minX = std::min({p0.x(), p1.x(), p2.x(), p3.x()});
    const double maxX = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
    const double minY = std::min({p0.y(), p1.y(), p2.y(), p3.y()});
    const double maxY = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
    return maxX >= r.x && minX <= r.x + r.width && maxY >= r.y && minY <= r.y + r.height;
}

} // namespace

// A curve off the image is not drawn at all: the run so far is painted and a new one starts at p3,
// where the next primitive continues.
void ShapeBitmapRenderer::strokeCurve(QPainter &painter, QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    if (touchesRect(pixelRect, p0, p1, p2, p3)) {
        polyline.append(p0);
        flattenCurve(p0, p1, p2, p3, true);
    } else {
        drawPolyline(painter);
    }
    polyline.append(p3);
}

// The fill's counterpart of strokeCurve; it must not break the run, because a gap would change the
// enclosed area.
void ShapeBitmapRenderer::appendCurve(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    // Off the image the fill keeps its points, so the curve becomes its chord.
    if (touchesRect(pixelRect, p0, p1, p2, p3)) {
        polyline.append(p0);
        flattenCurve(p0, p1, p2, p3, true);
    }
    polyline.append(p3);
}

// Halves the curve at its middle point m until m lies within the tolerance of the chord's midpoint
// c. For (0,0), (0,4), (8,4), (8,0), m is (4,3) and c is (4,0); the squared distance 9 exceeds a
// squared tolerance of 1, so it splits. Only inner points are appended; the callers add both ends.
void ShapeBitmapRenderer::flattenCurve(QPointF p0, QPointF p1, QPointF p2, QPointF p3, bool topLevel, int depth)
{
    const QPointF q0 = mid(p0, p1);
    const QPointF q1 = mid(p1, p2);
    const QPointF q2 = mid(p2, p3);
    const QPointF r0 = mid(q0, q1);
    const QPointF r1 = mid(q1, q2);
    const QPointF m = mid(r0, r1);
    const QPointF c = mid(p0, p3);
    // A symmetric S-curve has its middle on the chord and would pass for flat: (0,0), (0,10),
    // (10,-10), (10,0) gives m = c = (5,0). The top level therefore splits once anyway unless the
    // chord is very short.
    const bool split = lengthSquared(m - c) > toleranceSquared
                    || (topLevel && lengthSquared(p3 - p0) > 2.0 * toleranceSquared);
    if (!split || depth >= kMaxFlattenDepth) {
        polyline.append(m);
        return;
    }
    flattenCurve(p0, q0, r0, m, false, depth + 1);
    // Must stand between the two halves, so that the points follow the curve from p0 to p3.
    polyline.append(m);
    flattenCurve(m, r1, q2, p3, false, depth + 1);
}

// Continues from the path's current point, so the subpath's moveTo must already have been made.
void ShapeBitmapRenderer::flushToPath(QPainterPath &path)
{
    for (QPointF p : std::as_const(polyline))
        path.lineTo(p);
    polyline.clear();
}

// Adds the outline in pixel coordinates to a path that may already hold other shapes. Each run of
// connected primitives becomes a subpath of its own.
void ShapeBitmapRenderer::appendOutline(QPainterPath &path, Shape *s)
{
    PathShape *outline = s->outlinePath();
    if (!outline || s->isHidden())
        return;
    polyline.clear();
    const int vertexCount = outline->vertCount();
    int32_t previousEnd = -1;
    bool started = false;
    for (const PathPrimitive &p : outline->prims.items) {
        if (p.p0 < 0 || p.p1 < 0 || p.p0 >= vertexCount || p.p1 >= vertexCount)
            continue;
        const PathVertex &a = outline->verts.at(p.p0);
        const PathVertex &b = outline->verts.at(p.p1);
        const QPointF start = current.map(QPointF(a.vx, a.vy));
        if (!started || p.p0 != previousEnd) {
            // Pending points belong to the previous subpath and must go out before moveTo, or they
            // would be joined to the new one.
            flushToPath(path);
            path.moveTo(start);
            started = true;
        }
        if (p.isCubic())
            appendCurve(start, current.map(QPointF(a.c0x, a.c0y)), current.map(QPointF(b.c1x, b.c1y)),
                        current.map(QPointF(b.vx, b.vy)));
        else
            polyline.append(current.map(QPointF(b.vx, b.vy)));
        previousEnd = p.p1;
    }
    flushToPath(path);
}

// Casts without a check, so the caller must already have tested the kind for Bitmap.
void ShapeBitmapRenderer::drawBitmap(QPainter &painter, Shape *s)
{
    auto *bitmap = static_cast<BitmapShape *>(s);
    if (!bitmap->outlinePath() || bitmap->isHidden())
        return;
    // Previews are rebuilt only on demand, and this has to happen before fullPreview is read
    // below.
    if (bitmap->previewDirty)
        bitmap->rebuildPreviews();
    // Strokes drawn later pass points already mapped to pixels, so this transform must not remain
    // on the painter.
    painter.save();
    // The shape's local origin is the picture's centre: with half sizes 20 and 10, the picture's
    // corner (0,0) first becomes (-20,-10), then current maps it to pixels.
    painter.setTransform(QTransform::fromTranslate(-bitmap->halfWidth, -bitmap->halfHeight) * current);
    painter.setOpacity(1.0);
    const QPixmap &picture = bitmap->fullPreview;
    drawPictureOver(painter, QRectF(0.0, 0.0, bitmap->width, bitmap->height), picture);
    painter.restore();
}

// Returns a new shape that the caller owns, or null when rendering, PNG encoding or loading fails.
BitmapShape *ShapeBitmapRenderer::toBitmapShape(const QList<Shape *> &shapes, int32_t slot)
{
    const QImage image = render(shapes);
    if (image.isNull())
        return nullptr;
    QByteArray bytes;
    {
        // The scope closes the buffer before its bytes are loaded.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return nullptr;
    }
    auto *bitmap = new BitmapShape();
    bitmap->cutSetting = cutSettingAt(slot, true);
    bitmap->setUncached(true, false);
    if (!bitmap->loadFromData(bytes, true)) {
        delete bitmap;
        return nullptr;
    }
    const Rect2 &b = bitmap->bounds();
    // Shifts the bitmap so that its bounds start at the same x and y as those of the rendered
    // shapes.
    bitmap->translate(Point2(bounds.x - b.x, bounds.y - b.y));
    return bitmap;
}
