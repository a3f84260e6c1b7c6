#pragma once
// Maps shapes from a rectangle of the document onto any quadrilateral by bilinear
// interpolation between its four corners: path vertices and handles point by point, images
// resampled on four threads. The warp tool and the taper warp window fill it in and record
// the outcome. Sources are never changed; results belong to the caller.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>
#include <QPointF>

class Shape;
struct Matrix2x3;

class ShapeWarp
{
public:
    // Maps to the unit square: u = (x - x0) / width, v = (y - y0) / height.
    Rect2 sourceRect;
    // The images of (u, v) = (0, 0), (0, 1), (1, 0) and (1, 1), in that order.
    Point2 corners[4];
    QList<Shape *> sources; // not owned
    QList<Shape *> results; // the last call's new shapes; the caller takes them over
    bool warpBitmaps = false;
    // Threads an image is resampled on; the output is the same for any count (tests run 1).
    int workerCount = 4;

    // W(u, v): along v between the corners first, then along u.
    Point2 warpPoint(Point2 uv) const;

    void warpShapes(bool warpBitmaps);
    // A new shape, or null (an array, a shape without outline, an image that gives none).
    Shape *warpShape(Shape *shape);
    // A new image shape, or null when the outline lacks four vertices, the image has no
    // pixels or the quadrilateral is folded flat.
    Shape *warpBitmap(Shape *image);

private:
    QPointF warpUV(double u, double v) const;
    // A document point through the warp; an axis of the source rectangle with no extent
    // gives 0 on that axis.
    QPointF warpDocument(QPointF p) const;
    Shape *warpRun(Shape &run, const Matrix2x3 &toWorld, const Shape &source);
};
