#pragma once

// The lines of a whole text outline and the text's extent.

#include "param_export.h"

#include "param/shape/LineBasePaths.h"

#include <cstddef>
#include <vector>

class PARAM_EXPORT ContentBasePaths : public std::vector<LineBasePaths>
{
public:
    using std::vector<LineBasePaths>::vector;

    std::size_t totalCharCount() const;
    OutlinePaths merge() const;
    // Each range operation runs on every line, then rebuilds `range` from the lines' ranges.
    OutlineRect updateRangeFromCharPath();
    OutlineRect updateRangeFromCharRange();
    OutlineRect translate(double dx, double dy);
    OutlineRect transform(Matrix2d m);

    // The first line of the largest stored range width (height); std::out_of_range on a text
    // without lines.
    const LineBasePaths &widestLine() const;
    const LineBasePaths &tallestLine() const;

    OutlineRect range;
};
