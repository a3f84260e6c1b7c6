#pragma once
// A zoomable view of one image in a y-up world: pan with the left or middle button, zoom with
// the wheel about the cursor, marker crosses and overlay layers on top; every change of the
// view is announced as the centre's fraction of the image rectangle and the zoom. GUI thread.

#include "core/geometry/Point2.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QTransform>
#include <QWidget>

class QPainter;

// An overlay painted over the image; owned by its user, who keeps it alive while listed.
class BitmapInteractionLayer
{
public:
    virtual ~BitmapInteractionLayer() = default;
    virtual void paint(const QTransform &imageToScreen, QPainter &painter) = 0;
};

class BitmapInteractionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BitmapInteractionWidget(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void updateImage(const QImage &image);
    void setExtent(float w, float h, bool reset);
    void setImageTransform(const QTransform &t);
    void zoomBy(float f);
    void updateViewTransform();
    bool hasImage() const { return !pixmap.isNull(); }

    // The centre as a fraction of worldRect (a zero side counting as 1).
    Point2 centerFraction() const;
    // Puts the centre at the given fraction of worldRect.
    void setCenterFraction(const Point2 &fraction);

    QList<QPointF> markers;
    QList<BitmapInteractionLayer *> layers;
    float minZoom = 1.0f;
    float maxZoom = 20.0f;
    float mirrorX = 1.0f;
    float mirrorY = -1.0f;
    bool interactive = true;
    bool pixelSnap = false;
    bool drawPolyline = false;
    bool invertDisplay = false;

    // World rectangle x0, y0, width, height.
    float worldX = 0.0f, worldY = 0.0f, worldW = 0.0f, worldH = 0.0f;
    // The size that zoom 1.0 fits into the widget.
    Point2 fitSize{1.0f, 1.0f};
    Point2 center;
    float zoom = 0.92f;
    float worldPerPixel = 1.0f;
    float viewScale = 1.0f;
    float extentW = 1.0f, extentH = 1.0f;
    bool hasExtent = false;
    QTransform imageTransform;
    QTransform imageTransformInverse;
    QTransform viewTransform;
    QTransform viewTransformInverse;
    QPixmap pixmap;
    QPixmap halfPixmap;

    // What setImage and setExtent fit into the widget.
    static constexpr float kFitZoom = 0.92f;

signals:
    void imageDoubleClicked(QPointF &pt);
    void viewCenterChanged(const Point2 &newCenter);
    void viewScaleChanged(float newScale);
    void viewCenterAndScaleChanged(const Point2 &newCenter, float newScale);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int wheelRemainder = 0;
    bool dragging = false;
    QPointF lastMouse;
};
