#include "document/pathengine/OffsetEngine.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// A sheet of outlines on a jittered grid: polygons either way round, some with a hole, some
// open paths, some pairs close enough that their offsets meet, so that the sheet splits into
// groups of one and of several outlines.
std::vector<std::unique_ptr<PathShape>> sheet(std::mt19937 &rng, int cells)
{
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_real_distribution<float> jitter(-0.8f, 0.8f);
    std::uniform_real_distribution<float> radius(0.6f, 1.9f);
    std::vector<std::unique_ptr<PathShape>> owned;
    for (int i = 0; i < cells; ++i) {
        const Point2 c(4.0f * float(i % 25) + jitter(rng), 4.0f * float(i / 25) + jitter(rng));
        const float r = radius(rng);
        const int sides = 5 + pick(rng) % 36;
        const bool ccw = pick(rng) < 50;
        const int kind = pick(rng);
        if (kind < 10) {
            owned.push_back(fixtures::polyline({c, {c.x + r, c.y + r * 0.5f}, {c.x + 1.5f * r, c.y - r}}, false));
        } else {
            owned.push_back(fixtures::polyline(fixtures::regularPoints(c, r, sides, ccw), true));
            if (kind < 30)
                owned.push_back(fixtures::polyline(fixtures::regularPoints(c, r * 0.4f, sides / 2 + 3, !ccw), true));
        }
    }
    return owned;
}

// Every answer path's vertices in order, the group's order kept.
std::vector<std::vector<PathVertex>> answerOf(OffsetEngine &engine)
{
    std::unique_ptr<Shape> result(engine.result);
    engine.result = nullptr;
    std::vector<std::vector<PathVertex>> out;
    if (!result)
        return out;
    const auto add = [&out](Shape *s) {
        const auto &verts = static_cast<PathShape *>(s)->verts.items;
        out.emplace_back(verts.begin(), verts.end());
    };
    if (result->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(result.get())->firstChild(); c; c = c->nextShape())
            add(c);
    } else {
        add(result.get());
    }
    return out;
}

} // namespace

// Groups offset on several threads land where one thread puts them: every vertex, every path
// and their order the same, for single offsets and for the rings of an offset fill, with the
// threads forced on for a small sheet and at the engine's own threshold for a large one.
TEST(OffsetEngineConcurrency, GroupsOffsetOnThreadsGiveTheOneThreadAnswer)
{
    std::mt19937 rng(1414);
    std::uniform_int_distribution<int> pick(0, 99);
    size_t paths = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const bool large = round % 4 == 0;
        const std::vector<std::unique_ptr<PathShape>> owned = sheet(rng, large ? 700 : 60);
        OffsetEngine threaded;
        OffsetEngine alone;
        for (const auto &p : owned) {
            threaded.shapes.append(p.get());
            alone.shapes.append(p.get());
        }
        if (!large)
            threaded.parallelFromPoints = 0;
        alone.parallelFromPoints = std::numeric_limits<size_t>::max();
        const int32_t style = pick(rng) % 3;
        const bool repeat = round % 6 == 5;
        threaded.cornerStyle = alone.cornerStyle = style;
        threaded.repeat = alone.repeat = repeat;
        for (float distance : {0.3f + 0.02f * float(pick(rng)), -0.25f}) {
            SCOPED_TRACE(distance);
            threaded.distance = alone.distance = distance;
            threaded.compute(false, 0);
            alone.compute(false, 0);
            const auto expected = answerOf(alone);
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(answerOf(threaded) == expected);
            paths += expected.size();
        }
    }
    EXPECT_GE(paths, 2000u);
}

// An offsetter failure on a helper thread ends the call the way it ends on the calling thread:
// no answer and the failure logged, the other threads finished and joined.
TEST(OffsetEngineConcurrency, AFailureOnAHelperThreadLeavesNoAnswer)
{
    std::mt19937 rng(77);
    std::vector<std::unique_ptr<PathShape>> owned = sheet(rng, 200);
    // Beyond the offsetter's coordinate range once scaled: its group's call throws.
    owned.push_back(fixtures::rect(3.0e15f, 3.0e15f, 1.0e12f, 1.0e12f));
    for (size_t threshold : {size_t(0), std::numeric_limits<size_t>::max()}) {
        SCOPED_TRACE(threshold);
        OffsetEngine engine;
        for (const auto &p : owned)
            engine.shapes.append(p.get());
        engine.parallelFromPoints = threshold;
        engine.distance = 0.5f;
        testsupport::LogCapture log;
        engine.compute(false, 0);
        EXPECT_EQ(engine.result, nullptr);
        EXPECT_TRUE(log.contains("OffsetEngine: offsetter failed")) << log.messages().join('\n').toStdString();
    }
}
