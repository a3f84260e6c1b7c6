#pragma once
// Bends shapes through a bicubic Bezier patch: the source rectangle maps to the unit square,
// and the 4 x 4 control net carries it onto the patch. Paths are cut into short pieces first
// so that straight lines can bend; images are resampled on four threads or, without image
// deforming, handled through their outline. The deform tool fills the rectangle and the net
// and records the outcome. Sources are never changed; results belong to the caller.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>
#include <QPointF>

#include <cstdint>

struct Matrix2x3;
class PathShape;
class Shape;

class DeformMap
{
public:
    // A path is cut into pieces no longer than the larger of this and a tenth of the source
    // rectangle's width plus height.
    static constexpr float kMinMaxLength = 0.5f;

    // Maps to the unit square: u = (x - x0) / width, v = (y - y0) / height.
    Rect2 sourceRect;
    // P[4i + j]: i = 0..3 along u, j = 0..3 along v.
    Point2 controlPoints[16];
    QList<Shape *> sources; // not owned
    QList<Shape *> results; // the last call's new shapes; the caller takes them over
    bool deformBitmaps = false;
    // Time spent in the last deformShapes call, nanoseconds.
    int64_t subdivideNanos = 0;
    int64_t mapNanos = 0;
    // Threads an image is resampled on; the output is the same for any count (tests run 1).
    int workerCount = 4;

    // The patch point S(u, v).
    Point2 mapPoint(Point2 uv) const;

    void deformShapes(bool deformBitmaps);
    // A new shape, or null (an array, a shape without outline, an image that gives none).
    Shape *deformShape(Shape *shape);
    // A new path in document coordinates, identity transform, owned by the caller: cubics
    // and lines longer than maxLength cut into equal pieces, lines of a quarter of it up to it
    // made straight cubics, shorter lines kept, and an end within 1e-4 mm of the start closed
    // onto it.
    PathShape *subdividePath(PathShape *path, float maxLength);
    // A new image shape, or null when the outline lacks four vertices, the image has no
    // pixels or the map folds it flat.
    Shape *deformBitmap(Shape *image);

private:
    // Source rectangle coordinates of a document point; an axis of no extent gives 0.
    void normalise(double x, double y, double &u, double &v) const;
    QPointF mapUV(double u, double v) const;
    QPointF mapDocument(double x, double y) const;
    PathShape *subdivideWith(const PathShape &path, float maxLength, const Matrix2x3 &toWorld);
    // Step 5 of a single run: subdivided, then every vertex taken through the patch.
    PathShape *deformRun(const PathShape &run, const Matrix2x3 &toWorld, const Shape &source);
};
