/*
 * Draws a list of shapes, fitted and centred, into a small image, and can then shrink that image
 * or reduce its colours. The shape list supplies the bounds and the size supplies the image, so
 * both must be set before rendering, which does nothing while the image is null. Rendering derives
 * one document-to-pixel transform from them and walks the shapes recursively, drawing outlines or
 * pictures through it. The later steps (scaling, dithering, palette indexing) each replace the
 * image, so they work on whatever the step before left.
 */
#include "document/pathengine/ThumbnailRenderer.h"

#include "core/geometry/CurveFlattening.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/image/PictureDrawing.h"
#include "document/pathengine/DitherTables.h"
#include "document/pathengine/ErrorDiffusion.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"

#include <QMap>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Tone curve of the monochrome preview's dither tables.
constexpr float kMonochromeGamma = 1.0f;
constexpr double kMillimetresPerMetre = 1000.0;
// An indexed image addresses this many palette entries.
constexpr int kIndexedColours = 256;

QPointF mapped(const Matrix2x3 &world, const QTransform &view, Point2 p)
{
    const Point2 w = world.map(p);
    return view.map(QPointF(w.x, w.y));
}

// The scale of one axis: an axis without extent does not limit it.
double fitScale(double pixels, double extent, double factor)
{
    // Infinity loses in the caller's std::min, so the other axis decides. With 100 pixels, an
    // extent of 50 and a factor of 0.9 the result is 1.8. When both axes are infinite, render()
    // falls back to a scale of 1.
    return extent > 0.0 ? pixels / extent * factor : INFINITY;
}

} // namespace

void ThumbnailRenderer::setShapes(const QList<Shape *> &list)
{
    shapes = list;
    // An empty list keeps the earlier bounds; render() then has nothing to draw and leaves a white
    // image.
    if (list.isEmpty())
        return;
    bounds = list.first()->bounds();
    for (qsizetype i = 1; i < list.size(); ++i)
        bounds.unite(list.at(i)->bounds());
}

void ThumbnailRenderer::setSize(int32_t w, int32_t h)
{
    width = w;
    height = h;
    // The new pixels are uninitialised until render() fills them. A size that is not positive
    // gives a null image.
    image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // Resets the factor on every call, so a different value has to be set after this one.
    fitFactor = kFitFactor;
}

void ThumbnailRenderer::render(bool antialias, bool drawPictures)
{
    if (image.isNull())
        return;
    image.fill(Qt::white);
    center = bounds.center();

    // A flat drawing (a line along an axis) is scaled by its other axis; a lone point by
    // none, which leaves it at the centre.
    double s = std::min(fitScale(width, bounds.width, fitFactor), fitScale(height, bounds.height, fitFactor));
    if (!std::isfinite(s))
        s = 1.0;
    // Pixel rows grow downwards, so y is negated in the unmirrored case to make document y point
    // up; x is negated only when mirrored.
    const double sx = DocumentPrefs::mirrorX() ? -s : s;
    const double sy = DocumentPrefs::mirrorY() ? s : -s;
    transform = QTransform();
    // QTransform applies the call made last first: a point is moved relative to the centre,
    // scaled, then moved to the middle of the image. With a 100 by 100 image, centre (10, 20) and
    // scales 2 and -2, point (15, 20) becomes (5, 0), then (10, 0), then (60, 50).
    transform.translate(width / 2.0, height / 2.0);
    transform.scale(sx, sy);
    transform.translate(-center.x, -center.y);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    drawImages = drawPictures;
    for (Shape *shape : shapes)
        drawShape(painter, shape);
}

void ThumbnailRenderer::drawShape(QPainter &painter, Shape *s)
{
    switch (s->kind()) {
    case ShapeKind::Group:
        for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
            drawShape(painter, c);
        return;
    case ShapeKind::Array: {
        // The copies belong to this function once taken, so they are deleted after the last one is
        // drawn.
        const QList<Shape *> copies = static_cast<ArrayShape *>(s)->takeInstances();
        for (Shape *c : copies)
            drawShape(painter, c);
        qDeleteAll(copies);
        return;
    }
    case ShapeKind::Bitmap:
        if (drawImages) {
            drawPicture(painter, s);
            return;
        }
        break;
    default:
        break;
    }
    drawOutline(painter, s);
}

void ThumbnailRenderer::drawOutline(QPainter &painter, Shape *s)
{
    if (s->isHidden())
        return;
    PathShape *outline = s->outlinePath();
    if (!outline)
        return;
    const LayerPaletteEntry *entry = s->paletteEntry();
    // Points are mapped to pixels before drawing and the painter itself has no transform here, so
    // the pen stays one pixel wide at any scale.
    painter.setPen(QPen(entry ? entry->color : QColor(Qt::black)));
    const Matrix2x3 world = s->worldTransform();
    QList<Point2> flat;
    QList<QPointF> line;
    // Draws one primitive from a to b.
    auto draw = [&](const PathVertex &a, const PathVertex &b, bool cubic) {
        const QPointF p0 = mapped(world, transform, a.pos());
        const QPointF p3 = mapped(world, transform, b.pos());
        if (!cubic) {
            painter.drawLine(p0, p3);
            return;
        }
        const QPointF p1 = mapped(world, transform, a.c0());
        const QPointF p2 = mapped(world, transform, b.c1());
        // The curve is flattened after mapping, so the tolerance is measured in thumbnail pixels
        // and does not depend on the size of the drawing.
        flat.clear();
        flattenBezier(Point2(p0.x(), p0.y()), Point2(p1.x(), p1.y()), Point2(p2.x(), p2.y()),
                      Point2(p3.x(), p3.y()), kCurveTolerance, flat);
        line.clear();
        for (Point2 q : flat)
            line.append(QPointF(q.x, q.y));
        painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
    };
    // Points and primitives naming a vertex outside the list are left out.
    auto drawable = [](int32_t p0, int32_t p1, int vertexCount) {
        return p0 != p1 && p0 >= 0 && p1 >= 0 && p0 < vertexCount && p1 < vertexCount;
    };
    if (outline->plannerFlags & PathShape::rasterScanOutput) {
        // A raster output is read burn by burn, whichever way the path holds it.
        RasterBurnCursor burns(*outline);
        const int vertexCount = burns.vertexCount();
        while (burns.next()) {
            if (drawable(burns.p0(), burns.p1(), vertexCount))
                draw(burns.from(), burns.to(), burns.isCubic());
        }
        return;
    }
    const int vertexCount = outline->vertCount();
    for (const PathPrimitive &p : outline->prims.items) {
        if (drawable(p.p0, p.p1, vertexCount))
            draw(outline->verts.at(p.p0), outline->verts.at(p.p1), p.isCubic());
    }
}

void ThumbnailRenderer::drawPicture(QPainter &painter, Shape *s)
{
    auto *bitmap = static_cast<BitmapShape *>(s);
    if (bitmap->isHidden() || !bitmap->outlinePath())
        return;
    // The leftmost factor applies first: the picture rectangle, which starts at (0, 0), is shifted
    // by the half sizes around the shape's origin, then placed in the document, then mapped to
    // pixels.
    const QTransform combined = QTransform::fromTranslate(-bitmap->halfWidth, -bitmap->halfHeight)
                              * bitmap->worldTransform().toQTransform() * transform;
    int dpmX = BitmapShape::kDefaultDotsPerMetre;
    int dpmY = BitmapShape::kDefaultDotsPerMetre;
    if (bitmap->image && !bitmap->image->isNull()) {
        // A resolution of 0 would divide by zero below, so it is raised to 1.
        dpmX = std::max(bitmap->image->dotsPerMeterX(), 1);
        dpmY = std::max(bitmap->image->dotsPerMeterY(), 1);
    }
    // The length of a transformed unit vector gives the axis scale even when the shape is rotated.
    // At 2 pixels per unit and 4000 dots per metre, one picture dot covers 2 * 1000 / 4000 = 0.5
    // thumbnail pixels.
    const double kx = std::hypot(combined.m11(), combined.m12()) * kMillimetresPerMetre / dpmX;
    const double ky = std::hypot(combined.m21(), combined.m22()) * kMillimetresPerMetre / dpmY;
    const QPixmap picture = bitmap->preview(static_cast<float>(std::min(kx, ky)));
    // Outlines drawn later are already in pixels, so the picture's transform must not stay on the
    // painter.
    painter.save();
    painter.setTransform(combined);
    drawPictureOver(painter, QRectF(0.0, 0.0, bitmap->width, bitmap->height), picture);
    painter.restore();
}

void ThumbnailRenderer::scaleTo(int32_t w, int32_t h)
{
    image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The stored size follows the image so that a later render() fits to it; unlike setSize(),
    // this keeps the fit factor.
    width = w;
    height = h;
}

void ThumbnailRenderer::toMonochrome()
{
    DitherTables tables;
    tables.init(kMonochromeGamma);
    image = stuckiDither(tables, image.convertToFormat(QImage::Format_Grayscale8), kMonochromeLevel);
}

namespace {

// The picture as keys, row by row, for the two palette functions.
QImage argbOf(const QImage &image)
{
    // Rendering leaves premultiplied pixels; this format holds plain colour values, 32 bits each,
    // which lets the callers read scan lines as QRgb.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Writes each pixel's index; an index past the indexed format's range becomes 0.
QImage indexedPicture(const QImage &argb, const QMap<QRgb, int32_t> &map, const QList<QRgb> &palette)
{
    QImage out(argb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(palette.mid(0, kIndexedColours));
    for (int y = 0; y < argb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // A colour without an entry gets index 0, which happens when a given palette lacks it.
            const int32_t index = map.value(thumbnailColourKey(src[x]), 0);
            dst[x] = static_cast<uchar>(index >= 0 && index < kIndexedColours ? index : 0);
        }
    }
    return out;
}

QMap<QRgb, int32_t> startMap(int32_t reservedIndex)
{
    QMap<QRgb, int32_t> map;
    // With the background already in the map, the pixel scans skip it and it takes the reserved
    // index instead of a palette place of its own.
    if (reservedIndex != kNoReservedIndex)
        map.insert(kThumbnailBackgroundKey, reservedIndex);
    return map;
}

} // namespace

int32_t quantizeThumbnail(ThumbnailRenderer &renderer, int32_t reservedIndex)
{
    const QImage argb = argbOf(renderer.image);
    QMap<QRgb, int32_t> map = startMap(reservedIndex);
    QList<QRgb> palette;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb key = thumbnailColourKey(row[x]);
            if (!map.contains(key)) {
                // The size before the append is the new colour's index, so colours are numbered in
                // the order they are first met, row by row.
                map.insert(key, static_cast<int32_t>(palette.size()));
                palette.append(key);
            }
        }
    }
    // Counted before the padding, so the reserved entry is not included, and not capped at 256.
    // With three other colours and reserved index 5, the colours take 0 to 2, background filler
    // takes 3 to 5, and 3 is returned.
    const auto count = static_cast<int32_t>(palette.size());
    if (reservedIndex != kNoReservedIndex) {
        while (palette.size() < reservedIndex)
            palette.append(kThumbnailBackgroundKey);
        palette.append(kThumbnailBackgroundKey);
    }
    renderer.image = indexedPicture(argb, map, palette);
    return count;
}

void mapThumbnailToPalette(ThumbnailRenderer &renderer, QList<QRgb> palette, int32_t reservedIndex)
{
    const QImage argb = argbOf(renderer.image);
    QMap<QRgb, int32_t> map = startMap(reservedIndex);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb key = thumbnailColourKey(row[x]);
            if (map.contains(key))
                continue;
            // Only an exact match counts, so the palette must hold colours in the form
            // thumbnailColourKey() returns; among duplicates the lowest index wins. The map saves
            // repeating the linear search for colours already found.
            const qsizetype at = palette.indexOf(key);
            if (at >= 0)
                map.insert(key, static_cast<int32_t>(at));
        }
    }
    renderer.image = indexedPicture(argb, map, palette);
}
