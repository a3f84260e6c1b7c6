// The device and machine commands and the output-mode switches on the offscreen window, their
// dialogs recorded: each command's precondition and warning, and what the window does after
// its dialog (the preferences' after-steps, the device settings, the cylinder correction, the
// templates of the material test, the auto-save around the interval test); and the commands
// that ask the controller about itself.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutAlignment.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/RecordingMessageSink.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::LaserEventRecorder;
using testsupport::ScriptedMessageBoxes;

namespace {

// A driver whose cylinder-correction switch is its own record, and which counts reloads.
class ModesProtocol : public FakeProtocol
{
public:
    // Set to 0 before each row of the device settings test, which expects 1 after an accepted
    // dialog and 0 after a cancelled one.
    int loads = 0;
    // What the controller tells of itself: whether it can, and whether the reading works.
    bool controllerInfo = false;
    // When false, GetControllerInfo leaves the text untouched and reports failure.
    bool controllerInfoReads = true;
    bool SupportsControllerInfo() override { return controllerInfo; }
    bool GetControllerInfo(QString &info) override
    {
        // Recorded before the outcome is decided, so a failed reading can be told from one that
        // was not asked for.
        calls << QStringLiteral("GetControllerInfo");
        if (controllerInfoReads)
            info = QStringLiteral("Board: K40\nFirmware: 1.2");
        return controllerInfoReads;
    }
    // Reads the same record that the setter below writes and that tests fill directly. The reading
    // is not added to calls, because some tests expect calls to stay empty while the window merely
    // looks at the driver.
    bool GetCylinderCorrectionEnabled(bool &enabled) override
    {
        enabled = cylinder.enabled;
        return true;
    }
    bool SetCylinderCorrectionEnabled(bool enabled) override
    {
        calls << QStringLiteral("SetCylinderCorrectionEnabled");
        cylinder.enabled = enabled;
        return true;
    }
    void LoadSettings() override { ++loads; }
};

// A main window whose dialogs are replaced by recorded answers, so no modal loop blocks the test.
// The commands themselves run as in MainWindow; the overrides note what they were asked for and
// return what the test put into the fields below.
class CommandsWindow : public MainWindow
{
public:
    using MainWindow::clearOtherOutputModes;
    using MainWindow::updatingRotaryBox;

    QStringList opened;                 // the dialogs run, in order
    int answer = QDialog::Rejected;     // what every dialog answers
    std::function<void()> duringDialog; // runs inside each dialog
    CylinderCorrectionValues edited;    // what an accepted projection set-up leaves
    CylinderCorrectionValues given;     // what it was opened on
    QList<HelpTab> helpTabs;
    QList<bool> uiModes;
    QList<float> uiFonts;
    int cameraDockRaised = 0;
    int consoleShown = 0;
    int cameraReloads = 0;
    int transformUpdates = 0;
    // What hasSelectedCamera() answers; false leads the camera commands to their warning.
    bool camera = true;
    CameraKind cameraKind = CameraKind::Cancelled;
    // The result of the lens wizard, used in place of answer; true sends the window on to the
    // alignment.
    bool lensGoesOn = false;
    // One list per opening of the material test. The pointers are kept as they came, so a test can
    // check that the same objects are handed over again.
    QList<QList<CutSetting *>> materialTemplates;
    // Handed back by runNumberDialog whether or not the dialog is accepted, so a rejected value is
    // there to be wrongly used if the window ignored the answer.
    float numberEntered = 0.0f;
    std::vector<float> offsetsWritten;
    // One record for both kinds of upload. The Glowmark 2 call fills firmware, onBoot and config;
    // the Glowmark Pro call fills firmware and baseName, and the rest stay empty.
    struct Upload
    {
        QByteArray firmware, onBoot, config, baseName;
    };
    QList<Upload> uploads;
    // Starts as true, so the interval test's check for false can pass only if the dialog was
    // really run.
    bool autoSaveRanDuringDialog = true;

protected:
    // The common end of the dialog overrides. It notes the name, samples the auto-save timer, then
    // lets duringDialog act as the user would inside the open dialog, and last returns the answer.
    // The timer is sampled first so that the callback cannot influence it.
    int run(const QString &name)
    {
        opened << name;
        autoSaveRanDuringDialog = autoSaveTimerId != 0;
        if (duringDialog)
            duringDialog();
        return answer;
    }
    int runSettingsDialog() override { return run("Settings"); }
    // The galvo choice is put into the recorded name, so the opened list shows which of the two
    // forms the window picked.
    int runDeviceSettingsDialog(bool galvo) override { return run(galvo ? "DeviceSettingsGalvo" : "DeviceSettings"); }
    int runDevicesDialog() override { return run("Devices"); }
    int runFeederOptions() override { return run("Feeder"); }
    int runMachineSettingsDialog() override { return run("MachineSettings"); }
    int runRotarySetupDialog(bool galvo) override { return run(galvo ? "RotaryGalvo" : "Rotary"); }
    // The values handed in are copied before the dialog runs, and replaced by edited only on
    // acceptance. A cancelled dialog therefore returns them as they were.
    int runProjectionSetupDialog(bool galvo, CylinderCorrectionValues &values) override
    {
        given = values;
        const int r = run(galvo ? "ProjectionGalvo" : "Projection");
        if (r == QDialog::Accepted)
            values = edited;
        return r;
    }
    int runIntervalTest() override { return run("IntervalTest"); }
    int runMaterialTest(const QList<CutSetting *> &templates) override
    {
        materialTemplates.append(templates);
        return run("MaterialTest");
    }
    int runHelpDialog(HelpTab tab) override
    {
        helpTabs << tab;
        return run("Help");
    }
    int runCameraCalibrationWizard(const QString &id) override { return run("CameraCalibration " + id); }
    bool runLensCalibrationWizard(const QString &id, QString &alignId) override
    {
        run("LensCalibration " + id);
        // Differs from the cam1 of selectedCameraId(), so the later alignment shows which of the
        // two ids the window passed on.
        alignId = QStringLiteral("aligned-cam");
        return lensGoesOn;
    }
    CameraKind runCameraTypeChooser() override
    {
        run("CameraTypeChooser");
        return cameraKind;
    }
    int runHeadCameraAlignmentWizard(const QString &id) override { return run("HeadAlignment " + id); }
    int runCameraAlignmentWizard(const QString &id) override { return run("Alignment " + id); }
    bool hasSelectedCamera() const override { return camera; }
    QString selectedCameraId() const override { return QStringLiteral("cam1"); }
    void raiseCameraDock() override { ++cameraDockRaised; }
    void reloadCameraSettings() override { ++cameraReloads; }
    int runNumberDialog(const QString &title, const QString &, float minimum, float maximum, float &value) override
    {
        // The limits come from the window, so each opening of the number dialog also checks that
        // it offers the calibration range.
        EXPECT_FLOAT_EQ(minimum, kCalibrationOffsetMin);
        EXPECT_FLOAT_EQ(maximum, kCalibrationOffsetMax);
        const int r = run(title);
        value = numberEntered;
        return r;
    }
    bool writeFocusCalibrationOffset(bool, float offset) override
    {
        offsetsWritten.push_back(offset);
        return true;
    }
    bool uploadGlowmark2Firmware(const QByteArray &firmware, const QByteArray &onBoot,
                                 const QByteArray &config) override
    {
        uploads.append({firmware, onBoot, config, {}});
        return true;
    }
    bool uploadGlowmarkProFirmware(const QByteArray &firmware, const QByteArray &baseName) override
    {
        uploads.append({firmware, {}, {}, baseName});
        return true;
    }
    int runAlignToolsHelper() override { return run("AlignTools"); }
    int runBooleanHelper() override { return run("BooleanHelper"); }
    void applyUiMode(bool simple) override { uiModes << simple; }
    void showConsole() override { ++consoleShown; }
    void applyUiFontSize(float size) override { uiFonts << size; }
    void updatePrintAndCutTransform() override { ++transformUpdates; }
};

QStringList titles(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &s : boxes.shown)
        out << s.title;
    return out;
}

// The notices received, without the workspace's own about its sizes.
QList<int> eventTypes(LaserEventRecorder &recorder)
{
    QList<int> out;
    // Taking over a bed size can add these two kinds of notice. Leaving them out lets the tests
    // compare the whole remaining list, order and number included.
    for (const auto &e : recorder.take())
        if (e.first != int(LaserEventType::WorkspaceSizeChanged) && e.first != int(LaserEventType::WorkAreaChanged))
            out << e.first;
    return out;
}

// Holds a window with a device and a driver plugged into the application's globals. Both are plain
// members that the globals merely point to, so TearDown must take the pointers out before the
// members go.
class MainWindowDeviceCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The window is built before the device and driver are put into the globals, so its
        // constructor does not see them.
        window = std::make_unique<CommandsWindow>();
        device.Name = QStringLiteral("Commands test");
        device.DisplayName = device.Name;
        device.Width = 300.0f;
        device.Height = 200.0f;
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        // The cylinder feature is there by default; the tests that need a driver without it switch
        // it off themselves.
        driver.cylinderCorrection = true;
    }
    // The document flag and the print-and-cut marks are global and would reach the next test. The
    // window is destroyed last, by hand, while the driver, the device and the scratch folders are
    // still alive.
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        printAndCutAlignment().reset();
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    ModesProtocol driver;
    std::unique_ptr<CommandsWindow> window;
};

} // namespace

// What each command needs before its dialog: without it, its warning and no dialog.
TEST_F(MainWindowDeviceCommandsTest, CommandsWithoutTheirDeviceWarnAndOpenNothing)
{
    // The first three flags set up what the command finds, and the two lists give the expected
    // message titles and dialogs. Both lists empty means the command returns without a word.
    struct Case
    {
        const char *label;
        bool protocol;
        bool cylinder;
        bool camera;
        std::function<void(CommandsWindow &)> command;
        QStringList shown;
        QStringList opened;
    };
    const Case cases[] = {
        {"device settings without a device", false, true, true, [](CommandsWindow &w) {
             // trigger() does nothing on a disabled action, so the action is enabled first and the
             // command's own check is what answers. The other rows call the slots directly.
             w.ui->actionDevice_Settings->setEnabled(true);
             w.ui->actionDevice_Settings->trigger();
         },
         {"No device selected"}, {}},
        {"F3 without a device", false, true, true, [](CommandsWindow &w) { w.f3_action_triggered(); }, {"No device selected"}, {}},
        {"rotary without a device", false, true, true, [](CommandsWindow &w) { w.on_actionRotary_Setup_triggered(); },
         {"No device configured"}, {}},
        {"cylinder without a device", false, true, true, [](CommandsWindow &w) { w.on_actionCylinderProject_triggered(); },
         {"No device configured"}, {}},
        {"cylinder on a driver without it", true, false, true,
         [](CommandsWindow &w) { w.on_actionCylinderProject_triggered(); }, {}, {}},
        {"lens wizard without a camera", true, true, false,
         [](CommandsWindow &w) { w.on_actionCamera_Calibrate_Lens_triggered(); }, {"Choose Camera First"}, {}},
        {"alignment without a camera", true, true, false,
         [](CommandsWindow &w) { w.on_actionCamera_Calibrate_Alignment_triggered(); }, {"Choose Camera First"}, {}},
        {"Glowmark calibration on another driver", true, true, true,
         [](CommandsWindow &w) { w.on_actionEdit_Calibration_Value_triggered(); }, {}, {}},
        {"Glowmark firmware on another driver", true, true, true,
         [](CommandsWindow &w) { w.on_actionUpload_new_Firmware_triggered(); }, {}, {}},
        {"machine settings ask nothing", false, true, true, [](CommandsWindow &w) { w.on_actionMachine_Settings_triggered(); },
         {}, {"MachineSettings"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A null protocol is what the commands take as having no device; the device pointer itself
        // stays set in every row.
        appGlobals.protocol = c.protocol ? &driver : nullptr;
        driver.cylinderCorrection = c.cylinder;
        window->camera = c.camera;
        // All rows share one window, so its records are emptied before each command.
        window->opened.clear();
        window->cameraDockRaised = 0;
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        c.command(*window);
        EXPECT_EQ(titles(boxes), c.shown);
        EXPECT_EQ(window->opened, c.opened);
        // Without a camera the dock is raised once, along with the warning, so that the user can
        // choose one there.
        EXPECT_EQ(window->cameraDockRaised, c.camera ? 0 : 1);
        // Even the rows with a driver present must not have recorded a call on it.
        EXPECT_TRUE(driver.calls.isEmpty());
    }
}

// The gantry form: accepted, the window takes the bed, the fire controls and the driver's
// settings; either way the three notices follow. The galvo form changes nothing when cancelled.
TEST_F(MainWindowDeviceCommandsTest, DeviceSettingsBringTheWindowInLineWithTheDevice)
{
    // Besides the dialog's answer, each row says whether the bed is taken over, how often the
    // driver loads its settings, and which notices follow in which order.
    struct Case
    {
        const char *label;
        bool galvo;
        int answer;
        bool bedTaken;
        int loads;
        QList<int> events;
    };
    // Used by both gantry rows, as these notices follow a cancelled dialog too. The galvo list
    // lacks the tool model update and applies to the accepted row alone.
    const QList<int> gantryEvents{int(LaserEventType::SettingsChanged), int(LaserEventType::ViewChanged),
                                  int(LaserEventType::ToolModelUpdate)};
    const QList<int> galvoEvents{int(LaserEventType::SettingsChanged), int(LaserEventType::ViewChanged)};
    const Case cases[] = {
        {"gantry accepted", false, QDialog::Accepted, true, 1, gantryEvents},
        {"gantry cancelled", false, QDialog::Rejected, false, 0, gantryEvents},
        {"galvo accepted", true, QDialog::Accepted, true, 1, galvoEvents},
        {"galvo cancelled", true, QDialog::Rejected, false, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        driver.galvo = c.galvo;
        driver.loads = 0;
        // Starts from a bed of 10 by 10, so that 300 by 200 afterwards can have come only from the
        // fixture's device.
        appGlobals.workspace.setSize({10.0f, 10.0f});
        appGlobals.workspace.setMachineSize({10.0f, 10.0f});
        // Should reappear as the upper limit of the frequency box once the galvo form is accepted.
        device.setFloat(QStringLiteral("Laser_MaxFreq"), 120.0f);
        window->answer = c.answer;
        window->opened.clear();
        window->uiModes.clear();
        LaserEventRecorder recorder;
        window->on_actionDevice_Settings_triggered();
        EXPECT_EQ(window->opened, QStringList{c.galvo ? "DeviceSettingsGalvo" : "DeviceSettings"});
        EXPECT_EQ(eventTypes(recorder), c.events);
        EXPECT_EQ(driver.loads, c.loads);
        // For an accepted row the workspace becomes 300 wide and the machine 200 high; for a
        // cancelled one both stay at 10.
        const float width = c.bedTaken ? 300.0f : 10.0f;
        EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.x, width);
        EXPECT_FLOAT_EQ(appGlobals.workspace.machineSize.y, c.bedTaken ? 200.0f : 10.0f);
        if (c.galvo && c.bedTaken) {
            EXPECT_DOUBLE_EQ(window->ui->sbFrequency->maximum(), 120.0);
            EXPECT_DOUBLE_EQ(window->ui->sbFrequency->minimum(), 20.0);
            EXPECT_EQ(window->uiModes.size(), 1);
        }
    }
}

// The projection set-up reads the driver's correction and writes the accepted one back;
// switched on, it turns rotary off and clears print and cut.
TEST_F(MainWindowDeviceCommandsTest, CylinderCorrectionIsWrittenBackAndExcludesTheOtherModes)
{
    // Set once, before the loop. The cancelled row must leave these values alone; the second row
    // then replaces axis 1 by 2, diameter 60 by 80 and focus 90 by 110, and the third starts from
    // that and changes just the enabled flag.
    driver.cylinder = {false, 1, 60.0f, 90.0f, false};
    struct Case
    {
        const char *label;
        int answer;
        bool enable;
        bool written;
        bool rotaryAfter;
        bool printAndCutAfter;
    };
    const Case cases[] = {
        {"cancelled", QDialog::Rejected, true, false, true, true},
        {"accepted, off", QDialog::Accepted, false, true, true, true},
        {"accepted, on", QDialog::Accepted, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each row begins with rotary and print and cut switched on, so that it shows whether the
        // command turned them off.
        driver.rotaryEnabled = true;
        driver.calls.clear();
        window->ui->actionAlign_Output_to_Targets->setChecked(true);
        window->edited = {c.enable, 2, 80.0f, 110.0f, true};
        window->answer = c.answer;
        window->opened.clear();
        window->on_actionCylinderProject_triggered();
        EXPECT_EQ(window->opened, QStringList{"Projection"});
        // contains() compares whole entries, so a recorded SetCylinderCorrectionEnabled does not
        // count as this call.
        EXPECT_EQ(driver.calls.contains("SetCylinderCorrection"), c.written);
        if (c.written) {
            EXPECT_EQ(driver.cylinder.enabled, c.enable);
            EXPECT_EQ(driver.cylinder.axis, 2);
            EXPECT_FLOAT_EQ(driver.cylinder.diameter, 80.0f);
            EXPECT_FLOAT_EQ(driver.cylinder.focus, 110.0f);
            EXPECT_TRUE(driver.cylinder.convex);
        }
        // Accepting the dialog is not enough to end the other modes: in the row with the
        // correction off, rotary stays on.
        EXPECT_EQ(driver.rotaryEnabled, c.rotaryAfter);
        EXPECT_EQ(window->ui->actionAlign_Output_to_Targets->isChecked(), c.printAndCutAfter);
    }
}

// The dialog opens on what the driver holds.
TEST_F(MainWindowDeviceCommandsTest, ProjectionSetupStartsFromTheDriversValues)
{
    driver.cylinder = {true, 1, 60.0f, 90.0f, false};
    // The answer is still the default rejection, so the command should do no more than read; the
    // empty calls list at the end confirms that nothing was written.
    window->on_actionCylinderProject_triggered();
    const MainWindow::CylinderCorrectionValues &given = window->given;
    EXPECT_TRUE(given.enabled);
    EXPECT_EQ(given.axis, 1);
    EXPECT_FLOAT_EQ(given.diameter, 60.0f);
    EXPECT_FLOAT_EQ(given.focus, 90.0f);
    EXPECT_FALSE(given.convex);
    EXPECT_TRUE(driver.calls.isEmpty());
}

// The interval test holds the auto-save off while it runs and leaves it running afterwards.
TEST_F(MainWindowDeviceCommandsTest, IntervalTestLeavesAutoSaveRunning)
{
    // A timer has to be running before the command, or the checks after it would prove nothing;
    // the assertion below makes sure of that.
    appGlobals.prefs->AutoSaveSeconds = 60;
    window->startAutoSaveTimer();
    ASSERT_NE(window->autoSaveTimerId, 0);
    window->on_actionInterval_Test_triggered();
    EXPECT_EQ(window->opened, QStringList{"IntervalTest"});
    EXPECT_FALSE(window->autoSaveRanDuringDialog);
    // Tested for being non-zero and not for the old id, since a timer started again may get
    // another one.
    EXPECT_NE(window->autoSaveTimerId, 0);
}

// The preferences dialog's after-steps: a changed camera system gives only its restart notice;
// simple mode and units changes reach the controls that show them.
TEST_F(MainWindowDeviceCommandsTest, PreferencesAfterStepsFollowWhatChanged)
{
    AppPrefs &prefs = *appGlobals.prefs;
    {
        SCOPED_TRACE("camera system only");
        // The preference is flipped and not set, so it counts as changed whatever its value was at
        // the start.
        window->duringDialog = [&] { prefs.UseDefaultCameraCapture = !prefs.UseDefaultCameraCapture; };
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        // The recorded dialog still answers with a rejection here. The steps afterwards therefore
        // follow from comparing the preferences before and after, not from the dialog's result.
        window->ShowSettingsDialog();
        EXPECT_EQ(window->opened, QStringList{"Settings"});
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].icon, "info");
        EXPECT_EQ(boxes.shown[0].title, "Camera system change");
        EXPECT_TRUE(window->uiModes.isEmpty());
        EXPECT_TRUE(window->uiFonts.isEmpty());
    }
    {
        SCOPED_TRACE("simple mode and font");
        window->duringDialog = [&] {
            prefs.SimpleMode = !prefs.SimpleMode;
            // Both font preferences are raised, so the test does not depend on which of them the
            // window uses on this screen.
            prefs.DisplayFontHeight += 2.0f;
            prefs.DisplayFontOffsetHDPI += 2.0f;
        };
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        window->ShowSettingsDialog();
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(window->uiModes, QList<bool>{prefs.SimpleMode});
        EXPECT_EQ(window->uiFonts.size(), 1);
        // The window is not shown in this test, so isVisible() would be false for both bars;
        // isVisibleTo() tells whether they would appear with it.
        EXPECT_EQ(window->ui->tbArrangement->isVisibleTo(window.get()), prefs.SimpleMode);
        EXPECT_EQ(window->ui->tbArrangeLong->isVisibleTo(window.get()), !prefs.SimpleMode);
    }
    {
        SCOPED_TRACE("device units from mm to inches");
        appGlobals.deviceUnits.setKind(0);
        // A spin box clamps and rounds what it is given, so the range and the decimals are widened
        // before 25.4 is set.
        window->ui->sbSupportHeight->setMaximum(1000.0);
        window->ui->sbSupportHeight->setDecimals(4);
        window->ui->sbSupportHeight->setValue(25.4);
        window->duringDialog = [&] { appGlobals.deviceUnits.setKind(2); };
        window->ShowSettingsDialog();
        // The length stays the same while its unit changes: 25.4 mm is 1 inch.
        EXPECT_NEAR(window->ui->sbSupportHeight->value(), 1.0, 1e-3);
        // The units are global, so millimetres are put back for whatever runs next.
        appGlobals.deviceUnits.setKind(0);
    }
    prefs.NoStartKeyboardFocus = false;
    // The callback of the block above would switch the units to inches again.
    window->duringDialog = nullptr;
    window->ShowSettingsDialog();
    EXPECT_EQ(window->ui->pbStart->focusPolicy(), Qt::StrongFocus);
}

// The material test's templates: copies of layers 0-2, the third's first pass a line, their
// library links emptied at every use, the same three records each time.
TEST_F(MainWindowDeviceCommandsTest, MaterialTestTemplatesAreMadeOnceAndUnlinkedEachTime)
{
    // Layer 2 is made a fill so that the line expected in the third template cannot simply have
    // been copied from it. The later check on the layer shows that the change was made to the
    // copy.
    cutSettingAt(2, false)->subLayers[0].type = CutType::Fill;
    window->on_actionMaterial_Test_triggered();
    ASSERT_EQ(window->materialTemplates.size(), 1);
    const QList<CutSetting *> first = window->materialTemplates[0];
    ASSERT_EQ(first.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(first[i], cutSettingAt(i, false));
        EXPECT_EQ(first[i]->name, cutSettingAt(i, false)->name);
    }
    EXPECT_EQ(first[2]->subLayers[0].type, CutType::Line);
    EXPECT_EQ(cutSettingAt(2, false)->subLayers[0].type, CutType::Fill);

    // Stands for a template that was linked to a library entry during the first use. The second
    // use must empty the link and mark it as changed.
    first[1]->LinkPath = QStringLiteral("Library/Oak");
    first[1]->linkChanged = false;
    window->on_actionMaterial_Test_triggered();
    ASSERT_EQ(window->materialTemplates.size(), 2);
    // The lists hold pointers, so equality means the same three objects and not merely equal
    // copies.
    EXPECT_EQ(window->materialTemplates[1], first);
    EXPECT_TRUE(first[1]->LinkPath.isEmpty());
    EXPECT_TRUE(first[1]->linkChanged);
    EXPECT_EQ(MainWindow::materialTestTemplates(), first);
}

// Devices stores a device's own layers before its dialog: the settings notice comes first.
TEST_F(MainWindowDeviceCommandsTest, DevicesStoreTheDeviceLayersFirst)
{
    // These two settings bring about the case in which the device has layers of its own to store.
    device.Name = QStringLiteral("JCZFiber");
    appGlobals.prefs->LoadDefaultCutLayers = false;
    QList<int> seenInDialog;
    LaserEventRecorder recorder;
    // The notices are collected while the dialog is open, so one sent after it closes would not
    // satisfy the check.
    window->duringDialog = [&] { seenInDialog = eventTypes(recorder); };
    // Clicking the button covers its connection to the command as well.
    window->ui->pbDevices->click();
    EXPECT_EQ(window->opened, QStringList{"Devices"});
    EXPECT_TRUE(seenInDialog.contains(int(LaserEventType::SettingsChanged)));
}

// The camera alignment asks which camera only on a gantry; a head camera reloads the dock.
TEST_F(MainWindowDeviceCommandsTest, CameraAlignmentAsksTheCameraKindOnlyOnAGantry)
{
    struct Case
    {
        const char *label;
        bool galvo;
        MainWindow::CameraKind kind;
        QStringList opened;
        int reloads;
    };
    // The galvo row offers a head camera on purpose: the chooser must not be asked, so that choice
    // has no effect and the plain alignment opens.
    const Case cases[] = {
        {"galvo", true, MainWindow::CameraKind::HeadMounted, {"Alignment cam1"}, 0},
        {"gantry, overhead", false, MainWindow::CameraKind::Overhead, {"CameraTypeChooser", "Alignment cam1"}, 0},
        {"gantry, head", false, MainWindow::CameraKind::HeadMounted, {"CameraTypeChooser", "HeadAlignment cam1"}, 1},
        {"gantry, cancelled", false, MainWindow::CameraKind::Cancelled, {"CameraTypeChooser"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        driver.galvo = c.galvo;
        window->cameraKind = c.kind;
        window->opened.clear();
        window->cameraReloads = 0;
        window->on_actionCamera_Calibrate_Alignment_triggered();
        EXPECT_EQ(window->opened, c.opened);
        EXPECT_EQ(window->cameraReloads, c.reloads);
    }
    // The lens calibration goes on to the alignment of the camera it names; a Glowmark parks
    // its head first.
    driver.name = QString::fromLatin1(MainWindow::kGlowmark2Name);
    // The last row left the chooser's answer at cancelled, yet the alignment still opens here,
    // because after the lens wizard the window goes straight to it without asking for the camera
    // kind.
    window->lensGoesOn = true;
    window->opened.clear();
    window->on_actionCamera_Calibrate_triggered();
    EXPECT_EQ(window->opened, (QStringList{"LensCalibration cam1", "Alignment aligned-cam"}));
    // The parking move is the sole operation on the driver in the whole test, so the alignments
    // above sent none.
    EXPECT_EQ(driver.operations(), QStringList{"SendCommand(G0 X500 Y100 Z50 F3000, nowait)"});
}

// The calibration value of a Glowmark: written only when accepted and within range.
TEST_F(MainWindowDeviceCommandsTest, GlowmarkCalibrationValueStaysInRange)
{
    // The command goes by the driver's name; under another name it opens nothing, as the table of
    // the first test shows.
    driver.name = QString::fromLatin1(MainWindow::kGlowmarkProName);
    struct Case
    {
        float entered;
        int answer;
        std::vector<float> written;
    };
    const Case cases[] = {{3.5f, QDialog::Accepted, {3.5f}},   {-10.0f, QDialog::Accepted, {-10.0f}},
                          {15.0f, QDialog::Accepted, {15.0f}}, {15.5f, QDialog::Accepted, {}},
                          {-11.0f, QDialog::Accepted, {}},     {3.5f, QDialog::Rejected, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        window->numberEntered = c.entered;
        window->answer = c.answer;
        window->offsetsWritten.clear();
        window->on_actionEdit_Calibration_Value_triggered();
        EXPECT_EQ(window->offsetsWritten, c.written);
    }
}

// Firmware for a Glowmark 2 takes the start-up program and configuration beside it, empty when
// missing; an unreadable file says so and uploads nothing.
TEST_F(MainWindowDeviceCommandsTest, GlowmarkFirmwareTakesItsCompanionFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = dir.filePath("gm2.bin");
    {
        // The block closes both files before the command reads them. A configuration is written
        // but no start-up program, which gives one companion that is found and one that is
        // missing.
        QFile f(firmware);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("FIRMWARE");
        QFile config(dir.filePath("config"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("CONFIG");
    }
    driver.name = QString::fromLatin1(MainWindow::kGlowmark2Name);
    {
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{firmware}};
        InstalledMessageBoxes installed(boxes);
        window->on_actionUpload_new_Firmware_triggered();
        ASSERT_EQ(window->uploads.size(), 1);
        EXPECT_EQ(window->uploads[0].firmware, "FIRMWARE");
        EXPECT_TRUE(window->uploads[0].onBoot.isEmpty());
        EXPECT_EQ(window->uploads[0].config, "CONFIG");
        // A successful upload to this model shows no message, unlike the Glowmark Pro at the end,
        // which asks for a restart.
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    {
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{dir.filePath("missing.bin")}};
        InstalledMessageBoxes installed(boxes);
        window->on_actionUpload_new_Firmware_triggered();
        // Still the one upload from the block above; the failed opening added none.
        EXPECT_EQ(window->uploads.size(), 1);
        EXPECT_EQ(titles(boxes), QStringList{"Open failed"});
    }
    // A pipe, a device or a file larger than any controller's flash is refused at once, with
    // the reason, and nothing goes to the controller.
    struct Hostile
    {
        QString path;
        const char *reason;
    };
    const Hostile hostile[] = {
        {dir.filePath("pipe.bin"), "it is a pipe, not a file"},
        {dir.filePath("zero.bin"), "it is a device, not a file"},
        {dir.filePath("huge.bin"), "it is larger than"},
    };
    // Opening a pipe for reading waits until somebody writes to it, so the refusal has to come
    // before such an open, or the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hostile[0].path).constData(), 0600), 0);
    // The link has an ordinary file name and leads to a device whose data has no end, so the check
    // must look at what the link points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), hostile[1].path));
    {
        QFile f(hostile[2].path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing the data. The cast is needed because 3 shifted
        // by 30 bits is 3221225472, too large for a 32-bit int.
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    for (const Hostile &h : hostile) {
        SCOPED_TRACE(h.reason);
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{h.path}};
        InstalledMessageBoxes installed(boxes);
        window->on_actionUpload_new_Firmware_triggered();
        EXPECT_EQ(window->uploads.size(), 1);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, "Open failed");
        const QString opening = QStringLiteral("There was an error opening '%1': %2").arg(h.path, QLatin1String(h.reason));
        // Only the beginning is compared, because the reason for the oversized file goes on after
        // these words.
        EXPECT_TRUE(boxes.shown[0].text.startsWith(opening))
            << boxes.shown[0].text.toStdString();
    }
    driver.name = QString::fromLatin1(MainWindow::kGlowmarkProName);
    {
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{firmware}};
        InstalledMessageBoxes installed(boxes);
        window->on_actionUpload_new_Firmware_triggered();
        ASSERT_EQ(window->uploads.size(), 2);
        // The name passed on is that of the chosen file without folder and extension: gm2.bin
        // becomes gm2.
        EXPECT_EQ(window->uploads[1].baseName, "gm2");
        EXPECT_EQ(titles(boxes), QStringList{"Restart Machine"});
    }
}

// The print-and-cut dialog's choice checks one alignment action only while both targets are set.
TEST_F(MainWindowDeviceCommandsTest, AlignmentChoiceNeedsBothTargets)
{
    QAction *scaled = window->ui->actionAlign_Output_to_Targets;
    QAction *unscaled = window->ui->actionAlign_Output_to_Targets_no_scaling;
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    alignment.firstValid = true;
    // With just the first target set, the choice must change nothing: no action checked and no
    // transform updated.
    window->alignOutputToTargets();
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_EQ(window->transformUpdates, 0);

    alignment.secondValid = true;
    window->alignOutputToTargets();
    EXPECT_TRUE(scaled->isChecked());
    EXPECT_FALSE(unscaled->isChecked());
    EXPECT_TRUE(alignment.alignScaled);
    window->alignOutputToTargetsNoScaling();
    EXPECT_FALSE(scaled->isChecked());
    EXPECT_TRUE(unscaled->isChecked());
    // The flags of the shared alignment follow the two actions, so choosing one kind clears the
    // flag of the other.
    EXPECT_FALSE(alignment.alignScaled);
    EXPECT_TRUE(alignment.alignUnscaled);
    // One update for each of the two choices that took effect; the refused one added none.
    EXPECT_EQ(window->transformUpdates, 2);
}

// Rotary, cylinder correction and print-and-cut alignment: the one switched on turns the
// others off, print and cut keeping its own marks.
TEST_F(MainWindowDeviceCommandsTest, OutputModesExcludeEachOther)
{
    // The mode is the one being switched on: 0 for rotary, 1 for print and cut, 2 for cylinder
    // correction. The remaining fields tell what is left on and what is announced.
    struct Case
    {
        const char *label;
        int mode;
        bool rotaryAfter;
        bool cylinderAfter;
        bool printAndCutAfter;
        int transformUpdates;
        QList<int> events;
    };
    const QList<int> viewChanged{int(LaserEventType::ViewChanged)};
    // The rows differ in their side effects too. Confirming print and cut sends no notice,
    // cylinder correction updates the transform once, and an unknown mode leaves all three as they
    // were.
    const Case cases[] = {
        {"rotary on", 0, true, false, false, 0, viewChanged},
        {"print and cut confirmed", 1, false, false, true, 0, {}},
        {"cylinder correction on", 2, false, true, false, 1, viewChanged},
        {"unknown mode", 7, true, true, true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // All three modes start switched on, so every row shows exactly which ones the call turns
        // off.
        driver.rotaryEnabled = true;
        driver.cylinder.enabled = true;
        window->ui->actionAlign_Output_to_Targets->setChecked(true);
        window->ui->actionAlign_Output_to_Targets_no_scaling->setChecked(true);
        window->transformUpdates = 0;
        // Created after the modes are set up, so notices from that preparation are not counted.
        LaserEventRecorder recorder;
        window->clearOtherOutputModes(c.mode);
        EXPECT_EQ(driver.rotaryEnabled, c.rotaryAfter);
        EXPECT_EQ(driver.cylinder.enabled, c.cylinderAfter);
        EXPECT_EQ(window->ui->actionAlign_Output_to_Targets->isChecked(), c.printAndCutAfter);
        EXPECT_EQ(window->ui->actionAlign_Output_to_Targets_no_scaling->isChecked(), c.printAndCutAfter);
        EXPECT_EQ(window->transformUpdates, c.transformUpdates);
        EXPECT_EQ(eventTypes(recorder), c.events);
    }

    // Rotary read back as on from the driver switches cylinder correction off.
    driver.rotaryEnabled = true;
    driver.cylinder.enabled = true;
    // The rotary state is passed in as on, and the same exclusion must follow as when the user
    // switches it on.
    window->updateRotaryOutput(true);
    EXPECT_FALSE(driver.cylinder.enabled);

    // Without a driver nothing changes.
    appGlobals.protocol = nullptr;
    window->ui->actionAlign_Output_to_Targets->setChecked(true);
    // With a driver this call would uncheck the alignment, as the first row shows; without one it
    // must leave the action checked.
    window->clearOtherOutputModes(0);
    EXPECT_TRUE(window->ui->actionAlign_Output_to_Targets->isChecked());
}

// The dock's switches, clicked: the driver takes the choice (or refuses it, and the box shows
// the state it kept), and a mode going on switches the others off.
TEST_F(MainWindowDeviceCommandsTest, DockSwitchesSetTheDriverAndExcludeTheOtherModes)
{
    // The first flags describe the click and the driver's reaction, the After fields the state
    // expected once the click has been handled.
    struct Case
    {
        const char *label;
        bool cylinderBox; // which switch is clicked
        bool driverTakes;
        bool mirrorSetting;
        bool rotaryAfter, cylinderAfter, printAndCutAfter, boxAfter, mirroredAfter;
        const char *message; // null: none
    };
    // In the refused row nothing else may change: cylinder correction and the alignment stay on,
    // the box returns to unchecked, and the status does not say Mirrored although the device asks
    // for it.
    const Case cases[] = {
        {"rotary on", false, true, false, true, false, false, true, false, "Rotary setting update successful"},
        {"rotary on, mirrored device", false, true, true, true, false, false, true, true,
         "Rotary setting update successful"},
        {"rotary refused", false, false, true, false, true, true, false, false, "Rotary setting update failed"},
        {"cylinder on", true, true, false, false, true, false, true, false, nullptr},
    };
    testsupport::RecordingMessageSink sink;
    driver.messageCallback = &sink;
    driver.rotary = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QCheckBox *box = c.cylinderBox ? window->ui->cbCylCorEnabled : window->ui->cbRotaryEnabled;
        {
            // Unchecking the box here is mere preparation and must not reach the driver. The
            // blocker ends with the block, so the click below is handled normally.
            const QSignalBlocker quiet(box);
            box->setChecked(false);
        }
        device.Settings = {{"mirrorRotaryOutput", c.mirrorSetting}};
        driver.hasDevice = c.driverTakes;
        driver.rotaryEnabled = false;
        // In the rotary rows the correction starts on, so that its switching off can be seen; in
        // the cylinder row it starts off, since the click is to turn it on.
        driver.cylinder.enabled = c.cylinderBox ? false : true;
        window->ui->actionAlign_Output_to_Targets->setChecked(true);
        window->ui->actionAlign_Output_to_Targets_no_scaling->setChecked(true);
        // The sink gathers the messages of all rows, so the count before the click marks where
        // this row's own begin.
        const auto before = sink.messages().size();
        box->click();
        EXPECT_EQ(driver.rotaryEnabled, c.rotaryAfter);
        EXPECT_EQ(driver.cylinder.enabled, c.cylinderAfter);
        EXPECT_EQ(window->ui->actionAlign_Output_to_Targets->isChecked(), c.printAndCutAfter);
        EXPECT_EQ(window->ui->actionAlign_Output_to_Targets_no_scaling->isChecked(), c.printAndCutAfter);
        EXPECT_EQ(box->isChecked(), c.boxAfter);
        if (!c.cylinderBox)
            EXPECT_EQ(window->ui->lsLaserStatus->text().contains(QStringLiteral("Mirrored")), c.mirroredAfter);
        const auto messages = sink.messages().mid(before);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].first, QString::fromLatin1(c.message));
            // A refusal is reported at the same level as a success; the two differ in their text.
            EXPECT_EQ(messages[0].second, ProtocolMsgCallback::kLevelInfo);
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }

    // Switching cylinder correction off leaves rotary and the alignment alone.
    driver.hasDevice = true;
    driver.rotaryEnabled = true;
    window->ui->actionAlign_Output_to_Targets->setChecked(true);
    // The last row left this box checked and the correction on, so this click turns it off.
    window->ui->cbCylCorEnabled->click();
    EXPECT_FALSE(driver.cylinder.enabled);
    EXPECT_TRUE(driver.rotaryEnabled);
    EXPECT_TRUE(window->ui->actionAlign_Output_to_Targets->isChecked());

    // While the window itself sets the rotary box from the driver, nothing is passed back.
    driver.calls.clear();
    // The flag is raised by hand, as the window does around its own update. The click still
    // toggles the box, but its handler must not send the state back to the driver.
    window->updatingRotaryBox = true;
    window->ui->cbRotaryEnabled->click();
    window->updatingRotaryBox = false;
    EXPECT_FALSE(driver.calls.contains("SetRotaryEnabled"));
    // The sink is local to this test while the driver lives on into TearDown, so the pointer is
    // removed before the sink goes.
    driver.messageCallback = nullptr;
}

// The main window's switches are wanted only outside simple mode, for a driver with the feature.
TEST_F(MainWindowDeviceCommandsTest, SimpleModeWantsNeitherSwitch)
{
    AppPrefs &prefs = *appGlobals.prefs;
    // Both preferences are on from here to the end, so a false answer can come only from simple
    // mode, a missing feature or a missing driver.
    prefs.ShowRotaryOnMain = true;
    prefs.ShowCylinderCorrectionOnMain = true;
    driver.rotary = true;
    driver.cylinderCorrection = true;
    prefs.SimpleMode = false;
    EXPECT_TRUE(window->wantsRotaryControls());
    EXPECT_TRUE(window->wantsCylinderControls());
    prefs.SimpleMode = true;
    EXPECT_FALSE(window->wantsRotaryControls());
    EXPECT_FALSE(window->wantsCylinderControls());
    prefs.SimpleMode = false;
    driver.cylinderCorrection = false;
    EXPECT_FALSE(window->wantsCylinderControls());
    // Without a driver the question must be answered with false and the null pointer left alone.
    appGlobals.protocol = nullptr;
    EXPECT_FALSE(window->wantsRotaryControls());
}

// The helper windows open only while their actions are enabled; About opens on its own tab.
TEST_F(MainWindowDeviceCommandsTest, HelperWindowsOpenOnlyWhileTheirActionsAreEnabled)
{
    // The slots are called directly, which bypasses the check a disabled action makes itself, so
    // the slot has to look at the action's state.
    window->ui->actionAlignment_Tools->setEnabled(false);
    window->on_actionAlignment_Tools_triggered();
    window->ui->actionBoolean_Tools->setEnabled(false);
    window->on_actionBoolean_Tools_triggered();
    EXPECT_TRUE(window->opened.isEmpty());
    window->ui->actionAlignment_Tools->setEnabled(true);
    window->ui->actionBoolean_Tools->setEnabled(true);
    window->on_actionAlignment_Tools_triggered();
    window->on_actionBoolean_Tools_triggered();
    EXPECT_EQ(window->opened, (QStringList{"AlignTools", "BooleanHelper"}));

    window->on_actionAbout_Kerfora_triggered();
    window->on_actionHelp_and_Notes_triggered();
    // A run whose preferences could not be read opens on the notes.
    const MainWindow::HelpTab help = window->preferencesLoadFailed() ? MainWindow::HelpTab::Notes
                                                                     : MainWindow::HelpTab::Opening;
    EXPECT_EQ(window->helpTabs, (QList<MainWindow::HelpTab>{MainWindow::HelpTab::About, help}));
}

// Get Controller Info shows what the controller answers, or why nothing came; Show Installed
// Firmware asks in the console, where the answer will show. Without a driver, or with one that
// cannot tell, neither does anything.
TEST_F(MainWindowDeviceCommandsTest, ControllerQueriesShowTheirAnswers)
{
    using Shown = ScriptedMessageBoxes::Shown;
    const QString error = QStringLiteral("There was an error reading the status information from the controller.");
    struct Row
    {
        const char *name;
        // A pointer to a member, so the static-like table can name an action and the loop looks it
        // up in this window's form.
        QAction *Ui_MainWindow::*action;
        bool protocol;
        bool controllerInfo;
        bool reads;
        QList<Shown> shown;
        QStringList operations; // of the driver
        int consoleShown;
    };
    // An answer and a failure both appear in a box of the critical kind; the text alone tells them
    // apart. The firmware row shows no box, since its answer arrives in the console.
    const Row rows[] = {
        {"info read", &Ui_MainWindow::actionGet_Controller_Info, true, true, true,
         {Shown("critical", "Controller Status Info", "Board: K40\nFirmware: 1.2")}, {}, 0},
        {"info not read", &Ui_MainWindow::actionGet_Controller_Info, true, true, false,
         {Shown("critical", "Controller Status Info", error)}, {}, 0},
        {"info the driver cannot give", &Ui_MainWindow::actionGet_Controller_Info, true, false, true, {}, {}, 0},
        {"info without a driver", &Ui_MainWindow::actionGet_Controller_Info, false, true, true, {}, {}, 0},
        {"firmware asked", &Ui_MainWindow::actionShow_Installed_Firmware, true, false, true, {},
         {"SendCommand(version, nowait)"}, 1},
        {"firmware without a driver", &Ui_MainWindow::actionShow_Installed_Firmware, false, false, true, {}, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        appGlobals.protocol = row.protocol ? &driver : nullptr;
        driver.controllerInfo = row.controllerInfo;
        driver.controllerInfoReads = row.reads;
        // The rows share one driver, so both of its records are emptied before each action.
        driver.calls.clear();
        driver.log.clear();
        window->consoleShown = 0;
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        QAction *action = window->ui->*row.action;
        // The action is enabled whatever the driver, because triggering a disabled one does
        // nothing and the rows without a driver would then pass without testing the command.
        action->setEnabled(true);
        action->trigger();
        EXPECT_EQ(boxes.shown, row.shown);
        EXPECT_EQ(driver.operations(), row.operations);
        // The controller is asked only when there is a driver, it can tell, and the action is the
        // info one. A reading that fails still counts as asked.
        EXPECT_EQ(driver.calls.contains("GetControllerInfo"), row.protocol && row.controllerInfo
                                                                   && row.action == &Ui_MainWindow::actionGet_Controller_Info);
        EXPECT_EQ(window->consoleShown, row.consoleShown);
    }
}
