// The bed overlay built in a real main window under a real X server: a scripted camera
// delivers the photo of a synthetic bed taken through a known lens and alignment, Update
// Overlay turns it into the overlay, and each of the bed's marks must land within half a
// millimetre of its place in the design view. The warp is held against ImageMagick's
// perspective distortion of the same corrected frame. The window is kept as a screenshot. The
// test runs itself again under xvfb-run; skipped where xvfb-run is missing.
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/SyntheticBed.h"
#include "support/XvfbRun.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "vision/TaskQueue.h"
#include "vision/VisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Set in the process started under xvfb-run, and the only thing that tells that run from the
// ordinary one.
const char *const kChildVariable = "KF_CAMERA_OVERLAY_XVFB_CHILD";
constexpr int kWaitMs = 20000;
const QString kCamera = QStringLiteral("cam-bed");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Wraps a copy of the photo as a camera frame. Nothing is converted, so the photo must already
// hold four bytes a pixel in blue, green, red, alpha order.
RTCaptureBackend::ArrivedFrame frameOf(const QImage &photo)
{
    auto pixels = std::make_shared<std::vector<uchar>>(photo.constBits(), photo.constBits() + photo.sizeInBytes());
    RTCaptureBackend::ArrivedFrame f;
    f.size = photo.size();
    f.subtype = QStringLiteral("BGRA");
    f.bytes = pixels->data();
    f.capacity = int(pixels->size());
    // The line length is taken from the image and not worked out from its width, so any padding is
    // carried along.
    f.planes = {{0, photo.width(), photo.height(), int(photo.bytesPerLine())}};
    f.keepAlive = pixels;
    return f;
}

// The centres of the dark blobs of a grey image, in pixels.
std::vector<cv::Point2d> darkBlobs(const QImage &grey)
{
    // This Mat borrows the image's memory, so the image must outlive it. The cast is needed
    // because the constructor takes a non-const pointer; the pixels are only read. The line length
    // is passed because QImage pads its lines to four bytes.
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                       size_t(grey.bytesPerLine()));
    cv::Mat dark = view < 100, labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(dark, labels, stats, centroids);
    std::vector<cv::Point2d> out;
    // Label 0 is the background, so the blobs start at 1. Specks of 20 pixels or fewer are
    // dropped.
    for (int i = 1; i < n; ++i)
        if (stats.at<int>(i, cv::CC_STAT_AREA) > 20)
            out.emplace_back(centroids.at<double>(i, 0), centroids.at<double>(i, 1));
    return out;
}

TEST(CameraOverlayXvfb, TheBedsMarksLandOnTheirMillimetresAndTheWarpMatchesImageMagick)
{
    // In the ordinary run this test is skipped; CameraOverlayXvfbRun starts it again with the
    // variable set.
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (CameraOverlayXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    testsupport::ScriptedMessageBoxes boxes;
    MessageBoxes::install(&boxes);

    const testsupport::SyntheticBed bed;
    ScriptedCaptureBackend backend;
    ScriptedCaptureBackend::Camera camera;
    camera.id = kCamera;
    camera.name = QStringLiteral("Bed Camera");
    camera.formats = {{QStringLiteral("BGRA"), bed.frame, 15, 1}};
    backend.addCamera(camera);
    ScopedCaptureBackend scope{&backend};

    DeviceDefinition device;
    // The lens and alignment must be in the device before the camera is chosen, as the dock's
    // calibration is checked right after that.
    bed.storeCameraData(device);
    DeviceDefinition *previousDevice = appGlobals.device;
    DocumentPrefs::setMirror(false, false);
    {
        // The window lives in this inner block, so it is destroyed while the device, the backend
        // and the message boxes still exist.
        auto window = std::make_unique<MainWindow>();
        window->move(20, 20);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
        appGlobals.device = &device;
        // The grey view gives the frame one channel, which the comparison with ImageMagick relies
        // on.
        appGlobals.prefs->ColorCameraView = false;
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() >= 1; }, kWaitMs));
        CameraControlWidget *dock = window->cameraDock;
        Ui_CameraControlWidget *form = dock->form();
        dock->setEnabled(true);
        dock->RefreshCameraList();
        ASSERT_EQ(form->cbCamera->count(), 2);
        form->cbCamera->setCurrentIndex(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->cameraReady; }, kWaitMs));
        // Without these two the photo would be laid down unaligned and each mark would fail for
        // the same reason, so the test stops here.
        ASSERT_TRUE(dock->calibration.calibrated);
        ASSERT_TRUE(dock->calibration.hasInversePerspective);

        // --- Update Overlay takes the photo the scripted camera delivers. ---
        const QImage photo = bed.photo();
        form->pbUpdateOverlay->click();
        // For this camera the click returns with the capture still pending; the photo is handled
        // later, in the event loop.
        ASSERT_TRUE(dock->capturePending);
        QTimer feed;
        // The photo is offered every 60 ms until the capture has taken one. The timer can fire
        // because qWaitFor runs the event loop.
        QObject::connect(&feed, &QTimer::timeout, [&] { backend.deliver(kCamera, frameOf(photo)); });
        feed.start(60);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dock->capturePending; }, kWaitMs));
        feed.stop();
        EditWindow *view = window->ewEdit;
        ASSERT_NE(view->overlay, nullptr);
        BitmapShape *shape = view->overlay.get();

        // --- Each mark, read back from the shape's image and transform, is where it lies. ---
        const QImage &image = *shape->image;
        const std::vector<cv::Point2d> blobs = darkBlobs(image.convertToFormat(QImage::Format_Grayscale8));
        // The loop below looks only for the nearest blob, so a stray blob would go unnoticed
        // there; the count catches it.
        ASSERT_EQ(blobs.size(), size_t(bed.marks.size()));
        const Matrix2x3 &t = shape->transform;
        for (const QPointF &mark : bed.marks) {
            double best = 1e9;
            for (const cv::Point2d &b : blobs) {
                // A centroid of 0 means the middle of the first pixel, hence the half pixel. The
                // result is in millimetres from the shape's centre: in an image 1000 pixels and
                // 300 mm wide, a centroid at 499.5 gives 500 x 0.3 - 150 = 0.
                const double lx = (b.x + 0.5) * shape->width / image.width() - shape->halfWidth;
                const double ly = (b.y + 0.5) * shape->height / image.height() - shape->halfHeight;
                // The transform takes points as row vectors, so x uses m11 and m21, and y uses m12
                // and m22.
                const double x = lx * t.m11 + ly * t.m21 + t.dx;
                const double y = lx * t.m12 + ly * t.m22 + t.dy;
                best = std::min(best, std::hypot(x - mark.x(), y - mark.y()));
            }
            EXPECT_LT(best, 0.5) << "mark at " << mark.x() << ", " << mark.y() << " mm";
        }
        // The workspace is changed only so that the bed fills the screenshot, and is put back
        // straight after.
        const Workspace savedWorkspace = appGlobals.workspace;
        appGlobals.workspace.workspaceSize = Point2(bed.bedWidth, bed.bedHeight);
        appGlobals.workspace.machineSize = appGlobals.workspace.workspaceSize;
        view->zoomToRect(Point2(0, 0), Point2(bed.bedWidth, bed.bedHeight));
        testsupport::keepScreenShot(*window, "camera_overlay_bed.png");
        appGlobals.workspace = savedWorkspace;

        // --- The warp against ImageMagick's perspective distortion of the same frame. ---
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
            // Records a failure without leaving the test, so the camera and window are still shut
            // down below.
            ADD_FAILURE() << "ImageMagick's convert is missing (scripts/install-deps.sh)";
        } else {
            // Plans the overlay again from the dock's own frame and calibration, so both programs
            // warp the same pixels by the same homography.
            const auto plan = CameraControlWidget::planOverlay(
                dock->frameSize, device.Width, device.Height, 1.0, dock->calibration.perspectiveFor(dock->frameSize), false,
                false);
            ASSERT_EQ(dock->frame.channels(), 1);
            // A device size of a million millimetres means nothing is cropped, so the result keeps
            // the plan's full output size and can be compared with ImageMagick's viewport.
            const QImage ours = CameraControlWidget::renderOverlay(dock->frame, plan, false, false, 1e6f, 1e6f);
            QTemporaryDir dir;
            const QString in = dir.filePath(QStringLiteral("frame.png"));
            const QString out = dir.filePath(QStringLiteral("warped.png"));
            QImage frameImage(dock->frame.cols, dock->frame.rows, QImage::Format_Grayscale8);
            // Copied line by line, since the Mat and the QImage may pad their lines differently.
            for (int y = 0; y < dock->frame.rows; ++y)
                std::copy_n(dock->frame.ptr<uchar>(y), dock->frame.cols, frameImage.scanLine(y));
            ASSERT_TRUE(frameImage.save(in));
            // Four control points; ImageMagick puts pixel centres on half-integers, OpenCV on integers.
            QStringList points;
            const cv::Matx33d h(plan.homography);
            // Four pairs of points fix a perspective mapping: it has eight unknowns and each pair
            // gives two equations.
            for (const cv::Point2d p : {cv::Point2d(100, 100), cv::Point2d(1196, 100), cv::Point2d(1196, 872),
                                        cv::Point2d(100, 872)}) {
                // The third component is the perspective divisor, so x and y count only after
                // dividing by it.
                const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1.0);
                points << QStringLiteral("%1,%2 %3,%4")
                              .arg(p.x + 0.5, 0, 'f', 6)
                              .arg(p.y + 0.5, 0, 'f', 6)
                              .arg(q[0] / q[2] + 0.5, 0, 'f', 6)
                              .arg(q[1] / q[2] + 0.5, 0, 'f', 6);
            }
            QProcess convert;
            // The viewport pins the output to the plan's size from the origin, and the background
            // is the same grey of 248 that the light overlay has outside the photo. With either
            // one different, the comparison would measure that and not the warp.
            convert.start(QStringLiteral("convert"),
                          {in, QStringLiteral("-virtual-pixel"), QStringLiteral("Background"), QStringLiteral("-background"),
                           QStringLiteral("gray(248)"), QStringLiteral("-filter"), QStringLiteral("Point"),
                           QStringLiteral("-interpolate"), QStringLiteral("Bilinear"), QStringLiteral("-define"),
                           QStringLiteral("distort:viewport=%1x%2+0+0").arg(plan.outWidth).arg(plan.outHeight),
                           QStringLiteral("-distort"), QStringLiteral("Perspective"), points.join(QLatin1Char(' ')),
                           QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-depth"),
                           QStringLiteral("8"), out});
            ASSERT_TRUE(convert.waitForFinished(60000));
            ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
            const QImage theirs = QImage(out).convertToFormat(QImage::Format_Grayscale8);
            ASSERT_EQ(theirs.size(), ours.size());
            double sum = 0;
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    sum += std::abs(int(ours.constScanLine(y)[x]) - int(theirs.constScanLine(y)[x]));
            // The two programs interpolate and round in their own ways, so the mean over all
            // pixels is compared and not each pixel.
            EXPECT_LT(sum / (double(ours.width()) * ours.height()), 2.0) << "mean difference in grey levels";
        }

        // Choosing the first entry leaves the scripted camera; its queued work must finish before
        // the sources are cleared.
        form->cbCamera->setCurrentIndex(0);
        QTest::qWaitFor([] { return cameraCap.taskQueue->isIdle(); }, kWaitMs);
        QCoreApplication::processEvents();
        cameraCap.ClearSources();
        window->close();
    }
    appGlobals.device = previousDevice;
    MessageBoxes::install(nullptr);
}

// Starts this test program again under a virtual X server. The filter's dot matters:
// "CameraOverlayXvfb.*" does not match this suite's own name, so the child does not start another
// run.
TEST(CameraOverlayXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The screen has room for the whole 1400 x 900 window at (20, 20), so the screenshot is not
    // cut off.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CameraOverlayXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
