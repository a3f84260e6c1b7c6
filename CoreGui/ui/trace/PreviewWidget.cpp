/*
 * Paints a list of shapes into the widget and turns a left-button drag into a rectangle in scene
 * coordinates. The view is worked out afresh from the widget size, the fitted area and the
 * document's mirror flags whenever it is needed, so painting and mouse mapping agree. Mouse
 * handlers keep the drag start in widget pixels, convert both ends through the inverse view, and
 * store the result in public fields that the owner reads when signalled. The shape pointers are
 * borrowed: whoever deletes a shape must first hand over a list without it.
 */
#include "ui/trace/PreviewWidget.h"

#include "document/DocumentPrefs.h"
#include "document/image/PictureDrawing.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The area shown when there is nothing to fit.
constexpr double kEmptySceneSize = 100.0;
// Room left around the fitted shapes, widget pixels.
constexpr double kFitMarginPx = 8.0;
// A press and release closer than this are a click, which clears the rectangle.
constexpr double kMinDragPx = 3.0;
// Side of a point marker, widget pixels.
constexpr double kPointMarkerPx = 4.0;

// Starts a new subpath whenever a primitive does not begin at the vertex where the previous one
// ended: primitives 0-1, 1-2, 5-6 give one run through 0, 1, 2 and a second from 5 to 6. With last
// at -1 the first valid primitive always moves. Primitives with an index outside the vertex list
// are skipped.
QPainterPath localPath(const PathShape &path)
{
    QPainterPath out;
    int last = -1;
    for (const PathPrimitive &prim : std::as_const(path.prims.items)) {
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= path.vertCount() || prim.p1 >= path.vertCount())
            continue;
        const PathVertex &a = path.verts.at(prim.p0);
        const PathVertex &b = path.verts.at(prim.p1);
        if (prim.p0 != last)
            out.moveTo(a.vx, a.vy);
        // A cubic leaves through the start vertex's c0 handle and arrives through the end vertex's
        // c1 handle.
        if (prim.isCubic())
            out.cubicTo(a.c0x, a.c0y, b.c1x, b.c1y, b.vx, b.vy);
        else
            out.lineTo(b.vx, b.vy);
        last = prim.p1;
    }
    return out;
}

} // namespace

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(100, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(false);
}

void PreviewWidget::setShapes(const QList<Shape *> &shapes, bool fitView)
{
    shown = shapes;
    if (fitView) {
        QRectF area;
        for (Shape *s : std::as_const(shown)) {
            const Rect2 &b = s->bounds();
            const QRectF r(b.x, b.y, b.width, b.height);
            area = area.isNull() ? r : area.united(r);
        }
        // viewTransform divides by both sizes, so an area flat in either direction is replaced as
        // well as an empty one.
        if (area.width() <= 0.0 || area.height() <= 0.0)
            area = QRectF(0.0, 0.0, kEmptySceneSize, kEmptySceneSize);
        fitted = area;
    }
    update();
}

QTransform PreviewWidget::viewTransform() const
{
    // A 216 x 116 widget leaves 200 x 100 inside the margins; a fitted area of 100 x 100 then gets
    // scale 1, the smaller of 2 and 1. The floor of 1.0 keeps the scale positive, and so
    // invertible, in a tiny widget.
    const double w = std::max(1.0, width() - 2.0 * kFitMarginPx);
    const double h = std::max(1.0, height() - 2.0 * kFitMarginPx);
    const double scale = std::min(w / fitted.width(), h / fitted.height());
    // Upright as in the design view: its mirror flags decide which way the axes point.
    const double sx = DocumentPrefs::mirrorX() ? -scale : scale;
    // Widget y grows downwards, so the unmirrored case needs the negative scale.
    const double sy = DocumentPrefs::mirrorY() ? scale : -scale;
    const QPointF c = fitted.center();
    QTransform t;
    // Qt applies the last call to a point first: the area's centre moves to the origin, is scaled,
    // then moves to the middle of the widget.
    t.translate(width() / 2.0, height() / 2.0);
    t.scale(sx, sy);
    t.translate(-c.x(), -c.y());
    return t;
}

QPointF PreviewWidget::mapToScene(QPointF widgetPos) const
{
    return viewTransform().inverted().map(widgetPos);
}

void PreviewWidget::drawShape(QPainter &painter, Shape *shape, const QTransform &view)
{
    const QTransform world = shape->worldTransform().toQTransform() * view;
    if (shape->kind() == ShapeKind::Group) {
        // Children get the plain view, because each call combines it with that child's own world
        // transform.
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            drawShape(painter, c, view);
        return;
    }
    if (shape->kind() == ShapeKind::Bitmap) {
        auto *bitmap = static_cast<BitmapShape *>(shape);
        // The processed image wins; the source image stands in only while the processed one is
        // null.
        const QImage &img = bitmap->finalImage.isNull() && bitmap->image ? *bitmap->image : bitmap->finalImage;
        if (img.isNull())
            return;
        painter.save();
        painter.setTransform(world);
        painter.setOpacity(std::clamp(bitmapAlpha, 0, 255) / 255.0);
        drawPictureOver(painter, QRectF(-bitmap->halfWidth, -bitmap->halfHeight, bitmap->width, bitmap->height), img);
        painter.restore();
        return;
    }
    PathShape *outline = shape->outlinePath();
    if (!outline)
        return;
    // The path is mapped before drawing and the painter stays untransformed, so the pen remains
    // one pixel wide at any scale.
    const QPainterPath path = world.map(localPath(*outline));
    painter.setPen(QPen(pathColor, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (showPoints) {
        painter.setBrush(pathColor);
        for (const PathVertex &v : std::as_const(outline->verts.items)) {
            const QPointF p = world.map(QPointF(v.vx, v.vy));
            painter.drawRect(QRectF(p.x() - kPointMarkerPx / 2, p.y() - kPointMarkerPx / 2, kPointMarkerPx,
                                    kPointMarkerPx));
        }
        painter.setBrush(Qt::NoBrush);
    }
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QTransform view = viewTransform();
    for (Shape *s : std::as_const(shown))
        drawShape(painter, s, view);
    if (hasDragRect) {
        const QRectF r = view.mapRect(QRectF(dragX, dragY, dragWidth, dragHeight));
        painter.setPen(QPen(Qt::blue, 1.0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

// Sorts the corners after mapping, since the flipped y axis can swap them. At scale 1, with a 100
// x 100 area in a 116 x 116 widget and no mirroring, a drag from (18, 18) to (58, 58) maps to (10,
// 90) and (50, 50), stored as corner (10, 50), size 40 x 40.
void PreviewWidget::setDragFrom(QPointF a, QPointF b)
{
    const QPointF sa = mapToScene(a);
    const QPointF sb = mapToScene(b);
    dragX = float(std::min(sa.x(), sb.x()));
    dragY = float(std::min(sa.y(), sb.y()));
    dragWidth = float(std::fabs(sb.x() - sa.x()));
    dragHeight = float(std::fabs(sb.y() - sa.y()));
}

void PreviewWidget::mousePressEvent(QMouseEvent *event)
{
    if (!allowDragRect || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging = true;
    dragStart = event->position();
    event->accept();
}

void PreviewWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF d = event->position() - dragStart;
    // Movement along one axis is enough to show the rectangle here, while the release asks for
    // both: a 50 x 1 pixel drag is drawn while moving and dropped at the end.
    if (std::fabs(d.x()) >= kMinDragPx || std::fabs(d.y()) >= kMinDragPx) {
        hasDragRect = true;
        setDragFrom(dragStart, event->position());
        update();
    }
    event->accept();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging = false;
    const QPointF d = event->position() - dragStart;
    hasDragRect = std::fabs(d.x()) >= kMinDragPx && std::fabs(d.y()) >= kMinDragPx;
    if (hasDragRect)
        setDragFrom(dragStart, event->position());
    update();
    event->accept();
    // Sent last, so that a listener reads the final fields; moves during the drag send nothing.
    emit dragRectChanged();
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}
