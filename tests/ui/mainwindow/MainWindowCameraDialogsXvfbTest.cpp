// The camera chooser, the two lens calibration wizards and the camera mounting question, each
// reached with the mouse from the shown main window's own menus under a real X server, worked
// there and closed; each window is kept as a screenshot. The camera dock that chooses the
// camera stands in as the camera service's own selection of a scripted camera. The test runs
// itself again under xvfb-run; skipped where xvfb-run is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/camera/CameraCalibrationWizard.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/CameraChooser.h"
#include "ui/camera/CameraTypeChooser.h"
#include "ui/camera/LensCalibrationWizard.h"
#include "ui/camera/Ui_CameraCalibrationWizard.h"
#include "ui/camera/Ui_LensCalibrationWizard.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionSourceList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

const char *const kChildVariable = "KF_CAMERA_DIALOGS_XVFB_CHILD";
constexpr int kShownMs = 20000;
const QString kCamera = QStringLiteral("cam-xvfb");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The main window with the camera dock's choice answered by the camera service.
class CameraMainWindow : public MainWindow
{
public:
    // The window's commands as they stand for the current driver.
    void driverChanged() { applyUiMode(false); }

protected:
    bool hasSelectedCamera() const override { return cameraCap.HasCamera(); }
    QString selectedCameraId() const override { return cameraCap.CurrentCameraId(); }
};

class MainWindowCameraDialogsXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowCameraDialogsXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        ScriptedCaptureBackend::Camera cam;
        cam.id = kCamera;
        cam.name = QStringLiteral("Scripted");
        cam.formats = {{QStringLiteral("BGRA"), QSize(2592, 1944), 30, 1}};
        backend.addCamera(cam);
        window = std::make_unique<CameraMainWindow>();
        window->move(40, 40);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        window->activateWindow();
        previousDevice = appGlobals.device;
        device.Width = 600;
        device.Height = 400;
        appGlobals.device = &device;
        // The camera commands need a driver that talks to its machine.
        appGlobals.protocol = &protocol;
        window->driverChanged();
    }
    void TearDown() override
    {
        if (!window)
            return;
        cameraCap.CloseCamera();
        cameraCap.ClearSources();
        appGlobals.protocol = nullptr;
        appGlobals.device = previousDevice;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    void selectCamera()
    {
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.RefreshCameraList() >= 1; }, kShownMs));
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        ASSERT_TRUE(cameraCap.SelectCamera(kCamera));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kShownMs));
    }

    // Opens `menu` from the menu bar and clicks `action` in it, with `work` run on the modal
    // window of type T once it is up; true when it came up and was worked.
    template <typename T>
    bool chooseAndWork(QMenu *menu, QAction *action, const std::function<void(T *)> &work, QMenu *submenu = nullptr)
    {
        bool worked = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || worked || !dialog->isVisible())
                return;
            worked = true;
            dialog->activateWindow();
            QTest::qWaitForWindowActive(dialog, kShownMs);
            QCoreApplication::processEvents();
            work(dialog);
        });
        poll.start();
        QMenuBar *bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs))
            return false;
        if (submenu) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(submenu->menuAction()).center());
            if (!QTest::qWaitFor([&] { return submenu->isVisible(); }, kShownMs))
                return false;
            menu = submenu;
        }
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        const bool closed = QTest::qWaitFor([&] { return worked && !QApplication::activeModalWidget(); }, kShownMs * 3);
        poll.stop();
        return worked && closed;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope{&backend};
    DeviceDefinition device;
    DeviceDefinition *previousDevice = nullptr;
    testsupport::FakeProtocol protocol;
    std::unique_ptr<CameraMainWindow> window;
};

TEST_F(MainWindowCameraDialogsXvfb, HelpMenuOpensTheCameraChooserOnTheDevice)
{
    QString pageSize;
    int rows = 0;
    ASSERT_TRUE(chooseAndWork<CameraChooser>(window->ui->menuHelp, window->ui->actionCamera_Chooser,
                                             [&](CameraChooser *d) {
                                                 pageSize = d->lblPageSize->text();
                                                 rows = d->twTable->topLevelItemCount();
                                                 testsupport::keepWidgetShot(d, "main_camera_chooser.png");
                                                 QTest::keyClick(d, Qt::Key_Escape);
                                             }));
    EXPECT_EQ(pageSize, QStringLiteral("(23.6\" x 15.7\") - Aspect ratio: 1.500"));
    EXPECT_EQ(rows, 10);
    EXPECT_FLOAT_EQ(device.Width, 600.0f);
}

TEST_F(MainWindowCameraDialogsXvfb, LaserToolsCalibrateCameraLensStoresAPreset)
{
    selectCamera();
    QStringList pages;
    ASSERT_TRUE(chooseAndWork<LensCalibrationWizard>(
        window->ui->menuLaser_Tools, window->ui->actionCamera_Calibrate, [&](LensCalibrationWizard *w) {
            Ui_LensCalibrationWizard *ui = w->ui();
            QTest::qWaitFor([&] { return ui->cbCameraPreset->count() == 8; }, kShownMs);
            testsupport::keepWidgetShot(w, "main_lens_wizard_setup.png");
            ui->cbCameraPreset->setCurrentIndex(ui->cbCameraPreset->findText(QStringLiteral("Kerfora Camera 4:3, 84°")));
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            pages << ui->stackedWidget->currentWidget()->objectName() << ui->pbNext->text();
            testsupport::keepWidgetShot(w, "main_lens_wizard_finish.png");
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
        }));
    EXPECT_EQ(pages, (QStringList{QStringLiteral("page_2"), QStringLiteral("Finish")}));
    CameraCalibration stored;
    stored.load(&device);
    ASSERT_TRUE(stored.calibrated);
    EXPECT_EQ(stored.calibrationSize, QSize(2592, 1944));
    EXPECT_DOUBLE_EQ(stored.cameraMatrix.at<double>(0, 0), 1450.0);
}

TEST_F(MainWindowCameraDialogsXvfb, GlowmarkProSetupOpensTheTagBoardLensWizardOnTheCamera)
{
    selectCamera();
    protocol.name = QStringLiteral("Glowmark Pro");
    window->driverChanged();
    // Activating a Glowmark Pro device shows its menu; the fixture activates no device, so the
    // menu is shown here as that activation would.
    window->ui->menuGlowmark_Pro->menuAction()->setVisible(true);
    const int startsBefore = backend.starts(kCamera);
    int page = -1;
    int starts = 0;
    ASSERT_TRUE(chooseAndWork<CameraCalibrationWizard>(
        window->ui->menuGlowmark_Pro, window->ui->actionCamera_Calibrate_Lens,
        [&](CameraCalibrationWizard *w) {
            Ui_CameraCalibrationWizard *ui = w->ui();
            testsupport::keepWidgetShot(w, "main_camera_calibration_wizard_print.png");
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            page = w->page;
            QTest::qWaitFor([&] { return backend.starts(kCamera) > startsBefore; }, kShownMs);
            starts = backend.starts(kCamera) - startsBefore;
            testsupport::keepWidgetShot(w, "main_camera_calibration_wizard_capture.png");
            QTest::mouseClick(ui->pbCancel, Qt::LeftButton);
        },
        window->ui->menuSetupGlowmarkPro));
    EXPECT_EQ(page, CameraCalibrationWizard::kCapturePage);
    EXPECT_GE(starts, 1) << "the wizard streams the chosen camera";
    EXPECT_FALSE(device.Settings.contains(QStringLiteral("cameraMatrix"))) << "Cancel writes nothing";
}

TEST_F(MainWindowCameraDialogsXvfb, CameraAlignmentAsksTheMountingFirst)
{
    selectCamera();
    int kind = -1;
    ASSERT_TRUE(chooseAndWork<CameraTypeChooser>(window->ui->menuLaser_Tools,
                                                 window->ui->actionCamera_Calibrate_Alignment,
                                                 [&](CameraTypeChooser *d) {
                                                     testsupport::keepWidgetShot(d, "main_camera_type_chooser.png");
                                                     QTest::mouseClick(d->pbOverhead, Qt::LeftButton);
                                                     kind = d->mountKind;
                                                 }));
    EXPECT_EQ(kind, CameraTypeChooser::kOverhead);
}

TEST(MainWindowCameraDialogsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowCameraDialogsXvfb.*"));
}

} // namespace
