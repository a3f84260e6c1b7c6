#pragma once
// Fills the areas enclosed by a list of shapes into an image with one QPainter call, using its
// own pixels (the QImage it is) as a texture brush. The crop of a bitmap uses it: the source
// image is the texture and only pixels inside the crop outline reach the result.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QTransform>

class BitmapShape;
class PathShape;
class QPainter;
class QPainterPath;
class Shape;
struct PathPrimitive;

class ShapeFillPainter : public QImage
{
public:
    explicit ShapeFillPainter(const QImage &texture = QImage());

    // Fills the closed shapes of the list (groups expanded) as one odd-even path, without a pen.
    void fillShapes(QPainter *painter, const QList<Shape *> &shapes);
    // Appends every non-group shape, and every member of nested groups, with its document
    // transform.
    void collect(const QList<Shape *> &shapes);
    // The shape's outline, its local vertices mapped with itemTransform.
    void addOutline(QPainterPath &path, Shape *shape);
    void addBezier(const PathShape &outline, const PathPrimitive &prim);
    // Midpoint subdivision into points; the caller supplies the end points.
    void flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, bool first);
    void flushPoints(QPainterPath &path);

    struct Item
    {
        Shape *shape = nullptr;
        Matrix2x3 transform;
    };

    QTransform baseTransform; // document space to pixels
    QTransform itemTransform; // the current shape's document transform, then baseTransform
    Rect2 clipRect;           // pixels; curves wholly outside are not flattened
    float flatness = 0.0f;    // squared tolerance in squared pixels
    QList<Item> items;
    QList<QPointF> points;

    // What the bitmap renderer fills with this painter: the shape (or group) to draw, the
    // bitmap whose pixels this image holds, and the result's resolution in dots per inch.
    Shape *shape = nullptr;
    BitmapShape *bitmap = nullptr;
    float resolution = 0.0f;

private:
    void flattenCubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, bool first, int depth);
};
