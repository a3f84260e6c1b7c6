/*
 * Keeps one character's outline points, accumulated matrix and bounding range in step when the
 * character is moved or mapped. The range can be taken from the points or returned as stored.
 */
#include "param/shape/CharBasePath.h"

#include <algorithm>
#include <limits>

// Returns the stored range without looking at the points.
OutlineRect CharBasePath::updateRangeFromCharRange()
{
    return range;
}

OutlineRect CharBasePath::updateRangeFromCharPath()
{
    range = charPath.boundingRect();
    return range;
}

OutlineRect CharBasePath::translate(double dx, double dy)
{
    for (OutlinePath &path : charPath.paths) {
        for (Point2dConcept<double> &p : path.points) {
            p.x += dx;
            p.y += dy;
        }
    }
    // Adding to the last two entries equals concatenating the translation after the matrix, so no
    // full product is needed.
    matrix[4] += dx;
    matrix[5] += dy;
    range.x += dx;
    range.y += dy;
    return range;
}

OutlineRect CharBasePath::transform(Matrix2d m)
{
    // m is a copy, so even this object's own matrix can be passed: the points are still mapped by
    // its value from before the concatenation.
    matrix.postConcat(m);
    const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5];
    OutlineRect mapped;
    for (OutlinePath &path : charPath.paths) {
        for (Point2dConcept<double> &p : path.points) {
            // Both old coordinates are saved because p.x is overwritten before p.y is computed
            // from it.
            const double x = p.x;
            const double y = p.y;
            p.x = m0 * x + m2 * y + m4;
            p.y = m1 * x + m3 * y + m5;
        }
        // The mapped path's own extent; marker and empty paths contribute the empty rectangle.
        mapped.unite(path.boundingRect());
    }
    range = mapped;
    return range;
}
