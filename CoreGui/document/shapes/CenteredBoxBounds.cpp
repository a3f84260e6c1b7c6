/*
 * Maps the four corners of the box and unites them, which is enough because a 2x3 matrix keeps
 * straight edges straight, so the extremes lie at corners.
 */
#include "document/shapes/CenteredBoxBounds.h"

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

void uniteCenteredBoxBounds(const Matrix2x3 &transform, const Matrix2x3 *extra, float halfWidth,
                            float halfHeight, Rect2 &bounds, bool &started)
{
    Matrix2x3 m = transform;
    if (extra)
        Matrix2x3::multiply(m, &m, *extra);
    const Point2 corners[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight},
                               {-halfWidth, halfHeight}, {halfWidth, halfHeight}};
    for (const Point2 &c : corners) {
        const Point2 p = m.map(c);
        // started carries over from call to call, so several shapes can grow one rectangle.
        if (!started) {
            bounds = Rect2::atPoint(p);
            started = true;
        } else {
            bounds.uniteWithPoint(p);
        }
    }
}
