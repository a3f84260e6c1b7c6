/*
 * Treats a text as lines of characters, passing moves, mappings and range updates down to each
 * line and combining the returned rectangles into its own range. The line ranges must be up to
 * date before the widest or tallest line is asked for.
 */
#include "param/shape/ContentBasePaths.h"

std::size_t ContentBasePaths::totalCharCount() const
{
    std::size_t count = 0;
    for (const LineBasePaths &line : *this)
        count += line.size();
    return count;
}

// Counts the paths first so that the list is allocated once, then copies them line by line,
// keeping the character order. The characters themselves are not changed.
OutlinePaths ContentBasePaths::merge() const
{
    std::size_t count = 0;
    for (const LineBasePaths &line : *this)
        for (const CharBasePath &ch : line)
            count += ch.charPath.paths.size();
    OutlinePaths merged;
    merged.type = 0;
    merged.paths.reserve(count);
    for (const LineBasePaths &line : *this)
        for (const CharBasePath &ch : line)
            merged.paths.insert(merged.paths.end(), ch.charPath.paths.begin(), ch.charPath.paths.end());
    return merged;
}

OutlineRect ContentBasePaths::updateRangeFromCharPath()
{
    OutlineRect sum;
    for (LineBasePaths &line : *this)
        accumulateRange(sum, line.updateRangeFromCharPath());
    range = sum;
    return range;
}

// Combines the ranges the characters already store; updateRangeFromCharPath measures their points
// instead.
OutlineRect ContentBasePaths::updateRangeFromCharRange()
{
    OutlineRect sum;
    for (LineBasePaths &line : *this)
        accumulateRange(sum, line.updateRangeFromCharRange());
    range = sum;
    return range;
}

OutlineRect ContentBasePaths::translate(double dx, double dy)
{
    OutlineRect sum;
    for (LineBasePaths &line : *this)
        accumulateRange(sum, line.translate(dx, dy));
    range = sum;
    return range;
}

// The sum starts anew, so the old range, which a rotation would make useless, does not flow in.
OutlineRect ContentBasePaths::transform(Matrix2d m)
{
    OutlineRect sum;
    for (LineBasePaths &line : *this)
        accumulateRange(sum, line.transform(m));
    range = sum;
    return range;
}

const LineBasePaths &ContentBasePaths::widestLine() const
{
    std::size_t best = 0;
    double bestWidth = 0.0;
    for (std::size_t i = 0; i < size(); ++i) {
        if ((*this)[i].range.width > bestWidth) {
            best = i;
            bestWidth = (*this)[i].range.width;
        }
    }
    return at(best);
}

const LineBasePaths &ContentBasePaths::tallestLine() const
{
    std::size_t best = 0;
    double bestHeight = 0.0;
    for (std::size_t i = 0; i < size(); ++i) {
        if ((*this)[i].range.height > bestHeight) {
            best = i;
            bestHeight = (*this)[i].range.height;
        }
    }
    return at(best);
}
