// The cut settings editors on different devices: which controls each driver and device leaves
// visible and enabled, the galvo limits, the galvo timings with the device's defaults, and the
// clean-up pass of a 3D-sliced image.

#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"

#include "support/FakeProtocol.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>

#include "laser/dsp/Protocol_Ruida.h"

#include <memory>

using testsupport::FakeProtocol;

namespace {

// Puts a fresh device into appGlobals for one scope and restores the former pointer on every way
// out, including the early return of a failed ASSERT. Declare it before the editor, so that the
// device outlives the dialog. The destructor body runs before the member is destroyed, so the
// global does not point at a dead device.
struct DeviceGuard
{
    DeviceGuard() : saved(appGlobals.device) { appGlobals.device = &device; }
    ~DeviceGuard() { appGlobals.device = saved; }
    DeviceDefinition device;
    DeviceDefinition *saved;
};

// Saves through the dialog's real OK button, found by its object name. The editor object survives
// the click, so a test can read editedSetting afterwards or go on editing and click again.
void clickOk(QDialog &dialog)
{
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
}

CutSetting lineLayer()
{
    CutSetting s;
    s.subLayers = {SubLayer()};
    return s;
}

// Names of the widgets that are not hidden among `names`.
QStringList shown(QDialog &dialog, const QStringList &names)
{
    // Uses isHidden and not isVisible, because these dialogs are never opened and isVisible would
    // be false for all their children. A widget whose parent is hidden still counts as shown
    // unless it was hidden itself. The result keeps the order of `names`.
    QStringList out;
    for (const QString &n : names) {
        QWidget *w = dialog.findChild<QWidget *>(n);
        EXPECT_NE(w, nullptr) << n.toStdString();
        if (w && !w->isHidden())
            out << n;
    }
    return out;
}

} // namespace

TEST(CutSettingEditDevice, EachGantryDeviceShowsWhatItCanDo)
{
    // The `visible` lists below are compared as ordered lists, so each must name its widgets in
    // the order used here.
    const QStringList watched = {"cbOverscan",  "cbConstantPower", "cbCutThroughStart", "sbStartPause",
                                 "cbEnablePPI", "cbDotMode",       "cbFloodFill",       "cbDefaultSpeed",
                                 "sbUOffset",   "rbLaser2",        "sbMaxPower_L2",     "cbDefaultPower",
                                 "cbHighPower", "sbDCCValue",      "sbMinPower",        "lblMinPower"};
    struct Row
    {
        const char *name;
        bool hasProtocol;
        QString driverName;
        int lasers;
        QStringList answers;
        QStringList visible;
        int powerPage;
    };
    // Each row pairs a driver's answers with the controls they leave on show. The row without
    // minimum power hides the sbMinPower box but keeps its label, whose text must then be empty.
    // The last row passes no protocol at all, which is a valid state for the editor.
    const Row rows[] = {
        {"GRBL", true, "GRBL", 1,
         {"SupportsOverscan", "SupportsConstantPower", "SupportsCutThrough", "SupportsStartEndPause", "SupportsMinPower"},
         {"cbOverscan", "cbConstantPower", "cbCutThroughStart", "sbStartPause", "sbMinPower", "lblMinPower"}, 0},
        {"Ruida with two lasers", true, "Ruida", 2,
         {"SupportsCutThrough", "SupportsDotMode", "SupportsPPI", "SupportsFloodFill", "SupportsMinPower",
          "SupportsDefaultPower", "SupportsDefaultSpeed", "SupportsUAxis"},
         {"cbCutThroughStart", "sbStartPause", "cbEnablePPI", "cbDotMode", "cbFloodFill", "cbDefaultSpeed",
          "sbUOffset", "rbLaser2", "sbMaxPower_L2", "cbDefaultPower", "sbMinPower", "lblMinPower"}, 1},
        {"Glowmark Pro without minimum power", true, "Glowmark Pro", 1, {"SupportsConstantPower"},
         {"cbHighPower", "sbDCCValue", "lblMinPower"}, 0},
        {"no driver", false, "", 1, {},
         {"cbOverscan", "cbEnablePPI", "cbFloodFill", "cbDefaultSpeed", "cbDefaultPower", "sbMinPower", "lblMinPower"}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DeviceGuard device;
        FakeProtocol protocol;
        protocol.name = row.driverName;
        protocol.laserCount = row.lasers;
        protocol.enabledLasers = row.lasers > 1 ? 3 : 1;
        // The drivers of the rows answer exactly these; flood fill is offered by the base.
        for (const char *cap : {"SupportsFloodFill", "SupportsOverscan", "SupportsConstantPower"})
            protocol.answers.insert(QString::fromLatin1(cap), false);
        // Runs after the loop that sets the three answers to false, so that a row's own true
        // replaces it. GRBL, for example, first gets SupportsOverscan false and then true; in the
        // opposite order it would lose the overscan box.
        for (const QString &a : row.answers)
            protocol.answers.insert(a, true);
        CutSetting layer = lineLayer();
        // A new editor for every row keeps controls hidden for one driver from affecting the next.
        CutSettingEdit editor;
        editor.setSetting(&layer, row.hasProtocol ? &protocol : nullptr);
        EXPECT_EQ(shown(editor, watched), row.visible);
        EXPECT_EQ(editor.form()->swPowerMode->currentIndex(), row.powerPage);
        if (row.driverName == QLatin1String("Glowmark Pro"))
            EXPECT_TRUE(editor.form()->lblMinPower->text().isEmpty());
    }
}

TEST(CutSettingEditDevice, OneLaserAtATimeWhenTheDeviceSaysSo)
{
    DeviceGuard device;
    device.device.setBool(QStringLiteral("Laser2_OnlyOneAtOnce"), true);
    FakeProtocol protocol;
    protocol.laserCount = 2;
    protocol.enabledLasers = 3;
    CutSetting layer = lineLayer();
    // The layer asks for both lasers, which this device does not allow. Loading it must settle on
    // laser 1, and checking laser 2 later must release laser 1.
    layer.subLayers[0].enableLaser1 = true;
    layer.subLayers[0].enableLaser2 = true;
    CutSettingEdit editor;
    editor.setSetting(&layer, &protocol);
    Ui_CutSettingEdit *f = editor.form();
    EXPECT_TRUE(f->rbLaser1->isChecked());
    EXPECT_FALSE(f->rbLaser2->isChecked());
    f->rbLaser2->setChecked(true);
    EXPECT_FALSE(f->rbLaser1->isChecked());
    clickOk(editor);
    // The choice has to reach the saved sublayer as well: laser 1 was enabled in the layer and
    // must now be off.
    EXPECT_FALSE(editor.editedSetting().subLayers[0].enableLaser1);
    EXPECT_TRUE(editor.editedSetting().subLayers[0].enableLaser2);
}

TEST(CutSettingEditDevice, GalvoLimitsComeFromTheDevice)
{
    struct Row { bool setLimits; float speed; int frequency; double shownSpeed; double shownKHz; float storedSpeed; };
    // Frequency is stored in Hz and shown in kHz, so 20000 appears as 20. In the first row 6000 is
    // cut to the device's 5000 and 20 kHz is raised to its minimum of 30. The second row lies
    // inside the limits, and the third sets none, so its values pass unchanged.
    const Row rows[] = {
        {true, 6000.0f, 20000, 5000.0, 30.0, 5000.0f},
        {true, 1000.0f, 45000, 1000.0, 45.0, 1000.0f},
        {false, 6000.0f, 20000, 6000.0, 20.0, 6000.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.speed);
        DeviceGuard device;
        // The limits go into the device before the editor is created and loaded, so they are in
        // place whenever it reads them.
        if (row.setLimits) {
            device.device.setFloat(QStringLiteral("MaxSpeed"), 5000.0f);
            device.device.setFloat(QStringLiteral("Laser_MinFreq"), 30.0f);
            device.device.setFloat(QStringLiteral("Laser_MaxFreq"), 60.0f);
        }
        FakeProtocol protocol;
        protocol.galvo = true;
        protocol.answers.insert(QStringLiteral("SupportsFrequency"), true);
        CutSetting layer = lineLayer();
        layer.subLayers[0].speed = row.speed;
        layer.subLayers[0].frequency = row.frequency;
        CutSettingEditGalvo editor;
        editor.setSetting(&layer, &protocol);
        EXPECT_DOUBLE_EQ(editor.form()->sbSpeed->value(), row.shownSpeed);
        EXPECT_DOUBLE_EQ(editor.form()->sbFrequency->value(), row.shownKHz);
        // Nothing was typed, yet OK stores what the box shows, so a speed above the limit is saved
        // as the limited 5000.
        clickOk(editor);
        EXPECT_FLOAT_EQ(editor.editedSetting().subLayers[0].speed, row.storedSpeed);
    }
}

TEST(CutSettingEditDevice, GalvoTimingsShowTheDeviceDefaultsWhileNotOverridden)
{
    DeviceGuard device;
    // There is deliberately no default for the end timing, which lets the test check a box with
    // nothing to switch to.
    device.device.setInt(QStringLiteral("Default_LaserOn_TC"), 111);
    device.device.setInt(QStringLiteral("Default_LaserOff_TC"), 222);
    device.device.setFloat(QStringLiteral("Default_JumpSpeed"), 3000.0f);
    FakeProtocol protocol;
    protocol.galvo = true;
    CutSetting layer = lineLayer();
    SubLayer &sub = layer.subLayers[0];
    sub.OverrideGalvoTimings = true;
    sub.LaserOn_TC = 5;
    sub.LaserOff_TC = 6;
    sub.JumpSpeed = 1234.0f;
    sub.End_TC = 7;
    CutSettingEditGalvo editor;
    editor.setSetting(&layer, &protocol);
    Ui_CutSettingEditGalvo *f = editor.form();
    EXPECT_EQ(f->sbLaserOnTC->value(), 5);
    EXPECT_TRUE(f->sbLaserOnTC->isEnabled());
    // Changes the layer's own value from 5 to 9 before the override goes off. The 9 must survive
    // while the box shows 111 and return when the override is checked again.
    f->sbLaserOnTC->setValue(9);
    f->cbOverrideTiming->setChecked(false);
    EXPECT_EQ(f->sbLaserOnTC->value(), 111);
    EXPECT_EQ(f->sbLaserOffTC->value(), 222);
    EXPECT_EQ(f->sbJumpSpeed->value(), 3000);
    EXPECT_EQ(f->sbEndTC->value(), 7) << "a missing default leaves the box as it was";
    EXPECT_FALSE(f->sbLaserOnTC->isEnabled());
    f->cbOverrideTiming->setChecked(true);
    EXPECT_EQ(f->sbLaserOnTC->value(), 9) << "the value last shown was kept";
    // The override is off again when OK is clicked, so the boxes show the device's 111 and 3000 at
    // the moment of saving.
    f->cbOverrideTiming->setChecked(false);
    clickOk(editor);
    const SubLayer &out = editor.editedSetting().subLayers[0];
    EXPECT_FALSE(out.OverrideGalvoTimings);
    // What is saved is the layer's own timing, 9 and 1234, not the defaults on display. Storing
    // the boxes as shown would lose the user's values each time the override is switched off.
    EXPECT_EQ(out.LaserOn_TC, 9);
    EXPECT_FLOAT_EQ(out.JumpSpeed, 1234.0f);
}

TEST(CutSettingEditDevice, TheCleanUpPassOfA3DSlice)
{
    FakeProtocol protocol;
    protocol.galvo = true;
    CutSetting layer;
    SubLayer image;
    image.type = CutType::Image;
    // The layer starts with a single image sublayer, so the second one found below can only come
    // from the clean-up box.
    layer.subLayers = {image};
    layer.ditherMode = DitherMode::Slice3D;
    CutSettingEditGalvo editor;
    editor.setSetting(&layer, &protocol);
    Ui_CutSettingEditGalvo *f = editor.form();
    EXPECT_FALSE(f->cbEnableCleanUpPass->isHidden());
    // click() is used because it acts as a user would and also emits clicked(), which setChecked()
    // does not.
    f->cbEnableCleanUpPass->click();
    ASSERT_EQ(f->tabCuts->count(), 2);
    EXPECT_FALSE(f->tabCuts->isHidden());
    EXPECT_EQ(f->tabCuts->tabText(0), QStringLiteral("1 3D Slice"));
    EXPECT_EQ(f->tabCuts->tabText(1), QStringLiteral("2 Cleanup"));
    clickOk(editor);
    // The size is asserted before subLayers[1] is read, since indexing past the end would abort
    // the run instead of failing one test.
    ASSERT_EQ(editor.editedSetting().subLayers.size(), 2);
    EXPECT_TRUE(editor.editedSetting().subLayers[1].isCleanup);
    EXPECT_TRUE(editor.editedSetting().subLayers[1].suboutput);
    EXPECT_TRUE(editor.editedSetting().cleanupPass);

    // Switching the pass off hides the tabs but keeps the second sublayer with suboutput false, so
    // the list still has two entries after OK.
    f->cbEnableCleanUpPass->click();
    EXPECT_TRUE(f->tabCuts->isHidden());
    clickOk(editor);
    ASSERT_EQ(editor.editedSetting().subLayers.size(), 2);
    EXPECT_FALSE(editor.editedSetting().subLayers[1].suboutput);
}

// --- Device default layers ---

namespace {

// Gives the same pointer for the same index during the whole run, so tests can compare palette
// entries by address and layers may keep the pointer after the test ends. The index must be 0 to
// 31 and is not checked. The entries are static storage and must not be deleted.
LayerPaletteEntry *entryFor(int index)
{
    static LayerPaletteEntry entries[32];
    entries[index].index = index;
    entries[index].owned = false;
    entries[index].kind = LayerPaletteEntry::KindColour;
    return &entries[index];
}

// A gantry editor whose Reset to Default sees the keys a test chooses.
class KeyedEdit : public CutSettingEdit
{
public:
    // Stands in for the keyboard through the resetModifiers override. Set it before clicking Reset
    // to Default.
    Qt::KeyboardModifiers held = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers resetModifiers() const override { return held; }
};

// Installs three layers as the application's own and restores the former list at the end of the
// scope. Name and priority differ per slot (Slot 0 has 10, Slot 2 has 8), so a copy can be traced
// back to its source. The global list points into this object, so it must not be copied or moved
// while in use.
struct AppLayers
{
    AppLayers() : saved(appGlobals.cutLayers)
    {
        for (int i = 0; i < 3; ++i) {
            layers[i].setPaletteEntry(entryFor(i));
            layers[i].name = QStringLiteral("Slot %1").arg(i);
            layers[i].priority = 10 - i;
            layers[i].subLayers = {SubLayer()};
        }
        appGlobals.cutLayers = {&layers[0], &layers[1], &layers[2]};
    }
    ~AppLayers() { appGlobals.cutLayers = saved; }
    CutSetting layers[3];
    QList<CutSetting *> saved;
};

} // namespace

TEST(CutSettingEditDefaults, MakeDefaultReplacesOnlyThisSlotsEntry)
{
    DeviceGuard device;
    // Slots 1 and 2 both start with speed 11, so the test can tell the replaced entry from the one
    // that must stay.
    for (int slot : {1, 2}) {
        auto entry = std::make_unique<CutSetting>();
        entry->setPaletteEntry(entryFor(slot));
        entry->subLayers[0].speed = 11.0f;
        // The device's list takes over ownership, and `entry` is empty after the move.
        device.device.defaultCutList.append(std::move(entry));
    }
    CutSetting layer = lineLayer();
    layer.setPaletteEntry(entryFor(2));
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    editor.form()->sbSpeed->setValue(77.0);
    // OK is never clicked: the button itself writes the value in the box, 77, to the device's
    // list. The entry for slot 2 is replaced and not added, so the size stays 2.
    editor.form()->pbMakeDefault->click();
    ASSERT_EQ(device.device.defaultCutList.size(), 2);
    EXPECT_EQ(device.device.defaultCutList.at(0)->paletteEntry->index, 1);
    EXPECT_FLOAT_EQ(device.device.defaultCutList.at(0)->subLayers[0].speed, 11.0f);
    EXPECT_EQ(device.device.defaultCutList.at(1)->paletteEntry->index, 2);
    EXPECT_FLOAT_EQ(device.device.defaultCutList.at(1)->subLayers[0].speed, 77.0f);
}

TEST(CutSettingEditDefaults, MakeDefaultForAllAsksAndLeavesTheLayersAlone)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        DeviceGuard device;
        AppLayers app;
        testsupport::ScriptedMessageBoxes boxes;
        // One scripted answer for the one question expected. `boxes` is declared before
        // `installed`, so it outlives the installation that refers to it.
        boxes.yesNoAnswers = {yes};
        testsupport::InstalledMessageBoxes installed(boxes);
        CutSetting layer = lineLayer();
        layer.setPaletteEntry(entryFor(0));
        CutSettingEdit editor;
        editor.setSetting(&layer, nullptr);
        editor.form()->sbSpeed->setValue(66.0);
        editor.form()->pbMakeDefaultForAll->click();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Make Default for All Layers"));
        EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
        const DeviceLayerList &list = device.device.defaultCutList;
        // A No must leave the list empty. The loop below then has nothing to visit, so the checks
        // on the entries run only for Yes.
        ASSERT_EQ(list.size(), yes ? 3 : 0);
        for (int i = 0; i < list.size(); ++i) {
            // Each default takes its name, palette entry and priority from the application's layer
            // in that slot, but its speed from the editor. The application's layers themselves
            // must keep the speed of a fresh SubLayer.
            EXPECT_EQ(list.at(i)->name, QStringLiteral("Slot %1").arg(i));
            EXPECT_EQ(list.at(i)->paletteEntry, app.layers[i].paletteEntry);
            EXPECT_EQ(list.at(i)->priority, 10 - i);
            EXPECT_FLOAT_EQ(list.at(i)->subLayers[0].speed, 66.0f);
            EXPECT_FLOAT_EQ(app.layers[i].subLayers[0].speed, SubLayer().speed);
        }
    }
}

TEST(CutSettingEditDefaults, ResetTakesTheDeviceDefaultOrWithShiftTheBuiltInOne)
{
    struct Case { bool shift; bool image; bool hasDefault; const char *name; float speed; };
    // Shift passes over the stored default even when there is one, and without a stored default a
    // plain reset gives the same built-in result. C05 is the built-in name for palette index 5.
    const Case cases[] = {
        {false, false, true, "Stored", 12.0f},
        {true, false, true, "C05", SubLayer().speed},
        {true, true, true, "C05", SubLayer().speed},
        {false, false, false, "C05", SubLayer().speed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shift << c.image << c.hasDefault);
        DeviceGuard device;
        if (c.hasDefault) {
            auto entry = std::make_unique<CutSetting>();
            entry->setPaletteEntry(entryFor(5));
            entry->name = QStringLiteral("Stored");
            entry->subLayers[0].speed = 12.0f;
            device.device.defaultCutList.append(std::move(entry));
        }
        CutSetting layer = lineLayer();
        layer.setPaletteEntry(entryFor(5));
        // The name Mine and speed 99 match none of the expected results, so a reset that did
        // nothing would fail in every case.
        layer.name = QStringLiteral("Mine");
        layer.subLayers[0].speed = 99.0f;
        if (c.image)
            layer.subLayers[0].type = CutType::Image;
        KeyedEdit editor;
        editor.held = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        editor.setSetting(&layer, nullptr);
        editor.form()->pbResetToDefault->click();
        clickOk(editor);
        EXPECT_EQ(editor.editedSetting().name, QString::fromLatin1(c.name));
        EXPECT_FLOAT_EQ(editor.editedSetting().subLayers[0].speed, c.speed);
        // A reset replaces the values but not the kind of cut: the image layer must still be an
        // image afterwards.
        EXPECT_EQ(editor.editedSetting().subLayers[0].type, c.image ? CutType::Image : CutType::Line);
    }
}

TEST(CutSettingEditDefaults, WithoutADeviceTheButtonsChangeNothing)
{
    // The pointer is saved by hand because DeviceGuard would install a device. Only EXPECT checks
    // follow, which do not return early, so the last line is reached even when one fails.
    DeviceDefinition *saved = appGlobals.device;
    appGlobals.device = nullptr;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    CutSetting layer = lineLayer();
    layer.setPaletteEntry(entryFor(3));
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    editor.form()->pbMakeDefault->click();
    editor.form()->pbMakeDefaultForAll->click();
    // No answers were scripted, and the question for all layers must not even be asked when there
    // is no device to store the result in.
    EXPECT_TRUE(boxes.shown.isEmpty());
    appGlobals.device = saved;
}

// The RDC644XG-LY controllers switch their air between high and low, and the box says so.
TEST(CutSettingEditDevice, TheAirBoxOfAHighAirRuidaReadsHighAir)
{
    struct Case
    {
        int model;
        const char *text;
        const char *tip;
    };
    // Model 5 comes last on purpose of the order: the same editor serves all rows, so it must go
    // back from the high-air text and tip to the plain ones.
    const Case cases[] = {
        {6, "High Air", "Choose between high or low air assist output"},
        {7, "High Air", "Choose between high or low air assist output"},
        {5, "Air Assist", "Enable the air assist, if supported"},
    };
    DeviceGuard device;
    CutSetting layer = lineLayer();
    CutSettingEdit editor;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        Protocol_Ruida ruida;
        ruida.setModelIndex(c.model);
        editor.setSetting(&layer, &ruida);
        EXPECT_EQ(editor.form()->cbAirAssist->text(), QLatin1String(c.text));
        EXPECT_EQ(editor.form()->cbAirAssist->toolTip(), QLatin1String(c.tip));
    }
    // Another driver after a high-air one: the plain wording again.
    FakeProtocol plain;
    editor.setSetting(&layer, &plain);
    EXPECT_EQ(editor.form()->cbAirAssist->text(), QLatin1String("Air Assist"));
}
