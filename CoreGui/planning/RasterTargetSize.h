#pragma once
// How many line intervals a length of the document spans, for every scanner that resamples a
// bitmap at one pixel per interval. A picture that fills its frame spans a whole number of
// intervals, but the float quotient comes out a hair short (2.0 / 0.1f is 19.9999997): taken
// as it stands, the picture would lose its last row or column.

#include <cmath>

// Closer than this to a whole number of intervals counts as that number; a thousandth of a
// pixel is far above float noise and far below any part of a pixel a picture really covers.
inline constexpr double kWholeIntervalTol = 1e-3;

// length / interval, or the whole number it lies within kWholeIntervalTol of. A quotient that
// is not finite comes back as it is, for the caller's checks to refuse.
inline double rasterIntervals(double length, double interval)
{
    const double q = length / interval;
    const double whole = std::round(q);
    return std::fabs(q - whole) <= kWholeIntervalTol ? whole : q;
}

// The pixels of a target side (or the whole columns up to a position): the truncated
// rasterIntervals.
inline double rasterTargetPixels(double length, double interval)
{
    return std::trunc(rasterIntervals(length, interval));
}
