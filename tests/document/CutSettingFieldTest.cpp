/*
 * Checks the list of field ids that differences() returns when two layers or two passes are
 * compared. The whole list is compared, so the order of the ids and any repeats are part of what
 * is tested. Fields without an id of their own are reported as OtherChange, and some fields are
 * not compared at all.
 */
#include "document/CutSetting.h"
#include "document/CutSettingField.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace F = CutSettingField;
using Ids = QList<int32_t>;

TEST(CutSettingDifferences, ExamplesOfOneLayer)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *what;
        // Receives two fresh settings, so whatever it changes is the entire difference between
        // them.
        std::function<void(CutSetting &a, CutSetting &b)> change;
        Ids expected;
    };
    const Case cases[] = {
        {"two defaults", [](CutSetting &, CutSetting &) {}, {}},
        {"speed", [](CutSetting &, CutSetting &b) { b.mainSubLayer().speed = 50.0f; }, {F::Speed}},
        {"JumpSpeed only", [](CutSetting &, CutSetting &b) { b.mainSubLayer().JumpSpeed = 4000.0f; },
         {F::OtherChange}},
        {"dccValue alone: the pass list starts with 46 and is not appended",
         [](CutSetting &, CutSetting &b) { b.mainSubLayer().dccValue = 50.0f; }, {F::OtherChange}},
        {"type and speed",
         [](CutSetting &, CutSetting &b) {
             b.mainSubLayer().type = CutType::Fill;
             b.mainSubLayer().speed = 1.0f;
         },
         {F::Type, F::Speed}},
        {"two passes against three",
         [](CutSetting &a, CutSetting &b) {
             // A new setting already has one pass, so this compares two passes with three. The
             // shared passes are equal; the differing count alone gives both OtherChange at the
             // front and SubLayerCount at the end, with Hide in between.
             a.subLayers.append(SubLayer());
             b.subLayers.append(SubLayer());
             b.subLayers.append(SubLayer());
             b.hide = true;
         },
         {F::OtherChange, F::Hide, F::SubLayerCount}},
        {"tabSize and tabSpacing give one 48",
         [](CutSetting &, CutSetting &b) {
             // Both fields share one id, which must appear once and not once per field.
             b.tabs.tabSize = 1.0f;
             b.tabs.tabSpacing = 10.0f;
         },
         {F::TabParameters}},
        {"clearTabsRequested on both: reported by the caller's side",
         [](CutSetting &a, CutSetting &b) {
             // The flag is reported although it is equal on both sides: it counts when set on the
             // object whose differences() is called. This makes the comparison depend on
             // direction.
             a.clearTabsRequested = true;
             b.clearTabsRequested = true;
         },
         {F::ClearTabs}},
        {"clearTabsRequested only on the other: nothing",
         [](CutSetting &, CutSetting &b) { b.clearTabsRequested = true; }, {}},
        {"NaN speed on both sides",
         [nan](CutSetting &a, CutSetting &b) {
             // A NaN is not equal to itself, so two layers that both hold NaN still count as
             // different.
             a.mainSubLayer().speed = nan;
             b.mainSubLayer().speed = nan;
         },
         {F::Speed}},
        {"layer fields in their order",
         [](CutSetting &, CutSetting &b) {
             // Assigned in a different order from the expected ids, to show that the order comes
             // from the comparison.
             b.usePen = true;
             b.dpi = 100.0f;
             b.doOutput = false;
             b.name = QStringLiteral("x");
             b.LinkPath = QStringLiteral("lib/x");
             b.tabs.manualTabs = false;
             b.tabs.tabsEnabled = true;
         },
         {F::LibraryLink, F::Name, F::TabsEnabled, F::ManualTabs, F::DoOutput, F::Dpi, F::UsePen}},
        {"image-only fields without ids",
         [](CutSetting &, CutSetting &b) {
             // cellsPerInch has no id and falls under OtherChange, while ditherMode has one.
             b.cellsPerInch = 10.0f;
             b.ditherMode = DitherMode::Jarvis;
         },
         {F::OtherChange, F::DitherMode}},
        {"cleanupPass",
         [](CutSetting &, CutSetting &b) { b.cleanupPass = true; }, {F::OtherChange}},
        {"second pass compared with second pass",
         [](CutSetting &a, CutSetting &b) {
             // Passes are paired by position. The flag set here belongs to the pass, yet it is
             // reported with the same TabsEnabled id as the flag of the layer's tab set.
             a.subLayers.append(SubLayer());
             SubLayer s;
             s.interval = 0.2f;
             s.tabsEnabled = true;
             b.subLayers.append(s);
         },
         {F::Interval, F::TabsEnabled}},
        {"not compared: slot, priority, use count, tab set 2",
         [](CutSetting &, CutSetting &b) {
             // None of these may make two layers count as different, even when all of them change
             // together.
             b.priority = 7;
             b.useCount = 3;
             b.tabs2.tabSize = 9.0f;
             b.useTabs2 = true;
             b.changed = false;
             // Each fresh setting has a private palette entry, so this write does not touch a
             // shared slot.
             b.paletteEntry->index = 9;
             b.mainSubLayer().rotationTotal = 30.0f;
             b.mainSubLayer().plannerMark = false;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CutSetting a;
        CutSetting b;
        c.change(a, b);
        EXPECT_EQ(a.differences(b), c.expected);
    }
}

TEST(CutSettingDifferences, PassFieldOrderAndOtherChange)
{
    // Compares single passes directly, without the layer around them.
    SubLayer a;
    SubLayer b;
    b.tabsEnabled = true;
    b.speed = 5.0f;
    b.minPower = 1.0f;
    b.QPulseWidth = 100.0f;
    b.frequency = 1;
    b.leadAngle = 3.0f;
    b.leadLength = 2.0f;
    EXPECT_EQ(a.differences(b),
              (Ids{F::MinPower, F::Speed, F::LeadLength, F::LeadAngle, F::Frequency, F::QPulse,
                   F::TabsEnabled}));

    // Fields without ids put one 46 first, whatever else differs.
    const std::function<void(SubLayer &)> others[] = {
        [](SubLayer &s) { s.suboutput = false; },
        [](SubLayer &s) { s.subname = QStringLiteral("n"); },
        [](SubLayer &s) { s.wobbleEnable = true; },
        [](SubLayer &s) { s.PPI = 1; },
        [](SubLayer &s) { s.enableCutThroughEnd = true; },
        [](SubLayer &s) { s.forceConstantPower = true; },
    };
    // Each change is combined with a new speed, to show that OtherChange comes before the ids of
    // named fields.
    for (const auto &change : others) {
        SubLayer c;
        change(c);
        c.speed = 1.0f;
        EXPECT_EQ(SubLayer().differences(c), (Ids{F::OtherChange, F::Speed}));
    }

    // At the level of a pass OtherChange can appear twice, so code that uses this list must not
    // assume that the ids are unique.
    SubLayer cleanup;
    cleanup.isCleanup = true;
    cleanup.dccValue = 1.0f;
    EXPECT_EQ(SubLayer().differences(cleanup), (Ids{F::OtherChange, F::OtherChange}));
}
