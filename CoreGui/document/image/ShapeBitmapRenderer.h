#pragma once
// Draws shapes into a new image at a chosen resolution the way they look on the work area:
// outlines as thin lines, filled layers as filled areas, bitmaps as their pictures. The
// "Convert to Bitmap" command, its dialog and the shape previews create one per job; it only
// reads the shapes. renderInto is the bitmap's own masked rendering for the image commands.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QTransform>

#include <cstdint>

class BitmapShape;
class CutSetting;
class QPainter;
class QPainterPath;
class Shape;
class ShapeFillPainter;

class ShapeBitmapRenderer
{
public:
    enum Mode : int32_t {
        NoFill = 0,
        FillAll = 1,
        UseCuts = 2,
    };

    static constexpr int32_t kDefaultDpi = 254;
    static constexpr int kDefaultGrey = 127;
    // Above this many pixels the image is 16-bit, half the memory of 32-bit ARGB.
    static constexpr int64_t kMaxArgb32Pixels = 16777216;

    // One shape filed under its layer, with its world transform.
    struct Entry
    {
        Shape *shape = nullptr;
        Matrix2x3 world;
    };

    // Renders a bitmap's pixels masked by a shape: the painter's image filled into the closed
    // outlines of its shape (a group: its members) on a transparent white image of the same
    // size, at the painter's resolution. With cropToBounds only the part inside the shape's
    // bounds is kept. A null image when the result cannot be allocated.
    static QImage renderInto(ShapeFillPainter &painter, bool cropToBounds);

    // The top-level shapes drawn into an image covering their bounds at dpi; null when the
    // image cannot be created (too large, or no width or height).
    QImage render(const QList<Shape *> &shapes);
    // The rendered shapes as a new bitmap on the image layer of `slot`, lying where they lay;
    // owned by the caller. Null when nothing could be rendered.
    BitmapShape *toBitmapShape(const QList<Shape *> &shapes, int32_t slot);
    // Union of the shapes' bounds; (0, 0, 0, 0) for an empty list.
    static Rect2 shapesBounds(const QList<Shape *> &shapes);

    void setupView(const Rect2 &area);
    void drawShapes(QPainter &painter, const QList<Shape *> &shapes, const Matrix2x3 &parent);
    void drawByLayer(QPainter &painter, const QList<Shape *> &shapes, const Matrix2x3 &parent);
    void collectByLayer(const QList<Shape *> &shapes, const Matrix2x3 &parent);
    void strokeShape(QPainter &painter, Shape *s);
    void appendOutline(QPainterPath &path, Shape *s);
    void drawBitmap(QPainter &painter, Shape *s);
    void strokeCurve(QPainter &painter, QPointF p0, QPointF p1, QPointF p2, QPointF p3);
    void appendCurve(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
    void flattenCurve(QPointF p0, QPointF p1, QPointF p2, QPointF p3, bool topLevel, int depth = 0);
    void flushToPath(QPainterPath &path);

    int32_t dpi = kDefaultDpi;
    bool useLayerColours = false;
    int32_t mode = FillAll;
    QColor colour = QColor(kDefaultGrey, kDefaultGrey, kDefaultGrey);
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    QTransform pixelToDocument;
    QTransform documentToPixel;
    QTransform current;
    Rect2 bounds;
    Rect2 imageRect;
    Rect2 pixelRect;
    float toleranceSquared = 0.0f;
    QMap<CutSetting *, QList<Entry>> byLayer;
    QMap<int32_t, CutSetting *> layerOrder;
    QList<QPointF> polyline;

private:
    // Visits every shape the list draws: groups entered, arrays expanded into their further
    // instances; f(shape, world transform) for each of the others.
    template <typename F>
    void walk(const QList<Shape *> &shapes, const Matrix2x3 &parent, F &&f);
    QColor layerColour(const CutSetting *layer) const;
    void drawPolyline(QPainter &painter);
};
