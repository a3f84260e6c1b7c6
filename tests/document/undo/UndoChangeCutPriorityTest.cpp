/*
 * Checks that moving one layer to a new cut priority shifts the layers in between by one, and that
 * undo and redo go back and forth between exactly those two orders. The command applies itself on
 * construction, so the tests look at the layers as soon as it is built. The layers live in shared
 * lists that SetUp rebuilds, and the tests reach them by index.
 */
#include "document/undo/UndoChangeCutPriority.h"

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/undo/UndoStack.h"
#include "document/undo/CutPriorityFixtures.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cutpriority::allPriorities;
using cutpriority::kApplied;

class UndoChangeCutPriorityTest : public ::testing::Test
{
protected:
    // Cut layers 0 to 7 at priorities 0 to 7; every other layer unused (-1).
    void SetUp() override
    {
        buildDefaultCutLayers();
        for (int32_t i = 0; i < 8; ++i)
            layer(i)->priority = i;
    }
    static CutSetting *layer(int32_t i) { return cutSettingAt(i, false); }
    static CutSetting *imageLayer(int32_t i) { return cutSettingAt(i, true); }

    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoChangeCutPriorityTest, MovedLayerTakesItsPlaceAndTheRangeClosesUp)
{
    struct Case
    {
        int32_t from;
        int32_t to;
        std::vector<int32_t> after; // priorities of cut layers 0 to 7
    };
    // Moving up lowers the layers in between by one, and moving down raises them. For 2 -> 5, the
    // layers at 3, 4 and 5 drop to 2, 3 and 4 while layer 2 takes 5.
    const Case cases[] = {
        {2, 5, {0, 1, 5, 2, 3, 4, 6, 7}},
        {5, 2, {0, 1, 3, 4, 5, 2, 6, 7}},
        {0, 7, {7, 0, 1, 2, 3, 4, 5, 6}},
        {7, 0, {1, 2, 3, 4, 5, 6, 7, 0}},
        {3, 4, {0, 1, 2, 4, 3, 5, 6, 7}},
        {3, 3, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The cases share one test, so the layers are reset by hand for each. The take() below
        // then discards events left over from setup.
        SetUp();
        const std::vector<int32_t> original = allPriorities();
        std::vector<int32_t> moved = original;
        std::copy(c.after.begin(), c.after.end(), moved.begin());
        recorder.take();

        UndoChangeCutPriority cmd(layer(c.from), c.to);
        EXPECT_EQ(allPriorities(), moved);
        EXPECT_EQ(recorder.take(), kApplied);
        EXPECT_EQ(cmd.name(), "Change cut priority");

        cmd.undo();
        EXPECT_EQ(allPriorities(), original);
        EXPECT_EQ(recorder.take(), kApplied);

        cmd.redo();
        EXPECT_EQ(allPriorities(), moved);
        EXPECT_EQ(recorder.take(), kApplied);
    }
}

TEST_F(UndoChangeCutPriorityTest, ImageLayersInsideTheRangeShiftToo)
{
    struct Case
    {
        int32_t from;
        int32_t to;
        int32_t imageAfter; // the image layer starts at 3
    };
    // The image layer drops to 2 for 2 -> 5 and rises to 4 for 5 -> 2, but keeps 3 when the move
    // covers 0 to 2 or 4 to 7.
    const Case cases[] = {{2, 5, 2}, {5, 2, 4}, {0, 2, 3}, {4, 7, 3}, {7, 1, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        SetUp();
        // The image layer takes cut layer 3's place in the order.
        layer(3)->priority = -1;
        imageLayer(4)->priority = 3;
        const std::vector<int32_t> original = allPriorities();

        UndoChangeCutPriority cmd(layer(c.from), c.to);
        EXPECT_EQ(imageLayer(4)->priority, c.imageAfter);
        EXPECT_EQ(layer(c.from)->priority, c.to);
        EXPECT_EQ(layer(3)->priority, -1);
        cmd.undo();
        EXPECT_EQ(allPriorities(), original);
    }
}

TEST_F(UndoChangeCutPriorityTest, FreedAppliedOrUndone)
{
    UndoStack stack;
    stack.push(new UndoChangeCutPriority(layer(2), 5));
    stack.push(new UndoChangeCutPriority(layer(0), 1));
    // Leaves one command applied and one undone when the stack goes out of scope.
    stack.undo();
    EXPECT_EQ(stack.undoText(), "Change cut priority");
    EXPECT_EQ(stack.redoText(), "Change cut priority");
    EXPECT_EQ(layer(2)->priority, 5);
    EXPECT_EQ(layer(0)->priority, 0);
}
