// The planner's shared routines: nearest point on a path, the repeat factor of rotating
// fills, and the stable sort orders.

#include "planning/PlannerRoutines.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr float kUntouchedT = -7.0f;
constexpr int kUntouchedPrimitive = -3;
const Point2 kUntouchedFoot{-99.0f, -99.0f};

} // namespace

TEST(NearestPointOnPath, FindsTheStrictlyNearestFootWithinTheRadius)
{
    // Counter-clockwise square of side 10: primitive 0 bottom, 1 right, 2 top, 3 left.
    const std::unique_ptr<PathShape> square = fixtures::rect(0.0f, 0.0f, 10.0f, 10.0f);
    const std::unique_ptr<PathShape> empty = std::make_unique<PathShape>();
    // Corner (10, 10) is the foot on both the right and the top edge: the first one wins.
    const std::unique_ptr<PathShape> corner = fixtures::polyline({{10, 0}, {10, 10}, {0, 10}}, false);
    struct Case {
        const char *name;
        const PathShape *path;
        Point2 point;
        float best;
        bool found;
        int primitive;
        float t;
        float distance;
        Point2 foot;
    };
    const Case cases[] = {
        {"just outside the right side", square.get(), {10.05f, 5.0f}, 0.11f, true, 1, 0.5f, 0.05f, {10.0f, 5.0f}},
        {"inside near the top", square.get(), {3.0f, 9.9f}, 0.5f, true, 2, 0.7f, 0.1f, {3.0f, 10.0f}},
        {"farther than the radius", square.get(), {10.2f, 5.0f}, 0.11f, false, 0, 0, 0, {}},
        {"past the end of every segment", square.get(), {12.0f, 12.0f}, 100.0f, false, 0, 0, 0, {}},
        {"equal distances keep the first", corner.get(), {10.0f, 10.0f}, 1.0f, true, 0, 1.0f, 0.0f, {10.0f, 10.0f}},
        {"no path", nullptr, {0.0f, 0.0f}, 1.0f, false, 0, 0, 0, {}},
        {"no primitives", empty.get(), {0.0f, 0.0f}, 1.0f, false, 0, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float best = c.best;
        int primitive = kUntouchedPrimitive;
        float t = kUntouchedT;
        Point2 foot = kUntouchedFoot;
        EXPECT_EQ(nearestPointOnPath(c.path, c.point, best, primitive, t, foot), c.found);
        if (c.found) {
            EXPECT_EQ(primitive, c.primitive);
            EXPECT_NEAR(t, c.t, 1e-5f);
            EXPECT_NEAR(best, c.distance, 1e-5f);
            EXPECT_NEAR(foot.x, c.foot.x, 1e-5f);
            EXPECT_NEAR(foot.y, c.foot.y, 1e-5f);
        } else {
            EXPECT_EQ(best, c.best);
            EXPECT_EQ(primitive, kUntouchedPrimitive);
            EXPECT_EQ(t, kUntouchedT);
            EXPECT_EQ(foot, kUntouchedFoot);
        }
    }
}

TEST(NearestPointOnPath, SkipsSegmentsWithoutLength)
{
    // A doubled vertex gives a zero-length primitive first; the real segment answers.
    const std::unique_ptr<PathShape> path = fixtures::polyline({{0, 0}, {0, 0}, {10, 0}}, false);
    float best = 1.0f;
    int primitive = kUntouchedPrimitive;
    float t = kUntouchedT;
    Point2 foot = kUntouchedFoot;
    ASSERT_TRUE(nearestPointOnPath(path.get(), {4.0f, 0.5f}, best, primitive, t, foot));
    EXPECT_EQ(primitive, 1);
    EXPECT_NEAR(t, 0.4f, 1e-6f);
    EXPECT_NEAR(best, 0.5f, 1e-6f);
}

TEST(RepeatFactor, MultipliesTheSmallPrimeFactorsOfTheWholeTurns)
{
    struct Case { float angle; int factor; };
    const Case cases[] = {
        {720.0f, 2},
        {1080.0f, 3},
        {360.0f * 11, 1},
        {360.0f * 12, 12},
        {360.0f, 1},
        {-720.0f, 2},
        {360.0f * 210, 210},      // 2 * 3 * 5 * 7
        {360.0f * 49, 49},        // multiplicity counts
        {360.0f * 22, 2},         // 11 is not one of the primes
        {719.9999f, 2},           // within the callers' tolerance of a whole turn
        {0.0f, 1},                // no whole turn: one pass
        {100.0f, 1},              // rounds to no whole turn
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 1},
        {1e30f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(repeatFactor(c.angle), c.factor);
    }
}

TEST(PlannerSortOrders, AreStableAndAscending)
{
    // Each value list is sorted; equal values must keep their input positions in order.
    const std::vector<int> values{3, -1, 3, 0, -1, 7, 0, 3};
    const std::vector<int> expectedOrder{1, 4, 3, 6, 0, 2, 7, 5};

    std::vector<std::unique_ptr<CutSetting>> settings;
    QList<CutSetting *> settingList;
    std::vector<std::unique_ptr<PathShape>> shapes;
    QList<Shape *> byIndex;
    QList<Shape *> byKey;
    for (int v : values) {
        settings.push_back(std::make_unique<CutSetting>());
        settings.back()->priority = v;
        settingList.append(settings.back().get());
        shapes.push_back(std::make_unique<PathShape>());
        shapes.back()->shapeIndex = v;
        shapes.back()->orderKey = -v; // the opposite order, to tell the two keys apart
        byIndex.append(shapes.back().get());
        byKey.append(shapes.back().get());
    }
    QList<int> ints(values.begin(), values.end());

    sortSettingsByPriority(settingList);
    sortShapesByPlanIndex(byIndex);
    sortShapesByOrderKey(byKey);
    sortIntsAscending(ints);
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const int from = expectedOrder[i];
        EXPECT_EQ(settingList[i], settings[from].get());
        EXPECT_EQ(byIndex[i], shapes[from].get());
        EXPECT_EQ(ints[i], values[from]);
    }
    // By order key (-v ascending): 7, then the 3s in input order, then 0s, then -1s.
    const std::vector<int> keyOrder{5, 0, 2, 7, 3, 6, 1, 4};
    for (size_t i = 0; i < keyOrder.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byKey[i], shapes[keyOrder[i]].get());
    }
}
