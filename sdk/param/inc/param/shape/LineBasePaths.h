#pragma once

// One line of a text outline: its characters in order and the line's extent.

#include "param_export.h"

#include "param/shape/CharBasePath.h"

#include <cstdint>
#include <vector>

class PARAM_EXPORT LineBasePaths : public std::vector<CharBasePath>
{
public:
    using std::vector<CharBasePath>::vector;

    // Every outline path of every character, in order, in one group of kind 0.
    OutlinePaths merge() const;
    // Each range operation rebuilds `range` from the characters' ranges.
    OutlineRect updateRangeFromCharPath();
    OutlineRect updateRangeFromCharRange();
    OutlineRect translate(double dx, double dy);
    OutlineRect transform(Matrix2d m);

    OutlineRect range;
    std::uint64_t extra1 = 0;
    std::uint64_t extra2 = 0;
};
