/*
 * Exercises a layer setting record, which holds a list of passes, two sets of tabs and a palette
 * entry, and then the global lists built from such records. The record tests each build their own
 * settings on the stack and check defaults, copying, reset, simple mode, scan rotation and name
 * lookup. A recurring theme is ownership: a palette entry is either private to one setting and
 * copied with it, or a shared slot that settings merely point at. The list tests read global
 * layers and slots that must be built first, and they select a layer through a global index.
 */
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The layer lists are global and built once for the whole suite, so tests here should read them
// without modifying them. The selected index is global too and is put back to -1 on both sides of
// a test, so no selection leaks into another one.
class CutLayerListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
    void SetUp() override { appGlobals.currentCutIndex = -1; }
    void TearDown() override { appGlobals.currentCutIndex = -1; }
};

} // namespace

TEST(CutSettingRecord, NewSettingHasOneDefaultPass)
{
    const CutSetting s;
    ASSERT_EQ(s.subLayers.size(), 1);
    const SubLayer &p = s.constMainSubLayer();
    EXPECT_EQ(p.type, CutType::Line);
    // typeName() gives the stored name of the main pass type, so a Line pass reads "Cut" here and
    // not "Line".
    EXPECT_EQ(s.typeName(), QStringLiteral("Cut"));
    EXPECT_FALSE(s.isToolLayer());
    EXPECT_FALSE(s.isImage());
    EXPECT_TRUE(s.hasLine());
    EXPECT_FALSE(s.hasFill());
    EXPECT_EQ(s.speed(), 100.0f);
    // The two defaults that are not round decimals are the 32-bit floats.
    EXPECT_EQ(p.JumpSpeed, 4000.5f);
    EXPECT_EQ(p.dotWidth, 0.08f);
    EXPECT_EQ(p.leadStyle, LeadStyle::Arc);
    EXPECT_EQ(p.scanOpt, ScanOpt::MergeAll);
    EXPECT_EQ(p.frequency, 20000);
    EXPECT_EQ(p.MaxJumpDelay, 85);

    EXPECT_EQ(s.priority, 0);
    EXPECT_EQ(s.ditherMode, DitherMode::Stucki);
    EXPECT_EQ(s.dpi, 254.0f);
    EXPECT_TRUE(s.frame);
    EXPECT_TRUE(s.doOutput);
    EXPECT_TRUE(s.changed);
    EXPECT_TRUE(s.linkChanged);
    EXPECT_EQ(s.tabs.tabCount, -1);
    EXPECT_TRUE(s.tabs.manualTabs);

    // An assertion that stops the test, because the lines below dereference the pointer.
    ASSERT_NE(s.paletteEntry, nullptr);
    EXPECT_TRUE(s.paletteEntry->owned);
    EXPECT_EQ(s.paletteEntry->index, 0);
    EXPECT_EQ(s.paletteEntry->kind, LayerPaletteEntry::KindPrivate);
    EXPECT_FALSE(s.paletteEntry->color.isValid());
}

TEST(CutSettingRecord, ShapeModelNamesAliasTheTabFlags)
{
    CutSetting s;
    // Cleared first so that the call below has to raise the flag. tabsChanged is a second name for
    // changed, and clearing it through that name must show in changed.
    s.changed = false;
    s.copyTabsToSecondary(false);
    EXPECT_TRUE(s.secondTabSetSelected);
    EXPECT_TRUE(s.tabsChanged);
    s.tabsChanged = false;
    EXPECT_FALSE(s.changed);

    // A copy's aliases point at the copy's own flags.
    CutSetting copy(s);
    copy.secondTabSetSelected = true;
    // The two names are set to opposite values. An alias still bound to s would read s.useTabs2,
    // which is true since copyTabsToSecondary, and the next check would fail.
    copy.useTabs2 = false;
    EXPECT_FALSE(copy.secondTabSetSelected);
    EXPECT_TRUE(s.useTabs2);
}

TEST(CutSettingRecord, CopySharesSlotEntryButCopiesPrivateEntry)
{
    // Declared before the settings that point at it, so it is destroyed after them. With owned
    // false the settings leave its lifetime alone, which matters for an object on the stack.
    LayerPaletteEntry slot;
    slot.index = 7;
    slot.color = QColor(Qt::red);
    slot.owned = false;

    CutSetting onSlot;
    onSlot.setPaletteEntry(&slot);
    onSlot.name = QStringLiteral("L7");
    onSlot.priority = 4;
    onSlot.useCount = 9;
    const CutSetting copyOnSlot(onSlot);
    EXPECT_EQ(copyOnSlot.paletteEntry, &slot);
    EXPECT_EQ(copyOnSlot.name, QStringLiteral("L7"));
    EXPECT_EQ(copyOnSlot.priority, 4);
    // The use count belongs to the individual record, so a copy starts at 0 even though its source
    // has 9.
    EXPECT_EQ(copyOnSlot.useCount, 0);

    CutSetting priv;
    priv.paletteEntry->index = 5;
    priv.paletteEntry->color = QColor(Qt::blue);
    priv.paletteEntry->useCount = 3;
    priv.paletteEntry->plannerCount = 1;
    const CutSetting copyPriv(priv);
    // An owned entry can't be shared, or two settings would both act as its owner. The copy gets
    // an entry of its own with the same index and colour, while the counters restart at 0.
    ASSERT_NE(copyPriv.paletteEntry, priv.paletteEntry);
    EXPECT_TRUE(copyPriv.paletteEntry->owned);
    EXPECT_EQ(copyPriv.paletteEntry->index, 5);
    EXPECT_EQ(copyPriv.paletteEntry->color, QColor(Qt::blue));
    EXPECT_EQ(copyPriv.paletteEntry->useCount, 0);
    EXPECT_EQ(copyPriv.paletteEntry->plannerCount, 0);

    // Assigning a slot layer over a private one releases the private entry (ASan would
    // report a leak otherwise) and keeps the target's own bookkeeping.
    CutSetting target;
    // Differs from the 9 in onSlot, so a 2 after the assignment can only be the target's own
    // value. The second tab set is likewise not carried over by assignment.
    target.useCount = 2;
    target.changed = false;
    target.tabs2.tabSize = 9.0f;
    target = onSlot;
    EXPECT_EQ(target.paletteEntry, &slot);
    EXPECT_EQ(target.useCount, 2);
    EXPECT_FALSE(target.changed);
    EXPECT_EQ(target.tabs2.tabSize, 9.0f);

    CutSetting self;
    self.mainSubLayer().speed = 33.0f;
    self.subLayers.append(SubLayer());
    // Written as *& to keep compilers from warning about plain self-assignment. An operator that
    // cleared its passes before copying would lose the second pass and the speed of 33.
    self = *&self;
    EXPECT_EQ(self.subLayers.size(), 2);
    EXPECT_EQ(self.speed(), 33.0f);
}

TEST(CutSettingRecord, CopyParametersPicksPasses)
{
    CutSetting from;
    from.mainSubLayer().speed = 11.0f;
    SubLayer second;
    second.type = CutType::Fill;
    second.speed = 22.0f;
    from.subLayers.append(second);
    from.globalRepeat = 3;
    from.name = QStringLiteral("from");
    from.priority = 8;

    struct Case
    {
        // Index of the pass to take from the source; -1 takes them all.
        int32_t subLayer;
        qsizetype count;
        float firstSpeed;
        int32_t firstType;
    };
    // With index 1 the Fill pass is the one copied and becomes the main pass of the target, so
    // speed() gives 22. Of the negative indices tested, -1 alone has a special meaning; -2 is
    // treated like 5.
    const Case cases[] = {
        {-1, 2, 11.0f, CutType::Line},
        {0, 1, 11.0f, CutType::Line},
        {1, 1, 22.0f, CutType::Fill},
        {5, 1, 100.0f, CutType::Line}, // outside: one default pass
        {-2, 1, 100.0f, CutType::Line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subLayer);
        CutSetting to;
        to.name = QStringLiteral("to");
        to.priority = 2;
        to.copyParameters(from, c.subLayer);
        EXPECT_EQ(to.subLayers.size(), c.count);
        EXPECT_EQ(to.speed(), c.firstSpeed);
        EXPECT_EQ(to.constMainSubLayer().type, c.firstType);
        // Record-wide parameters are copied even when the pass index is out of range, while name
        // and priority stay with the target.
        EXPECT_EQ(to.globalRepeat, 3);
        EXPECT_EQ(to.name, QStringLiteral("to"));
        EXPECT_EQ(to.priority, 2);
    }
    CutSetting both;
    both.copyParameters(from, -1);
    EXPECT_EQ(both.subLayers.at(1).speed, 22.0f);
}

TEST(CutSettingRecord, ResetKeepsNameAndSlot)
{
    LayerPaletteEntry slot;
    slot.owned = false;
    CutSetting s;
    s.setPaletteEntry(&slot);
    s.name = QStringLiteral("keep");
    // Reset sets the priority to 0, not back to the -1 that layers in the default lists start
    // with.
    s.priority = -1;
    s.subLayers.append(SubLayer());
    s.mainSubLayer().speed = 1.0f;
    s.useTabs2 = true;
    s.useCount = 4;
    s.resetToDefaults();
    EXPECT_EQ(s.name, QStringLiteral("keep"));
    EXPECT_EQ(s.paletteEntry, &slot);
    EXPECT_EQ(s.priority, 0);
    EXPECT_EQ(s.subLayers.size(), 1);
    EXPECT_EQ(s.speed(), 100.0f);
    EXPECT_FALSE(s.useTabs2);
    EXPECT_EQ(s.useCount, 4);
}

TEST(CutSettingRecord, CloneForSubLayerHoldsOnePass)
{
    CutSetting s;
    s.name = QStringLiteral("two");
    s.priority = 3;
    SubLayer second;
    second.type = CutType::Fill;
    second.tabsEnabled = true;
    s.subLayers.append(second);
    // The caller owns the clone, hence the unique_ptr. Pass 1 of the source sits at position 0 in
    // the clone, and sourceSubLayer remembers where it came from.
    std::unique_ptr<CutSetting> clone(s.cloneForSubLayer(1));
    ASSERT_EQ(clone->subLayers.size(), 1);
    EXPECT_EQ(clone->constMainSubLayer().type, CutType::Fill);
    EXPECT_EQ(clone->sourceSubLayer, 1);
    EXPECT_EQ(clone->priority, 3);
    EXPECT_EQ(clone->name, QStringLiteral("two"));
    // Tabs were enabled on the second pass alone, so the clone's record-wide flag has to follow
    // the pass it was made from.
    EXPECT_TRUE(clone->tabs.tabsEnabled);
    EXPECT_NE(clone->paletteEntry, s.paletteEntry); // private entry: copied
}

TEST(CutSettingRecord, SimpleModeKeepsGalvoTimingFields)
{
    for (bool galvo : {true, false}) {
        SCOPED_TRACE(galvo);
        CutSetting s;
        SubLayer &p = s.mainSubLayer();
        p.frequency = 30000;
        p.overrideFrequency = true;
        p.useAltSource = true;
        p.kerf = 0.2f;
        p.leadIn = true;
        p.scanOpt = ScanOpt::Individual;
        s.globalRepeat = 4;
        s.tabs.tabSize = 3.0f;
        s.useTabs2 = true;
        s.applySimpleMode(galvo);
        // Fetched again after the call, since p refers into the pass list as it was before and
        // would not survive a rebuild of that list.
        const SubLayer &q = s.constMainSubLayer();
        // With galvo true the frequency, its override, the alternate source and the repeat count
        // survive; otherwise they return to defaults, such as 30000 to 20000. Kerf, lead-in, scan
        // option and tab size are reset either way.
        EXPECT_EQ(q.frequency, galvo ? 30000 : 20000);
        EXPECT_EQ(q.overrideFrequency, galvo);
        EXPECT_EQ(q.useAltSource, galvo);
        EXPECT_EQ(s.globalRepeat, galvo ? 4 : 1);
        EXPECT_EQ(q.kerf, 0.0f);
        EXPECT_FALSE(q.leadIn);
        EXPECT_EQ(q.scanOpt, ScanOpt::MergeAll);
        EXPECT_EQ(s.tabs.tabSize, 0.5f);
        EXPECT_TRUE(s.useTabs2);
    }
}

TEST(CutSettingRecord, QueriesLookAtEveryPass)
{
    CutSetting s;
    s.mainSubLayer().type = CutType::Image;
    SubLayer fill;
    fill.type = CutType::Fill;
    // The pass queries ignore this flag: a fill with its output off still counts for hasFill().
    // typeName() looks at the main pass alone and so stays "Image".
    fill.suboutput = false;
    s.subLayers.append(fill);
    EXPECT_TRUE(s.isImage());
    EXPECT_TRUE(s.hasFill());
    EXPECT_TRUE(s.hasScan());
    EXPECT_FALSE(s.hasOffsetFill());
    EXPECT_FALSE(s.hasLine());
    EXPECT_EQ(s.typeName(), QStringLiteral("Image"));
}

TEST(CutSettingRecord, TabsHelpers)
{
    CutSetting s;
    s.subLayers.append(SubLayer());
    EXPECT_FALSE(s.updateTabsEnabled());
    s.subLayers[1].tabsEnabled = true;
    // One pass with tabs is enough, and the result is also stored in tabs.tabsEnabled. Switching
    // tabs off below clears the flag on the passes as well.
    EXPECT_TRUE(s.updateTabsEnabled());
    EXPECT_TRUE(s.tabs.tabsEnabled);
    s.setTabsEnabled(false);
    EXPECT_FALSE(s.anySubLayerHasTabs());

    s.tabs.tabSize = 2.0f;
    // Tabs have just been switched off, so the enabled flag in tabs2 follows the argument, while
    // the size of 2 comes from the first set.
    s.copyTabsToSecondary(true);
    EXPECT_TRUE(s.tabs2.tabsEnabled);
    EXPECT_EQ(s.tabs2.tabSize, 2.0f);
    s.resetSecondaryTabs();
    EXPECT_FALSE(s.useTabs2);
    EXPECT_EQ(s.tabs2.tabSize, 0.5f);
}

TEST(CutSettingRecord, ScanRotationAdvancesOnlyOutputFills)
{
    CutSetting s;
    SubLayer &p = s.mainSubLayer();
    p.type = CutType::Fill;
    p.autoRotate = true;
    p.numPasses = 3;
    p.anglePerPass = 10.0f;
    ASSERT_TRUE(s.hasRotatingScan());
    EXPECT_TRUE(s.advanceScanRotation());
    EXPECT_TRUE(s.advanceScanRotation());
    // Each advance adds numPasses times anglePerPass, 3 * 10 = 30 degrees, so two calls give 60.
    EXPECT_FLOAT_EQ(s.constMainSubLayer().rotationTotal, 60.0f);

    s.doOutput = false;
    EXPECT_FALSE(s.hasRotatingScan());
    EXPECT_FALSE(s.advanceScanRotation());
    EXPECT_FLOAT_EQ(s.constMainSubLayer().rotationTotal, 60.0f);

    s.doOutput = true;
    // The test queries but does not advance here, because adding NaN would turn rotationTotal into
    // NaN for good.
    s.mainSubLayer().anglePerPass = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(s.hasRotatingScan()); // a NaN angle counts as turning
    s.mainSubLayer().anglePerPass = 0.0f;
    EXPECT_FALSE(s.hasRotatingScan());
}

TEST(CutSettingRecord, NameTables)
{
    // Lookup is case-sensitive: "Dithered" gives 3 but "dithered" gives 0. Since 0 is also the
    // index of a mode with a description, that result alone does not tell a caller that a name was
    // unknown.
    EXPECT_EQ(CutSetting::ditherModeFromName(QStringLiteral("dithered")), 0);
    EXPECT_EQ(CutSetting::ditherModeFromName(QStringLiteral("Dithered")), 3);
    EXPECT_EQ(CutSetting::ditherModeFromName(QStringLiteral("Dot Mode")), 11);
    EXPECT_EQ(CutSetting::ditherModeName(13), QString());
    EXPECT_EQ(CutSetting::ditherModeName(-1), QString());
    EXPECT_EQ(CutSetting::ditherModeName(10), QStringLiteral("3DSlice"));
    EXPECT_EQ(CutSetting::ditherModeStoredName(10), QStringLiteral("3dslice"));
    EXPECT_TRUE(CutSetting::ditherModeDescription(0).contains(QStringLiteral("outside of Kerfora.")));
    EXPECT_EQ(CutSetting::ditherModeDescription(12), QStringLiteral("HackTone: A new shading mode designed for CO2 lasers."));
    EXPECT_EQ(CutSetting::ditherModeDescription(13), QString());

    // Stored and display names differ for the first three types, so they are not interchangeable.
    // Type 3 is a gap inside the numbering and yields empty names, just like 6 and -1 outside it.
    const struct
    {
        int32_t type;
        const char *stored;
        const char *display;
    } types[] = {
        {0, "Cut", "Line"}, {1, "Scan", "Fill"}, {2, "Offset", "Offset Fill"}, {3, "", ""},
        {4, "Image", "Image"}, {5, "Tool", "Tool"}, {6, "", ""}, {-1, "", ""},
    };
    for (const auto &t : types) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(CutSetting::cutTypeStoredName(t.type), QLatin1String(t.stored));
        EXPECT_EQ(CutSetting::cutTypeDisplayName(t.type), QLatin1String(t.display));
    }
}

TEST_F(CutLayerListsTest, DefaultListsAndSlots)
{
    const QList<CutSetting *> cut = cutLayerList(false);
    const QList<CutSetting *> image = cutLayerList(true);
    // 30 colour layers, two tool layers and VirtArray make 33. The image list has the colour
    // layers alone, which gives 30.
    ASSERT_EQ(cut.size(), 33);
    ASSERT_EQ(image.size(), 30);
    EXPECT_EQ(cut.at(0)->name, QStringLiteral("C00"));
    EXPECT_EQ(cut.at(29)->name, QStringLiteral("C29"));
    EXPECT_EQ(cut.at(30)->name, QStringLiteral("T1"));
    EXPECT_EQ(cut.at(31)->name, QStringLiteral("T2"));
    EXPECT_TRUE(cut.at(31)->isToolLayer());
    EXPECT_FALSE(cut.at(31)->doOutput);
    EXPECT_EQ(cut.at(32)->name, QStringLiteral("VirtArray"));
    EXPECT_EQ(cut.at(32)->paletteEntry->index, -1);
    EXPECT_TRUE(cut.at(32)->isToolLayer());
    EXPECT_EQ(image.at(12)->name, QStringLiteral("C12"));
    EXPECT_TRUE(image.at(12)->isImage());
    // Both lists point at the same slot entry for an index, so a colour change in the slot reaches
    // the cut and the image layer together.
    EXPECT_EQ(image.at(12)->paletteEntry, cut.at(12)->paletteEntry);
    for (CutSetting *s : cut)
        EXPECT_EQ(s->priority, -1);

    EXPECT_EQ(layerSlot(2)->color, QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(layerSlot(31)->color, QColor(0x0C, 0x96, 0xD9));
    EXPECT_EQ(layerSlot(30)->kind, LayerPaletteEntry::KindTool);
    EXPECT_EQ(layerSlot(29)->kind, LayerPaletteEntry::KindColour);
    EXPECT_FALSE(layerSlot(5)->owned);
    EXPECT_EQ(cut.at(5)->paletteEntry, layerSlot(5));
    // One slot fewer than the cut list has layers: VirtArray has no slot, which is why its palette
    // index is -1.
    ASSERT_EQ(appGlobals.layerSlots.size(), 32);
    EXPECT_EQ(appGlobals.layerSlots.at(4).color, QColor(0xD0, 0xD0, 0x00));
}

TEST_F(CutLayerListsTest, AccessorsFoldIndicesOutsideTheLists)
{
    // An index outside the list goes to item 0; it is neither clamped to the last item nor
    // wrapped, as 40 modulo 33 would give 7.
    EXPECT_EQ(cutSettingAt(40, false), cutSettingAt(0, false));
    EXPECT_EQ(cutSettingAt(-3, true), cutSettingAt(0, true));
    EXPECT_EQ(layerSlot(32), layerSlot(0));
    EXPECT_EQ(layerSlot(-1), layerSlot(0));
    EXPECT_EQ(currentCutSetting(false), cutSettingAt(0, false)); // index -1
    EXPECT_EQ(currentLayerSlot(), layerSlot(0));

    // Valid among the 33 cut layers and 32 slots but past the 30 image layers, so the same
    // selection falls back to item 0 for images only.
    appGlobals.currentCutIndex = 31;
    EXPECT_EQ(currentCutSetting(true), cutSettingAt(0, true));
    EXPECT_EQ(currentCutSetting(false)->name, QStringLiteral("T2"));
    EXPECT_EQ(currentLayerSlot(), layerSlot(31));
}
