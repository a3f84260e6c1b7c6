// The head-camera wizard's target through the real main window: a saved target job leaves the
// run preferences and "Cut Selected Graphics" as they were, and the target layers' editor
// changes only the wizard's own layers, so no undo step outlives them.

#include "ui/camera/HeadCameraAlignmentWizard.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/CutSettingField.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "support/ModalScript.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/Ui_CutSettingEdit.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Longest wait in milliseconds for a modal script to finish its steps.
constexpr int kScriptMs = 20000;

// The main window's own opening of the wizard, as the alignment command's head-mounted choice
// runs it.
struct WizardOpener : MainWindow
{
    // Calls the window's method on a plain MainWindow; no WizardOpener is ever created. Naming the
    // member through the derived struct gives access to a protected method, and the pointer still
    // has the type of a MainWindow member.
    static int open(MainWindow *w, const QString &cameraId)
    {
        return (w->*(&WizardOpener::runHeadCameraAlignmentWizard))(cameraId);
    }
};

// Runs the wizard on a real main window with an activated device, inside a scratch home and a
// scratch preferences folder. A test either lets the window open the wizard or makes one itself
// with openWizard.
class HeadCameraJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scratch folders are checked before the window is built, so a failure stops SetUp
        // before a window could work with any other folder.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Head camera");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = device.Height = 200.0f;
        // Sizes, device and the global device pointer are all set before activateDevice, which is
        // then expected to leave a driver and preferences in the globals.
        appGlobals.workspace.workspaceSize = {200, 200};
        appGlobals.workspace.machineSize = {200, 200};
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        ASSERT_TRUE(appGlobals.protocol);
        ASSERT_TRUE(appGlobals.prefs);
    }
    void TearDown() override
    {
        // The window is missing when one of the first assertions ended SetUp; TearDown runs even
        // then.
        if (window)
            window->releaseDevice();
        // The device is a member of the fixture and outlives the window, but not the test, so the
        // global pointers are cleared here.
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    // Makes a wizard that is not shown, for tests that press its buttons directly. It has the
    // window as its Qt parent but belongs to the returned pointer, so it must be destroyed before
    // the window; as a local of the test it goes before TearDown.
    std::unique_ptr<HeadCameraAlignmentWizard> openWizard()
    {
        auto w = std::make_unique<HeadCameraAlignmentWizard>(window.get());
        w->device = &device;
        w->mainWindow = window.get();
        return w;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    QTemporaryDir dir;
    DeviceDefinition device;
    // Declared last, so it would be destroyed before the device, the boxes and the scratch folders
    // above it.
    std::unique_ptr<MainWindow> window;
};

TEST_F(HeadCameraJob, TheMainWindowOpensTheWizardOnItsDeviceModally)
{
    testsupport::ModalScript script;
    bool sawDevice = false, sawCamera = false;
    // The step is registered before the wizard opens, because the opening call blocks until the
    // dialog closes. The handler runs inside that nested event loop, and its reject() is what lets
    // the call return.
    script.then(QStringLiteral("head-camera wizard"), testsupport::modalIs<HeadCameraAlignmentWizard>(),
                [&](QWidget *w) {
                    auto *wizard = static_cast<HeadCameraAlignmentWizard *>(w);
                    sawDevice = wizard->device == &device && wizard->parentWidget() == window.get();
                    sawCamera = wizard->cameraId == QLatin1String("cam1");
                    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Head-Mounted Camera Alignment"));
                    wizard->reject();
                });
    EXPECT_EQ(WizardOpener::open(window.get(), QStringLiteral("cam1")), QDialog::Rejected);
    // A dialog that never appeared leaves the step waiting, and the message then names it.
    EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    EXPECT_TRUE(sawDevice);
    EXPECT_TRUE(sawCamera);
    float scale = 0.0f;
    EXPECT_FALSE(device.getFloat(QStringLiteral("cameraScale"), scale)); // closing saves nothing
}

TEST_F(HeadCameraJob, SavedTargetLeavesTheRunPreferencesAsTheyWere)
{
    struct Case { bool on; int mode; };
    // The two cases use opposite values for every flag, so code that set a flag to a constant
    // after the job would fail in one of them. They also cover both target modes.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.on);
        AppPrefs *prefs = appGlobals.prefs;
        // Set anew in each round, as the preferences and the window are shared by both cases.
        prefs->SimpleMode = c.on;
        prefs->ShowLaserPosition = c.on;
        prefs->Optimize_OptimizeCuts = c.on;
        prefs->Optimize_AllowReverse = c.on;
        prefs->Optimize_ReduceTravel = c.on;
        window->ui->cbCutSelected->setChecked(c.on);
        auto wizard = openWizard();
        wizard->ui()->cbMode->setCurrentIndex(c.mode);
        const QString path = dir.filePath(QStringLiteral("target%1.gcode").arg(c.mode));
        // The file the scripted dialog will choose, given before the click that asks for it. Each
        // mode writes its own file, so the second case cannot pass on the output of the first.
        boxes.fileAnswers = {{path}};
        wizard->ui()->pbSave->click();
        // A failed save is likely to have shown a message, so the first one is printed with the
        // failure.
        EXPECT_FALSE(testsupport::readBytes(path).isEmpty()) << boxes.shown.value(0).text.toStdString();
        // The tag target is the cross, 34 tags and the title, 36 shapes in all; the manual grid
        // has 19.
        EXPECT_EQ(wizard->targetShapes.size(), c.mode == 0 ? 19 : 36);
        EXPECT_EQ(prefs->SimpleMode, c.on);
        EXPECT_EQ(prefs->ShowLaserPosition, c.on);
        EXPECT_EQ(prefs->Optimize_OptimizeCuts, c.on);
        EXPECT_EQ(prefs->Optimize_AllowReverse, c.on);
        EXPECT_EQ(prefs->Optimize_ReduceTravel, c.on);
        EXPECT_EQ(window->ui->cbCutSelected->isChecked(), c.on);
    }
}

TEST_F(HeadCameraJob, LayerEditsStayWithTheWizardAndNeverReachTheUndoHistory)
{
    // The history is compared with its state at the start, so the test does not depend on it being
    // empty.
    const bool couldUndo = appGlobals.undoStack.canUndo();
    auto wizard = openWizard();
    CutSetting *line = wizard->gridLineLayer;
    // A copy by value, because the layer behind the pointer is what the editor changes.
    CutSetting before(*line);
    // Cancelled, then accepted unchanged, then accepted with a new power.
    enum Answer { Cancel, Unchanged, Power };
    // All rounds work on the same layer and compare it with the same copy, so the round that
    // really changes it has to come last.
    for (Answer a : {Cancel, Unchanged, Power}) {
        SCOPED_TRACE(int(a));
        testsupport::ModalScript script;
        // Registered before the button is pressed, as the click does not return until the editor
        // has closed.
        script.then(QStringLiteral("cut settings editor"), testsupport::modalIs<CutSettingEdit>(),
                    [a](QWidget *w) {
                        auto *editor = static_cast<CutSettingEdit *>(w);
                        if (a == Cancel) {
                            editor->reject();
                            return;
                        }
                        // Only the maximum is typed in; the minimum is checked afterwards to see
                        // that it followed.
                        if (a == Power)
                            editor->form()->sbMaxPower->setValue(42.0);
                        // Goes through the real OK button, so the editor's own accepting code
                        // runs.
                        editor->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
                    });
        wizard->ui()->pbEditLineMat->click();
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        if (a == Power) {
            EXPECT_FLOAT_EQ(line->mainSubLayer().maxPower, 42.0f);
            // The power field follows, and its handler makes the minimum the same.
            EXPECT_DOUBLE_EQ(wizard->ui()->sbLinePower->value(), 42.0);
            EXPECT_FLOAT_EQ(line->mainSubLayer().minPower, 42.0f);
        } else if (a == Cancel) {
            EXPECT_TRUE(line->differences(before).isEmpty());
        } else {
            // The editor hands a fresh layer's unset tab count (-1) back as 1; nothing else
            // of an untouched editor differs.
            const QList<int32_t> changed = line->differences(before);
            EXPECT_TRUE(changed.isEmpty() || changed == QList<int32_t>{CutSettingField::TabParameters});
            EXPECT_FLOAT_EQ(line->mainSubLayer().maxPower, before.mainSubLayer().maxPower);
            EXPECT_FLOAT_EQ(line->mainSubLayer().speed, before.mainSubLayer().speed);
        }
        // Checked after every round, also the cancelled one: neither road may add an undo step.
        EXPECT_EQ(appGlobals.undoStack.canUndo(), couldUndo);
    }
    // Frees the wizard's layers while the window and the history live on, which is the state the
    // undo below is tried in.
    wizard.reset();
    // Nothing on the history points at the freed layer (ASan would catch a touch).
    EXPECT_EQ(appGlobals.undoStack.canUndo(), couldUndo);
    // Passes by simply returning: an undo step that still referred to the wizard's layer would use
    // freed memory here.
    window->ui->actionUndo->trigger();
}

} // namespace
