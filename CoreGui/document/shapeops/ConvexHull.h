#pragma once
// The convex hull of the vertices of a set of shapes, as one closed polygon: the rubber band
// outline of a selection and the outline framing of a job. Callers fill `points`, call
// compute() and read `hull`. A value owned by its caller; GUI thread or any single thread.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"

#include <QList>

class Shape;
struct PooledVertexList;

class ConvexHull
{
public:
    ConvexHull();

    // A path gives its vertex positions untransformed (no control points), a group its
    // members, a virtual array its generated copies; anything else is logged and adds nothing.
    // Document-space points need shapes from Shape::toPaths, as addShapeToHull passes.
    void addShape(Shape *shape);
    // The positions of a path's vertex list, in order.
    void addPoints(const PooledVertexList &vertices);
    // Replaces `hull` by the hull of `points` (sorting them), each hull point then mapped by
    // `transform`. It starts at the largest x (the largest y among equals), runs
    // counter-clockwise in the y-up frame, ends on its first point again and keeps no
    // collinear or repeated points. No points give an empty hull, one point that point twice.
    // Points with a coordinate that is not finite leave the list first (logged).
    void compute();

    Matrix2x3 transform; // identity from the constructor
    QList<Point2> hull;
    QList<Point2> points;

private:
    void collect(Shape *shape, qsizetype &skipped);
    void appendVertices(const PooledVertexList &vertices, qsizetype &skipped);
};

// The shape converted to document-space paths at tolerance, collected, and the conversion
// deleted again.
void addShapeToHull(ConvexHull &hull, Shape *shape, double tolerance);
