// The pixels a length makes at one pixel per line interval: a float quotient within a
// thousandth of a pixel of a whole number is that number, anything else is truncated.

#include "planning/RasterTargetSize.h"

#include <gtest/gtest.h>

#include <limits>

TEST(RasterTargetSize, WholeIntervalsSurviveFloatQuotientsAndPartsAreTruncated)
{
    struct Case
    {
        double length;
        float interval;
        double intervals;
        double pixels;
    };
    const Case cases[] = {
        {2.0, 0.1f, 20.0, 20.0},          // 19.9999997 as it divides
        {100.0, 0.1f, 1000.0, 1000.0},    // 999.999985
        {2.1000023, 0.1f, 21.0, 21.0},    // a float frame a hair wide
        {2.0999, 0.1f, 20.999, 20.0},     // a thousandth of a pixel short: not snapped
        {2.05, 0.1f, 20.5, 20.0},         // half a pixel: truncated
        {3.0, 1.0f, 3.0, 3.0},
        {0.0, 0.1f, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_NEAR(rasterIntervals(c.length, c.interval), c.intervals, 2e-6);
        EXPECT_EQ(rasterTargetPixels(c.length, c.interval), c.pixels);
    }
    EXPECT_FALSE(std::isfinite(rasterTargetPixels(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(rasterTargetPixels(std::numeric_limits<double>::quiet_NaN(), 0.1)));
}
