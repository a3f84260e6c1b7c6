// The quick cut settings panel on a real main window, offscreen: values typed into the boxes
// become undo steps on the sub-layer shown, the redraw follows the device's abilities and the
// layer's kind, the sub-layer tabs are titled, coloured and reordered by a drag, and the window's
// own writes into the boxes record nothing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Each ability the panel asks about is a plain field here, so a case changes an answer by
// assigning it before it selects a layer. The defaults describe a one-laser device with min power
// and an editable max power. The galvo flag that some cases set comes from the base class.
class QuickProtocol : public testsupport::FakeProtocol
{
public:
    bool minPower = true;
    bool maxPowerEdit = true;
    bool defaultPower = false;
    bool defaultSpeed = false;
    bool pulseWidth = false;
    int lasers = 1;
    // This is not a count: the two-laser cases set it to 3 together with lasers = 2, while a
    // single laser goes with 1.
    int enabledLasers = 1;
    bool SupportsMinPower() override { return minPower; }
    bool SupportsMaxPowerEdit() override { return maxPowerEdit; }
    bool SupportsDefaultPower() override { return defaultPower; }
    bool SupportsDefaultSpeed() override { return defaultSpeed; }
    bool SupportsPulseWidth() override { return pulseWidth; }
    int GetLaserCount() override { return lasers; }
    int GetEnabledLasers() override { return enabledLasers; }
};

// The tests call updateUnitLabels() themselves after changing deviceUnits, so it is made public
// here. The call must come before the redraw whose shown values are checked.
class QuickWindow : public MainWindow
{
public:
    using MainWindow::updateUnitLabels;
};

// The fixture owns the window, the fake protocol and the device, while appGlobals holds bare
// pointers to the last two. closeWindow() therefore clears those pointers and destroys the window
// before either object goes away. Relying on member destruction alone would end the device and
// protocol first, since members are destroyed in reverse order.
class MainWindowQuickCutTest : public ::testing::Test
{
public:
    // A fatal failure in here, including one inside openWindow(), makes gtest skip the test body
    // but still run TearDown().
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The tests type numbers such as "4.5" with a decimal point, so the locale must not depend
        // on the machine. It is set before the window is built because widgets take up the default
        // locale when they are created.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // With kind 0 a speed is shown as it is stored, so 123 in a layer reads 123 in the box.
        // Cases that want another unit change the kind after the window is open.
        appGlobals.deviceUnits.setKind(0);
        appGlobals.displayUnits.setKind(0);
        openWindow();
    }
    void TearDown() override
    {
        // The window goes first, so it no longer exists while the units and the locale beneath it
        // change back.
        closeWindow();
        appGlobals.deviceUnits.setKind(0);
        appGlobals.displayUnits.setKind(0);
        // The default locale belongs to the whole process, so tests run later would otherwise
        // inherit US English.
        QLocale::setDefault(QLocale::c());
    }

    // A fresh window over fresh default layers, shown and active so that typing and Tab reach
    // the boxes as they would for a user.
    void openWindow()
    {
        // The layers are global and the tests write straight into them, so they are rebuilt for
        // each window. The undo stack is emptied as well, because steps left on it would refer to
        // the earlier state.
        buildDefaultCutLayers();
        appGlobals.undoStack.clear();
        window = std::make_unique<QuickWindow>();
        // This pointer belongs to the current window and has to be taken again whenever a new one
        // is built.
        ui = window->ui;
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks in typeInto()
        // could time out.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Order matters: the global protocol and device are cleared first, so nothing that runs while
    // the window is destroyed can reach the fakes. The library is emptied because some cases add
    // an entry to it, and the next window must start without it.
    void closeWindow()
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
        appGlobals.undoStack.clear();
        appGlobals.cutLibrary.clear();
    }
    // Closing comes first so that two windows never exist together: assigning a new unique_ptr
    // directly would build the new window before the old one is destroyed. The new window also
    // starts with no protocol and no device; cases set those afterwards.
    void reopenWindow()
    {
        closeWindow();
        openWindow();
    }

    // Tool layers are reached through this list too, with colour(kFirstToolSlot); image() reads
    // the separate toolLayers list. Both index with at(), so the slot must exist.
    static CutSetting *colour(int i) { return appGlobals.cutLayers.at(i); }
    static CutSetting *image(int i) { return appGlobals.toolLayers.at(i); }

    // Puts a shape on layer, lists it and selects its row: the panel then shows it.
    void select(CutSetting *layer)
    {
        auto *r = new RectShape;
        r->cutSetting = layer;
        // The shape is added straight to the document. RedrawFollowsTheDeviceAndTheLayer checks
        // for an empty undo stack after calling select(), so nothing in this method may record a
        // step.
        appGlobals.document->addShape(r, true);
        window->rebuildCutList();
        QTreeWidget *list = ui->tvCutSettings;
        list->clearSelection();
        // Rows are matched by their layer and not by slot number, because a row's position need
        // not equal the layer's index.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (CutSettingTreeItem::layerOf(list->topLevelItem(i)) == layer)
                list->topLevelItem(i)->setSelected(true);
        }
        // A layer that got no row fails here, not later through puzzling panel values. The
        // assertion leaves only this method, so the caller still carries on.
        ASSERT_EQ(window->selectedCutSetting(), layer);
    }

    // Types text over the box's contents and leaves it with Tab, as a user does.
    static void typeInto(QAbstractSpinBox *box, const QString &text)
    {
        // The box must be visible and enabled, or it cannot take focus and the wait below fails
        // after two seconds. That is why some cases call show() on a box first.
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 2000));
        // With everything selected, the first key replaces the old value; otherwise the new digits
        // would be mixed into it.
        box->selectAll();
        QTest::keyClicks(box, text);
        // Moving the focus away ends the edit and makes the spin box emit editingFinished.
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // The newest step comes first, so {"Set cut min power", "Set cut max power"} means that max
    // power was recorded before min power.
    static QStringList steps() { return appGlobals.undoStack.undoNames(); }
    // Loops until the stack is exhausted, because one typed value may record two steps and a
    // single undo would stop halfway between the old and new values.
    static void undoAll()
    {
        while (appGlobals.undoStack.canUndo())
            appGlobals.undoStack.undo();
    }
    static void redoAll()
    {
        while (appGlobals.undoStack.canRedo())
            appGlobals.undoStack.redo();
    }

    // The scratch folders are declared before the window, so they are set up before it is built
    // and outlive it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<QuickWindow> window;
    Ui_MainWindow *ui = nullptr;
    // It takes effect only once a case stores its address in appGlobals.protocol; until then the
    // window runs without a device. The loops replace the object for each case, so abilities set
    // by one case do not leak into the next.
    std::unique_ptr<QuickProtocol> protocol = std::make_unique<QuickProtocol>();
    DeviceDefinition device;
};

// Each case runs on a fresh window: arrange sets up the state, act does one user action, and read
// samples the affected values before the action, after it, after undo and after redo. To add a
// case, return the edited layer from arrange and list the step names newest first.
TEST_F(MainWindowQuickCutTest, TypedValuesAreUndoStepsOnTheShownSubLayer)
{
    struct Case
    {
        const char *label;
        // Prepares the layers and the device and selects the edited layer.
        std::function<CutSetting *(MainWindowQuickCutTest &)> arrange;
        std::function<void(MainWindowQuickCutTest &)> act;
        QStringList names; // newest first
        // Flags, counts and measures all become floats so that one list can hold them. The lists
        // are compared exactly, without tolerance, so the stored result must equal the float
        // literal.
        std::function<QList<float>(const CutSetting &)> read;
        QList<float> before, after;
    };
    // The return type is spelled out so that the lambda hands back a reference and not a copy of
    // the sub-layer. The read functions capture it by reference, which holds because the table
    // lives in the same function.
    const auto sub = [](const CutSetting &l, int i) -> const SubLayer & { return l.subLayers.at(i); };
    const Case cases[] = {
        {"speed typed in mm/min is stored in mm/s",
         [](MainWindowQuickCutTest &t) {
             // Kind 1 shows speeds in mm/min. The labels and ranges are updated before select()
             // fills the box.
             appGlobals.deviceUnits.setKind(1);
             t.window->updateUnitLabels();
             // Layers keep mm/s whatever unit is shown: this 100 appears as 6000, and the typed
             // 3000 is stored as 3000 / 60 = 50.
             colour(1)->mainSubLayer().speed = 100.0f;
             t.select(colour(1));
             return colour(1);
         },
         [](MainWindowQuickCutTest &t) { typeInto(t.ui->sbSpeed, "3000"); },
         {"Set cut speed"},
         [&](const CutSetting &l) { return QList<float>{sub(l, 0).speed}; },
         {100.0f},
         {50.0f}},
        {"a maximum below the minimum lowers the minimum as a step of its own",
         [](MainWindowQuickCutTest &t) {
             // Typing a maximum of 10 stores it first and then pulls the minimum from 20 down to
             // 10, which keeps minimum <= maximum. Those are two steps, and undoing both must give
             // back 20 and 30.
             colour(2)->mainSubLayer().minPower = 20.0f;
             colour(2)->mainSubLayer().maxPower = 30.0f;
             t.select(colour(2));
             return colour(2);
         },
         [](MainWindowQuickCutTest &t) { typeInto(t.ui->sbMaxPower, "10"); },
         {"Set cut min power", "Set cut max power"},
         [&](const CutSetting &l) { return QList<float>{sub(l, 0).minPower, sub(l, 0).maxPower}; },
         {20.0f, 30.0f},
         {10.0f, 10.0f}},
        {"a minimum above the maximum raises the maximum",
         [](MainWindowQuickCutTest &t) {
             // The mirror image: the typed minimum of 45 is recorded first, then the maximum
             // follows from 30 to 45, so the order of the names is reversed.
             colour(2)->mainSubLayer().minPower = 10.0f;
             colour(2)->mainSubLayer().maxPower = 30.0f;
             t.select(colour(2));
             return colour(2);
         },
         [](MainWindowQuickCutTest &t) { typeInto(t.ui->sbMinPower, "45"); },
         {"Set cut max power", "Set cut min power"},
         [&](const CutSetting &l) { return QList<float>{sub(l, 0).minPower, sub(l, 0).maxPower}; },
         {10.0f, 30.0f},
         {45.0f, 45.0f}},
        {"an image layer's interval sets its DPI in the same step",
         [](MainWindowQuickCutTest &t) {
             // Interval and DPI describe the same spacing, as 25.4 / interval: 0.2 mm goes with
             // 127 and 0.1 mm with 254. Both change in one step, so a single undo cannot leave
             // them disagreeing.
             image(3)->mainSubLayer().interval = 0.2f;
             image(3)->dpi = 127.0f;
             t.select(image(3));
             return image(3);
         },
         [](MainWindowQuickCutTest &t) { typeInto(t.ui->sbInterval, "0.1"); },
         {"Set scan interval"},
         [&](const CutSetting &l) { return QList<float>{sub(l, 0).interval, l.dpi}; },
         {0.2f, 127.0f},
         {0.1f, 254.0f}},
        {"passes",
         [](MainWindowQuickCutTest &t) {
             colour(4)->mainSubLayer().numPasses = 1;
             t.select(colour(4));
             return colour(4);
         },
         [](MainWindowQuickCutTest &t) { typeInto(t.ui->sbNumberOfPasses, "3"); },
         {"Set cut passes"},
         [&](const CutSetting &l) { return QList<float>{float(sub(l, 0).numPasses)}; },
         {1.0f},
         {3.0f}},
        {"with one laser at a time, enabling laser 2 clears laser 1 in the same step",
         [](MainWindowQuickCutTest &t) {
             t.protocol->lasers = 2;
             t.protocol->enabledLasers = 3;
             // The protocol and the device are put in place before select(), since that is when
             // the panel reads their abilities.
             appGlobals.protocol = t.protocol.get();
             t.device.setBool(QStringLiteral("Laser2_OnlyOneAtOnce"), true);
             appGlobals.device = &t.device;
             // Starting with laser 1 on and laser 2 off lets one click show both effects: the
             // flags go from {1, 0} to {0, 1}.
             colour(5)->mainSubLayer().enableLaser1 = true;
             colour(5)->mainSubLayer().enableLaser2 = false;
             t.select(colour(5));
             // Shown by hand so that the click lands on a visible button, whatever the panel
             // decided about a window that was opened without a device.
             t.ui->rbLaser2->show();
             t.ui->cbLaserEnabled->show();
             // Choosing the laser only changes which flag the check box stands for. Its value is
             // still off, so the click in act turns laser 2 on.
             QTest::mouseClick(t.ui->rbLaser2, Qt::LeftButton);
             EXPECT_TRUE(t.ui->rbLaser2->isChecked());
             EXPECT_FALSE(t.ui->cbLaserEnabled->isChecked()) << "laser 2's flag is shown";
             return colour(5);
         },
         [](MainWindowQuickCutTest &t) { t.ui->cbLaserEnabled->click(); },
         {"Set enable laser 2 flag"},
         [&](const CutSetting &l) {
             return QList<float>{float(sub(l, 0).enableLaser1), float(sub(l, 0).enableLaser2)};
         },
         {1.0f, 0.0f},
         {0.0f, 1.0f}},
        {"the material height is a step of the document",
         [](MainWindowQuickCutTest &t) {
             // The height belongs to the document, so read ignores the layer it is given. A layer
             // is still returned, because the loop refuses a null one.
             appGlobals.document->materialHeight = 0.0f;
             t.select(colour(1));
             t.ui->sbMaterialHeight->show();
             return colour(1);
         },
         [](MainWindowQuickCutTest &t) { typeInto(t.ui->sbMaterialHeight, "4.5"); },
         {"Set Material Height"},
         [](const CutSetting &) { return QList<float>{appGlobals.document->materialHeight}; },
         {0.0f},
         {4.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The window must be closed before the protocol is replaced: closing clears the global
        // pointer, which would otherwise point to a destroyed object for a while.
        reopenWindow();
        protocol = std::make_unique<QuickProtocol>();
        device = DeviceDefinition();
        CutSetting *layer = c.arrange(*this);
        ASSERT_NE(layer, nullptr);
        // Anything recorded while arranging is dropped, so the names compared below come from act
        // alone.
        appGlobals.undoStack.clear();
        // Checks the starting point, so that a case whose arrange did not take hold cannot pass by
        // accident.
        ASSERT_EQ(c.read(*layer), c.before);
        c.act(*this);
        // The names are read before undoAll(), which empties the list they come from.
        EXPECT_EQ(steps(), c.names);
        EXPECT_EQ(c.read(*layer), c.after);
        undoAll();
        EXPECT_EQ(c.read(*layer), c.before) << "after undo";
        redoAll();
        EXPECT_EQ(c.read(*layer), c.after) << "after redo";
    }
}

TEST_F(MainWindowQuickCutTest, LeavingABoxUnchangedRecordsNothing)
{
    // A stored value with more digits than the box shows is not rounded by passing the box.
    colour(3)->mainSubLayer().type = CutType::Fill;
    // This is 33.3333..., which the box can only show rounded. If leaving the box stored its text
    // again, the layer would lose the remaining digits.
    colour(3)->mainSubLayer().speed = 100.0f / 3.0f;
    colour(3)->mainSubLayer().maxPower = 33.333f;
    select(colour(3));
    appGlobals.undoStack.clear();
    typeInto(ui->sbSpeed, ui->sbSpeed->text());
    // "33.33" is what the box already shows for 33.333, so typing it again counts as no change
    // even though the two numbers differ.
    typeInto(ui->sbMaxPower, "33.33");
    typeInto(ui->sbMinPower, ui->sbMinPower->text());
    // The layer is a fill for the sake of this line: a line sub-layer has its interval box
    // disabled, and a disabled box cannot take focus.
    typeInto(ui->sbInterval, ui->sbInterval->text());
    // The pass count is not set above, so this relies on a default of 1.
    typeInto(ui->sbNumberOfPasses, "1");
    EXPECT_TRUE(steps().isEmpty()) << steps().join(", ").toStdString();
    EXPECT_FLOAT_EQ(colour(3)->mainSubLayer().speed, 100.0f / 3.0f);
    EXPECT_FLOAT_EQ(colour(3)->mainSubLayer().maxPower, 33.333f);
}

// The edit is ended by the tab click and not by the Tab key. The window must store the pending
// text in sub-layer 0 before it turns the panel to sub-layer 1; in the other order 0.3 would
// overwrite the second sub-layer's 0.25.
TEST_F(MainWindowQuickCutTest, ATypedIntervalGoesToTheSubLayerShownWhenAnotherTabIsClicked)
{
    CutSetting *layer = colour(6);
    layer->mainSubLayer().type = CutType::Fill;
    SubLayer second;
    second.type = CutType::Fill;
    second.interval = 0.25f;
    layer->subLayers.append(second);
    select(layer);
    ASSERT_EQ(ui->tabCuts->count(), 2);
    appGlobals.undoStack.clear();

    QNumEntry *entry = ui->sbInterval;
    entry->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }, 2000));
    entry->selectAll();
    // The text is left pending on purpose, which is why typeInto() is not used.
    QTest::keyClicks(entry, "0.3");
    QTest::mouseClick(ui->tabCuts, Qt::LeftButton, Qt::NoModifier, ui->tabCuts->tabRect(1).center());

    EXPECT_EQ(ui->tabCuts->currentIndex(), 1);
    // quickCutTab is the window's own note of the sub-layer being edited; it must agree with the
    // tab bar or values go to the wrong one.
    EXPECT_EQ(window->quickCutTab, 1);
    EXPECT_EQ(steps(), QStringList{"Set scan interval"});
    EXPECT_FLOAT_EQ(layer->subLayers.at(0).interval, 0.3f);
    EXPECT_FLOAT_EQ(layer->subLayers.at(1).interval, 0.25f);
    EXPECT_NEAR(entry->valueInUnits(QNumEntry::Metric), 0.25, 1e-6) << "the second sub-layer is shown";
}

// Each case sets the device's abilities and the layer first and selects last, because the
// selection draws the panel. The undo stack is not cleared after arranging, so the setup counts
// too when the loop checks that nothing was recorded.
TEST_F(MainWindowQuickCutTest, RedrawFollowsTheDeviceAndTheLayer)
{
    struct Case
    {
        const char *label;
        std::function<CutSetting *(MainWindowQuickCutTest &)> arrange;
        std::function<void(MainWindowQuickCutTest &, const CutSetting *)> check;
    };
    const Case cases[] = {
        {"default power on a device that edits max power and honours defaults disables both boxes",
         [](MainWindowQuickCutTest &t) {
             t.protocol->maxPowerEdit = true;
             t.protocol->defaultPower = true;
             appGlobals.protocol = t.protocol.get();
             colour(1)->mainSubLayer().defaultPower1 = true;
             t.select(colour(1));
             return colour(1);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_TRUE(t.ui->gbCutInfoBox->isEnabled());
             EXPECT_FALSE(t.ui->sbMaxPower->isEnabled());
             EXPECT_FALSE(t.ui->sbMinPower->isEnabled());
         }},
        {"without default power both boxes stay enabled",
         [](MainWindowQuickCutTest &t) {
             // Contrast with the case above: the device honours defaults here as well, so it is
             // the sub-layer's own flag that decides whether the boxes are locked.
             t.protocol->defaultPower = true;
             appGlobals.protocol = t.protocol.get();
             colour(1)->mainSubLayer().defaultPower1 = false;
             t.select(colour(1));
             return colour(1);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_TRUE(t.ui->sbMaxPower->isEnabled());
             EXPECT_TRUE(t.ui->sbMinPower->isEnabled());
         }},
        {"a device that cannot edit max power",
         [](MainWindowQuickCutTest &t) {
             t.protocol->maxPowerEdit = false;
             appGlobals.protocol = t.protocol.get();
             t.select(colour(1));
             return colour(1);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_FALSE(t.ui->sbMaxPower->isEnabled());
             EXPECT_TRUE(t.ui->sbMinPower->isEnabled());
         }},
        {"no min power on the device hides it for a vector layer",
         [](MainWindowQuickCutTest &t) {
             t.protocol->minPower = false;
             appGlobals.protocol = t.protocol.get();
             t.select(colour(1));
             return colour(1);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             // isHidden() reads the widget's own state, while isVisible() would also be false
             // whenever a parent is not shown.
             EXPECT_TRUE(t.ui->sbMinPower->isHidden());
             EXPECT_TRUE(t.ui->lblMinPower->isHidden());
         }},
        {"an image layer shows min power, disabled unless grayscale",
         [](MainWindowQuickCutTest &t) {
             // Same device as in the vector case, where the box is hidden. For an image layer it
             // stays in view, and the dither mode decides whether it can be edited.
             t.protocol->minPower = false;
             appGlobals.protocol = t.protocol.get();
             image(2)->ditherMode = DitherMode::Stucki;
             t.select(image(2));
             return image(2);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_FALSE(t.ui->sbMinPower->isHidden());
             EXPECT_FALSE(t.ui->sbMinPower->isEnabled());
         }},
        {"a grayscale image layer can set min power on any device",
         [](MainWindowQuickCutTest &t) {
             t.protocol->minPower = false;
             appGlobals.protocol = t.protocol.get();
             image(2)->ditherMode = DitherMode::Grayscale;
             t.select(image(2));
             return image(2);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_FALSE(t.ui->sbMinPower->isHidden());
             EXPECT_TRUE(t.ui->sbMinPower->isEnabled());
         }},
        {"a tool layer disables the panel but shows its colour",
         [](MainWindowQuickCutTest &t) {
             // Slots from kFirstToolSlot on hold tool layers, which have a colour but no cut
             // values to edit here.
             t.select(colour(kFirstToolSlot));
             return colour(kFirstToolSlot);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *layer) {
             EXPECT_FALSE(t.ui->gbCutInfoBox->isEnabled());
             const QColor c = layer->paletteEntry->color;
             EXPECT_EQ(t.ui->lblCutColor->styleSheet(),
                       QString::asprintf("QLabel { background-color : #%02x%02x%02x; }", c.red(), c.green(),
                                         c.blue()));
         }},
        {"a linked layer shows the link page with the entry's path",
         [](MainWindowQuickCutTest &t) {
             CutSetting entrySetting;
             CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry(QStringLiteral("Birch"), 3.0f,
                                                                     QStringLiteral("cut"), QString(), entrySetting,
                                                                     false);
             // The link is written before select(), so the first redraw already picks page 1, the
             // link page, over page 0 with the values.
             colour(7)->LinkPath = entry->linkPath();
             t.select(colour(7));
             return colour(7);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *layer) {
             EXPECT_EQ(t.ui->stackCutInfo->currentIndex(), 1);
             EXPECT_TRUE(t.ui->tabCuts->isHidden());
             const CutLibraryEntry *entry = appGlobals.cutLibrary.findEntry(layer->LinkPath);
             ASSERT_NE(entry, nullptr);
             EXPECT_EQ(t.ui->lblLinkPath->text(), "Linked to: " + entry->displayPath());
         }},
        {"a galvo device's MaxSpeed caps the speed shown, not the one stored",
         [](MainWindowQuickCutTest &t) {
             t.protocol->galvo = true;
             appGlobals.protocol = t.protocol.get();
             t.device.setFloat(QStringLiteral("MaxSpeed"), 5000.0f);
             appGlobals.device = &t.device;
             t.window->updateUnitLabels();
             // The box itself must accept more than 8000 at this point; otherwise its range, and
             // not MaxSpeed, could explain the lower value shown.
             EXPECT_GT(t.ui->sbSpeed->maximum(), 8000.0);
             // The layer asks for 8000 and the device allows 5000: the box shows 5000, while the
             // layer keeps 8000 because a redraw must not write back.
             colour(8)->mainSubLayer().speed = 8000.0f;
             t.select(colour(8));
             return colour(8);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *layer) {
             EXPECT_DOUBLE_EQ(t.ui->sbSpeed->value(), 5000.0);
             EXPECT_FLOAT_EQ(layer->constMainSubLayer().speed, 8000.0f);
         }},
        {"a galvo device shows the frequency in kHz and the pulse width",
         [](MainWindowQuickCutTest &t) {
             t.protocol->galvo = true;
             t.protocol->pulseWidth = true;
             appGlobals.protocol = t.protocol.get();
             // The layer stores hertz and the box shows kilohertz: 45000 / 1000 = 45. The pulse
             // width is shown as stored.
             colour(8)->mainSubLayer().frequency = 45000;
             colour(8)->mainSubLayer().QPulseWidth = 120.0f;
             t.select(colour(8));
             return colour(8);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_DOUBLE_EQ(t.ui->sbFrequency->value(), 45.0);
             EXPECT_DOUBLE_EQ(t.ui->sbQPulseWidth->value(), 120.0);
         }},
        {"laser 2 chosen on a two-laser device shows its powers",
         [](MainWindowQuickCutTest &t) {
             t.protocol->lasers = 2;
             t.protocol->enabledLasers = 3;
             appGlobals.protocol = t.protocol.get();
             colour(9)->mainSubLayer().maxPower = 30.0f;
             colour(9)->mainSubLayer().maxPower2 = 70.0f;
             // Set before select() so that the redraw already reads laser 2. The powers 30 and 70
             // differ, so showing the wrong laser's value would be noticed.
             t.ui->rbLaser2->setChecked(true);
             t.select(colour(9));
             return colour(9);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) { EXPECT_DOUBLE_EQ(t.ui->sbMaxPower->value(), 70.0); }},
        {"a line sub-layer has no interval",
         [](MainWindowQuickCutTest &t) {
             t.select(colour(1));
             return colour(1);
         },
         [](MainWindowQuickCutTest &t, const CutSetting *) {
             EXPECT_FALSE(t.ui->sbInterval->isEnabled());
             EXPECT_FALSE(t.ui->lblInterval->isEnabled());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        reopenWindow();
        protocol = std::make_unique<QuickProtocol>();
        device = DeviceDefinition();
        const CutSetting *layer = c.arrange(*this);
        c.check(*this, layer);
        EXPECT_TRUE(steps().isEmpty()) << "a redraw records nothing";
    }
}

TEST_F(MainWindowQuickCutTest, NoSelectedLayerDisablesThePanel)
{
    select(colour(1));
    // Nothing asks for a redraw here: the panel has to react to the selection change on its own.
    ui->tvCutSettings->clearSelection();
    EXPECT_EQ(window->selectedCutSetting(), nullptr);
    EXPECT_FALSE(ui->gbCutInfoBox->isEnabled());
    EXPECT_TRUE(ui->tabCuts->isHidden());
    EXPECT_EQ(ui->stackCutInfo->currentIndex(), 0);
    // Nothing to record on: a value written into a box is ignored.
    ui->sbSpeed->setValue(1234.0);
    // Emitted by hand because setValue() does not send this signal, and it is the one that records
    // typed values.
    emit ui->sbSpeed->editingFinished();
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(MainWindowQuickCutTest, SubLayerTabsAreTitledAndMarked)
{
    CutSetting *single = colour(1);
    select(single);
    EXPECT_TRUE(ui->tabCuts->isHidden()) << "one sub-layer shows no tabs";

    CutSetting *layer = colour(2);
    layer->subLayers.clear();
    for (int32_t type : {CutType::Line, CutType::Fill, CutType::OffsetFill}) {
        SubLayer pass;
        pass.type = type;
        layer->subLayers.append(pass);
    }
    // A sub-layer with its output turned off gets a red title; the other tabs keep the normal
    // colour.
    layer->subLayers[1].suboutput = false;
    select(layer);
    QTabBar *tabs = ui->tabCuts;
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_FALSE(tabs->isHidden());
    EXPECT_EQ(tabs->tabText(0), "1 Line");
    EXPECT_EQ(tabs->tabText(1), "2 Fill");
    EXPECT_EQ(tabs->tabText(2), "3 Offset Fill");
    EXPECT_EQ(tabs->tabTextColor(1), QColor(Qt::red));
    EXPECT_NE(tabs->tabTextColor(0), QColor(Qt::red));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tabs->tabIcon(i).isNull()) << i;
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedNorth);
    EXPECT_TRUE(tabs->isMovable());
    EXPECT_EQ(tabs->currentIndex(), 0);

    // A name replaces the kind in the title, but the number in front stays, being the position
    // plus one: index 2 reads "3 Outline". Writing the field directly notifies nobody, hence the
    // explicit update below.
    layer->subLayers[2].subname = QStringLiteral("Outline");
    window->updateCutListItem(layer);
    EXPECT_EQ(tabs->tabText(2), "3 Outline");
}

TEST_F(MainWindowQuickCutTest, DraggingATabReordersTheSubLayersAsOneStep)
{
    CutSetting *layer = colour(2);
    layer->subLayers.clear();
    // Different speeds identify the sub-layers after the move: a speed box reading 30 means that
    // the dragged one is shown.
    const float speeds[] = {10.0f, 20.0f, 30.0f};
    int i = 0;
    for (int32_t type : {CutType::Line, CutType::Fill, CutType::OffsetFill}) {
        SubLayer pass;
        pass.type = type;
        pass.speed = speeds[i++];
        layer->subLayers.append(pass);
    }
    select(layer);
    appGlobals.undoStack.clear();
    QTabBar *tabs = ui->tabCuts;
    ASSERT_EQ(tabs->count(), 3);

    const QPoint from = tabs->tabRect(2).center();
    // Just inside the left edge of the first tab, so that the dragged tab passes both others.
    const QPoint to = tabs->tabRect(0).topLeft() + QPoint(2, tabs->tabRect(0).height() / 2);
    QTest::mousePress(tabs, Qt::LeftButton, Qt::NoModifier, from);
    // The pointer travels in small moves, as in a real drag, so the tab bar sees it pass the drag
    // threshold and swap with one neighbour after the other. At s = 10 the formula gives exactly
    // the end point.
    const int stepsAcross = 10;
    for (int s = 1; s <= stepsAcross; ++s)
        QTest::mouseMove(tabs, from + (to - from) * s / stepsAcross);
    QTest::mouseRelease(tabs, Qt::LeftButton, Qt::NoModifier, to);
    // The step may arrive only after the release has been processed, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return appGlobals.undoStack.canUndo(); }, 3000));

    // The tab passes two neighbours, yet the whole drag must leave a single step, so that one undo
    // restores the first order.
    EXPECT_EQ(steps(), QStringList{"Change cut settings"});
    ASSERT_EQ(layer->subLayers.size(), 3);
    EXPECT_EQ(layer->subLayers.at(0).type, CutType::OffsetFill);
    EXPECT_EQ(layer->subLayers.at(1).type, CutType::Line);
    EXPECT_EQ(layer->subLayers.at(2).type, CutType::Fill);
    EXPECT_EQ(tabs->tabText(0), "1 Offset Fill");
    EXPECT_EQ(tabs->tabText(1), "2 Line");
    EXPECT_EQ(tabs->tabText(2), "3 Fill");
    EXPECT_FALSE(window->quickTabMoved) << "the move is settled";
    // The press made the dragged tab current; it stays the one shown and edited at its new place.
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The dragged sub-layer went from index 2 to 0 and the window's note must follow it; left at
    // 2, it would make edits go to the Fill sub-layer.
    EXPECT_EQ(window->quickCutTab, 0);
    EXPECT_DOUBLE_EQ(ui->sbSpeed->value(), 30.0);

    appGlobals.undoStack.undo();
    EXPECT_EQ(layer->subLayers.at(0).type, CutType::Line);
    EXPECT_EQ(layer->subLayers.at(1).type, CutType::Fill);
    EXPECT_EQ(layer->subLayers.at(2).type, CutType::OffsetFill);
    EXPECT_EQ(tabs->tabText(0), "1 Line");
    EXPECT_EQ(tabs->tabText(2), "3 Offset Fill");
}

// The speeds go from 10, 20, 30 to 10, 30, 20 while index 0 stays current, so the tab bar reports
// no change of the current tab. The quickTabMoved flag must therefore be cleared by the move
// itself; if it stayed set, the next real switch could be mistaken for part of the move.
TEST_F(MainWindowQuickCutTest, AMoveThatLeavesTheCurrentTabInPlaceDoesNotSwallowTheNextSwitch)
{
    CutSetting *layer = colour(2);
    layer->subLayers.clear();
    for (float speed : {10.0f, 20.0f, 30.0f}) {
        SubLayer pass;
        pass.type = CutType::Fill;
        pass.speed = speed;
        layer->subLayers.append(pass);
    }
    select(layer);
    appGlobals.undoStack.clear();
    // Tab 0 stays current while the two others change places.
    ui->tabCuts->moveTab(2, 1);
    EXPECT_EQ(steps(), QStringList{"Change cut settings"});
    EXPECT_FALSE(window->quickTabMoved);
    EXPECT_FLOAT_EQ(layer->subLayers.at(1).speed, 30.0f);

    ui->tabCuts->setCurrentIndex(1);
    EXPECT_EQ(window->quickCutTab, 1);
    EXPECT_DOUBLE_EQ(ui->sbSpeed->value(), 30.0) << "the switch redraws the panel";
}

TEST_F(MainWindowQuickCutTest, TheWindowsOwnWritesRecordNothing)
{
    colour(1)->mainSubLayer().speed = 123.0f;
    select(colour(1));
    appGlobals.undoStack.clear();
    const size_t before = appGlobals.undoStack.undoNames().size();
    // Kind 0 comes last so that the final check can compare the box directly with the stored 123.
    for (int kind : {1, 2, 4, 0}) {
        SCOPED_TRACE(kind);
        appGlobals.deviceUnits.setKind(kind);
        window->updateUnitLabels();
        // Called after the ranges have been updated, so that the value is fitted to the new unit's
        // range and not to the old one.
        window->RedrawQuickCutSettings();
        // Leaving the re-ranged boxes keeps the values they show for the layer.
        for (QDoubleSpinBox *box : {ui->sbSpeed, ui->sbMinPower, ui->sbMaxPower})
            emit box->editingFinished();
        // The tolerance covers the rounding to the decimals the box shows.
        EXPECT_NEAR(ui->sbSpeed->value(), 123.0 * appGlobals.deviceUnits.speedFactor, 0.01);
    }
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), before);
    // Converting through four units must not wear the stored value down, which would happen if a
    // rounded display value were written back on the way.
    EXPECT_FLOAT_EQ(colour(1)->mainSubLayer().speed, 123.0f);
    EXPECT_DOUBLE_EQ(ui->sbSpeed->value(), 123.0);
}

TEST_F(MainWindowQuickCutTest, SupportHeightIsAPreferenceWithoutAStep)
{
    select(colour(1));
    // Shown by hand because a hidden box cannot take the focus that typeInto() needs.
    ui->sbSupportHeight->show();
    appGlobals.undoStack.clear();
    typeInto(ui->sbSupportHeight, "12.5");
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_FLOAT_EQ(appGlobals.prefs->supportHeight(), 12.5f);
}

TEST_F(MainWindowQuickCutTest, UnlinkReturnsToTheValuePage)
{
    CutSetting entrySetting;
    CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("cut"),
                                                            QString(), entrySetting, false);
    ASSERT_NE(entry, nullptr);
    CutSetting *layer = colour(7);
    // The link is set directly, without a step, and the stack is cleared below, so the unlink is
    // the one step there is to undo.
    layer->LinkPath = entry->linkPath();
    select(layer);
    ASSERT_EQ(ui->stackCutInfo->currentIndex(), 1);
    appGlobals.undoStack.clear();

    ui->pbUnlinkLayer->click();
    EXPECT_EQ(steps(), QStringList{"Unlink from cut library"});
    EXPECT_TRUE(layer->LinkPath.isEmpty());
    EXPECT_EQ(ui->stackCutInfo->currentIndex(), 0);
    // Undo has to bring back both the path and the link page, so the panel must redraw when the
    // layer changes through the undo stack as well.
    appGlobals.undoStack.undo();
    EXPECT_EQ(layer->LinkPath, entry->linkPath());
    EXPECT_EQ(ui->stackCutInfo->currentIndex(), 1);
}

} // namespace
