// The Camera Control dock reached from the shown main window under a real X server: the
// Window menu shows it, its camera list is opened and a scripted camera chosen with the mouse
// and keyboard, the preview draws the camera's frames, a camera control's page is turned to,
// and the main tool bar's Capture Camera Image button takes the photo. The Capture tab and the
// control's page are kept as screenshots. The test runs itself again under xvfb-run; skipped
// where xvfb-run is missing.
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
#include "ui/camera/CameraCap.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "vision/TaskQueue.h"
#include "vision/VisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <vector>

namespace {

const char *const kChildVariable = "KF_CAMERA_DOCK_XVFB_CHILD";
constexpr int kShownMs = 20000;
const QString kCamera = QStringLiteral("cam-dock");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

RTCaptureBackend::ArrivedFrame gradientFrame(uchar shift)
{
    constexpr int kWidth = 320, kHeight = 240;
    auto pixels = std::make_shared<std::vector<uchar>>(size_t(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uchar *p = pixels->data() + (size_t(y) * kWidth + size_t(x)) * 4;
            p[0] = uchar(x * 255 / kWidth);
            p[1] = uchar(y * 255 / kHeight);
            p[2] = shift;
            p[3] = 255;
        }
    }
    RTCaptureBackend::ArrivedFrame f;
    f.size = QSize(kWidth, kHeight);
    f.subtype = QStringLiteral("BGRA");
    f.bytes = pixels->data();
    f.capacity = int(pixels->size());
    f.planes = {{0, kWidth, kHeight, kWidth * 4}};
    f.keepAlive = pixels;
    return f;
}

// The real window; the test only asks it to take the connected driver's commands.
class DockMainWindow : public MainWindow
{
public:
    void driverChanged() { applyUiMode(false); }
};

TEST(MainWindowCameraDockXvfb, TheWindowMenuShowsTheDockWhoseCameraPreviewsAndCaptures)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowCameraDockXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    testsupport::ScriptedMessageBoxes boxes;
    MessageBoxes::install(&boxes);

    ScriptedCaptureBackend backend;
    ScriptedCaptureBackend::Camera camera;
    camera.id = kCamera;
    camera.name = QStringLiteral("Bed Camera");
    camera.formats = {{QStringLiteral("BGRA"), QSize(320, 240), 15, 1}};
    camera.controls[RTCaptureBackend::Exposure] = {true, true, 0, -10, 10, 1};
    camera.controls[RTCaptureBackend::Brightness] = {true, false, 50, 0, 100, 1};
    backend.addCamera(camera);
    backend.values[RTCaptureBackend::Exposure] = 2.5;
    backend.values[RTCaptureBackend::Brightness] = 30;
    ScopedCaptureBackend scope{&backend};

    DeviceDefinition device;
    device.Width = 600;
    device.Height = 400;
    // Aligned, so that a capture takes a photo.
    device.Settings.insert(QStringLiteral("inversePerspective"), QJsonArray({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    DeviceDefinition *previousDevice = appGlobals.device;
    testsupport::FakeProtocol protocol;
    {
        auto window = std::make_unique<DockMainWindow>();
        // The window lets go of a driver it still holds as it closes: this one is the test's.
        struct ProtocolGuard
        {
            ~ProtocolGuard() { appGlobals.protocol = nullptr; }
        } protocolGuard;
        window->move(20, 20);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        window->activateWindow();
        appGlobals.device = &device;
        appGlobals.protocol = &protocol;
        window->driverChanged();
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() >= 1; }, kShownMs));

        CameraControlWidget *dock = window->cameraDock;
        ASSERT_NE(dock, nullptr);
        Ui_CameraControlWidget *form = dock->form();
        QAction *capture = window->ui->actionCapture_Camera_Image;
        EXPECT_FALSE(capture->isEnabled()) << "no camera yet";

        // --- Window > Camera Control, with the mouse, until the dock is on screen. ---
        QMenu *menu = window->ui->menuWindow;
        QAction *toggle = dock->toggleViewAction();
        ASSERT_TRUE(menu->actions().contains(toggle));
        EXPECT_EQ(toggle->text(), QStringLiteral("Camera Control"));
        QMenuBar *bar = window->menuBar();
        for (int attempt = 0; attempt < 2 && !dock->dockVisible; ++attempt) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs));
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(toggle).center());
            QTest::qWaitFor([&] { return dock->dockVisible; }, 2000);
        }
        ASSERT_TRUE(dock->isVisible());
        // Tabbed in with the layer list, its tab is clicked to bring it to the front.
        if (!dock->dockVisible) {
            for (QTabBar *tabs : window->findChildren<QTabBar *>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (tabs->isVisible() && tabs->tabText(i) == QStringLiteral("Camera Control"))
                        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
                }
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->dockVisible; }, kShownMs)) << "the dock's page is the one shown";

        // --- The camera list opens (and fills) and the camera is chosen from it. ---
        QTest::mouseClick(form->cbCamera, Qt::LeftButton);
        QAbstractItemView *list = form->cbCamera->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, kShownMs));
        ASSERT_EQ(form->cbCamera->count(), 2);
        EXPECT_EQ(form->cbCamera->itemText(1), QStringLiteral("Bed Camera"));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->cameraReady; }, kShownMs));
        EXPECT_EQ(device.LastCamera, kCamera);
        EXPECT_TRUE(capture->isEnabled());
        EXPECT_TRUE(form->pbUpdateOverlay->isEnabled());

        // --- The preview draws the camera's frames. ---
        uchar shift = 0;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] { backend.deliver(kCamera, gradientFrame(shift += 5)); });
        feed.start(40);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->lblImg->pixmap().isNull(); }, kShownMs));
        EXPECT_EQ(form->swPreviewStack->toolTip(), QStringLiteral("320x240 BGRA 15fps"));

        // --- The camera's controls come as pages; the exposure page is turned to. ---
        QTabWidget *tabs = form->twCameraOptions;
        const CameraSettingControl &exposure = *dock->settingControls().at(QStringLiteral("exposure"));
        const int exposureTab = tabs->indexOf(exposure.page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->isTabVisible(exposureTab); }, kShownMs));
        EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(dock->settingControls().at(QStringLiteral("brightness"))->page)));
        EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(dock->settingControls().at(QStringLiteral("zoom"))->page)));
        testsupport::keepWidgetShot(dock, "camera_dock_capture_tab.png");
        QTabBar *tabBar = tabs->tabBar();
        QTest::mouseClick(tabBar, Qt::LeftButton, Qt::NoModifier, tabBar->tabRect(exposureTab).center());
        ASSERT_EQ(tabs->currentIndex(), exposureTab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return exposure.slider->value() == 62; }, kShownMs))
            << "2.5 of -10 to 10";
        EXPECT_EQ(exposure.slider->toolTip(), QStringLiteral("2.5"));
        testsupport::keepWidgetShot(dock, "camera_dock_exposure_page.png");
        QTest::mouseClick(tabBar, Qt::LeftButton, Qt::NoModifier, tabBar->tabRect(0).center());

        // --- The main tool bar's capture button takes the photo. ---
        QWidget *button = window->ui->tbMain->widgetForAction(capture);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(dock->capturePending);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dock->capturePending; }, kShownMs));
        EXPECT_EQ(dock->frameSize, QSize(320, 240));
        EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form->tbStatus)));
        feed.stop();
        testsupport::keepWidgetShot(window.get(), "camera_dock_main_window.png");

        // --- "None" closes the camera and the capture action goes off with it. ---
        form->cbCamera->setCurrentIndex(0);
        EXPECT_FALSE(capture->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return backend.openStreams(kCamera) == 0; }, kShownMs));

        QTest::qWaitFor([] { return cameraCap.taskQueue->isIdle(); }, kShownMs);
        QCoreApplication::processEvents();
        cameraCap.ClearSources();
        appGlobals.protocol = nullptr;
        window->close();
    }
    appGlobals.device = previousDevice;
    MessageBoxes::install(nullptr);
}

TEST(MainWindowCameraDockXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowCameraDockXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
