// The SVG translator's export: the shapes as one SVG document in millimetres. Shapes of fill
// layers are merged so that every outer boundary goes out with the holes and islands inside it
// as one even-odd path; everything else is one element per shape.

#include "fileio/SVGTranslator.h"

#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/image/ImageProcessing.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFillPainter.h"
#include "fileio/SvgNumberFormat.h"
#include "document/pathengine/PathTree.h"

#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QIODevice>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
// Bound to the prefix that writeImage uses for its xlink:href attribute.
const QString kXlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
constexpr int kIndentBlanks = 4;
// Gaps the flattening leaves at a run's closing vertex; far below any cut resolution.
constexpr float kCloseGapTolerance = 0.0001f;
// Radii closer than this make a circle.
constexpr float kCircleRadiusTolerance = 0.00001f;
// The stroke is this wide on the page, whatever the shape's scale.
constexpr double kPageStrokeWidthMm = 0.05;
// A scale below this would make the stroke absurdly wide (or divide by zero).
constexpr double kMinStrokeScale = 0.0001;
// Resolution of an image rendered through its crop when the image itself names none.
constexpr float kDefaultCropDpi = 254.0f;
// Dots per metre divided by this give dots per inch: 10000 / 39.37 is 254.
constexpr double kInchesPerMetre = 1.0 / 0.0254;

// Two hex digits for each channel, so 255, 128, 0 becomes "#ff8000". The alpha is left out.
QString colourText(const QColor &c)
{
    return QString::asprintf("#%02x%02x%02x", c.red(), c.green(), c.blue());
}

// A fill sub-layer proper: an Offset Fill alone is cut along offsets and keeps its own element.
bool hasFillSubLayer(const CutSetting *layer)
{
    // The layer must not be null; collectExportShapes tests that before it calls.
    return std::any_of(layer->subLayers.cbegin(), layer->subLayers.cend(),
                       [](const SubLayer &s) { return s.type == CutType::Fill; });
}

// Second sort key of the merged paths in writeDocument. A path without a layer, or whose layer has
// no sub-layers, counts as a line.
int firstSubLayerType(const CutSetting *layer)
{
    return layer && !layer->subLayers.isEmpty() ? layer->subLayers.first().type : CutType::Line;
}

// The view mirror in document space: the page's y points down unless the view is mirrored in Y.
Matrix2x3 mirrorMatrix()
{
    // With no mirroring the signs are 1 and -1, so the document point (10, 20) lands at (10, -20).
    // writeDocument flips the page bounds by the same two settings; change both together, or the
    // shapes fall outside the viewBox.
    const float sx = DocumentPrefs::mirrorX() ? -1.0f : 1.0f;
    const float sy = DocumentPrefs::mirrorY() ? 1.0f : -1.0f;
    return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
}

// The image the bitmap engraves: processed when it has been, rendered through its crop.
QImage exportImageOf(BitmapShape *bitmap)
{
    // The processed image comes first, then the source image, and a bitmap with neither gives a
    // null image, which writeImage has to expect.
    QImage img = bitmap->finalImage.isNull() ? (bitmap->image ? *bitmap->image : QImage()) : bitmap->finalImage;
    Shape *crop = bitmap->partnerInUse();
    if (img.isNull() || !crop)
        return img;
    // finalImage already went through the crop when the bitmap processed it.
    if (!bitmap->finalImage.isNull())
        return img;
    ShapeFillPainter painter(img);
    painter.shape = crop;
    painter.bitmap = bitmap;
    // A resolution below the bitmap's minimum is taken as not named, and the default is used in
    // its place.
    const int dpm = img.dotsPerMeterX();
    painter.resolution = dpm >= BitmapShape::kMinDotsPerMetre ? static_cast<float>(dpm / kInchesPerMetre)
                                                              : kDefaultCropDpi;
    // If the rendering gives nothing, the uncropped image goes out instead.
    const QImage rendered = ShapeBitmapRenderer::renderInto(painter, false);
    return rendered.isNull() ? img : rendered;
}

} // namespace

// An empty list or a null device is refused before anything is written. The writer's error state
// outranks the result of writeDocument, because that function does not look at the device itself.
bool SVGTranslator::exportShapes(const QList<Shape *> &shapes, QIODevice *device)
{
    if (shapes.isEmpty() || !device)
        return false;
    QXmlStreamWriter w(device);
    const bool written = writeDocument(shapes, w);
    // A full disk or a closed device only shows in the writer's error state; a document that
    // did not reach the device must not be reported as saved.
    if (w.hasError()) {
        qDebug() << "SVG export: writing to the device failed:" << device->errorString();
        return false;
    }
    return written;
}

// Sorts the shapes into direct ones and fill paths, nests the fill paths by containment, and then
// writes the direct shapes followed by the merged fills. The attributes of the svg element are
// completed before the first shape, since the stream writer accepts attributes only until a child
// element begins. The fill paths and array copies made on the way are freed at the end.
bool SVGTranslator::writeDocument(const QList<Shape *> &shapes, QXmlStreamWriter &w)
{
    if (shapes.isEmpty())
        return false;
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(kIndentBlanks);
    w.writeStartDocument(QStringLiteral("1.0"), false);
    w.writeStartElement(QStringLiteral("svg"));
    w.writeDefaultNamespace(kSvgNamespace);
    w.writeAttribute(QStringLiteral("xmlns:xlink"), kXlinkNamespace);

    // Starts from the first shape and not from an empty rectangle, which could pull the origin
    // into the page.
    Rect2 bounds = shapes.first()->bounds();
    for (qsizetype i = 1; i < shapes.size(); ++i)
        bounds.unite(shapes[i]->bounds());

    // Numbers restart at 1 for each document; collectExportShapes gives them to the direct shapes
    // as it meets them.
    m_runningIndex = 1;
    QList<PathShape *> fillPaths;
    QList<Shape *> direct;
    for (Shape *s : shapes)
        collectExportShapes(s, fillPaths, direct);

    // The converted paths only decide containment; the fill paths keep the exact geometry.
    std::vector<std::unique_ptr<Shape>> converted;
    QList<Shape *> treeInput;
    // Leads from each flattened run back to the exact fill path it came from. Several runs can
    // lead to the same fill path.
    QHash<Shape *, PathShape *> conversion;
    const double tolerance = DocumentPrefs::outputTolerance();
    for (PathShape *fill : std::as_const(fillPaths)) {
        // A result that is null or no path adds nothing to the tree, and only fill paths reached
        // through the tree are written below.
        std::unique_ptr<Shape> result(fill->toPaths(tolerance));
        if (!result || result->kind() != ShapeKind::Path)
            continue;
        auto *path = static_cast<PathShape *>(result.get());
        QList<Shape *> runs;
        // The tree needs single outlines. A compound path is cut into runs and then freed, while a
        // simple path is released into the list, so that either way the loop below takes over the
        // ownership.
        if (path->isCompound()) {
            path->splitSubpaths(runs);
            result.reset();
        } else {
            runs.append(result.release());
        }
        for (Shape *run : std::as_const(runs)) {
            // From here on `converted` owns the run. The tree input and the conversion table only
            // borrow the pointer, so `converted` must stay filled until the merging is done.
            converted.emplace_back(run);
            static_cast<PathShape *>(run)->closeGaps(kCloseGapTolerance, false);
            treeInput.append(run);
            conversion.insert(run, fill);
        }
    }
    PathTree tree;
    tree.logTiming = false;
    tree.markShapes = false;
    tree.build(treeInput, false, false, true);

    const bool mirrorX = DocumentPrefs::mirrorX();
    const bool mirrorY = DocumentPrefs::mirrorY();
    // Finds the upper left corner of the flipped bounds. Bounds at (10, 20) of size 30 by 40 cover
    // y from 20 to 60, which becomes -60 to -20 on an unmirrored page: y starts at -20, loses the
    // height and ends at -60. With X mirrored, x goes from -10 to -40 in the same way.
    double x = mirrorX ? -bounds.x : bounds.x;
    double y = mirrorY ? bounds.y : -bounds.y;
    const double pageW = bounds.width;
    const double pageH = bounds.height;
    if (mirrorX)
        x -= pageW;
    if (!mirrorY)
        y -= pageH;
    // Width and height repeat the viewBox size in millimetres, which makes one user unit one
    // millimetre.
    w.writeAttribute(QStringLiteral("width"), QString::asprintf("%.3fmm", pageW));
    w.writeAttribute(QStringLiteral("height"), QString::asprintf("%.3fmm", pageH));
    w.writeAttribute(QStringLiteral("viewBox"), QString::asprintf("%f %f %f %f", x, y, pageW, pageH));

    // SVG paints in document order, so the direct shapes lie beneath the merged fills.
    for (Shape *s : std::as_const(direct))
        writeShape(w, s);

    // Every depth-0 outline goes out with all it encloses, whatever their layers. A fill path
    // whose flattening fell apart into several runs is still written once.
    QSet<PathShape *> taken;
    QList<PathShape *> merged;
    for (const PathTreeNode *node : std::as_const(tree.nodes)) {
        // Only outermost outlines start an element; what they enclose is reached through
        // mergeNestedPaths.
        if (node->depth != 0 || !node->path || node->parent)
            continue;
        PathShape *target = conversion.value(node->shape);
        if (!target || taken.contains(target))
            continue;
        taken.insert(target);
        // The target grows in place. It is a copy made by collectExportShapes, so the caller's
        // shape keeps its geometry.
        mergeNestedPaths(target, node, conversion);
        merged.append(target);
    }
    // Lower priorities go out first, and a path without a layer counts as 0. Equal priorities are
    // ordered by the type of the first sub-layer, and the stable sort leaves full ties in the
    // order of the tree.
    std::stable_sort(merged.begin(), merged.end(), [](const PathShape *a, const PathShape *b) {
        const int pa = a->cutSetting ? a->cutSetting->priority : 0;
        const int pb = b->cutSetting ? b->cutSetting->priority : 0;
        if (pa != pb)
            return pa < pb;
        return firstSubLayerType(a->cutSetting) < firstSubLayerType(b->cutSetting);
    });
    for (PathShape *p : std::as_const(merged))
        writeShape(w, p);

    w.writeEndElement();
    w.writeEndDocument();

    // Frees every fill path, including those whose geometry was appended to another. `merged` and
    // `taken` hold the same pointers and must not be used after this.
    for (PathShape *p : std::as_const(fillPaths))
        delete p;
    converted.clear();
    // Has to wait until all shapes are written, because `direct` can point to these copies.
    m_arrayCopies.clear();
    return true;
}

// Takes groups and arrays apart recursively, so neither gets an element of its own. Each remaining
// shape goes either to `direct` as itself or to `fillPaths` as one or more copies, which the
// caller must delete. A null shape is passed over.
void SVGTranslator::collectExportShapes(Shape *shape, QList<PathShape *> &fillPaths, QList<Shape *> &direct)
{
    if (!shape)
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            collectExportShapes(c, fillPaths, direct);
        return;
    }
    if (shape->kind() == ShapeKind::Array) {
        const QList<Shape *> copies = static_cast<ArrayShape *>(shape)->takeInstances();
        // Owned from here on, so an export that stops early still frees them.
        m_arrayCopies.adopt(copies);
        for (Shape *c : copies)
            collectExportShapes(c, fillPaths, direct);
        return;
    }
    PathShape *outline = nullptr;
    // The order of the tests matters: the layer is checked for null before its sub-layers are
    // read, and the outline is asked for only when all else allows merging. Bitmaps, models and
    // shapes without an outline go out directly even on a fill layer.
    const bool merge = !writeShapesDirectly && shape->cutSetting && hasFillSubLayer(shape->cutSetting)
                    && shape->kind() != ShapeKind::Bitmap && shape->kind() != ShapeKind::Model
                    && (outline = shape->outlinePath()) != nullptr;
    if (!merge) {
        shape->shapeIndex = m_runningIndex++;
        direct.append(shape);
        return;
    }
    // Works on a copy, because the transform is baked into its points and nested paths may be
    // appended to it later. Appending needs all fill paths in the same document coordinates,
    // whatever transform their shapes had.
    auto *copy = static_cast<PathShape *>(outline->clone(nullptr));
    copy->cutSetting = shape->cutSetting;
    copy->setTransform(shape->worldTransform());
    copy->bakeTransform(0);
    if (!copy->isCompound()) {
        fillPaths.append(copy);
        return;
    }
    // Each outline becomes a fill path of its own, so that nesting is decided outline by outline.
    // A ring is split into its outer and inner circle here, and the tree brings the two together
    // again.
    QList<Shape *> runs;
    copy->splitSubpaths(runs);
    for (Shape *run : std::as_const(runs)) {
        auto *p = static_cast<PathShape *>(run);
        // The layer is set on every run, as the sorting and writeStyle read it from there.
        p->cutSetting = shape->cutSetting;
        fillPaths.append(p);
    }
    delete copy;
}

// Appends the exact paths of everything below the node to the target, but not the node's own path,
// which the target already stands for. The tree and the table are only read.
void SVGTranslator::mergeNestedPaths(PathShape *target, const PathTreeNode *node,
                                     const QHash<Shape *, PathShape *> &conversion)
{
    // Explicit stack, depth first in child order: nests can be deeper than the call stack.
    QList<const PathTreeNode *> stack;
    // Pushed backwards so that the first child is popped first: for children A and B the stack
    // holds B, A, and the descendants of A are handled before B.
    for (qsizetype i = node->children.size(); i-- > 0;)
        stack.append(node->children[i]);
    while (!stack.isEmpty()) {
        const PathTreeNode *n = stack.takeLast();
        // A node without an entry is passed over, though its children are still visited. The
        // target itself is left out because a second copy of its outline would cancel the first
        // under the even-odd rule.
        if (PathShape *fill = conversion.value(n->shape); fill && fill != target)
            target->appendPath(*fill);
        for (qsizetype i = n->children.size(); i-- > 0;)
            stack.append(n->children[i]);
    }
}

// Chooses the element by kind. Groups and arrays do not reach this point, since
// collectExportShapes has taken them apart.
void SVGTranslator::writeShape(QXmlStreamWriter &w, Shape *shape)
{
    switch (shape->kind()) {
    case ShapeKind::Path:
    case ShapeKind::Text:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
    case ShapeKind::BarCode:
        // Without an outline no element is written at all.
        if (PathShape *outline = shape->outlinePath())
            writePath(w, shape, outline);
        break;
    case ShapeKind::Ellipse:
        writeEllipse(w, static_cast<EllipseShape *>(shape));
        break;
    case ShapeKind::Rect:
        writeRect(w, static_cast<RectShape *>(shape));
        break;
    case ShapeKind::Bitmap:
        writeImage(w, static_cast<BitmapShape *>(shape));
        break;
    default: // models have nothing to draw
        break;
    }
}

// The path supplies the geometry, while the shape supplies the transform, style and id. The text
// is built from the primitives in their stored order.
void SVGTranslator::writePath(QXmlStreamWriter &w, Shape *shape, PathShape *path)
{
    const QLatin1Char comma(',');
    QString d;
    // Vertex indices, with -1 for none yet: where the last written primitive ended, and where the
    // current run began.
    int previousEnd = -1;
    int runStart = -1;
    for (int i = 0; i < path->primCount(); ++i) {
        const PathPrimitive &p = path->prims.at(i);
        // A primitive that names a missing vertex is skipped and leaves previousEnd as it was, so
        // the next one starts a new run unless it continues from there.
        if (p.p0 < 0 || p.p0 >= path->vertCount() || p.p1 < 0 || p.p1 >= path->vertCount())
            continue;
        const PathVertex &a = path->verts.at(p.p0);
        const PathVertex &b = path->verts.at(p.p1);
        // A new run begins wherever a primitive does not start at the last end. The pairs 0-1,
        // 1-2, 2-0, 3-4 give M L L L z and then M L.
        if (i == 0 || p.p0 != previousEnd) {
            d += QLatin1Char('M') + formatSvgNumber(a.vx) + comma + formatSvgNumber(a.vy);
            runStart = p.p0;
        }
        if (p.isCubic()) {
            // The first control point belongs to the start vertex (c0), the second to the end
            // vertex (c1).
            d += QLatin1Char('C') + formatSvgNumber(a.c0x) + comma + formatSvgNumber(a.c0y) + comma
               + formatSvgNumber(b.c1x) + comma + formatSvgNumber(b.c1y) + comma + formatSvgNumber(b.vx) + comma
               + formatSvgNumber(b.vy);
        } else if (p.p0 != p.p1) {
            // A straight primitive from a vertex to itself has no length and adds no line; a cubic
            // one can be a real loop and is written above.
            d += QLatin1Char('L') + formatSvgNumber(b.vx) + comma + formatSvgNumber(b.vy);
        }
        // Compares indices, not positions: a run that ends on a different vertex at the same place
        // stays open.
        if (p.p1 == runStart)
            d += QLatin1Char('z');
        previousEnd = p.p1;
    }
    w.writeStartElement(QStringLiteral("path"));
    writeTransform(w, shape);
    writeStyle(w, shape);
    if (writeShapeIds)
        w.writeAttribute(QStringLiteral("id"), QString::number(shape->shapeIndex));
    w.writeAttribute(QStringLiteral("d"), d);
    w.writeEndElement();
}

void SVGTranslator::writeEllipse(QXmlStreamWriter &w, EllipseShape *ellipse)
{
    // Radii 1 and 1.000005 differ by less than the tolerance and give a circle, with the half
    // width as its radius.
    const bool circle = std::fabs(ellipse->halfWidth - ellipse->halfHeight) < kCircleRadiusTolerance;
    w.writeStartElement(circle ? QStringLiteral("circle") : QStringLiteral("ellipse"));
    writeTransform(w, ellipse);
    writeStyle(w, ellipse);
    if (circle) {
        w.writeAttribute(QStringLiteral("r"), formatSvgNumber(ellipse->halfWidth));
    } else {
        w.writeAttribute(QStringLiteral("rx"), formatSvgNumber(ellipse->halfWidth));
        w.writeAttribute(QStringLiteral("ry"), formatSvgNumber(ellipse->halfHeight));
    }
    // The ellipse is centred on its own origin; its place on the page comes from the transform
    // alone.
    w.writeAttribute(QStringLiteral("cx"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("cy"), QStringLiteral("0"));
    if (writeShapeIds)
        w.writeAttribute(QStringLiteral("id"), QString::number(ellipse->shapeIndex));
    w.writeEndElement();
}

void SVGTranslator::writeRect(QXmlStreamWriter &w, RectShape *rect)
{
    // Concave corners have no rect form.
    if (rect->cornerRadius < 0.0f) {
        // The outline already contains the concave corners, so the shape goes out as a path with
        // the same transform and style.
        if (PathShape *outline = rect->outlinePath())
            writePath(w, rect, outline);
        return;
    }
    w.writeStartElement(QStringLiteral("rect"));
    writeTransform(w, rect);
    writeStyle(w, rect);
    if (writeShapeIds)
        w.writeAttribute(QStringLiteral("id"), QString::number(rect->shapeIndex));
    // The rectangle is centred on its own origin: half sizes 5 and 3 give x -5, y -3, width 10 and
    // height 6.
    w.writeAttribute(QStringLiteral("x"), formatSvgNumber(-rect->halfWidth));
    w.writeAttribute(QStringLiteral("y"), formatSvgNumber(-rect->halfHeight));
    w.writeAttribute(QStringLiteral("width"), formatSvgNumber(2.0 * rect->halfWidth));
    w.writeAttribute(QStringLiteral("height"), formatSvgNumber(2.0 * rect->halfHeight));
    // SVG takes a missing ry from rx, so one attribute rounds the corners equally in both
    // directions.
    if (rect->cornerRadius != 0.0f)
        w.writeAttribute(QStringLiteral("rx"), formatSvgNumber(rect->cornerRadius));
    w.writeEndElement();
}

// Embeds the picture as base64 PNG data, so the document needs no second file. With a null image
// the element is still written, but its data is empty.
void SVGTranslator::writeImage(QXmlStreamWriter &w, BitmapShape *bitmap)
{
    QByteArray png;
    {
        // The inner block closes the buffer before its bytes are read below.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        const QImage img = exportImageOf(bitmap);
        if (!img.isNull())
            img.save(&buffer, "PNG");
    }
    w.writeStartElement(QStringLiteral("image"));
    writeTransform(w, bitmap);
    w.writeAttribute(QStringLiteral("x"), formatSvgNumber(-bitmap->halfWidth));
    w.writeAttribute(QStringLiteral("y"), formatSvgNumber(-bitmap->halfHeight));
    w.writeAttribute(QStringLiteral("width"), formatSvgNumber(2.0 * bitmap->halfWidth));
    w.writeAttribute(QStringLiteral("height"), formatSvgNumber(2.0 * bitmap->halfHeight));
    if (writeShapeIds)
        w.writeAttribute(QStringLiteral("id"), QString::number(bitmap->shapeIndex));
    w.writeAttribute(QStringLiteral("xlink:href"),
                     QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    w.writeEndElement();
}

// Joins the shape's world transform with the view mirror. An identity needs no attribute, as that
// is what SVG assumes.
void SVGTranslator::writeTransform(QXmlStreamWriter &w, Shape *shape)
{
    Matrix2x3 m;
    Matrix2x3::multiply(shape->worldTransform(), &m, mirrorMatrix());
    if (m.isIdentity())
        return;
    const QLatin1Char comma(',');
    QString value;
    if (m.isTranslationOnly()) {
        value = QStringLiteral("translate(") + formatSvgNumber(m.dx) + comma + formatSvgNumber(m.dy)
              + QLatin1Char(')');
    } else {
        // The six values are in the order SVG expects. A shape moved to (10, 20) on an unmirrored
        // page gets 1, 0, 0, -1, 10, -20.
        value = QStringLiteral("matrix(") + formatSvgNumber(m.m11) + comma + formatSvgNumber(m.m12) + comma
              + formatSvgNumber(m.m21) + comma + formatSvgNumber(m.m22) + comma + formatSvgNumber(m.dx)
              + comma + formatSvgNumber(m.dy) + QLatin1Char(')');
    }
    w.writeAttribute(QStringLiteral("transform"), value);
}

// Without a layer no style is written, and the viewer's defaults apply.
void SVGTranslator::writeStyle(QXmlStreamWriter &w, Shape *shape)
{
    const CutSetting *layer = shape->cutSetting;
    if (!layer)
        return;
    const LayerPaletteEntry *entry = shape->paletteEntry();
    // Black stands in when the shape has no palette entry.
    const QColor colour = entry ? entry->color : QColor(Qt::black);
    QString style;
    // Fill is tested first, so a layer with both fill and line goes out as a fill without a
    // stroke. The even-odd rule is what keeps the holes open that mergeNestedPaths appended.
    if (layer->hasFill() || layer->hasOffsetFill()) {
        style = QStringLiteral("stroke:none;fill:") + colourText(colour) + QStringLiteral(";fill-rule:evenodd");
    } else if (layer->hasLine() || layer->isToolLayer()) {
        float rotation = 0.0f;
        float skew = 0.0f;
        Point2 translation;
        Point2 scale;
        shape->worldTransform().decompose(&rotation, &translation, &scale, &skew);
        // The transform also scales the stroke, so the width is divided by the scale beforehand:
        // at scale 2 it is written as 0.025 and drawn as 0.05. Uneven scales use the smaller one,
        // fabs copes with mirrored shapes, and a scale of 0 is raised to 0.0001, which gives 500.
        const double s = std::max(kMinStrokeScale, std::min<double>(std::fabs(scale.x), std::fabs(scale.y)));
        style = QStringLiteral("stroke:") + colourText(colour)
              + QString::asprintf(";stroke-width:%fmm;", kPageStrokeWidthMm / s) + QStringLiteral("fill:none");
    } else {
        // Shapes of the remaining layers keep their element but paint nothing.
        style = QStringLiteral("stroke:none;fill:none");
    }
    w.writeAttribute(QStringLiteral("style"), style);
}
