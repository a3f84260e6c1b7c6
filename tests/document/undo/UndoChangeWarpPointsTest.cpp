/*
 * Takes one warp-corner command through construction, undo and redo, with a target that records
 * what it held at each rebuild. The constructor applies the new corners itself, so the first step
 * runs no method. After each step the tool's corners, its one rebuild and the one event are
 * checked, then the records are emptied for the next step.
 */
#include "document/undo/UndoChangeWarpPoints.h"

#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using testsupport::RecordedEvent;
using Corners = std::array<Point2, WarpTarget::kCornerCount>;

const std::vector<RecordedEvent> kViewChanged{{1001, nullptr}};
const Point2 kOld[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Point2 kNew[4] = {{-2, 1}, {12, 0}, {11, 13}, {1, 9}};

// As a std::array the four corners can be compared by value, which raw arrays do not offer.
Corners cornersOf(const Point2 (&points)[4])
{
    return {points[0], points[1], points[2], points[3]};
}

// Keeps the corners it held at each rebuild and the flag it was given.
class RecordingWarpTarget : public WarpTarget
{
public:
    void rebuildWarped(bool flag) override
    {
        rebuilds.push_back({cornersOf(corners), flag});
    }
    struct Rebuild
    {
        Corners corners;
        bool flag;
        bool operator==(const Rebuild &) const = default;
    };
    std::vector<Rebuild> rebuilds;
};

} // namespace

TEST(UndoChangeWarpPoints, EveryStepPutsItsCornersIntoTheToolAndRebuilds)
{
    testsupport::LaserEventRecorder recorder;
    RecordingWarpTarget tool;

    UndoChangeWarpPoints cmd(&tool, kOld, kNew);
    EXPECT_EQ(cmd.name(), "Move Warp Points");
    EXPECT_EQ(cmd.typeId(), 11);

    struct Step
    {
        const char *what;
        void (UndoChangeWarpPoints::*run)();
        // The reference keeps the length of four in the type, as cornersOf requires; a plain
        // pointer would not bind to it.
        const Point2 (&expected)[4];
    };
    const Step steps[] = {
        {"constructed", nullptr, kNew},
        {"undone", &UndoChangeWarpPoints::undo, kOld},
        {"redone", &UndoChangeWarpPoints::redo, kNew},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.run)
            (cmd.*s.run)();
        EXPECT_EQ(cornersOf(tool.corners), cornersOf(s.expected));
        // ASSERT ends the test on a wrong count, because front() on an empty vector is undefined.
        ASSERT_EQ(tool.rebuilds.size(), 1u);
        EXPECT_EQ(tool.rebuilds.front(), (RecordingWarpTarget::Rebuild{cornersOf(s.expected), true}));
        EXPECT_EQ(recorder.take(), kViewChanged);
        tool.rebuilds.clear();
    }
}
