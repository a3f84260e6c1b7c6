/*
 * Handles one line of characters as a unit: each operation visits the characters, lets them update
 * themselves and combines their returned rectangles into the line's range.
 */
#include "param/shape/LineBasePaths.h"

// Copies the outlines in character order into one list, reserving the total first to avoid
// repeated growth.
OutlinePaths LineBasePaths::merge() const
{
    std::size_t count = 0;
    for (const CharBasePath &ch : *this)
        count += ch.charPath.paths.size();
    OutlinePaths merged;
    merged.type = 0;
    merged.paths.reserve(count);
    for (const CharBasePath &ch : *this)
        merged.paths.insert(merged.paths.end(), ch.charPath.paths.begin(), ch.charPath.paths.end());
    return merged;
}

OutlineRect LineBasePaths::updateRangeFromCharPath()
{
    OutlineRect sum;
    for (CharBasePath &ch : *this)
        accumulateRange(sum, ch.updateRangeFromCharPath());
    range = sum;
    return range;
}

// Uses the ranges stored in the characters and leaves their points unmeasured.
OutlineRect LineBasePaths::updateRangeFromCharRange()
{
    OutlineRect sum;
    for (CharBasePath &ch : *this)
        accumulateRange(sum, ch.updateRangeFromCharRange());
    range = sum;
    return range;
}

OutlineRect LineBasePaths::translate(double dx, double dy)
{
    OutlineRect sum;
    for (CharBasePath &ch : *this)
        accumulateRange(sum, ch.translate(dx, dy));
    range = sum;
    return range;
}

// Each character maps its own points and matrix; the line stores only the combined range.
OutlineRect LineBasePaths::transform(Matrix2d m)
{
    OutlineRect sum;
    for (CharBasePath &ch : *this)
        accumulateRange(sum, ch.transform(m));
    range = sum;
    return range;
}
