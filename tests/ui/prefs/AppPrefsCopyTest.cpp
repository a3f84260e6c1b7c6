// copyFrom field for field, the handle-switch rule, replacing the devices, and the values the
// global record hands on to DocumentPrefs.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/UIPrefs.h"
#include "ui/prefs/AppPrefs.h"
#include "support/AppPrefsValues.h"
#include "ui/prefs/AppPrefsField.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Every field that has a writer, changed.
void changeEverything(AppPrefs &p)
{
    // Goes by the field table, so a field added there is covered without a change here. Shared
    // fields are left out because their value belongs to all records at once, and a change would
    // reach the target without any copying.
    for (const AppPrefsField &f : appPrefsFields()) {
        if (f.write && !(f.flags & AppPrefsField::kShared))
            f.write(p, testsupport::changedPrefsValue(f.kind, f.read(p)));
    }
}

DeviceDefinition *newDevice(const char *name, const char *guid)
{
    auto *d = new DeviceDefinition;
    d->Name = QString::fromLatin1(name);
    d->DisplayName = d->Name;
    d->GUID = QString::fromLatin1(guid);
    // A value inside the nested Settings, so that a copy can be checked for more than its names.
    d->Settings.insert("GridSpacing", 4.0);
    return d;
}

bool isHandleSwitch(const AppPrefsField &f)
{
    // Both ends are tested: ShowMoveHandles matches, while SaveDragHandleStates, which governs
    // these switches, does not.
    return QByteArray(f.name).startsWith("Show") && QByteArray(f.name).endsWith("Handles");
}

class AppPrefsCopy : public ::testing::Test
{
protected:
    // The tests point these globals at records and devices local to their bodies. Those are gone
    // by now, so the pointers are cleared before another test can follow them.
    void TearDown() override
    {
        appGlobals.device = nullptr;
        appGlobals.prefs = nullptr;
    }
};

} // namespace

TEST_F(AppPrefsCopy, CopiesEveryCopiedFieldAndLeavesTheRest)
{
    AppPrefs source;
    changeEverything(source);
    // The handle switches are copied only when the source has this on, and the loop below expects
    // them copied, so the changed value has to be true.
    ASSERT_TRUE(source.SaveDragHandleStates);
    AppPrefs target;
    // Left untouched, as the reference for what a field holds when it is not copied.
    AppPrefs fresh;
    target.copyFrom(source);
    int copied = 0;
    for (const AppPrefsField &f : appPrefsFields()) {
        if (!f.write || (f.flags & AppPrefsField::kShared))
            continue;
        SCOPED_TRACE(f.name);
        if (f.copied()) {
            EXPECT_EQ(f.read(target), f.read(source));
            ++copied;
        } else {
            // The target must still hold the default. The second check proves that the source
            // really differed, without which the first would say nothing.
            EXPECT_EQ(f.read(target), f.read(fresh));
            EXPECT_NE(f.read(target), f.read(source));
        }
    }
    // A floor against an empty pass: if most fields lost their copied flag, the loop alone would
    // still succeed.
    EXPECT_GT(copied, 190);
    // The lists carry the entries, not just their number.
    EXPECT_EQ(target.FontFavorites.size(), 2);
    EXPECT_TRUE(target.FontFavorites[0].isShx());
    // Contains bytes that are not plain text, so a conversion to a string on the way would be
    // noticed.
    EXPECT_EQ(target.WindowState, QByteArray("st\x01\xff"));
}

TEST_F(AppPrefsCopy, NotCopiedAreExactlyTheRunTimeValuesOfTheUserInterface)
{
    QStringList notCopied;
    for (const AppPrefsField &f : appPrefsFields()) {
        if (!f.copied())
            notCopied << QString::fromLatin1(f.name);
    }
    // The comparison is exact and in table order, so a new field that is not copied has to be
    // entered here at its place in the table.
    EXPECT_EQ(notCopied, QStringList({"ToolButtonSizeMin", "ToolButtonSizeMax",
                                      "DisplayFontOffsetMin", "DisplayFontOffsetMax", "HiDpiMode",
                                      "ThemeNames", "ThemePaths", "CalibrateAxisName",
                                      "CalibrateAxisValues", "ProjectReadFlag", "SystemThemeName",
                                      "ThemeChosen"}));
}

TEST_F(AppPrefsCopy, HandleSwitchesOnlyWhenTheSourceStoresThem)
{
    AppPrefs source;
    changeEverything(source);
    // changeEverything turned this on, so it is put back off to test the other side of the rule.
    source.SaveDragHandleStates = false;
    AppPrefs target;
    target.ShowMoveHandles = false; // its own choice, kept
    target.copyFrom(source);
    EXPECT_FALSE(target.ShowMoveHandles);
    // The source holds false for these after changeEverything, so true here means that the
    // target's own default was kept.
    EXPECT_TRUE(target.ShowScaleHandles);
    EXPECT_TRUE(target.ShowRotateHandles);
    EXPECT_TRUE(target.ShowShearHandles);
    int handles = 0;
    // Each match adds one. A total of four shows that the four switches checked above are all
    // there are, and a fifth would fail here.
    for (const AppPrefsField &f : appPrefsFields())
        handles += isHandleSwitch(f);
    EXPECT_EQ(handles, 4);

    source.SaveDragHandleStates = true;
    target.copyFrom(source);
    EXPECT_EQ(target.ShowMoveHandles, source.ShowMoveHandles);
    // This is the telling check, since the value goes from true to false; ShowMoveHandles was
    // already false before the second copy.
    EXPECT_FALSE(target.ShowScaleHandles);
}

TEST_F(AppPrefsCopy, DevicesAreNewCopiesAndTheCurrentDeviceIsDropped)
{
    AppPrefs source;
    // The null entry in the middle is to be dropped: three entries become two, and the source's
    // index 2 arrives as the target's index 1.
    source.DeviceList = {newDevice("GRBL", "AAAAAAAAAA"), nullptr, newDevice("Ruida", "BBBBBBBBBB")};
    AppPrefs target;
    target.DeviceList = {newDevice("Smoothieware", "CCCCCCCCCC")};
    // Points into the list that copyFrom is about to replace, so the pointer must not survive the
    // copy.
    appGlobals.device = target.DeviceList[0];
    target.copyFrom(source);
    EXPECT_EQ(appGlobals.device, nullptr);
    if (appGlobals.device) {
        EXPECT_FALSE(appGlobals.device->Name.isEmpty()); // a read ASan would report
    }
    ASSERT_EQ(target.DeviceList.size(), 2);
    // Different addresses mean that the two records do not share a device; the JSON comparison
    // below then shows equal content.
    EXPECT_NE(target.DeviceList[0], source.DeviceList[0]);
    EXPECT_NE(target.DeviceList[1], source.DeviceList[2]);
    EXPECT_EQ(AppPrefs::devicesToJson(target.DeviceList), AppPrefs::devicesToJson(source.DeviceList));
    EXPECT_EQ(target.DeviceList[1]->Name, "Ruida");
    EXPECT_EQ(target.DeviceList[0]->Settings.value("GridSpacing"), QJsonValue(4.0));
}

TEST_F(AppPrefsCopy, TheGlobalRecordHandsItsValuesToTheModel)
{
    AppPrefs global;
    appGlobals.prefs = &global;
    AppPrefs source; // a scratch record: changing it reaches nothing
    changeEverything(source);
    // Defaults are still in force here although source is fully changed and a global record is
    // set.
    EXPECT_FALSE(DocumentPrefs::simpleMode());
    EXPECT_FLOAT_EQ(DocumentPrefs::outputTolerance(), DocumentPrefs::kDefaultOutputTolerance);

    AppPrefs other;
    // The same copy is made twice, first into a scratch record and then into the global one, so
    // the target is the only difference between the two outcomes.
    other.copyFrom(source);
    EXPECT_FALSE(DocumentPrefs::preferencesExist()); // not the global record
    global.copyFrom(source);
    EXPECT_TRUE(DocumentPrefs::preferencesExist());
    // These comparisons mean something because source holds changed values; with defaults they
    // would pass even if nothing had been handed on.
    EXPECT_EQ(DocumentPrefs::outputTolerance(), source.OutputTolerance);
    EXPECT_EQ(DocumentPrefs::displayTolerance(), source.DisplayTolerance);
    EXPECT_EQ(DocumentPrefs::simpleMode(), source.SimpleMode);
    EXPECT_EQ(DocumentPrefs::svg96dpi(), source.Svg96dpi);
    EXPECT_EQ(DocumentPrefs::svgAutoDpi(), source.SvgAutoDpi);
    EXPECT_EQ(DocumentPrefs::hpgl1000(), source.Hpgl_1000);
    EXPECT_EQ(DocumentPrefs::dxfUnits(), source.DXFUnits);
    EXPECT_EQ(DocumentPrefs::dxfAutoDetectUnits(), source.DXFAutoDetectUnits);
    EXPECT_EQ(DocumentPrefs::dxfAutoClose(), source.DXFAutoClose);
    EXPECT_EQ(DocumentPrefs::dxfIgnoreText(), source.DxfIgnoreText);
    EXPECT_EQ(DocumentPrefs::dxfExportArcs(), source.DXFExportArcs);
    EXPECT_EQ(DocumentPrefs::defaultFontName(), source.DefaultFontName);
    EXPECT_EQ(DocumentPrefs::looseColorMatch(), source.LooseColorMatch);
    EXPECT_EQ(DocumentPrefs::matchToolLayerColors(), source.MatchToolLayerColors);
    EXPECT_EQ(DocumentPrefs::mirrorX(), source.ViewMirrorX);
    EXPECT_EQ(DocumentPrefs::mirrorY(), source.ViewMirrorY);
    EXPECT_EQ(DocumentPrefs::saveSelectionPrefsToProject(), source.SaveSelectionPrefsToProject);
    EXPECT_EQ(DocumentPrefs::saveJobOriginPrefsToProject(), source.SaveJobOriginPrefsToProject);
    EXPECT_EQ(DocumentPrefs::serialPortExcludes(), source.SerialPortExcludes);
    EXPECT_EQ(DocumentPrefs::playFailedTransferSound(), source.PlayFailedTransferSound);
    EXPECT_EQ(DocumentPrefs::nestPageUrl(), source.NestPageUrl);
    EXPECT_EQ(DocumentPrefs::dockMoveAsGroup(), source.DockMoveAsGroup);
    EXPECT_EQ(DocumentPrefs::dockLockInner(), source.DockLockInner);
    EXPECT_EQ(DocumentPrefs::dockPadding(), source.DockPadding);
    // The optimisation settings come back as one struct, so they are fetched once and compared
    // member by member.
    const UIPrefs o = DocumentPrefs::optimizePrefs();
    EXPECT_EQ(o.Optimize_ByLayer, source.Optimize_ByLayer);
    EXPECT_EQ(o.Optimize_ByGroup, source.Optimize_ByGroup);
    EXPECT_EQ(o.Optimize_InnerToOuter, source.Optimize_InnerToOuter);
    EXPECT_EQ(o.Optimize_OverlapDist, source.Optimize_OverlapDist);
    EXPECT_EQ(o.Optimize_UseSelectedOrigin, source.Optimize_UseSelectedOrigin);

    // Writing one field of the global record through its table entry passes it on at once.
    findAppPrefsField("SimpleMode")->write(global, !global.SimpleMode);
    EXPECT_EQ(DocumentPrefs::simpleMode(), global.SimpleMode);
    // This field reaches the model as imageCacheOn. Both states are written, so a value that
    // merely happened to match cannot pass.
    findAppPrefsField("ProjectReadFlag")->write(global, false);
    EXPECT_FALSE(DocumentPrefs::imageCacheOn());
    findAppPrefsField("ProjectReadFlag")->write(global, true);
    EXPECT_TRUE(DocumentPrefs::imageCacheOn());
    // A scratch record's write does not.
    findAppPrefsField("SimpleMode")->write(source, !global.SimpleMode);
    // The scratch record was given the opposite of the global value, so a leak into the model
    // would show here.
    EXPECT_EQ(DocumentPrefs::simpleMode(), global.SimpleMode);

    // DocumentPrefs is shared by the whole process and outlasts this test. A fresh record
    // publishes the defaults over the changed values, and clearing the flag restores the state
    // that the preferencesExist check above starts from.
    AppPrefs defaults;
    appGlobals.prefs = &defaults;
    defaults.publishToDocument();
    DocumentPrefs::resetProjectPrefs();
    DocumentPrefs::setPreferencesExist(false);
}

TEST_F(AppPrefsCopy, JobOriginHasOneOwnerForEveryRecord)
{
    DocumentPrefs::resetProjectPrefs();
    AppPrefs a;
    AppPrefs b;
    // Set through one record, then read through the other, the model and the field table, which
    // all have to give the same value.
    a.setAlignH(0);
    EXPECT_EQ(b.alignH(), 0);
    EXPECT_EQ(DocumentPrefs::alignH(), 0);
    EXPECT_EQ(findAppPrefsField("AlignH")->read(b), QJsonValue(0));
    // The value lives outside both records, so it would otherwise remain set for later tests.
    DocumentPrefs::resetProjectPrefs();
}
