#pragma once
// Mouse-wheel zoom for a graphics view about the scene point under the pointer. The filter sits
// on the view's viewport: it follows the pointer (ignoring jitter of a few pixels) and, on a
// wheel with exactly the chosen modifiers held, scales the view and puts the followed point
// back under the pointer. It has no parent: the window that makes it deletes it.

#include <QObject>
#include <QPointF>

class QGraphicsView;

class GraphicsViewZoom : public QObject
{
    Q_OBJECT
public:
    // A pointer move of at most this many pixels along both axes keeps the zoom's centre.
    static constexpr int kDeadBandPixels = 5;

    explicit GraphicsViewZoom(QGraphicsView *view);

    bool eventFilter(QObject *object, QEvent *event) override;

    QGraphicsView *view; // not owned
    // The modifiers that must be held, exactly, for the wheel to zoom.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The zoom factor per unit of wheel angle: a notch of 120 gives about 1.197.
    double zoomBase = 1.0015;
    // The scene point under the pointer when it last moved, and its viewport pixel.
    QPointF targetScenePos;
    QPointF targetViewportPos;

signals:
    void zoomed();

private:
    void zoomBy(double factor);
};
