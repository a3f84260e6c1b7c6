/*
 * Checks nearest-colour matching against the built-in palette with hand-picked colours. Table rows
 * run through nearestLayerColor, which takes a tool-slot switch, and nearestLayerColorExcluding,
 * which takes a bit mask of slots to skip. Both depend on the loose-match preference in
 * DocumentPrefs, so a test sets it before asking and the fixture's guard resets it afterwards.
 */
#include "document/LayerColorMatch.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// Puts both colour-matching preferences back to their defaults when a test ends.
struct MatchPrefsGuard
{
    ~MatchPrefsGuard()
    {
        DocumentPrefs::setLooseColorMatch(true);
        DocumentPrefs::setMatchToolLayerColors(false);
    }
};

constexpr uint64_t kAllSlots = ~uint64_t(0);

class LayerColorMatch : public testing::Test
{
protected:
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
    // gtest builds a new fixture for each test, so this destructor also runs after a failed
    // assertion and no preference leaks into the next test.
    MatchPrefsGuard guard;
};

} // namespace

TEST_F(LayerColorMatch, NearestSlotExactMatchTiesAndLimits)
{
    struct Case
    {
        const char *what;
        QRgb colour;
        bool loose;
        bool withTools;
        int32_t slot;
    };
    // Distance is the sum of squared channel differences, and a match must be strictly below 2560,
    // or 15360 when loose. 0xc8a800 is 8*8 + 40*40 = 1664 from slots 4, 12 and 13 alike, and the
    // lowest index wins. 0x71ffff is 21*21 + 5*5 + 119*119 = 14627 from slot 28, so only the loose
    // limit accepts it.
    const Case cases[] = {
        {"one step from black", 0x010000, true, false, 0},
        {"grey exactly", 0x808080, true, false, 16},
        {"grey, distance 3", 0x7f7f7f, false, false, 16},
        {"halfway between 3 and 11", 0x00c000, false, false, 3},
        {"halfway between 12 and 13", 0xb09000, false, false, 12},
        {"halfway between 13 and 26", 0xba6d00, false, false, 13},
        {"equally near 4, 12 and 13", 0xc8a800, false, false, 4},
        {"T1 colour without tool slots", 0xf36926, true, false, 5},
        {"T1 colour with tool slots", 0xf36926, true, true, 30},
        {"T2 colour with tool slots", 0x0c96d9, false, true, 31},
        {"distance 2558 is within the strict limit", 0x01152e, false, false, 0},
        {"distance 2560 is not", 0x001030, false, false, -1},
        {"distance 2560 is within the loose limit", 0x001030, true, false, 0},
        {"distance 2561, strict", 0x00192c, false, false, -1},
        {"farthest colour of all, loose", 0x71ffff, true, false, 28},
        {"farthest colour of all, strict", 0x71ffff, false, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentPrefs::setLooseColorMatch(c.loose);
        EXPECT_EQ(nearestLayerColor(QColor(c.colour), c.withTools), c.slot);
    }
}

TEST_F(LayerColorMatch, ExcludedSlotsAreSkipped)
{
    struct Case
    {
        const char *what;
        QRgb colour;
        uint64_t excluded;
        int32_t slot;
    };
    // Bit n of the mask drops slot n. Without slot 30, 0xf36926 falls to slot 5 at 144 + 529 +
    // 1444 = 2117, still below 2560.
    const Case cases[] = {
        {"nothing excluded: tool slots count", 0xf36926, 0, 30},
        {"exact slot excluded: next nearest", 0xf36926, uint64_t(1) << 30, 5},
        {"first of a tie excluded: the other", 0x00c000, uint64_t(1) << 3, 11},
        {"both of a tie excluded: too far", 0x00c000, (uint64_t(1) << 3) | (uint64_t(1) << 11), -1},
        {"every slot excluded", 0x000000, kAllSlots, -1},
        {"bits above the palette are ignored", 0x000000, ~uint64_t(0xffffffff), 0},
    };
    DocumentPrefs::setLooseColorMatch(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nearestLayerColorExcluding(QColor(c.colour), c.excluded), c.slot);
    }
    DocumentPrefs::setLooseColorMatch(true);
    // Slot 28 would match this colour under the loose limit, so -1 here comes from the mask alone.
    EXPECT_EQ(nearestLayerColorExcluding(QColor(0x71ffff), kAllSlots), -1);
    EXPECT_EQ(layerPaletteSize(), kLayerSlotCount);
}
