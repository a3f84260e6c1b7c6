/*
 * Checks that setCurrentCutIndex stores the new index in appGlobals and moves the palette's check
 * mark from the old entry to the new one. RecordingPaletteMarks registers itself as the palette
 * while it lives and records the marks it is given, so it has to exist before the call under test.
 */
#include "document/CurrentCutIndex.h"

#include "core/AppGlobals.h"
#include "support/RecordingPaletteMarks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::PaletteMark;

class CurrentCutIndexTest : public ::testing::Test
{
protected:
    // The index is global and outlives a test; -1 stands for no current entry, so the first call
    // has nothing to uncheck.
    void SetUp() override { appGlobals.currentCutIndex = -1; }
    void TearDown() override { appGlobals.currentCutIndex = -1; }
};

} // namespace

TEST_F(CurrentCutIndexTest, MovesTheCheckMarkAndStoresTheIndex)
{
    struct Case
    {
        const char *what;
        int32_t current;
        int32_t next;
        std::vector<PaletteMark> marks;
    };
    const Case cases[] = {
        {"first call: nothing to uncheck", -1, 0, {{0, true}}},
        {"another index", 3, 30, {{3, false}, {30, true}}},
        {"the same index is checked again", 5, 5, {{5, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.currentCutIndex = c.current;
        testsupport::RecordingPaletteMarks marks;
        setCurrentCutIndex(c.next);
        EXPECT_EQ(appGlobals.currentCutIndex, c.next);
        EXPECT_EQ(marks.take(), c.marks);
    }
}

TEST_F(CurrentCutIndexTest, WithoutAPaletteOnlyTheIndexChanges)
{
    // The rest of the test means something only if no palette is registered at this point.
    ASSERT_EQ(paletteCheckMarks(), nullptr);
    setCurrentCutIndex(7);
    EXPECT_EQ(appGlobals.currentCutIndex, 7);

    {
        testsupport::RecordingPaletteMarks marks;
        EXPECT_EQ(paletteCheckMarks(), &marks);
    }
    // A palette that has gone is not called again.
    EXPECT_EQ(paletteCheckMarks(), nullptr);
    setCurrentCutIndex(2);
    EXPECT_EQ(appGlobals.currentCutIndex, 2);
}
