/*
 * Checks that the main selection is whatever object appGlobals.selection points to, and that
 * setSelection replaces its contents, updates the shapes' selected flags and emits an event.
 */
#include "document/MainSelection.h"

#include "core/AppGlobals.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::RecordedEvent;

TEST(MainSelection, BeforeTheMainWindowItIsTheApplicationStatesSelectionSlot)
{
    EXPECT_EQ(appGlobals.selection, &appGlobals.startupSelection);
    EXPECT_EQ(&mainSelection(), &appGlobals.startupSelection);
    EXPECT_EQ(mainSelection().slot, ShapeSelection::kSelectionSlot);
    EXPECT_FALSE(mainSelection().ownsShapes());
}

TEST(MainSelection, SetSelectionListsTheNonNullShapesMovesTheBitsAndTells)
{
    testsupport::LaserEventRecorder recorder;
    RectShape a, b, c;
    // Another list the main window may point at takes the change instead.
    ShapeSelection windowSelection(ShapeSelection::kSelectionSlot);
    for (ShapeSelection *target : {&appGlobals.startupSelection, &windowSelection}) {
        SCOPED_TRACE(target == &windowSelection ? "window's" : "start-up");
        appGlobals.selection = target;
        setSelection({&a, &b});
        // Replaces {a, b}: b loses its flag, the nulls are dropped and the order given, c before
        // a, is kept.
        setSelection({nullptr, &c, &a, nullptr});
        EXPECT_EQ(target->shapes, (QList<Shape *>{&c, &a}));
        EXPECT_TRUE(a.isSelected());
        EXPECT_FALSE(b.isSelected());
        EXPECT_TRUE(c.isSelected());
        // One event per setSelection call, two so far in this pass.
        EXPECT_EQ(recorder.take(), (std::vector<RecordedEvent>{{1013, nullptr}, {1013, nullptr}}));
        setSelection({});
        EXPECT_TRUE(target->isEmpty());
        EXPECT_FALSE(a.isSelected());
        // Drains the event of the clearing call, so the next pass starts its count from none.
        recorder.take();
    }
    // windowSelection is local, so the global pointer must leave it before the test returns.
    appGlobals.selection = &appGlobals.startupSelection;
}
