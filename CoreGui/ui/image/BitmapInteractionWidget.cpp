/*
 * Holds a view as a centre in world units plus a zoom relative to a fit size, and turns both into
 * one world-to-widget matrix and its inverse. Mouse and wheel handlers change centre or zoom,
 * rebuild the matrices through updateViewTransform, request a repaint and then emit the new view.
 * Painting places imageTransform in front of the view matrix, so pixels pass through world
 * coordinates on their way to the screen. Code that writes center, zoom, fitSize or the mirror
 * factors directly has to call updateViewTransform afterwards, or painting and hit mapping keep
 * using the old matrices.
 */
#include "ui/image/BitmapInteractionWidget.h"

#include "core/AppGlobals.h"
#include "ui/prefs/AppPrefs.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int kStartWidth = 400;
constexpr int kStartHeight = 300;
// Near 1:1 a snapping view shows exactly one image pixel per screen pixel.
constexpr double kSnapTolerance = 0.08;
// Below this on-screen size of an image pixel the half-size copy is drawn; from kUnsmoothedFrom
// on the full pixmap is drawn unfiltered.
constexpr double kHalfBelow = 0.75;
constexpr double kUnsmoothedFrom = 0.99;
// One wheel step is 40 units of angle delta; three steps make one zoom notch.
constexpr int kWheelStep = 40;
constexpr double kStepsPerNotch = 3.0;
constexpr double kZoomInNotch = 1.1764705;
constexpr double kZoomOutNotch = 0.85;
constexpr int kMarkerHalf = 10;
constexpr int kPolylineAlpha = 64;

bool prefOn(bool AppPrefs::*field, bool fallback)
{
    // The fallback covers the time when no preferences object exists.
    return appGlobals.prefs ? appGlobals.prefs->*field : fallback;
}

} // namespace

BitmapInteractionWidget::BitmapInteractionWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BitmapInteractionWidget"));
    resize(kStartWidth, kStartHeight);
    setWindowTitle(QString());
    // Pixel (x, y) lands at world (x, -y), so a 400 x 300 image covers world y from -300 to 0. The
    // default mirrorY of -1 flips it back on screen, which leaves the image upright.
    imageTransform = QTransform::fromScale(1.0, -1.0);
    imageTransformInverse = imageTransform.inverted();
    updateViewTransform();
}

void BitmapInteractionWidget::setImage(const QImage &image)
{
    // The pixmap is replaced first because updateViewTransform reads its width for snapping. Once
    // setExtent has been called, the world rectangle and the current view stay as they are and
    // just the pixels change.
    updateImage(image);
    if (hasExtent)
        return;
    const float w = float(image.width());
    const float h = float(image.height());
    worldX = 0.0f;
    worldY = -h;
    worldW = w;
    worldH = h;
    fitSize = Point2(w, h);
    zoom = kFitZoom;
    center = Point2(w / 2.0f, -h / 2.0f);
    updateViewTransform();
}

void BitmapInteractionWidget::updateImage(const QImage &image)
{
    QImage copy = image;
    if (invertDisplay && !copy.isNull())
        copy.invertPixels(QImage::InvertRgb);
    pixmap = QPixmap::fromImage(copy);
    // Clearing the half-size copy first keeps one of an earlier image from being drawn. It is
    // rebuilt only if pixelSnap is already set at this point. Integer halving turns 401 x 301 into
    // 200 x 150; a side of one pixel gives a null copy, and paintEvent then uses the full pixmap.
    halfPixmap = QPixmap();
    if (pixelSnap && !pixmap.isNull())
        halfPixmap = pixmap.scaled(pixmap.width() / 2, pixmap.height() / 2, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
}

void BitmapInteractionWidget::setExtent(float w, float h, bool reset)
{
    // The old rectangle is saved before it is overwritten, since the centre's relative position is
    // measured against it. A zero side counts as 1 to avoid dividing by zero.
    const float oldX = worldX;
    const float oldY = worldY;
    const float oldW = worldW == 0.0f ? 1.0f : worldW;
    const float oldH = worldH == 0.0f ? 1.0f : worldH;
    const Point2 oldCenter = center;
    extentW = w;
    extentH = h;
    fitSize = Point2(w, h);
    hasExtent = true;
    worldX = 0.0f;
    worldY = -h;
    worldW = w;
    worldH = h;
    if (reset) {
        zoom = kFitZoom;
        center = Point2(w / 2.0f, -h / 2.0f);
        updateViewTransform();
        return;
    }
    // Keeps the same relative spot in view. With an old extent of 400 x 300, centre (100, -75) is
    // 0.25 across and 0.75 up; an extent of 800 x 600 moves it to (200, -150).
    center.x = (oldCenter.x - oldX) / oldW * w;
    center.y = (oldCenter.y - oldY) / oldH * h - h;
    updateViewTransform();
    update();
}

void BitmapInteractionWidget::setImageTransform(const QTransform &t)
{
    // Affects the image and the layers; markers go through viewTransform alone and stay where they
    // are in the world.
    imageTransform = t;
    imageTransformInverse = t.inverted();
    update();
}

void BitmapInteractionWidget::zoomBy(float f)
{
    // The exact comparison works because clamp returns the limit itself, so repeated calls at a
    // limit emit no signal.
    if ((f < 1.0f && zoom == minZoom) || (f > 1.0f && zoom == maxZoom))
        return;
    zoom = std::clamp(zoom * f, minZoom, maxZoom);
    updateViewTransform();
    update();
    emit viewScaleChanged(zoom);
}

void BitmapInteractionWidget::updateViewTransform()
{
    // Qt applies the last added operation first: a point is moved by minus the centre, scaled and
    // mirrored, then shifted to the middle of the widget.
    QTransform v;
    v.translate(width() / 2.0, height() / 2.0);
    // The smaller ratio wins so that fitSize fits in both directions: a 400 x 300 widget with
    // fitSize 800 x 300 at zoom 1 gives min(0.5, 1) = 0.5.
    double s = std::min(width() / double(fitSize.x) * zoom, height() / double(fitSize.y) * zoom);
    if (pixelSnap && !pixmap.isNull()) {
        const double reference = hasExtent ? extentW : pixmap.width();
        // r is screen pixels per image pixel. With extentW 100, a pixmap 200 wide and s = 2.1, r
        // is 1.05, so s becomes 2.0 and a zoom of 3.0 becomes about 2.857. Writing zoom back keeps
        // it in step with the scale, which is why callers emit zoom after this method.
        const double r = s * (reference / pixmap.width());
        if (std::abs(r - 1.0) < kSnapTolerance) {
            zoom = float(zoom / r);
            s /= r;
        }
    }
    viewScale = float(s);
    v.scale(s * mirrorX, s * mirrorY);
    v.translate(-center.x, -center.y);
    viewTransform = v;
    viewTransformInverse = v.inverted();
    // The absolute value drops the sign that a negative mirrorX brings in; mouseMoveEvent applies
    // the mirror signs itself.
    worldPerPixel = float(std::abs(viewTransformInverse.m11()));
}

Point2 BitmapInteractionWidget::centerFraction() const
{
    const float w = worldW == 0.0f ? 1.0f : worldW;
    const float h = worldH == 0.0f ? 1.0f : worldH;
    return Point2((center.x - worldX) / w, (center.y - worldY) / h);
}

void BitmapInteractionWidget::setCenterFraction(const Point2 &fraction)
{
    // Neither rebuilds the matrices nor emits a signal, so a view can be set from another view's
    // signal without echoing back; updateViewTransform and update have to follow.
    center = Point2(worldX + fraction.x * worldW, worldY + fraction.y * worldH);
}

void BitmapInteractionWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        dragging = true;
        lastMouse = event->position();
    }
}

void BitmapInteractionWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        dragging = false;
}

void BitmapInteractionWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!dragging || !interactive)
        return;
    const QPointF p = event->position();
    // Pixel distances become world distances. At worldPerPixel 0.5, dragging 10 pixels down with
    // mirrorY -1 raises center.y by 5, and the image follows the cursor down.
    const float dx = float(p.x() - lastMouse.x()) * worldPerPixel;
    const float dy = float(p.y() - lastMouse.y()) * worldPerPixel;
    center.x = std::clamp(center.x - dx * mirrorX, worldX, worldX + worldW);
    center.y = std::clamp(center.y - dy * mirrorY, worldY, worldY + worldH);
    updateViewTransform();
    // Advances even when the centre was clamped, so dragging back from an edge pans at once.
    lastMouse = p;
    update();
    emit viewCenterChanged(centerFraction());
}

void BitmapInteractionWidget::wheelEvent(QWheelEvent *event)
{
    if (!interactive)
        return;
    int d = event->angleDelta().y();
    if (prefOn(&AppPrefs::InvertMouseZoom, false))
        d = -d;
    // Small deltas from fine wheels add up across events. A total of 100 gives 2 steps and keeps
    // 20; -50 gives -1 step and keeps -10, because integer division truncates toward zero.
    const int t = wheelRemainder + d;
    const int steps = t / kWheelStep;
    wheelRemainder = t - kWheelStep * steps;
    if (steps == 0)
        return;
    // A delta of 120 is 3 steps, so p is 1 and the factor 1.1764705; one step gives about 1.056.
    // The zoom-out base is close to the reciprocal, so a notch in and a notch out nearly cancel.
    const double p = steps / kStepsPerNotch;
    const double factor = p >= 0 ? std::pow(kZoomInNotch, p) : std::pow(kZoomOutNotch, -p);
    // Leaving before the centre is touched keeps the view from sliding while the zoom sits at a
    // limit.
    if ((factor < 1.0 && zoom == minZoom) || (factor > 1.0 && zoom == maxZoom))
        return;
    // Keeps the world point under the cursor in place, using the inverse from before the zoom.
    // With q.x 100, centre 40 and factor 1.25, the distance 60 shrinks to 48 and the centre moves
    // to 52; 48 * 1.25 is 60 again.
    const QPointF q = viewTransformInverse.map(event->position());
    center.x = float(q.x() - (q.x() - center.x) / factor);
    center.y = float(q.y() - (q.y() - center.y) / factor);
    zoom = std::clamp(float(zoom * factor), minZoom, maxZoom);
    updateViewTransform();
    update();
    emit viewCenterAndScaleChanged(centerFraction(), zoom);
}

void BitmapInteractionWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        if (!interactive)
            return;
        zoom = kFitZoom;
        center = Point2(worldX + worldW / 2.0f, worldY + worldH / 2.0f);
        updateViewTransform();
        update();
        emit viewCenterAndScaleChanged(centerFraction(), zoom);
    } else if (event->button() == Qt::LeftButton) {
        // The point is in world coordinates, not image pixels. It needs a named variable because
        // the signal takes a non-const reference. Left double clicks are reported even when
        // interactive is false.
        QPointF pt = viewTransformInverse.map(event->position());
        emit imageDoubleClicked(pt);
    }
}

void BitmapInteractionWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fit scale depends on the widget's size, so the matrices are rebuilt while the centre is
    // kept.
    updateViewTransform();
}

void BitmapInteractionWidget::paintEvent(QPaintEvent *)
{
    // Exceptions must not travel out of an event handler into Qt's event loop, so they end here as
    // log messages.
    try {
        QPainter painter(this);
        if (prefOn(&AppPrefs::Antialiasing, true))
            painter.setRenderHint(QPainter::Antialiasing);
        // Qt multiplies in order of application: image to world first, then world to screen.
        const QTransform imageToScreen = imageTransform * viewTransform;
        if (!pixmap.isNull()) {
            painter.setTransform(imageToScreen);
            const QRectF target(0, 0, pixmap.width(), pixmap.height());
            if (pixelSnap) {
                const double z = viewScale;
                if (z < kHalfBelow && !halfPixmap.isNull()) {
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    // The half-size copy is stretched over the same full-size target, so switching
                    // between the copies does not move the image.
                    painter.drawPixmap(target, halfPixmap, QRectF(halfPixmap.rect()));
                } else {
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, z < kUnsmoothedFrom);
                    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
                }
            } else {
                painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
            }
        }
        painter.resetTransform();
        for (BitmapInteractionLayer *layer : layers) {
            layer->paint(imageToScreen, painter);
            // A transform left behind by one layer must not reach the next layer or the markers.
            painter.resetTransform();
        }
        // Markers are mapped to widget coordinates before drawing, so the crosses keep their size
        // at any zoom.
        QPolygonF screen;
        for (const QPointF &m : markers)
            screen.append(viewTransform.map(m));
        if (drawPolyline && screen.size() >= 2) {
            painter.setPen(QColor(255, 0, 0, kPolylineAlpha));
            painter.drawPolyline(screen);
        }
        painter.setPen(Qt::red);
        for (const QPointF &p : screen) {
            painter.drawLine(QPointF(p.x() - kMarkerHalf, p.y()), QPointF(p.x() + kMarkerHalf, p.y()));
            painter.drawLine(QPointF(p.x(), p.y() - kMarkerHalf), QPointF(p.x(), p.y() + kMarkerHalf));
        }
    } catch (const std::bad_alloc &e) {
        qWarning().noquote() << QString::fromLatin1(e.what())
                                      + QStringLiteral(": ran out of memory allocating output data");
    } catch (...) {
        qWarning().noquote() << "something non-memory related died";
    }
}
