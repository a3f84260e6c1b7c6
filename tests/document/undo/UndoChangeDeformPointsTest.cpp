/*
 * Takes one deform-point command through construction, undo and redo against a target that records
 * its rebuilds. The constructor already applies the new grid, so the first step in the table has
 * no method to run. After each step the tool's points, its single rebuild and the single recorded
 * event are compared, and both records are emptied so that the next step is judged alone.
 */
#include "document/undo/UndoChangeDeformPoints.h"

#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using testsupport::RecordedEvent;
using Grid = std::array<Point2, DeformTarget::kPointCount>;

const std::vector<RecordedEvent> kViewChanged{{1001, nullptr}};

// A regular 4 by 4 grid, row after row, moved by `shift` and with one point pulled aside.
Grid grid(float shift, int pulled)
{
    Grid g;
    for (int row = 0; row < DeformTarget::kGridSize; ++row) {
        for (int col = 0; col < DeformTarget::kGridSize; ++col)
            g[size_t(row * DeformTarget::kGridSize + col)] = Point2(10.0f * col + shift, 10.0f * row);
    }
    // With 5 the point in row 1, column 1 moves from y 10 to 13; with 15 it is the last point, row
    // 3, column 3, from y 30 to 33.
    g[size_t(pulled)].y += 3.0f;
    return g;
}

// Raw arrays do not compare by value, so the points are copied into a std::array, whose == goes
// element by element.
Grid held(const Point2 (&points)[DeformTarget::kPointCount])
{
    Grid g;
    std::copy_n(points, DeformTarget::kPointCount, g.begin());
    return g;
}

// Keeps the grid it held at each rebuild.
class RecordingDeformTarget : public DeformTarget
{
public:
    void rebuildDeformed() override { rebuilds.push_back(held(points)); }
    std::vector<Grid> rebuilds;
};

} // namespace

TEST(UndoChangeDeformPoints, EveryStepPutsItsGridIntoTheToolAndRebuilds)
{
    testsupport::LaserEventRecorder recorder;
    RecordingDeformTarget tool;
    const Grid oldGrid = grid(0.0f, 5);
    const Grid newGrid = grid(2.0f, 15);
    Point2 oldPoints[DeformTarget::kPointCount];
    Point2 newPoints[DeformTarget::kPointCount];
    std::copy(oldGrid.begin(), oldGrid.end(), oldPoints);
    std::copy(newGrid.begin(), newGrid.end(), newPoints);

    UndoChangeDeformPoints cmd(&tool, oldPoints, newPoints);
    EXPECT_EQ(cmd.name(), "Move Deform Points");
    EXPECT_EQ(cmd.typeId(), 12);

    struct Step
    {
        const char *what;
        void (UndoChangeDeformPoints::*run)();
        const Grid &expected;
    };
    const Step steps[] = {
        {"constructed", nullptr, newGrid},
        {"undone", &UndoChangeDeformPoints::undo, oldGrid},
        {"redone", &UndoChangeDeformPoints::redo, newGrid},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.run)
            (cmd.*s.run)();
        EXPECT_EQ(held(tool.points), s.expected);
        // Comparing with a list of one grid fails on a missing rebuild, on a second one, and on
        // one made before the points were written.
        EXPECT_EQ(tool.rebuilds, std::vector<Grid>{s.expected});
        EXPECT_EQ(recorder.take(), kViewChanged);
        tool.rebuilds.clear();
    }
}
