/*
 * Checks a command that overwrites one cut setting with another, either its parameters alone or
 * everything including name, palette entry and priority. The command applies itself while it is
 * constructed, so each test looks at the target right after building it and then drives undo and
 * redo. One test compares values and events in both modes. The other lets commands die in applied
 * and undone states and then reads the shared layer slots again.
 */
#include "document/undo/UndoReplaceCutSetting.h"

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/undo/UndoStack.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::RecordedEvent;

// Layer "C02" on slot 2 at priority 4: one pass at speed 100.
CutSetting targetLayer()
{
    CutSetting s;
    s.name = "C02";
    s.setPaletteEntry(layerSlot(2));
    s.priority = 4;
    return s;
}

// Settings of another layer: "Birch" on slot 5 at priority 7, two passes at speed 42.
CutSetting birchSettings()
{
    CutSetting s;
    s.name = "Birch";
    s.setPaletteEntry(layerSlot(5));
    s.priority = 7;
    s.mainSubLayer().speed = 42.0f;
    // The second sub-layer makes the list longer than the target's, so a size of 2 after the
    // replacement shows that the whole list came across.
    s.subLayers.append(SubLayer());
    s.globalRepeat = 3;
    s.LinkPath = "Wood/Birch 3mm";
    return s;
}

class UndoReplaceCutSettingTest : public ::testing::Test
{
protected:
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoReplaceCutSettingTest, ParamsOnlyKeepsIdentityAndWholeReplacementTakesIt)
{
    struct Case
    {
        bool paramsOnly;
        const char *name;
        int32_t slot;
        int32_t priority;
    };
    const Case cases[] = {
        {true, "C02", 2, 4},
        {false, "Birch", 5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paramsOnly ? "paramsOnly" : "whole");
        CutSetting target = targetLayer();
        const CutSetting before(target);
        const CutSetting birch = birchSettings();
        // Apply, undo and redo must each send this same pair, the second event carrying the
        // target's address; take() empties the recorder between steps.
        const std::vector<RecordedEvent> events{{1010, nullptr}, {1017, &target}};

        UndoReplaceCutSetting cmd(&target, birch, c.paramsOnly);
        EXPECT_EQ(cmd.name(), "Change cut settings");
        // Shared by the first application and the redo. A failed ASSERT in here leaves only the
        // lambda, so the test still goes on to the undo.
        const auto checkReplaced = [&] {
            EXPECT_EQ(target.name, QString(c.name));
            EXPECT_EQ(target.paletteEntry, layerSlot(c.slot));
            EXPECT_EQ(target.paletteEntry->color, layerSlot(c.slot)->color);
            EXPECT_EQ(target.priority, c.priority);
            // The parameters come across either way.
            ASSERT_EQ(target.subLayers.size(), 2);
            EXPECT_EQ(target.subLayers[0].speed, 42.0f);
            EXPECT_EQ(target.globalRepeat, 3);
            EXPECT_EQ(target.LinkPath, "Wood/Birch 3mm");
        };
        checkReplaced();
        EXPECT_EQ(recorder.take(), events);

        cmd.undo();
        EXPECT_TRUE(before.differences(target).isEmpty());
        EXPECT_EQ(target.name, "C02");
        EXPECT_EQ(target.paletteEntry, layerSlot(2));
        EXPECT_EQ(target.priority, 4);
        EXPECT_EQ(recorder.take(), events);

        cmd.redo();
        checkReplaced();
        EXPECT_EQ(recorder.take(), events);
    }
}

TEST_F(UndoReplaceCutSettingTest, PrivatePaletteEntriesAreFreedInEveryState)
{
    // A setting built on its own carries a private palette entry; copying it around must
    // neither leak nor free a slot entry.
    for (bool paramsOnly : {true, false}) {
        for (bool undone : {true, false}) {
            SCOPED_TRACE(testing::Message() << "paramsOnly " << paramsOnly << ", undone " << undone);
            CutSetting onSlot = targetLayer();
            CutSetting privateTarget;
            privateTarget.name = "own";
            CutSetting privateSource;
            privateSource.name = "source";
            {
                // Both commands die at the end of this block, before the checks below, so these
                // see what destruction leaves behind.
                UndoReplaceCutSetting toSlot(&onSlot, privateSource, paramsOnly);
                UndoReplaceCutSetting toPrivate(&privateTarget, birchSettings(), paramsOnly);
                if (undone) {
                    toSlot.undo();
                    toPrivate.undo();
                }
            }
            // Only a whole replacement that was not undone changes the name; for example
            // paramsOnly false and undone false gives "source".
            EXPECT_EQ(onSlot.name, QString(paramsOnly || undone ? "C02" : "source"));
            EXPECT_EQ(privateTarget.name, QString(paramsOnly || undone ? "own" : "Birch"));
            EXPECT_EQ(layerSlot(2)->index, 2);
            EXPECT_EQ(layerSlot(5)->index, 5);
        }
    }

    // The stack takes over both commands. After one undo it holds one applied and one undone
    // command, so its own clean-up meets both states.
    UndoStack stack;
    CutSetting target = targetLayer();
    stack.push(new UndoReplaceCutSetting(&target, CutSetting(), false));
    stack.push(new UndoReplaceCutSetting(&target, birchSettings(), true));
    stack.undo();
    EXPECT_EQ(stack.redoText(), "Change cut settings");
}
