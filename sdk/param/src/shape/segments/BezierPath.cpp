/*
 * Applies degree changes, transforms and reversal to a path by handing them to each segment, and
 * to a set of paths by handing them to each path.
 */
#include "param/shape/segments/BezierPath.h"

#include <algorithm>

void BezierPath::setDegree(std::size_t deg)
{
    for (BezierSegment &segment : *this)
        segment.setDegree(deg);
}

BezierPath &BezierPath::postTransform(Matrix2d m)
{
    for (BezierSegment &segment : *this)
        segment.postTransform(m);
    return *this;
}

BezierPath BezierPath::postTransform(Matrix2d m) const
{
    BezierPath copy = *this;
    // copy isn't const, so this picks the overload that changes it in place.
    copy.postTransform(m);
    return copy;
}

// Both steps are needed: A-B, B-C must become C-B, B-A to stay connected.
void BezierPath::reverse()
{
    for (BezierSegment &segment : *this)
        segment.reverse();
    std::reverse(begin(), end());
}

void BezierPaths::setDegree(std::size_t deg)
{
    for (BezierPath &path : *this)
        path.setDegree(deg);
}

BezierPaths &BezierPaths::postTransform(Matrix2d m)
{
    for (BezierPath &path : *this)
        path.postTransform(m);
    return *this;
}

BezierPaths BezierPaths::postTransform(Matrix2d m) const
{
    BezierPaths copy = *this;
    copy.postTransform(m);
    return copy;
}

void BezierPaths::reverse()
{
    for (BezierPath &path : *this)
        path.reverse();
    std::reverse(begin(), end());
}
