#pragma once

// Bézier segments in sequence, and lists of such paths.

#include "param_export.h"

#include "param/shape/segments/BezierSegment.h"

#include <vector>

class PARAM_EXPORT BezierPath : public std::vector<BezierSegment>
{
public:
    using std::vector<BezierSegment>::vector;

    void setDegree(std::size_t deg);
    BezierPath &postTransform(Matrix2d m);
    BezierPath postTransform(Matrix2d m) const;
    // Every segment reversed, then their order: the same curve from its old end.
    void reverse();
};

class PARAM_EXPORT BezierPaths : public std::vector<BezierPath>
{
public:
    using std::vector<BezierPath>::vector;

    void setDegree(std::size_t deg);
    BezierPaths &postTransform(Matrix2d m);
    BezierPaths postTransform(Matrix2d m) const;
    void reverse();
};
