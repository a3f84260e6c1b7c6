#pragma once
// The trace dialog's preview: draws a list of shapes it does not own (bitmaps with a chosen
// alpha, paths in one colour, optionally their points) fitted into the widget, and lets the
// user drag one rectangle over them, reported in the shapes' coordinates. Owned by its form.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QTransform>
#include <QWidget>

class Shape;

class PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget *parent = nullptr);

    // Shows the shapes; with fitView the view is fitted to their bounds (a 100 x 100 area
    // when there are none).
    void setShapes(const QList<Shape *> &shapes, bool fitView);
    const QList<Shape *> &shapes() const { return shown; }

    // Scene (shape coordinates) to widget pixels and back.
    QTransform viewTransform() const;
    QPointF mapToScene(QPointF widgetPos) const;

    bool allowDragRect = false;
    bool hasDragRect = false;
    // The rectangle in scene coordinates: its smallest corner and its size.
    float dragX = 0.0f;
    float dragY = 0.0f;
    float dragWidth = 0.0f;
    float dragHeight = 0.0f;
    int bitmapAlpha = 255;
    bool showPoints = false;
    QColor pathColor = Qt::black;

signals:
    // A rectangle was dragged (hasDragRect set), or a click without a drag removed it.
    void dragRectChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawShape(QPainter &painter, Shape *shape, const QTransform &view);
    void setDragFrom(QPointF a, QPointF b);

    QList<Shape *> shown;
    // The scene area the view is fitted to.
    QRectF fitted{0.0, 0.0, 100.0, 100.0};
    bool dragging = false;
    QPointF dragStart;
};
