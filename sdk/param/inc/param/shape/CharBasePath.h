#pragma once

// One character of a text outline: its polylines, its extent and the transform applied to it
// so far.

#include "param_export.h"

#include "param/shape/Matrix2d.h"
#include "param/shape/PathConcept.h"
#include "param/shape/Point2dConcept.h"
#include "param/shape/Rect2dConcept.h"

#include <cstdint>

using OutlinePath = PathConcept<Point2dConcept<double>>;
using OutlinePaths = PathsConcept<OutlinePath>;
using OutlineRect = Rect2dConcept<Point2dConcept<double>>;

// Accumulates member extents from the empty rectangle: while the sum is not valid it takes
// the member's rectangle as it comes, after that an invalid one changes nothing.
inline void accumulateRange(OutlineRect &sum, const OutlineRect &member)
{
    sum.unite(member);
}

struct PARAM_EXPORT CharBasePath
{
    CharBasePath() = default;
    explicit CharBasePath(char16_t c) : code(c) {}

    // The range as stored.
    OutlineRect updateRangeFromCharRange();
    // The extent of the outline (marker paths and empty paths take no part).
    OutlineRect updateRangeFromCharPath();
    // Moves the outline, the stored transform and the range (its size kept).
    OutlineRect translate(double dx, double dy);
    // Maps the outline through m after the stored transform; the range becomes the mapped
    // outline's extent.
    OutlineRect transform(Matrix2d m);

    char16_t code = 0;
    OutlinePaths charPath;
    OutlineRect range;
    Matrix2d matrix;
    std::uint64_t extra = 0;
};
