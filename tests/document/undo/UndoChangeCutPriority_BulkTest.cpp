/*
 * Checks the command that gives a list of layers new priorities in one step, with undo and redo
 * switching between the old and new values. Layers and priorities are paired by position and
 * applied on construction, and layers outside the list keep what they had.
 */
#include "document/undo/UndoChangeCutPriority_Bulk.h"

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

class UndoChangeCutPriority_BulkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        for (int32_t i = 0; i < 8; ++i)
            cutSettingAt(i, false)->priority = i;
        // Puts an image layer into the order, so one command can be tried across both lists.
        cutSettingAt(3, true)->priority = 8;
    }

    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoChangeCutPriority_BulkTest, SetsAndRestoresExactlyTheListedLayers)
{
    CutSetting *c6 = cutSettingAt(6, false);
    CutSetting *c1 = cutSettingAt(1, false);
    CutSetting *i3 = cutSettingAt(3, true);
    const std::vector<int32_t> original = allPriorities();
    recorder.take();

    // c6 gets 0, c1 gets 8 and i3 gets 1. Nothing shifts to make room, so layers 0 and 6 both end
    // at 0.
    UndoChangeCutPriority_Bulk cmd({c6, c1, i3}, {0, 8, 1});
    EXPECT_EQ(cmd.name(), "Sort Layer Order");
    std::vector<int32_t> sorted = original;
    sorted[6] = 0;
    sorted[1] = 8;
    // allPriorities() lists the cut layers first, so image layer 3 sits three places past their
    // end.
    sorted[size_t(cutLayerList(false).size()) + 3] = 1;
    EXPECT_EQ(allPriorities(), sorted);
    EXPECT_EQ(recorder.take(), kApplied);

    cmd.undo();
    EXPECT_EQ(allPriorities(), original);
    EXPECT_EQ(recorder.take(), kApplied);

    cmd.redo();
    EXPECT_EQ(allPriorities(), sorted);
    EXPECT_EQ(recorder.take(), kApplied);
}

TEST_F(UndoChangeCutPriority_BulkTest, FreedAppliedOrUndone)
{
    UndoStack stack;
    stack.push(new UndoChangeCutPriority_Bulk({cutSettingAt(0, false), cutSettingAt(1, false)}, {1, 0}));
    stack.push(new UndoChangeCutPriority_Bulk({cutSettingAt(2, false)}, {9}));
    stack.undo();
    EXPECT_EQ(cutSettingAt(0, false)->priority, 1);
    EXPECT_EQ(cutSettingAt(2, false)->priority, 2);
    EXPECT_EQ(stack.redoText(), "Sort Layer Order");
}
