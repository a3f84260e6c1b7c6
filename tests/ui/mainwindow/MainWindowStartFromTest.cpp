// The Start From chooser and the simple-mode rules on a real main window, offscreen: the modes
// each kind of driver offers, the Trocen origin-mode check, the job-option services, and which
// job, frame and movement controls each device family and mode ends with.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/MultiActionButton.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// What the next driver answers: capabilities by name, its family name and galvo switch, and
// the origin mode a Trocen controller would report (-1: the query fails).
struct Script
{
    // Keyed by the method's name. A capability missing here gets the default answer of the base
    // Protocol class, so a case lists just what it wants to fix.
    QHash<QString, bool> answers;
    QString name = QStringLiteral("Fake");
    bool galvo = false;
    int originMode = -1;
    // Counts the queries that fail as well, so a test can tell "not asked" from "asked without an
    // answer".
    int originQueries = 0;
    // Records the value of each red-light call in order, so both the number and the sequence of
    // calls can be compared.
    QList<bool> redLight;
};
// Global because the factory below takes no arguments. The driver copies answers, name and galvo
// when it is constructed, so these must be set before activate(); the origin mode is read at the
// time of the query.
Script script;

// A driver whose capabilities are data. It takes its identity from the global script on
// construction and writes what the window asks of it back there, so the records outlive the driver
// object.
class StartFromProtocol : public testsupport::FakeProtocol
{
public:
    StartFromProtocol()
    {
        answers = script.answers;
        name = script.name;
        galvo = script.galvo;
    }
    // The fallback is worked out by the caller through an explicit Protocol:: call, which names
    // the base implementation and so cannot come back to the override.
    bool ask(const char *key, bool fallback) const { return answers.value(QLatin1String(key), fallback); }
    bool AllowsComms() override { return ask("AllowsComms", Protocol::AllowsComms()); }
    bool SupportsStartFromModes() override { return ask("SupportsStartFromModes", Protocol::SupportsStartFromModes()); }
    bool UsesControllerOrigin() override { return ask("UsesControllerOrigin", Protocol::UsesControllerOrigin()); }
    bool SupportsJobFile() override { return ask("SupportsJobFile", Protocol::SupportsJobFile()); }
    bool SupportsSendToMemory() override { return ask("SupportsSendToMemory", Protocol::SupportsSendToMemory()); }
    void SetRedLight(bool on) override { script.redLight << on; }
    // A negative scripted mode plays a controller that does not answer: the result is false and
    // the caller's variable stays untouched. The query is counted before that decision.
    bool readOriginMode(int &mode) override
    {
        ++script.originQueries;
        if (script.originMode < 0)
            return false;
        mode = script.originMode;
        return true;
    }
};

// A plain function, so that its address can be given to the descriptor below as the way to make a
// driver.
Protocol *makeStartFrom()
{
    return new StartFromProtocol;
}

// The name and connection kind here are the ones activate() writes into its devices. They have to
// stay equal, or those devices would no longer lead to the scripted driver.
const ProtocolDescriptor startFromType(QStringLiteral("Test Start From"), QString(), ConnectionKindId::None,
                                       makeStartFrom);

// Opens two protected methods to the tests and replaces two dock hooks by recorders. The overrides
// do not call the base class, so the docks themselves are left alone and the tests judge by the
// records.
class StartFromWindow : public MainWindow
{
public:
    using MainWindow::applyUiMode;
    using MainWindow::refillStartFromChoices;
    // A count rather than a flag, since one activation may reach the hook more than once. Tests
    // set it to zero first and then ask whether it is above zero.
    int moveDockHidden = 0;
    QList<bool> cameraDock;

protected:
    void hideMoveDock() override { ++moveDockHidden; }
    void setCameraDockEnabled(bool on) override { cameraDock << on; }
};

QStringList itemTexts(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The fixture does not show its window, so QWidget::isVisible() would be false for its children
// whatever the rules decided. isHidden() reports the widget's own state instead. An object that is
// not an action must be a widget, as the cast is unchecked.
bool shown(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->isVisible();
    return !static_cast<QWidget *>(object)->isHidden();
}

class MainWindowStartFromTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Reset before the window is built, so nothing scripted by an earlier test can reach it.
        script = Script();
        window = std::make_unique<StartFromWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the current device and the devices in the vector still
        // exist.
        window.reset();
        appGlobals.device = nullptr;
        script = Script();
    }

    // A device of the tests' driver with `settings`, made current and activated.
    void activate(const QJsonObject &settings = {})
    {
        // Each call adds a new device and keeps the earlier ones alive. The window may still refer
        // to the previous device during the switch, and a test reads the first device's settings
        // after the second is active.
        devices.push_back(std::make_unique<DeviceDefinition>());
        DeviceDefinition *device = devices.back().get();
        device->Name = QStringLiteral("Test Start From");
        device->DisplayName = device->Name;
        device->connectionKind = ConnectionKindId::None;
        device->Width = 400.0f;
        device->Height = 300.0f;
        device->Settings = settings;
        // Both steps are needed: the global says which device is current, and the call makes the
        // window take it up. The scripted answers must be in place by now.
        appGlobals.device = device;
        window->activateDevice(device, QString(), false);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    // Declared before the window, so that on destruction the devices outlast it.
    std::vector<std::unique_ptr<DeviceDefinition>> devices;
    std::unique_ptr<StartFromWindow> window;
};

TEST_F(MainWindowStartFromTest, TheChooserOffersTheModesOfEachKindOfDriver)
{
    struct Case
    {
        const char *label;
        QHash<QString, bool> answers;
        // The mode stored in the device, as against cutOrigin, the mode the window must end with.
        // They differ where the saved mode is not offered or gives way: in the first case 1 is
        // saved, but Absolute Coords is the sole entry, so the result is 2.
        int savedOrigin;
        QStringList items;
        QString current;
        bool enabled;
        int cutOrigin;
    };
    const Case cases[] = {
        {"neither modes nor the controller's origin",
         {{"SupportsStartFromModes", false}, {"UsesControllerOrigin", false}}, 1, {"Absolute Coords"},
         "Absolute Coords", false, 2},
        {"both", {{"SupportsStartFromModes", true}, {"UsesControllerOrigin", true}}, 0,
         {"Controller Setting", "Current Position", "User Origin", "Absolute Coords"}, "Controller Setting", true, 3},
        {"modes only, with User Origin saved", {{"SupportsStartFromModes", true}}, 1,
         {"Current Position", "User Origin", "Absolute Coords"}, "User Origin", true, 1},
        {"the controller's origin only", {{"SupportsStartFromModes", false}, {"UsesControllerOrigin", true}}, 2,
         {"Controller Setting"}, "Controller Setting", true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The answers go in before activation because the driver copies them when it is made.
        script.answers = c.answers;
        activate({{"CutOrigin", c.savedOrigin}});
        const QComboBox *combo = window->ui->cbCutOrigin;
        EXPECT_EQ(itemTexts(combo), c.items);
        EXPECT_EQ(combo->currentText(), c.current);
        EXPECT_EQ(combo->isEnabled(), c.enabled);
        EXPECT_EQ(appGlobals.document->uiPrefs.CutOrigin, c.cutOrigin);
        EXPECT_EQ(window->startFromMode(), c.cutOrigin);
        // The job origin has a meaning in each mode except Absolute Coords, which is 2, so its
        // buttons must be off in exactly that mode.
        EXPECT_EQ(window->ui->owJobOrigin->isEnabled(), c.cutOrigin != 2);
    }

    // Without a driver the chooser is empty and counts as Absolute Coords.
    appGlobals.device = nullptr;
    window->activateDevice(nullptr, QString(), false);
    // Refilled once more by hand, so that the empty result also holds for a refill with no driver
    // present, not just for the activation.
    window->refillStartFromChoices();
    EXPECT_EQ(window->ui->cbCutOrigin->count(), 0);
    EXPECT_EQ(window->startFromMode(), 2);
}

TEST_F(MainWindowStartFromTest, ASwitchToAnotherDeviceKeepsThatDevicesOwnStartFrom)
{
    script.answers = {{"SupportsStartFromModes", true}};
    activate({{"CutOrigin", 0}});
    ASSERT_EQ(window->ui->cbCutOrigin->currentText(), QStringLiteral("Current Position"));
    // The chooser still shows the first device's mode, 0, when the second arrives with 1.
    // Refilling it must not write the old choice into the new device or the new choice into the
    // old one; the last two checks look at each device's own settings.
    activate({{"CutOrigin", 1}});
    EXPECT_EQ(window->ui->cbCutOrigin->currentText(), QStringLiteral("User Origin"));
    EXPECT_EQ(appGlobals.device->Settings.value(QStringLiteral("CutOrigin")).toInt(), 1);
    EXPECT_EQ(devices.front()->Settings.value(QStringLiteral("CutOrigin")).toInt(), 0);
}

TEST_F(MainWindowStartFromTest, AChosenModeIsStoredAndTintsTheChooser)
{
    script.answers = {{"SupportsStartFromModes", true}};
    activate({{"CutOrigin", 0}});
    QComboBox *combo = window->ui->cbCutOrigin;
    // The selection origin depends on this box as well as on the mode. With it checked, the
    // enabled state below follows from the mode alone.
    window->ui->cbCutSelected->setChecked(true);
    // The window's own text colour is the base for the tint checks, so they do not depend on the
    // theme in use.
    const QColor base = window->palette().color(QPalette::Text);

    // The entry is looked up by its mode number and not by position, since the list differs from
    // driver to driver.
    combo->setCurrentIndex(combo->findData(1));
    EXPECT_EQ(appGlobals.document->uiPrefs.CutOrigin, 1);
    EXPECT_TRUE(window->ui->owJobOrigin->isEnabled());
    EXPECT_TRUE(window->ui->cbSelectionOrigin->isEnabled());
    // Mode 1 raises the red part by 64, capped at 255: a base of 0 gives 64, and a base of 200
    // gives 255 rather than 264. Green must stay as it was.
    EXPECT_EQ(combo->palette().color(QPalette::Text).red(), std::min(255, base.red() + 64));
    EXPECT_EQ(combo->palette().color(QPalette::Text).green(), base.green());

    window->setStartFromMode(2, true);
    EXPECT_EQ(window->startFromMode(), 2);
    EXPECT_EQ(appGlobals.document->uiPrefs.CutOrigin, 2);
    EXPECT_FALSE(window->ui->owJobOrigin->isEnabled());
    EXPECT_FALSE(window->ui->cbSelectionOrigin->isEnabled());
    // Mode 2 raises green instead, read here from the disabled colour group. The red of the
    // earlier choice must be gone again.
    EXPECT_EQ(combo->palette().color(QPalette::Disabled, QPalette::Text).green(), std::min(255, base.green() + 64));
    EXPECT_EQ(combo->palette().color(QPalette::Text).red(), base.red());

    // A mode the chooser does not offer is ignored.
    window->setStartFromMode(3, true);
    EXPECT_EQ(window->startFromMode(), 2);
    // The check was requested in both calls above, yet this driver does not carry the Trocen name,
    // so no origin query may be made.
    EXPECT_EQ(script.originQueries, 0);
}

// Asks for mode 2 on a driver that offers just the controller's setting. The query and its message
// are thus tested apart from the choice itself, which cannot change.
TEST_F(MainWindowStartFromTest, ATrocenControllerIsAskedForSoftOriginAndTheChooserStays)
{
    struct Case
    {
        int originMode; // -1: the query fails
        bool check;
        bool message;
        int queries;
    };
    // A failed query and a reported mode of 1 both lead to the message, and 2 passes silently. In
    // the last row the mode is 1 again but the check is not requested, so there is neither a query
    // nor a message.
    const Case cases[] = {{-1, true, true, 1}, {1, true, true, 1}, {2, true, false, 1}, {1, false, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.originMode);
        // A fresh script sets the query count back to zero, so the expected numbers hold for one
        // case alone.
        script = Script();
        script.name = QStringLiteral("Trocen-AWC");
        script.answers = {{"SupportsStartFromModes", false}, {"UsesControllerOrigin", true}};
        script.originMode = c.originMode;
        activate();
        testsupport::ScriptedMessageBoxes boxes;
        // Installed for this one call and removed before the local object goes out of scope. Its
        // record can still be read afterwards.
        MessageBoxes::install(&boxes);
        window->setStartFromMode(2, c.check);
        MessageBoxes::install(nullptr);
        EXPECT_EQ(script.originQueries, c.queries);
        if (c.message) {
            // Asserted before the first box is read, because indexing an empty list would be
            // invalid.
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Set Controller Origin Mode"));
            EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Using the menu on your controller, set the origin mode "
                                                          "to 'Soft Origin' before continuing"));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        EXPECT_EQ(window->ui->cbCutOrigin->currentText(), QStringLiteral("Controller Setting"));
        EXPECT_EQ(window->startFromMode(), 3);
    }
}

TEST_F(MainWindowStartFromTest, TheJobOptionServicesHandBackWhatTheyReplaced)
{
    activate();
    QCheckBox *cutSelected = window->ui->cbCutSelected;
    cutSelected->setChecked(true);
    // The returned value is the state before the call, so a caller can switch the option off for a
    // while and pass the result back to restore it.
    const bool was = window->setCutSelectedGraphics(false);
    EXPECT_FALSE(cutSelected->isChecked());
    window->setCutSelectedGraphics(was);
    EXPECT_TRUE(cutSelected->isChecked());

    appGlobals.prefs->Optimize_OptimizeCuts = true;
    // Returns the old value, true, and switches off. The second call therefore returns false and
    // leaves the option on again.
    EXPECT_TRUE(window->setOptimizeCuts(false));
    EXPECT_FALSE(appGlobals.prefs->Optimize_OptimizeCuts);
    EXPECT_FALSE(window->setOptimizeCuts(true));

    // The radius entry starts at 5 mm and answers in millimetres whatever it shows.
    EXPECT_FLOAT_EQ(window->filletRadius(), 5.0f);
    auto *entry = window->findChild<QNumEntry *>(QStringLiteral("filletRadiusEdit"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(window->ui->tbBoolTools->actions().size() >= 2);
    // Switched to inches before the value is set, so 1.0 means one inch and the radius must come
    // back as 25.4 mm.
    entry->setUnitMode(QNumEntry::Imperial);
    entry->setValue(1.0);
    EXPECT_NEAR(window->filletRadius(), 25.4f, 1e-4);

    // The fillet tool reads it through the view's host, and only it may edit it.
    ViewHost &host = window->ewEdit->host();
    EXPECT_NEAR(host.filletRadius(), 25.4f, 1e-4);
    EXPECT_FALSE(entry->isEnabled());
    // Selecting tool 13 must open the entry for editing, and leaving it for tool 1 must close it
    // again.
    host.selectTool(13);
    EXPECT_TRUE(entry->isEnabled());
    host.selectTool(1);
    EXPECT_FALSE(entry->isEnabled());
    // A widget placed in a toolbar is shown and hidden through the action the toolbar made for it.
    // That action is found by asking the bar which widget belongs to each of its actions.
    QAction *entryAction = nullptr;
    for (QAction *a : window->ui->tbBoolTools->actions())
        if (window->ui->tbBoolTools->widgetForAction(a) == entry)
            entryAction = a;
    ASSERT_TRUE(entryAction);
    host.showFilletRadius(false);
    EXPECT_FALSE(entryAction->isVisible());
    host.showFilletRadius(true);
    EXPECT_TRUE(entryAction->isVisible());
}

// One device family and mode, and the controls it ends with after activation.
struct UiRow
{
    const char *label;
    QString name;
    bool galvo;
    QHash<QString, bool> answers;
    bool simple;
    // Object names with the expected visibility. They are looked up by name at run time, so a
    // renamed control fails the lookup instead of being passed over.
    QList<QPair<const char *, bool>> visible;
    int startFrom; // after the call; -1 unchecked
    bool moveDockHidden;
};

// Activates one device per row and reads the controls that result. The same window serves all
// rows, so a control hidden for one family must be brought back for the next one that needs it.
TEST_F(MainWindowStartFromTest, EachFamilyAndModeGetsItsControls)
{
    // Shared by four rows, so that differences between them come from the name, the galvo switch
    // and the simple mode rather than from the capabilities.
    const QHash<QString, bool> gantry{{"SupportsJobFile", true}, {"SupportsGoToOrigin", true},
                                      {"SupportsStartFromModes", true}};
    const UiRow rows[] = {
        {"Glowmark in simple mode", "Glowmark 2 / Core", false, gantry, true,
         {{"cbCutOrigin", false}, {"lblStartPos", false}, {"owJobOrigin", false}, {"lblJobOrigin", false},
          {"pbHome", false}, {"pbHomeAlternate", true}, {"pbGotoUserOrigin", false}, {"pbRunFile", false},
          {"pbSaveToUFile", true}, {"cbCutSelected", false}, {"cbSelectionOrigin", false},
          {"actionStart_Points", false}, {"actionAddTabs", false}, {"actionMove_to_Laser_Position", true},
          {"pbFrame", true}, {"lsLaserStatus", true}},
         2, false},
        {"another G-code device in simple mode", "GRBL", false, gantry, true,
         {{"cbCutOrigin", true}, {"owJobOrigin", true}, {"pbHome", true}, {"pbHomeAlternate", false},
          {"pbGotoUserOrigin", true}, {"cbSelectionOrigin", false}, {"pbOptimizationSettings", false},
          // Hidden with the job options, then shown again with the frame buttons for a device
          // that can be talked to: the later rule wins.
          {"pbShowLaserPos", true}},
         -1, false},
        {"the same device in normal mode", "GRBL", false, gantry, false,
         {{"cbCutOrigin", true}, {"pbHome", true}, {"pbRunFile", true}, {"cbSelectionOrigin", true},
          {"pbShowLaserPos", true}, {"pbOptimizationSettings", true}, {"actionStart_Points", true},
          {"actionDistribute_Horizontally", true}, {"actionRepeat_Marking", false}},
         -1, false},
        {"galvo", "Fake", true, gantry, false,
         {{"cbCutOrigin", false}, {"owJobOrigin", false}, {"pbHome", false}, {"pbHomeAlternate", false},
          {"actionRepeat_Marking", true}, {"menuCalibrate_Galvo_Lens", true}, {"actionPosition_Laser", false},
          {"actionMove_Laser_to_Selection_Center", false}, {"actionCenter_Finder", false},
          {"actionPrint_and_Cut", false}, {"cbSelectionOrigin", false}},
         2, true},
        {"no communication", "Fake", false, {{"AllowsComms", false}, {"SupportsJobFile", true}}, false,
         {{"pbStart", false}, {"pbFrame", false}, {"pbPause", false}, {"pbStop", false}, {"pbOFrame", false},
          {"pbShowLaserPos", false}, {"lsLaserStatus", false}, {"pbSaveToUFile", true}, {"pbRunFile", false},
          {"pbHome", false}, {"pbHomeAlternate", false}, {"actionPosition_Laser", false}},
         -1, true},
    };
    for (const UiRow &row : rows) {
        SCOPED_TRACE(row.label);
        script.name = row.name;
        script.galvo = row.galvo;
        script.answers = row.answers;
        // Set before activation, as the controls are checked right after it without a separate
        // call for the mode.
        appGlobals.prefs->SimpleMode = row.simple;
        // Both records are emptied, so that what is checked below comes from this row's
        // activation.
        window->moveDockHidden = 0;
        window->cameraDock.clear();
        // User Origin is saved for each row. Where a row expects mode 2, the rules for that family
        // must have overridden the saved 1.
        activate({{"CutOrigin", 1}});
        for (const auto &[name, expected] : row.visible) {
            SCOPED_TRACE(name);
            QObject *object = window->findChild<QObject *>(QLatin1String(name));
            ASSERT_TRUE(object);
            // A menu's entry in its parent is an action, and that action carries the visibility
            // the test is after, so the menu is swapped for it.
            if (auto *menu = qobject_cast<QMenu *>(object))
                object = menu->menuAction();
            EXPECT_EQ(shown(object), expected);
        }
        if (row.startFrom >= 0) {
            EXPECT_EQ(window->startFromMode(), row.startFrom);
        }
        EXPECT_EQ(window->moveDockHidden > 0, row.moveDockHidden);
        ASSERT_FALSE(window->cameraDock.isEmpty());
        // The last call counts, since earlier ones during the activation may be superseded. A row
        // that does not mention AllowsComms is taken as able to communicate, so just the last row
        // expects false.
        EXPECT_EQ(window->cameraDock.last(), row.answers.value("AllowsComms", true));
        EXPECT_EQ(window->ui->dwLaser->minimumHeight(), row.simple ? 120 : 270);
    }
    // Back to normal mode before the part without a driver, which also leaves the shared
    // preferences as later code expects them.
    appGlobals.prefs->SimpleMode = false;

    // Without a driver: nothing to talk to, nowhere to move.
    window->moveDockHidden = 0;
    appGlobals.device = nullptr;
    window->activateDevice(nullptr, QString(), false);
    window->applyUiMode(false);
    EXPECT_GT(window->moveDockHidden, 0);
    EXPECT_TRUE(window->ui->pbStart->isHidden());
    EXPECT_TRUE(window->ui->pbSaveToUFile->isHidden());
    EXPECT_TRUE(window->ui->pbGotoUserOrigin->isHidden());
}

// Applies each mode twice in a row. The first pass has to fold or unfold the tools, and the second
// has to find that already done and change nothing.
TEST_F(MainWindowStartFromTest, FoldingIsIdempotentAndOnlySwitchesOffHandlesAreClicked)
{
    script.name = QStringLiteral("GRBL");
    activate();
    Ui_MainWindow &f = *window->ui;
    // Counts how often an action stands in one holder, which shows a doubled entry that a simple
    // contains() would miss.
    const auto count = [](QWidget *holder, QAction *action) { return int(holder->actions().count(action)); };
    // The boolean helper stands in the modifier bar through its button, in either mode.
    const auto boolToolsHeld = [&] {
        // Adds the two places where the action may stand. A sum of 1 means it is in one of them
        // and neither lost nor listed twice.
        return count(f.tbBoolTools, f.actionBoolean_Tools)
               + int(window->booleanToolsButton->offeredActions().count(f.actionBoolean_Tools));
    };
    // Starts the button on a different action, so that the check for the folded one proves that
    // the mode change selected it.
    window->booleanToolsButton->SetCurrentAction(f.actionUnion);
    // Two handles on and two off. The spies below are created after this setup, so they record
    // what the mode change does.
    window->cbShowMove->setChecked(true);
    window->cbShowScale->setChecked(false);
    window->cbShowRotate->setChecked(false);
    window->cbShowShear->setChecked(true);
    QSignalSpy moveClicks(window->cbShowMove, &QCheckBox::clicked);
    QSignalSpy scaleClicks(window->cbShowScale, &QCheckBox::clicked);
    QSignalSpy rotateClicks(window->cbShowRotate, &QCheckBox::clicked);
    QSignalSpy shearClicks(window->cbShowShear, &QCheckBox::clicked);

    // The repeated value is deliberate input: an insertion without a check for an existing entry
    // would give a count of 2 on the second pass.
    for (bool simple : {true, true}) {
        window->applyUiMode(simple);
        EXPECT_EQ(boolToolsHeld(), 1);
        EXPECT_EQ(window->booleanToolsButton->currentAction(), f.actionBoolean_Tools);
        EXPECT_EQ(count(f.tbArrangement, f.actionAlignment_Tools), 1);
        EXPECT_EQ(count(f.tbArrangeLong, f.actionAlignment_Tools), 1);
        EXPECT_EQ(count(f.menuAlignArrange, f.actionAlignment_Tools), 1);
        EXPECT_FALSE(f.actionUnion->isVisible());
        EXPECT_FALSE(f.actionAlign_Centers->isVisible());
        EXPECT_FALSE(f.menuAlign->menuAction()->isVisible());
        // In the alignment bar the folded action stands where the actions it replaces began.
        const QList<QAction *> bar = f.tbArrangement->actions();
        // The folded action must sit directly before the first one it replaces: at index 3, for
        // example, the other has to be at 4.
        EXPECT_EQ(bar.indexOf(f.actionAlignment_Tools) + 1, bar.indexOf(f.actionAlign_Centers));
    }
    EXPECT_EQ(moveClicks.count(), 0);
    // One click over two passes: the first finds the box off and clicks it, the second finds it on
    // and leaves it. The boxes that began checked get none, since a click would have switched them
    // off.
    EXPECT_EQ(scaleClicks.count(), 1);
    EXPECT_EQ(rotateClicks.count(), 1);
    EXPECT_EQ(shearClicks.count(), 0);
    EXPECT_TRUE(window->cbShowScale->isChecked());
    // Simple mode also has to end with cut optimisation on.
    EXPECT_TRUE(appGlobals.prefs->Optimize_OptimizeCuts);

    // Unfolding twice must take the folded actions out of the alignment holders and show the
    // single ones again, with the boolean helper still held once.
    for (bool simple : {false, false}) {
        window->applyUiMode(simple);
        EXPECT_EQ(boolToolsHeld(), 1);
        EXPECT_EQ(count(f.tbArrangement, f.actionAlignment_Tools), 0);
        EXPECT_EQ(count(f.tbArrangeLong, f.actionAlignment_Tools), 0);
        EXPECT_EQ(count(f.menuAlignArrange, f.actionAlignment_Tools), 0);
        EXPECT_TRUE(f.actionUnion->isVisible());
        EXPECT_TRUE(f.actionAlign_Vertically->isVisible());
        EXPECT_TRUE(f.menuAlign->menuAction()->isVisible());
        EXPECT_FALSE(window->cbShowMove->isHidden());
    }
}

// The laser dock's selection boxes store their choice in the document's job options; the
// selection origin is offered only with the selection and outside Absolute Coords.
TEST_F(MainWindowStartFromTest, TheSelectionBoxesStoreTheirChoiceAndGateTheSelectionOrigin)
{
    script.answers = {{"SupportsStartFromModes", true}};
    activate({{"CutOrigin", 0}});
    LaserDocument *doc = appGlobals.document;
    QCheckBox *cutSelected = window->ui->cbCutSelected;
    QCheckBox *selectionOrigin = window->ui->cbSelectionOrigin;
    struct Case
    {
        bool saveToProject;
        bool modified;
    };
    // The two cases differ in whether selection choices belong to the project. The choices are
    // stored either way, but they mark the document as changed just in the second case.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.saveToProject);
        appGlobals.prefs->SaveSelectionPrefsToProject = c.saveToProject;
        doc->modified = false;
        // click() is used because it emits clicked as a user's click would; setChecked() emits
        // toggled alone.
        cutSelected->click();
        EXPECT_TRUE(doc->uiPrefs.Optimize_CutSelected);
        EXPECT_TRUE(selectionOrigin->isEnabled());
        selectionOrigin->click();
        EXPECT_TRUE(doc->uiPrefs.Optimize_UseSelectedOrigin);
        EXPECT_EQ(doc->modified, c.modified);
        // Off again: the selection origin goes off with it.
        cutSelected->click();
        EXPECT_FALSE(doc->uiPrefs.Optimize_CutSelected);
        EXPECT_FALSE(selectionOrigin->isEnabled());
        EXPECT_FALSE(selectionOrigin->isChecked());
        EXPECT_FALSE(doc->uiPrefs.Optimize_UseSelectedOrigin);
    }
    // In Absolute Coords the selection origin stays off even with the selection.
    window->setStartFromMode(2, false);
    // The loop left the box off, so this click turns it on. Mode 2 alone is then what keeps the
    // selection origin disabled.
    cutSelected->click();
    EXPECT_TRUE(doc->uiPrefs.Optimize_CutSelected);
    EXPECT_FALSE(selectionOrigin->isEnabled());
    // The clicks above may have marked the document, so the mark is taken off before the window is
    // destroyed.
    doc->modified = false;
}

// The job origin's buttons store the alignment the job is placed by; the laser-position button
// switches the marker's preference; the red-light box switches the controller's red light.
TEST_F(MainWindowStartFromTest, TheJobOriginLaserPositionAndRedLightControlsReachTheirSettings)
{
    script.answers = {{"SupportsStartFromModes", true}};
    activate({{"CutOrigin", 0}});
    LaserDocument *doc = appGlobals.document;
    // With this preference on, a changed job origin counts as a change to the project, which the
    // check after the loop relies on.
    appGlobals.prefs->SaveJobOriginPrefsToProject = true;
    doc->modified = false;
    // origin<v><h>: the top-left button, then the bottom-right one.
    for (const auto &[button, h, v] : {std::tuple{"origin00", 0, 0}, std::tuple{"origin22", 2, 2},
                                       std::tuple{"origin10", 0, 1}}) {
        SCOPED_TRACE(button);
        auto *radio = window->ui->owJobOrigin->findChild<QAbstractButton *>(QLatin1String(button));
        ASSERT_TRUE(radio);
        radio->click();
        EXPECT_EQ(doc->uiPrefs.AlignH, h);
        EXPECT_EQ(doc->uiPrefs.AlignV, v);
    }
    EXPECT_TRUE(doc->modified);
    doc->modified = false;

    QPushButton *laserPos = window->ui->pbShowLaserPos;
    EXPECT_TRUE(laserPos->isEnabled());
    // The starting value is read rather than assumed. One click must invert it and a second must
    // restore it, which also leaves the preference as it was found.
    const bool was = appGlobals.prefs->ShowLaserPosition;
    laserPos->click();
    EXPECT_EQ(appGlobals.prefs->ShowLaserPosition, !was);
    laserPos->click();
    EXPECT_EQ(appGlobals.prefs->ShowLaserPosition, was);

    QCheckBox *redLight = window->findChild<QCheckBox *>(QStringLiteral("cbEnableRedLight"));
    ASSERT_TRUE(redLight);
    // Two clicks, on and then off. The comparison with the whole list also fails if the driver is
    // called an extra time or in the wrong order.
    redLight->click();
    redLight->click();
    EXPECT_EQ(script.redLight, (QList<bool>{true, false}));
    doc->modified = false;
}

} // namespace
