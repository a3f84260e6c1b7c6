/*
 * Mouse moves record the point to zoom about, and wheel events scale the view and bring that point
 * back under the pointer. Between moves the recorded point is not recomputed, so rounding does not
 * build up over several notches.
 */
#include "ui/widgets/GraphicsViewZoom.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

GraphicsViewZoom::GraphicsViewZoom(QGraphicsView *view) : view(view)
{
    view->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held and the target would go stale.
    view->setMouseTracking(true);
}

void GraphicsViewZoom::zoomBy(double factor)
{
    view->scale(factor, factor);
    view->centerOn(targetScenePos);
    // Centring put the target in the middle of the viewport; shift the centre by the target's
    // distance from the middle so the target lands back under the pointer.
    const QPointF viewportCentre(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
    // In an 800x600 viewport with the target at (500, 300) the shift is (100, 0); centring on
    // pixel (300, 300) puts the target back at 500.
    const QPointF shift = targetViewportPos - viewportCentre;
    const QPointF targetPixel = view->mapFromScene(targetScenePos);
    const QPointF newCentre = targetPixel - shift;
    view->centerOn(view->mapToScene(qRound(newCentre.x()), qRound(newCentre.y())));
    emit zoomed();
}

bool GraphicsViewZoom::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QPointF pointer = static_cast<QMouseEvent *>(event)->position();
        const QPointF moved = pointer - targetViewportPos;
        // Measured from the last accepted position, so slow drift still adds up to a move.
        if (std::abs(moved.x()) > kDeadBandPixels || std::abs(moved.y()) > kDeadBandPixels) {
            targetViewportPos = pointer;
            targetScenePos = view->mapToScene(pointer.toPoint());
        }
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() == modifiers) {
            // Opposite notches cancel out: 120 gives about 1.197 and -120 about 0.835.
            zoomBy(std::pow(zoomBase, wheel->angleDelta().y()));
            return true;
        }
        return false;
    }
    return QObject::eventFilter(object, event);
}
