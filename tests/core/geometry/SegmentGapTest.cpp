/*
 * Runs one table of segment pairs through segmentGapX and then, with x and y exchanged, through
 * segmentGapY, so each row checks both functions. A row gives the expected return value and the
 * expected gap. A failing call has to leave the output argument as it was.
 */
#include "core/geometry/SegmentGap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SegmentGap, SmallestGapOverTheSharedRange)
{
    // Preset before each call and expected back from failing rows, which shows that they write
    // nothing.
    constexpr float kUntouched = -999.0f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        Point2 a0, a1, b0, b1;
        bool ok;
        float gap;
    };
    // The gap is a's x minus b's x, taken where its magnitude is smallest among the ends of the
    // shared y range. In the crossing row it is 0 - 12 = -12 at y 0 and 10 - 0 = 10 at y 10, so 10
    // is expected and not 0.
    const Case cases[] = {
        {"parallel, a right of b", {10, 0}, {10, 10}, {4, 2}, {4, 20}, true, 6.0f},
        {"parallel, a left of b: negative", {1, 0}, {1, 10}, {4, 2}, {4, 20}, true, -3.0f},
        {"ends given in any order", {10, 10}, {10, 0}, {4, 20}, {4, 2}, true, 6.0f},
        // a slants from x 10 at y 0 to x 20 at y 10; over b's range 4..6 it is nearest at 4.
        {"slanted: nearest where the range starts", {10, 0}, {20, 10}, {2, 4}, {2, 6}, true, 12.0f},
        {"slanted both ways: a's end inside b's range", {0, 0}, {5, 10}, {8, -10}, {3, 10}, true, 2.0f},
        {"crossing: the smaller magnitude", {0, 0}, {10, 10}, {12, 0}, {0, 10}, true, 10.0f},
        {"ranges touch at one height", {5, 0}, {5, 10}, {1, 10}, {1, 20}, true, 4.0f},
        {"ranges apart", {5, 0}, {5, 10}, {1, 11}, {1, 20}, false, kUntouched},
        {"within 0.01 is 0", {5.005f, 0}, {5.005f, 10}, {5, 0}, {5, 10}, true, 0.0f},
        {"b has no height: a at b's height", {0, 0}, {10, 10}, {-3, 5}, {-1, 5}, true, 6.0f},
        {"both without height", {0, 5}, {10, 5}, {-3, 5}, {-1, 5}, false, kUntouched},
        {"not finite", {inf, 0}, {inf, 10}, {0, 0}, {0, 10}, false, kUntouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float gap = kUntouched;
        EXPECT_EQ(segmentGapX(c.a0, c.a1, c.b0, c.b1, &gap), c.ok);
        EXPECT_FLOAT_EQ(gap, c.gap);
        // The same case with the axes exchanged.
        auto swap = [](Point2 p) { return Point2(p.y, p.x); };
        // Without this reset, a segmentGapY that wrote nothing would pass on the value segmentGapX
        // left behind.
        gap = kUntouched;
        EXPECT_EQ(segmentGapY(swap(c.a0), swap(c.a1), swap(c.b0), swap(c.b1), &gap), c.ok);
        EXPECT_FLOAT_EQ(gap, c.gap);
    }
}
