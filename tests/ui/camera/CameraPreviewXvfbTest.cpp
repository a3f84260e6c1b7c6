// The camera preview in the real main window on a real X server: the window's start-up makes
// the camera service's sources, and a stacked widget docked in the window takes the preview.
// A scripted local camera streams faster than the preview draws, so the drawn frames show the
// preview's own pace (2.5 fps: at most one every 400 ms); a stopped preview leaves the label
// and tooltip empty; a local camera that refuses to open and a network camera that is down are
// each named in the preview, and a good start clears it. Screenshots are kept under
// screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool
// is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCameraServer.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/XvfbRun.h"
#include "ui/camera/CameraCap.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/theme/Core_Theme.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

const char *const kChildVariable = "KF_CAMERA_PREVIEW_XVFB_CHILD";
constexpr int kShownMs = 5000;
constexpr int kWaitMs = 10000;
// The preview's default rate, 2.5 fps.
constexpr qint64 kPreviewIntervalMs = 400;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A 640 x 480 BGRA gradient shifted by `value`, its buffer freed when the camera gets it back.
RTCaptureBackend::ArrivedFrame gradientFrame(uchar value)
{
    constexpr int kWidth = 640, kHeight = 480;
    auto pixels = std::make_shared<std::vector<uchar>>(size_t(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uchar *p = pixels->data() + (size_t(y) * kWidth + size_t(x)) * 4;
            p[0] = uchar(x * 255 / kWidth);
            p[1] = uchar(y * 255 / kHeight);
            p[2] = value;
            p[3] = 255;
        }
    }
    RTCaptureBackend::ArrivedFrame f;
    f.size = QSize(kWidth, kHeight);
    f.subtype = "BGRA";
    f.bytes = pixels->data();
    f.capacity = int(pixels->size());
    f.planes = {{0, kWidth, kHeight, kWidth * 4}};
    f.keepAlive = pixels;
    return f;
}

// A loopback port nothing listens on (taken from the system, then let go).
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The camera panel's shape: page 0 while nothing is previewed, page 1 holds the preview label.
struct PreviewDock
{
    explicit PreviewDock(MainWindow &window)
    {
        dock = new QDockWidget(QStringLiteral("Camera"), &window);
        dock->setObjectName(QStringLiteral("cameraPreviewDock"));
        stack = new QStackedWidget(dock);
        stack->addWidget(new QLabel(QStringLiteral("No preview"), stack));
        auto *page = new QWidget(stack);
        auto *layout = new QVBoxLayout(page);
        label = new QLabel(page);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
        stack->addWidget(page);
        stack->setMinimumSize(400, 300);
        dock->setWidget(stack);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->show();
    }
    QDockWidget *dock = nullptr;
    QStackedWidget *stack = nullptr;
    QLabel *label = nullptr;
};

bool selectAndWait(const QString &id)
{
    QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
    if (!cameraCap.SelectCamera(id))
        return false;
    return QTest::qWaitFor([&] { return !ready.isEmpty() && ready.last().at(0).toBool(); }, kWaitMs);
}

TEST(CameraPreviewXvfb, ThePreviewInTheMainWindowKeepsItsPaceAndNamesCamerasThatCannotOpen)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (CameraPreviewXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    Core_Theme theme;
    ASSERT_TRUE(theme.loadBuiltIn(false));
    appGlobals.themeStyles.attach(&theme);

    ScriptedCaptureBackend backend;
    ScriptedCaptureBackend::Camera front;
    front.id = QStringLiteral("cam-a");
    front.name = QStringLiteral("Bench Front");
    front.formats = {{"BGRA", QSize(640, 480), 30, 1}};
    backend.addCamera(front);
    ScriptedCaptureBackend::Camera refusing;
    refusing.id = QStringLiteral("cam-r");
    refusing.name = QStringLiteral("Refuses");
    refusing.formats = {{"BGRA", QSize(640, 480), 30, 1}};
    refusing.refuseOpen = true;
    backend.addCamera(refusing);
    ScopedCaptureBackend scope{&backend};

    testsupport::ScriptedCameraServer server;
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);

    {
        MainWindow window;
        window.resize(1400, 900);
        PreviewDock view(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        ASSERT_FLOAT_EQ(appGlobals.prefs->CameraPreviewFps, 2.5f);

        // The window's start-up made the sources; the scripted cameras are listed once the
        // local source's enumeration ends.
        ASSERT_EQ(cameraCap.sourceList.sources.size(), 2);
        ASSERT_NE(cameraCap.networkSource, nullptr);
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() >= 2; }, kWaitMs));

        // --- The pace: frames every 20 ms, drawn at most every 400 ms. ---
        ASSERT_TRUE(selectAndWait(QStringLiteral("cam-a")));
        Cancellable cancel;
        ASSERT_TRUE(cameraCap.StartPreview(view.stack, cancel));
        ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.previewStreamer != nullptr; }, kWaitMs));
        EXPECT_EQ(view.stack->toolTip(), QStringLiteral("640x480 BGRA 30fps"));
        uchar level = 0;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            level = uchar(level + 7);
            backend.deliver(QStringLiteral("cam-a"), gradientFrame(level));
        });
        feed.start(20);
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> drawnAt;
        qint64 shownKey = 0;
        while (clock.elapsed() < 4000) {
            QTest::qWait(5);
            const QPixmap shown = view.label->pixmap();
            if (!shown.isNull() && shown.cacheKey() != shownKey) {
                shownKey = shown.cacheKey();
                drawnAt.push_back(clock.elapsed());
            }
        }
        feed.stop();
        // 4 s at 2.5 fps is 10 frames at most; fewer than 6 means the preview stalls.
        EXPECT_GE(drawnAt.size(), 6u);
        EXPECT_LE(drawnAt.size(), 11u);
        qint64 shortest = 1 << 30;
        for (size_t i = 1; i < drawnAt.size(); ++i)
            shortest = std::min(shortest, drawnAt[i] - drawnAt[i - 1]);
        std::cout << "preview: " << drawnAt.size() << " frames drawn in 4 s, shortest gap " << shortest << " ms"
                  << std::endl;
        // The gate passes a frame 400 ms after the last one; its conversion's own time varies by
        // a few milliseconds from frame to frame.
        EXPECT_GE(shortest, kPreviewIntervalMs - 25);
        const QSize drawn = view.label->pixmap().size();
        EXPECT_LE(drawn.width(), view.label->width());
        EXPECT_LE(drawn.height(), view.label->height());
        EXPECT_NEAR(double(drawn.width()) / drawn.height(), 640.0 / 480.0, 0.02) << "aspect kept";
        EXPECT_TRUE(drawn.width() == view.label->width() || drawn.height() == view.label->height())
            << "scaled to the label";
        testsupport::keepWidgetShot(&window, "camera_preview_local.png");

        cameraCap.StopPreview();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.stack->toolTip().isEmpty(); }, kWaitMs));
        EXPECT_TRUE(view.label->pixmap().isNull());
        EXPECT_TRUE(view.label->text().isEmpty());
        testsupport::keepWidgetShot(&window, "camera_preview_stopped.png");
        cameraCap.CloseCamera();

        // --- A local camera that refuses to open. ---
        QSignalSpy errors(&cameraCap, &CameraCap::displayCaptureError);
        ASSERT_TRUE(cameraCap.SelectCamera(QStringLiteral("cam-r")));
        Cancellable refused;
        ASSERT_TRUE(cameraCap.StartPreview(view.stack, refused));
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() == 1; }, kWaitMs));
        const QString refusedText = QStringLiteral("Camera could not be opened: Refuses");
        EXPECT_EQ(view.label->text(), refusedText);
        EXPECT_EQ(view.stack->toolTip(), refusedText);
        QApplication::processEvents();
        testsupport::keepWidgetShot(&window, "camera_preview_refused.png");
        refused.cancel();
        cameraCap.CloseCamera();

        // --- A network camera that is down, then up: named, then cleared by the good start. ---
        const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(port);
        cameraCap.networkSource->CreateKFIPCamera(QStringLiteral("KFUDP:bench"), QStringLiteral("Bench Network Camera"),
                                                  base, HTTPVisionDeviceSource::kAnnouncedRate);
        ASSERT_TRUE(selectAndWait(QStringLiteral("KFUDP:bench"))) << "a camera without modes is still ready";
        Cancellable down;
        ASSERT_TRUE(cameraCap.StartPreview(view.stack, down));
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() == 2; }, kWaitMs));
        const QString downText = QStringLiteral("Camera could not be opened: Bench Network Camera");
        EXPECT_EQ(errors.last().at(0).toString(), downText);
        EXPECT_EQ(view.label->text(), downText);
        EXPECT_EQ(view.stack->toolTip(), downText);
        QApplication::processEvents();
        testsupport::keepWidgetShot(&window, "camera_preview_network_down.png");

        down.cancel();
        bool stopped = false;
        cameraCap.StopCamera([&] { stopped = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        cameraCap.CloseCamera();
        server.setText(QStringLiteral("/config"), R"({"Stream":{"2":{"resolution":{"value":"320x240@30"}}}})");
        server.setFile(QStringLiteral("/streamJpg/2"), server.writePicture(320, 240, "JPG"));
        ASSERT_TRUE(server.start(port)) << "the scripted camera did not start";
        ASSERT_TRUE(selectAndWait(QStringLiteral("KFUDP:bench")));
        Cancellable up;
        ASSERT_TRUE(cameraCap.StartPreview(view.stack, up));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.label->pixmap().isNull(); }, kWaitMs));
        EXPECT_EQ(view.stack->toolTip(), QStringLiteral("320x240 JPG 2fps"));
        EXPECT_TRUE(view.label->text().isEmpty());
        EXPECT_EQ(errors.count(), 2);
        QApplication::processEvents();
        testsupport::keepWidgetShot(&window, "camera_preview_network_up.png");

        up.cancel();
        stopped = false;
        cameraCap.StopCamera([&] { stopped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        cameraCap.CloseCamera();
        window.close();
    }
    appGlobals.themeStyles.attach(nullptr);
}

TEST(CameraPreviewXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CameraPreviewXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
