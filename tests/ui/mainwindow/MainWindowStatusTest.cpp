// The window's small state views on a real main window, offscreen: the highlighted message and
// its styles, the mode label, the title, Undo and Redo, the unit-dependent boxes, the job
// buttons, the tool actions, the recent-projects menu, and the three help prompts answered
// by scripted message boxes.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/CurrentProfile.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/undo/UndoNode.h"
#include "document/undo/UndoStack.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/PathBuilders.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using testsupport::FakeProtocol;
using testsupport::ScriptedMessageBoxes;

// What the size-reporting driver of the tests answers, and how many were made.
struct SizeScript
{
    // While this is false, reportedMachineSize answers false and writes neither size, as a
    // controller that reports no work area would.
    bool reported = false;
    float width = 0.0f;
    float height = 0.0f;
    // Raised by the StatusProtocol constructor. It is kept outside the driver because drivers are
    // built by a factory function that takes no arguments, so a test has no other way to see that
    // a new one was made.
    int made = 0;
} sizeScript;

// A driver that counts the mode questions and reports the scripted work area.
class StatusProtocol : public FakeProtocol
{
public:
    StatusProtocol() { ++sizeScript.made; }
    bool connected = false;
    bool cylinderOn = false;
    int modeQuestions = 0;

    bool IsConnected() override { return connected; }
    // Counts the question, then lets the base class answer, so tests choose the result through the
    // inherited rotaryEnabled.
    bool GetRotaryEnabled(bool &enabled) override
    {
        ++modeQuestions;
        return FakeProtocol::GetRotaryEnabled(enabled);
    }
    // Answers from cylinderOn alone. The return value true means the question was answered; the
    // mode itself travels through the reference.
    bool GetCylinderCorrectionEnabled(bool &enabled) override
    {
        ++modeQuestions;
        enabled = cylinderOn;
        return true;
    }
    bool reportedMachineSize(float &width, float &height) override
    {
        // Returns before touching width and height, so the caller's variables keep what they held
        // when nothing was reported.
        if (!sizeScript.reported)
            return false;
        width = sizeScript.width;
        height = sizeScript.height;
        return true;
    }
};

// Has the plain function signature the descriptor takes as its factory. Each call makes a fresh
// driver and so raises sizeScript.made by one.
Protocol *makeStatusProtocol()
{
    return new StatusProtocol;
}

// The test code never mentions this object again. Its name must stay equal to the default type in
// addDevice, which is stored as the device's Name; otherwise activate would not end up with a
// StatusProtocol and would return null.
const ProtocolDescriptor statusType(QStringLiteral("Test Status"), QString(), ConnectionKindId::None,
                                    makeStatusProtocol);

// The window with its style sheets named after the style and its documentation links recorded.
class StatusWindow : public MainWindow
{
public:
    QStringList links;
    // The answer of startFromMode, so a test can pick the start mode without going through the
    // window's controls.
    int startFrom = 0;

    int startFromMode() const override { return startFrom; }
    using MainWindow::updateModeLabel;
    using MainWindow::updateUnitLabels;
    using MainWindow::updateWindowTitle;

protected:
    QString statusStyle(const QString &name) override { return QStringLiteral("/*") + name + QStringLiteral("*/"); }
    // Records the key instead of opening a browser, and reports success, so the callers behave as
    // if the page had opened.
    bool openDocLink(const QString &key) override
    {
        links << key;
        return true;
    }
};

// Gives each test a new window over scratch folders. Much of the state under test lives in globals
// (appGlobals, currentProfile, sizeScript), so SetUp and TearDown put back the parts that would
// otherwise leak into the next test.
class MainWindowStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        sizeScript = SizeScript();
        // A full copy, because the title test overwrites both the name and the default flag of the
        // global profile.
        savedProfile = currentProfile;
        window = std::make_unique<StatusWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the devices it may still refer to are alive; those are
        // freed only when the fixture itself is destroyed, after TearDown.
        window.reset();
        // The pointer leads into this fixture's devices and would dangle once they are freed.
        appGlobals.device = nullptr;
        currentProfile = savedProfile;
        // The unit kinds are global too. Kind 0 is the millimetre setting that the other tests
        // start from.
        appGlobals.deviceUnits.setKind(0);
        appGlobals.displayUnits.setKind(0);
    }

    // The fixture owns the device and hands out a plain pointer. That pointer survives later
    // calls, because a growing vector moves the unique_ptrs and not the devices. The bed of 400 x
    // 300 mm is the size the machine size tests compare against.
    DeviceDefinition *addDevice(const QString &name, const QString &type = QStringLiteral("Test Status"))
    {
        devices.push_back(std::make_unique<DeviceDefinition>());
        DeviceDefinition *device = devices.back().get();
        // Name carries the driver type and DisplayName the name the user sees; the window title is
        // expected to show the latter.
        device->Name = type;
        device->DisplayName = name;
        device->connectionKind = ConnectionKindId::None;
        device->Width = 400.0f;
        device->Height = 300.0f;
        return device;
    }
    // Makes the device current and has the window build its driver. The result is null when the
    // active driver is not a StatusProtocol, so callers assert on it before use. The pointer is
    // good only until the device is activated again, which makes a new driver.
    StatusProtocol *activate(DeviceDefinition *device)
    {
        appGlobals.device = device;
        window->activateDevice(device, QString(), false);
        return dynamic_cast<StatusProtocol *>(appGlobals.protocol);
    }

    // Members are destroyed in reverse order, so the scratch folders declared first outlive the
    // devices and the window.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    CurrentProfile savedProfile;
    std::vector<std::unique_ptr<DeviceDefinition>> devices;
    std::unique_ptr<StatusWindow> window;
};

TEST_F(MainWindowStatusTest, HighlightedMessagesTakeTheirStyleAndClearOnlyWhenHighlighted)
{
    QLabel *label = window->statusLabel2;
    window->showHighlitMessage(QStringLiteral("saved"), true);
    EXPECT_EQ(label->text(), QStringLiteral("saved"));
    EXPECT_EQ(label->styleSheet(), QStringLiteral("/*LabelStatusSuccess*/"));
    // Shown with no clear in between: a second highlighted message replaces both the text and the
    // style of the first.
    window->showHighlitMessage(QStringLiteral("hint"), false);
    EXPECT_EQ(label->styleSheet(), QStringLiteral("/*LabelStatusInfo*/"));
    EXPECT_TRUE(window->highlitMessageShown());

    window->ClearHighlitMessage_Slot();
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->styleSheet(), QStringLiteral("/*LabelStatusNormal*/"));
    EXPECT_FALSE(window->highlitMessageShown());

    // A plain status text written after the clear is not the clear's to remove.
    label->setText(QStringLiteral("Idle"));
    window->ClearHighlitMessage_Slot();
    EXPECT_EQ(label->text(), QStringLiteral("Idle"));
}

TEST_F(MainWindowStatusTest, TheTitleNamesProjectModifiedDeviceProfileAndBeginnerMode)
{
    LaserDocument *doc = appGlobals.document;
    ASSERT_NE(doc, nullptr);
    struct Case
    {
        // The name "b.c.kfpj2" has two dots to show that only the last suffix is dropped: the
        // title reads "b.c", not "b".
        const char *path;
        bool modified;
        const char *device;  // null: none
        const char *profile; // null: the default profile
        bool simple;
        const char *title;
    };
    const Case cases[] = {
        {"/tmp/b.c.kfpj2", false, nullptr, nullptr, false, "b.c"},
        {"", false, nullptr, nullptr, false, "<untitled>"},
        {"/tmp/b.c.kfpj2", true, nullptr, nullptr, false, "b.c *"},
        {"/tmp/b.c.kfpj2", true, "Dev", "Prof", true, "b.c * - Dev - Prof (Beginner Mode)"},
        {"", false, "Dev", nullptr, false, "<untitled> - Dev"},
    };
    // Every field is written on each pass, so no row depends on what the row before left behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        doc->filePath = QString::fromUtf8(c.path);
        doc->modified = c.modified;
        // Only the global pointer is set and nothing is activated: the title must take the device
        // name straight from appGlobals.device.
        appGlobals.device = c.device ? addDevice(QString::fromUtf8(c.device)) : nullptr;
        currentProfile.isDefault = c.profile == nullptr;
        currentProfile.name = c.profile ? QString::fromUtf8(c.profile) : QString();
        appGlobals.prefs->SimpleMode = c.simple;
        // Force is needed because neighbouring rows can share the modified state. The first two
        // are both unmodified, and without force the second would keep the title "b.c".
        window->updateWindowTitle(true);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window->shownWindowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(MainWindowStatusTest, WithoutForceTheTitleChangesOnlyWithTheModifiedState)
{
    LaserDocument *doc = appGlobals.document;
    doc->filePath = QStringLiteral("/tmp/plate.kfpj2");
    doc->modified = false;
    // A forced update sets the starting point, so the later calls without force have a known title
    // and modified state to compare with.
    window->updateWindowTitle(true);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("plate"));

    doc->modified = true;
    window->updateWindowTitle(false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("plate *"));
    // The same state again: a renamed file is not picked up without force.
    doc->filePath = QStringLiteral("/tmp/other.kfpj2");
    window->updateWindowTitle(false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("plate *"));
    // A shapes-changed notice marks the document modified and keeps the title in step.
    doc->modified = false;
    // The state goes from modified to unmodified, so this call rebuilds the title even without
    // force, and the file name changed earlier is picked up along with it.
    window->updateWindowTitle(false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("other"));
    // sendEvent delivers at once, before it returns, so the event can live on the stack and the
    // title can be checked on the next line.
    QEvent shapesChanged(QEvent::Type(1010));
    QCoreApplication::sendEvent(window.get(), &shapesChanged);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("other *"));
}

TEST_F(MainWindowStatusTest, TheModeLabelListsTheActiveModesAndSwitchesTheIcons)
{
    DeviceDefinition *device = addDevice(QStringLiteral("Laser"));
    StatusProtocol *protocol = activate(device);
    ASSERT_NE(protocol, nullptr);
    // Set once for the whole table, while cylinderOn changes with each row. The two are separate:
    // this inherited member plays no part in the answer of GetCylinderCorrectionEnabled above.
    protocol->cylinderCorrection = true;
    struct Case
    {
        // The label lists modes in this fixed order, separated by commas, whichever of them are
        // on.
        bool rotary, cylinder, printAndCut;
        const char *text;
        const char *style;
    };
    const Case cases[] = {
        {false, false, false, "", "LabelStatusNormal"},
        {true, false, false, "Enabled Mode(s): Rotary", "LabelStatusSuccess"},
        {true, false, true, "Enabled Mode(s): Rotary, Print and Cut", "LabelStatusSuccess"},
        {false, true, true, "Enabled Mode(s): Cylinder Correction, Print and Cut", "LabelStatusSuccess"},
        {true, true, true, "Enabled Mode(s): Rotary, Cylinder Correction, Print and Cut", "LabelStatusSuccess"},
    };
    // Builds the expected resource path: icon("rotate-rotary", true) gives
    // ":/res/icons/rotate-rotary-on.png", and false leaves out the "-on". Paths are compared
    // through the iconPath property because a QIcon does not tell which file it came from.
    const auto icon = [](const char *base, bool on) {
        return QStringLiteral(":/res/icons/") + QLatin1String(base) + (on ? "-on.png" : ".png");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        protocol->rotaryEnabled = c.rotary;
        protocol->cylinderOn = c.cylinder;
        // Print and Cut is not asked of the driver; the checked state of this action decides it.
        window->ui->actionAlign_Output_to_Targets_no_scaling->setChecked(c.printAndCut);
        window->updateModeLabel();
        EXPECT_EQ(window->statusLabel3->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(window->statusLabel3->styleSheet(), QStringLiteral("/*%1*/").arg(c.style));
        EXPECT_EQ(window->ui->cbCylCorEnabled->isChecked(), c.cylinder);
        EXPECT_EQ(window->ui->actionRotary_Setup->property("iconPath").toString(), icon("rotate-rotary", c.rotary));
        EXPECT_EQ(window->ui->actionCylinderProject->property("iconPath").toString(),
                  icon("cylinder-project", c.cylinder));
        EXPECT_EQ(window->ui->actionPrint_and_Cut->property("iconPath").toString(),
                  icon("print_and_cut", c.printAndCut));
        // The iconPath property is only text and would match even if the image did not exist. A
        // null pixmap reveals a path that leads to no image in the resources.
        for (QAction *mode : {window->ui->actionRotary_Setup, window->ui->actionCylinderProject,
                              window->ui->actionPrint_and_Cut})
            EXPECT_FALSE(mode->icon().pixmap(16, 16).isNull()) << mode->property("iconPath").toString().toStdString();
    }
    // While the window closes the label keeps what it showed.
    MainWindow::windowClosing = true;
    // All three modes go off, so an update that did its work would empty the label. Text that is
    // still there shows that the call left the label alone.
    protocol->rotaryEnabled = false;
    protocol->cylinderOn = false;
    window->ui->actionAlign_Output_to_Targets_no_scaling->setChecked(false);
    window->updateModeLabel();
    EXPECT_FALSE(window->statusLabel3->text().isEmpty());
    MainWindow::windowClosing = false;
    // With the flag down again the same call clears the label. The flag is static and shared by
    // all windows, so it must not stay set when the test ends.
    window->updateModeLabel();
    EXPECT_TRUE(window->statusLabel3->text().isEmpty());
}

TEST_F(MainWindowStatusTest, ARuidaOverTheNetworkIsAskedOnlyWhileConnected)
{
    StatusProtocol *protocol = activate(addDevice(QStringLiteral("Laser")));
    ASSERT_NE(protocol, nullptr);
    // Both modes are on, so the label is filled whenever the driver is asked. An empty label
    // therefore goes together with zero questions.
    protocol->rotaryEnabled = true;
    protocol->cylinderCorrection = true;
    struct Case
    {
        const char *name;
        int32_t kind;
        bool connected;
        // Two means one rotary and one cylinder question. Zero needs all three conditions at once:
        // the name Ruida, a UDP link and no connection. Each later row changes one of them and
        // gets both questions.
        int questions;
    };
    const Case cases[] = {
        {"Ruida", ConnectionKindId::UDP, false, 0},
        {"Ruida", ConnectionKindId::UDP, true, 2},
        {"Ruida", ConnectionKindId::None, false, 2},
        {"Fake", ConnectionKindId::UDP, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.connected ? " connected" : " not connected"));
        protocol->name = QString::fromUtf8(c.name);
        // Changes the kind in the active device itself, with no new activation, so the same driver
        // and its counter serve all rows.
        protocol->device()->connectionKind = c.kind;
        protocol->connected = c.connected;
        // The counter keeps running across updates, so it is zeroed right before the one that is
        // measured.
        protocol->modeQuestions = 0;
        window->updateModeLabel();
        EXPECT_EQ(protocol->modeQuestions, c.questions);
        EXPECT_EQ(window->statusLabel3->text().isEmpty(), c.questions == 0);
    }
}

TEST_F(MainWindowStatusTest, UnitLabelsFollowTheDeviceUnitsWithoutRecordingAnything)
{
    appGlobals.prefs->setSupportHeight(12.5f);
    appGlobals.document->materialHeight = 3.0f;
    // Starts with nothing to undo, so the canUndo checks below can only be upset by the unit
    // updates.
    appGlobals.undoStack.clear();
    Ui_MainWindow *ui = window->ui;
    struct Case
    {
        // One kind sets the units of several boxes, and they need not agree: kind 5 shows speed in
        // mm/min but the support height in inches.
        int kind;
        const char *speedLabel;
        const char *intervalLabel;
        const char *supportLabel;
        // The limit is 15000 mm/sec in every row. In mm/min that is 15000 * 60 = 900000, and in
        // in/min 900000 / 25.4, about 35433.
        double speedMax;   // shown units
        double supportMax; // shown units
        double support;    // shown units
    };
    const Case cases[] = {
        {0, "Speed (mm/sec)", "Interval (mm)", "Support (mm)", 15000.0, 50.0, 12.5},
        {1, "Speed (mm/min)", "Interval (mm)", "Support (mm)", 900000.0, 50.0, 12.5},
        {3, "Speed (in/min)", "Interval (in)", "Support (in)", 15000.0 * 60.0 / 25.4, 50.0 / 25.4, 12.5 / 25.4},
        {5, "Speed (mm/min)", "Interval (mm)", "Support (in)", 900000.0, 50.0 / 25.4, 12.5 / 25.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speedLabel);
        appGlobals.deviceUnits.setKind(c.kind);
        window->updateUnitLabels();
        EXPECT_EQ(ui->lblSpeed->text(), QString::fromUtf8(c.speedLabel));
        EXPECT_EQ(ui->lblInterval->text(), QString::fromUtf8(c.intervalLabel));
        EXPECT_EQ(ui->lblSupportHeight->text(), QString::fromUtf8(c.supportLabel));
        // The tolerance is relative, a thousandth of the limit (15 at 15000, 900 at 900000), since
        // the limits differ so widely in size. The support boxes use a fixed 0.01.
        EXPECT_NEAR(ui->sbSpeed->maximum(), c.speedMax, c.speedMax * 1e-3);
        EXPECT_NEAR(ui->sbSupportHeight->maximum(), c.supportMax, 1e-2);
        // From kind 1 to kind 3 the maximum drops from 50 to about 1.97 while the box holds 12.5.
        // A spin box clamps its value to a lowered maximum, so an unconverted value would show as
        // 1.97 instead of the expected 0.49.
        EXPECT_NEAR(ui->sbSupportHeight->value(), c.support, 1e-2);
        // The stored values stay in millimetres, and no box recorded its own re-ranging.
        EXPECT_FLOAT_EQ(appGlobals.prefs->supportHeight(), 12.5f);
        EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, 3.0f);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_FALSE(appGlobals.document->modified);
    }
}

TEST_F(MainWindowStatusTest, UnitLabelsRebuildTheLayerRowsInTheNewUnits)
{
    CutSetting *layer = cutSettingAt(0, false);
    layer->mainSubLayer().speed = 100.0f;
    layer->mainSubLayer().maxPower = 20.0f;
    auto shape = fixtures::rect(10, 10, 20, 20);
    shape->cutSetting = layer;
    // release() gives up the test's ownership as the shape passes to the document; the test does
    // not delete it.
    appGlobals.document->addShape(shape.release(), true);
    QTreeWidget *list = window->ui->tvCutSettings;
    // Speeds are machine values: the device's unit kind sets them, the display kind does not.
    appGlobals.displayUnits.setKind(1);
    // A layer speed of 100 mm/sec becomes 100 * 60 = 6000 mm/min under kind 1. The power after the
    // slash is no speed and stays 20.
    for (const auto &[kind, text] : {std::pair{0, "100 / 20"}, std::pair{1, "6000 / 20"}}) {
        appGlobals.deviceUnits.setKind(kind);
        window->updateUnitLabels();
        // An exact count shows that the rebuild replaces the row and does not add another on the
        // second pass. It is an ASSERT because topLevelItem(0) is null in an empty list.
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(3), QLatin1String(text));
    }
    appGlobals.deviceUnits.setKind(0);
    appGlobals.displayUnits.setKind(0);
    appGlobals.document->modified = false;
}

// An undo step that changes nothing but has a name.
class NamedStep : public UndoNode
{
public:
    // In the initializer the outer text is the member and the inner one the parameter of the same
    // name, which is moved from.
    explicit NamedStep(QString text) : text(std::move(text)) {}
    QString name() const override { return text; }
    void undo() override {}
    void redo() override {}
    QString text;
};

TEST_F(MainWindowStatusTest, UndoAndRedoTakeTheNamesOfTheNewestEntries)
{
    UndoStack &stack = appGlobals.undoStack;
    // The stack is global, so steps from elsewhere could otherwise show up in the first checks.
    stack.clear();
    QAction *undo = window->ui->actionUndo;
    QAction *redo = window->ui->actionRedo;
    window->updateUndoActions();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("Redo"));
    EXPECT_FALSE(redo->isEnabled());

    stack.push(new NamedStep(QStringLiteral("Move")));
    stack.push(new NamedStep(QStringLiteral("Rotate")));
    window->updateUndoActions();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Rotate"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // The menu command refreshes both texts itself.
    window->on_actionUndo_triggered();
    // Undoing "Rotate" moves it to the redo side and leaves "Move" as the newest step to undo, so
    // each text names the step its command would act on next.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move"));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Rotate"));
    EXPECT_TRUE(redo->isEnabled());
    stack.clear();
}

TEST_F(MainWindowStatusTest, JobButtonsNeedAShapeAndUnservedOnesStayOff)
{
    QPushButton *start = window->ui->pbStart;
    // Served here as the job buttons would be.
    start->setProperty(MainWindow::kUnservedProperty, false);
    window->updateJobButtons();
    // Confirms that the document is empty, so the disabled button below is explained by the
    // missing shape.
    EXPECT_EQ(appGlobals.document->shapeCount(), 0);
    EXPECT_FALSE(start->isEnabled());
    appGlobals.document->addShape(fixtures::rect(10, 10, 20, 20).release(), false);
    window->updateJobButtons();
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(window->ui->pbFrame->isEnabled());
    // A button that nothing serves stays off whatever the document holds.
    window->ui->pbFrame->setEnabled(false);
    window->ui->pbFrame->setProperty(MainWindow::kUnservedProperty, true);
    window->updateJobButtons();
    EXPECT_FALSE(window->ui->pbFrame->isEnabled());
}

TEST_F(MainWindowStatusTest, ChoosingAToolChecksOnlyItsAction)
{
    window->currentToolId = 25;
    window->updateToolActions();
    EXPECT_TRUE(window->ui->actionMeasure->isChecked());
    for (QAction *other : {window->ui->actionSelect, window->ui->actionRound_Corners, window->ui->actionEditNodes})
        EXPECT_FALSE(other->isChecked()) << other->objectName().toStdString();
    // Goes straight from one tool to another without a reset, so the update has to uncheck the
    // action of the previous tool as well.
    window->currentToolId = 13;
    window->updateToolActions();
    EXPECT_TRUE(window->ui->actionRound_Corners->isChecked());
    EXPECT_FALSE(window->ui->actionMeasure->isChecked());
}

TEST_F(MainWindowStatusTest, TheRecentMenuShowsTwentyFourNumberedEntries)
{
    QStringList files;
    // Thirty files are more than the menu shows, so the last six must be left out.
    for (int i = 0; i < 30; ++i)
        files << QStringLiteral("/work/p%1.kfpj2").arg(i);
    appGlobals.prefs->RecentFiles = files;
    window->updateRecentProjectsMenu();
    ASSERT_NE(window->recentProjectsMenu, nullptr);
    EXPECT_TRUE(window->recentProjectsMenu->isEnabled());
    // A reference, so the checks after the later updates read the window's own list and not a copy
    // of its first state.
    const QList<QAction *> &actions = window->recentProjectActions;
    ASSERT_EQ(actions.size(), 24);
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](QAction *a) { return a->isVisible(); }), 24);
    // Qt turns the "&" into a keyboard mnemonic. The first nine entries have one; from the tenth
    // on the number has two digits and the text carries no "&".
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&1 | /work/p0.kfpj2"));
    EXPECT_EQ(actions[8]->text(), QStringLiteral("&9 | /work/p8.kfpj2"));
    EXPECT_EQ(actions[9]->text(), QStringLiteral("10 | /work/p9.kfpj2"));
    EXPECT_EQ(actions[23]->text(), QStringLiteral("24 | /work/p23.kfpj2"));
    // The path is kept as the action's data, because the visible text has the number in front of
    // it.
    EXPECT_EQ(actions[23]->data().toString(), QStringLiteral("/work/p23.kfpj2"));

    appGlobals.prefs->RecentFiles = {QStringLiteral("/one.kfpj2")};
    window->updateRecentProjectsMenu();
    EXPECT_TRUE(actions[0]->isVisible());
    // Spare entries are hidden and stay in the list, which is why actions[1] can still be read
    // here.
    EXPECT_FALSE(actions[1]->isVisible());
    appGlobals.prefs->RecentFiles.clear();
    window->updateRecentProjectsMenu();
    EXPECT_FALSE(window->recentProjectsMenu->isEnabled());
}

TEST_F(MainWindowStatusTest, TheHelpPromptsOpenTheirPageOrStopAsking)
{
    ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is destroyed first and the script outlives its installation.
    testsupport::InstalledMessageBoxes installed(boxes);

    window->startFrom = 2; // Absolute Coords: ALARM:2 is no user error there
    window->ShowAlarm2Help();
    EXPECT_TRUE(boxes.shown.isEmpty());

    window->startFrom = 0;
    // Answers are button indices, used up one per prompt in the order shown: 0 is Yes, 1 is No, 2
    // is Don't ask again.
    boxes.choiceAnswers = {0, 1, 2};
    window->ShowAlarm2Help();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("critical"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("ALARM:2 - Common user error"));
    EXPECT_TRUE(boxes.shown[0].text.startsWith("ALARM:2 is a GRBL error that means"));
    EXPECT_EQ(boxes.shown[0].buttons, (QStringList{"Yes", "No", "Don't ask again"}));
    EXPECT_EQ(window->links, QStringList{"CoordinatesOrigin"});
    window->ShowAlarm2Help(); // No
    EXPECT_TRUE(appGlobals.prefs->ShowAlarm2Helper);
    window->ShowAlarm2Help(); // Don't ask again
    EXPECT_FALSE(appGlobals.prefs->ShowAlarm2Helper);
    // Still the one page from the first answer: neither No nor Don't ask again opened another.
    EXPECT_EQ(window->links.size(), 1);

    boxes.shown.clear();
    boxes.choiceAnswers = {0, 2};
    window->ShowConnectionLostHelp();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Connection Lost - Common hardware issue"));
    EXPECT_TRUE(boxes.shown[0].text.contains("cause it.  Would you like to\nsee help"));
    EXPECT_EQ(window->links.last(), QStringLiteral("ConnLost"));
    EXPECT_TRUE(appGlobals.prefs->ShowConnectionLostHelper);
    window->ShowConnectionLostHelp();
    EXPECT_FALSE(appGlobals.prefs->ShowConnectionLostHelper);
}

TEST_F(MainWindowStatusTest, TheConnectionLostHelpNamesTheLinkTheDeviceUses)
{
    // The table rows point to these same three strings, so the later test for usb can compare
    // pointers and not text.
    const char *network = "your network connection was dropped";
    const char *usb = "your USB connection was dropped";
    const char *unknown = "the connection to your laser was dropped";
    struct Case
    {
        const char *label;
        bool device;
        int32_t kind;
        const char *link;
    };
    const Case cases[] = {
        {"TCP", true, ConnectionKindId::TCP, network},
        {"UDP", true, ConnectionKindId::UDP, network},
        {"TCP relay", true, ConnectionKindId::TCP_R, network},
        {"HTTP", true, ConnectionKindId::HTTP, network},
        {"serial", true, ConnectionKindId::Serial, usb},
        {"FTDI", true, ConnectionKindId::CDM, usb},
        {"LibUSB", true, ConnectionKindId::LibUSB, usb},
        {"no link", true, ConnectionKindId::None, unknown},
        {"no device", false, ConnectionKindId::TCP, unknown},
    };
    DeviceDefinition *device = addDevice(QStringLiteral("Bench"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        device->connectionKind = c.kind;
        // The last row takes the device away while its kind is set to TCP. The neutral wording is
        // expected there, so the missing device decides and not the kind left in the definition.
        appGlobals.device = c.device ? device : nullptr;
        ScriptedMessageBoxes boxes;
        // No opens nothing and leaves the prompt switched on, so the next row is asked as well;
        // the check after the loop confirms it.
        boxes.choiceAnswers = {1};
        testsupport::InstalledMessageBoxes installed(boxes);
        window->ShowConnectionLostHelp();
        ASSERT_EQ(boxes.shown.size(), 1);
        const QString text = boxes.shown[0].text;
        EXPECT_TRUE(text.startsWith(QLatin1String("Connection lost means that ") + QLatin1String(c.link)))
            << text.toStdString();
        EXPECT_EQ(text.contains(QLatin1String("USB")), c.link == usb) << text.toStdString();
        EXPECT_TRUE(text.endsWith("cause it.  Would you like to\nsee help on troubleshooting this issue?"));
    }
    EXPECT_TRUE(appGlobals.prefs->ShowConnectionLostHelper);
}

TEST_F(MainWindowStatusTest, TheMachineSizePromptAsksOnlyForAPlausibleDifferentSize)
{
    // NaN makes every ordered comparison false, so a test such as width <= 0 does not catch it;
    // infinity passes the same test as a positive size.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        float width, height;
        // The controller reports its own axes. With swap on, 300 x 400 is read as 400 x 300 and
        // equals the configured bed, so no prompt appears; compared unswapped it would differ by
        // 100 mm on both sides.
        bool swap;
        bool prompt;
    };
    const Case cases[] = {
        {"swapped, same bed", 300.0f, 400.0f, true, false},
        {"same bed within a millimetre", 399.6f, 300.2f, false, false},
        {"zero side", 0.0f, 400.0f, false, false},
        {"negative side", 500.0f, -300.0f, false, false},
        {"not a number", nan, 400.0f, false, false},
        {"infinite", inf, 400.0f, false, false},
        {"another bed", 600.0f, 400.0f, false, true},
        {"another bed, swapped", 300.0f, 500.0f, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        boxes.choiceAnswers = {1}; // Read More: changes nothing
        // A new device for each row, so neither the bed size nor a stored setting can carry over
        // from the row before.
        DeviceDefinition *device = addDevice(QStringLiteral("Laser"));
        device->setBool(QStringLiteral("SwapXYOutput"), c.swap);
        ASSERT_NE(activate(device), nullptr);
        sizeScript.reported = true;
        sizeScript.width = c.width;
        sizeScript.height = c.height;
        window->ShowMachineSizeMismatch();
        EXPECT_EQ(boxes.shown.size(), c.prompt ? 1 : 0);
        EXPECT_FLOAT_EQ(device->Width, 400.0f);
        EXPECT_FLOAT_EQ(device->Height, 300.0f);
        // getBool returns whether the key is stored and passes the value through the reference.
        // False here means that the setting was never written, which is different from being
        // stored as false.
        bool fetch = true;
        EXPECT_FALSE(device->getBool(QStringLiteral("AllowSettingsFetch"), fetch));
    }
}

TEST_F(MainWindowStatusTest, TheMachineSizePromptTextAndButtons)
{
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    boxes.choiceAnswers = {1};
    ASSERT_NE(activate(addDevice(QStringLiteral("Laser"))), nullptr);
    appGlobals.deviceUnits.setKind(2); // inches, as the device's "Units" would set them
    // Replaces the whole script but carries the driver count over. In inches, 254 x 508 mm is 10 x
    // 20, and the configured bed of 400 x 300 mm is 15.748 x 11.811.
    sizeScript = {true, 254.0f, 508.0f, sizeScript.made};
    window->ShowMachineSizeMismatch();
    ASSERT_EQ(boxes.shown.size(), 1);
    const ScriptedMessageBoxes::Shown &box = boxes.shown[0];
    EXPECT_EQ(box.icon, QStringLiteral("warning"));
    EXPECT_EQ(box.title, QStringLiteral("Machine Size Mismatch"));
    EXPECT_TRUE(box.text.startsWith("Your device is configured as 15.748in x 11.811in \n"
                                    "but the controller reported 10.000in x 20.000in.\n\n"))
        << box.text.toStdString();
    EXPECT_EQ(box.buttons, (QStringList{"Update Device Settings", "Read More", "Ignore"}));
    EXPECT_EQ(box.defaultButton, QStringLiteral("Update Device Settings"));
    // Choice 1 is Read More, which opens this page.
    EXPECT_EQ(window->links, QStringList{"MachineSizeMismatch"});
}

TEST_F(MainWindowStatusTest, UpdateReactivatesIgnoreStopsTheCheckAndClosingDoesNot)
{
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    // Never activated; it is here to show that Ignore writes its setting to the current device
    // alone.
    DeviceDefinition *other = addDevice(QStringLiteral("Other"));
    DeviceDefinition *device = addDevice(QStringLiteral("Laser"));
    device->setBool(QStringLiteral("SwapXYOutput"), true);
    ASSERT_NE(activate(device), nullptr);
    sizeScript.reported = true;
    sizeScript.width = 500.0f; // the controller's X, which is the device's Y here
    sizeScript.height = 600.0f;

    // Escape or the title bar: no answer, the check stays on and asks again next time.
    boxes.choiceAnswers = {MessageBoxes::kBoxClosed};
    window->ShowMachineSizeMismatch();
    bool fetch = true;
    EXPECT_FALSE(device->getBool(QStringLiteral("AllowSettingsFetch"), fetch));
    EXPECT_FLOAT_EQ(device->Width, 400.0f);

    // Ignore: off for this device only.
    boxes.choiceAnswers = {2};
    window->ShowMachineSizeMismatch();
    ASSERT_TRUE(device->getBool(QStringLiteral("AllowSettingsFetch"), fetch));
    EXPECT_FALSE(fetch);
    EXPECT_FALSE(other->getBool(QStringLiteral("AllowSettingsFetch"), fetch));
    EXPECT_EQ(boxes.shown.size(), 2);

    // Update Device Settings: the swapped report becomes the bed, and the device is activated
    // again with a new driver.
    const int made = sizeScript.made;
    boxes.choiceAnswers = {0};
    // Ignore has stored false by now, yet a direct call still prompts: the stored setting does not
    // hold back this method itself.
    window->ShowMachineSizeMismatch();
    // The report of 500 x 600 is in the controller's axes; swapped, it gives a width of 600 and a
    // height of 500.
    EXPECT_FLOAT_EQ(device->Width, 600.0f);
    EXPECT_FLOAT_EQ(device->Height, 500.0f);
    // Exactly one more driver: the device was activated once. The count is used because a new
    // driver could happen to get the address of the old one.
    EXPECT_EQ(sizeScript.made, made + 1);
    ASSERT_NE(appGlobals.protocol, nullptr);
    EXPECT_EQ(appGlobals.protocol->device(), device);
}

} // namespace
