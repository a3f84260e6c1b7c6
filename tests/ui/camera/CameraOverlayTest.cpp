// The bed photo under the artwork, in a real main window offscreen: the overlay's geometry
// (pixels per metre, workspace, output and crop sizes, the centre offset on mirrored views,
// the border grey), the photo's handling by request id and turn, the fine adjustment that
// never accumulates, and the Fade and Show choices.
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QTest>

#include <opencv2/core.hpp>

#include <memory>

namespace {

constexpr int kWaitMs = 10000;

cv::Mat homography(double s, double tx, double ty)
{
    return (cv::Mat_<double>(3, 3) << s, 0, tx, 0, s, ty, 0, 0, 1);
}

TEST(CameraOverlayGeometry, PixelsPerMetreWorkspaceOutputAndOffsets)
{
    struct Row
    {
        const char *what;
        QSize frame;
        double mapScale;
        cv::Mat perspective;
        bool mirrorX, mirrorY;
        double ppm;
        QSize workspace, out;
        float dx, dy;
    };
    const cv::Mat half = homography(0.5, 0, 0);
    const Row rows[] = {
        // 2592 wide at map scale 1: 5800 px/m, 300 x 200 mm is 1740 x 1160.
        {"reference, unaligned", {2592, 1944}, 1.0, cv::Mat(), false, false, 5800, {1740, 1160}, {2592, 1944}, 0, 0},
        {"half width, map scale 2", {1296, 972}, 2.0, cv::Mat(), false, false, 5800, {1740, 1160}, {1296, 972}, 0, 0},
        {"odd workspace made even", {1000, 750}, 1.0, cv::Mat(), false, false, 1000.0 / 2592 * 5800, {672, 448}, {1000, 750}, 0, 0},
        // The frame at half scale covers the workspace's top left: the output is 870 x 580 and
        // its centre 75 mm left of and 50 mm above the workspace's centre in the image.
        {"no mirror: dy negated", {2592, 1944}, 1.0, half, false, false, 5800, {1740, 1160}, {870, 580}, -75, 50},
        {"mirror X: dx negated", {2592, 1944}, 1.0, half, true, false, 5800, {1740, 1160}, {870, 580}, 75, 50},
        {"mirror Y: dy kept", {2592, 1944}, 1.0, half, false, true, 5800, {1740, 1160}, {870, 580}, -75, -50},
        {"mirror both", {2592, 1944}, 1.0, half, true, true, 5800, {1740, 1160}, {870, 580}, 75, -50},
        // A footprint ending on fractions of a pixel still gives an even output.
        {"fractional footprint", {2592, 1944}, 1.0, homography(0.5, 0.3, 0.7), false, false, 5800, {1740, 1160}, {870, 580}, -75, 50},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const auto plan = CameraControlWidget::planOverlay(r.frame, 300, 200, r.mapScale, r.perspective, r.mirrorX, r.mirrorY);
        EXPECT_NEAR(plan.pixelsPerMetre, r.ppm, 1e-9);
        EXPECT_EQ(QSize(plan.workspaceWidth, plan.workspaceHeight), r.workspace);
        EXPECT_EQ(QSize(plan.outWidth, plan.outHeight), r.out);
        EXPECT_EQ(plan.outWidth % 2, 0);
        EXPECT_EQ(plan.outHeight % 2, 0);
        EXPECT_NEAR(plan.dx, r.dx, 1e-3);
        EXPECT_NEAR(plan.dy, r.dy, 1e-3);
        EXPECT_EQ(plan.homography.empty(), r.perspective.empty());
    }
}

TEST(CameraOverlayGeometry, TheCropIsEvenAndLeavesAnImageOnePixelOverAlone)
{
    struct Row
    {
        int pixels;
        float deviceMm;
        int crop;
    };
    const Row rows[] = {
        {1740, 300, 0}, {1741, 300, 0}, {1742, 300, 2}, {1743, 300, 2}, {1745, 300, 4},
        {871, 150, 0},  {873, 150, 2},  {1000, 300, 0}, {1161, 200, 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CameraControlWidget::overlayCrop(r.pixels, 5800, r.deviceMm), r.crop) << r.pixels << " px, " << r.deviceMm << " mm";
}

TEST(CameraOverlayGeometry, TheWarpsBorderIsLightOrDarkGreyOpaque)
{
    CameraControlWidget::OverlayPlan plan;
    plan.pixelsPerMetre = 5800;
    plan.outWidth = 40;
    plan.outHeight = 20;
    plan.homography = homography(1, 0, 0);
    for (bool colour : {false, true}) {
        const cv::Mat frame(10, 10, colour ? CV_8UC4 : CV_8UC1, cv::Scalar(10, 20, 30, 255));
        for (const auto &[dark, grey] : {std::pair{false, 248}, std::pair{true, 72}}) {
            SCOPED_TRACE(testing::Message() << (colour ? "colour" : "grey") << (dark ? " dark" : " light"));
            const QImage out = CameraControlWidget::renderOverlay(frame, plan, colour, dark, 1000, 1000);
            ASSERT_EQ(out.size(), QSize(40, 20));
            EXPECT_EQ(out.format(), colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
            EXPECT_EQ(out.dotsPerMeterX(), 5800);
            EXPECT_EQ(out.pixel(30, 15), qRgb(grey, grey, grey));
            EXPECT_EQ(out.pixel(3, 3), colour ? qRgb(30, 20, 10) : qRgb(10, 10, 10));
        }
    }
}

class CameraOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
        dock = window->cameraDock;
        ASSERT_NE(dock, nullptr);
        form = dock->form();
        view = window->ewEdit;
        previousDevice = appGlobals.device;
        device.Width = 300;
        device.Height = 200;
        appGlobals.device = &device;
        DocumentPrefs::setMirror(false, false);
    }
    void TearDown() override
    {
        DocumentPrefs::setMirror(false, false);
        window.reset();
        appGlobals.device = previousDevice;
        MessageBoxes::install(nullptr);
    }
    void deliver(int requestId, const QImage &image)
    {
        QMetaObject::invokeMethod(dock, "processCapturedImage", Qt::DirectConnection, Q_ARG(int, requestId),
                                  Q_ARG(QImage, image));
    }
    static QImage plain(QSize size, int grey)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(qRgb(grey, grey, grey));
        return image;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    DeviceDefinition device;
    DeviceDefinition *previousDevice = nullptr;
    std::unique_ptr<MainWindow> window;
    CameraControlWidget *dock = nullptr;
    Ui_CameraControlWidget *form = nullptr;
    EditWindow *view = nullptr;
};

TEST_F(CameraOverlayTest, APhotoIsHandledOnceByItsRequestIdAndTurnedWhenAsked)
{
    dock->capturePending = true;
    deliver(7, plain({64, 48}, 90));
    EXPECT_FALSE(dock->capturePending);
    ASSERT_NE(view->overlay, nullptr) << "a fixed camera's photo becomes the overlay";
    const BitmapShape *shape = view->overlay.get();
    EXPECT_EQ(dock->frameSize, QSize(64, 48));
    EXPECT_EQ(dock->frame.channels(), 4) << "the colour view is the default";

    // The same request again only clears the pending capture: frame and overlay stay.
    dock->capturePending = true;
    deliver(7, plain({32, 32}, 10));
    EXPECT_FALSE(dock->capturePending);
    EXPECT_EQ(dock->frameSize, QSize(64, 48));
    EXPECT_EQ(view->overlay.get(), shape);

    // Turned by 90 degrees, a 1920 x 1080 capture is 1080 x 1920; the grey view gives one byte
    // a pixel. The shape is made once and then only updated.
    appGlobals.prefs->CameraRotate90 = true;
    appGlobals.prefs->ColorCameraView = false;
    deliver(8, plain({1920, 1080}, 120));
    EXPECT_EQ(dock->frameSize, QSize(1080, 1920));
    EXPECT_EQ(dock->frame.cols, 1080);
    EXPECT_EQ(dock->frame.channels(), 1);
    EXPECT_EQ(view->overlay.get(), shape);
    EXPECT_EQ(view->overlay->image->format(), QImage::Format_Grayscale8);
    appGlobals.prefs->CameraRotate90 = false;
    appGlobals.prefs->ColorCameraView = true;

    // A head camera's photo is only kept, in colour.
    dock->isHeadCamera = true;
    view->clearOverlayImage();
    deliver(9, plain({64, 48}, 90));
    EXPECT_EQ(view->overlay, nullptr);
    EXPECT_EQ(dock->frame.channels(), 4);

    // Without a device nothing is built, and the capture is still no longer pending.
    dock->isHeadCamera = false;
    appGlobals.device = nullptr;
    dock->capturePending = true;
    deliver(10, plain({64, 48}, 90));
    EXPECT_FALSE(dock->capturePending);
    EXPECT_EQ(view->overlay, nullptr);
}

TEST_F(CameraOverlayTest, AnUnalignedFrameSitsAtTheDevicesCentre)
{
    deliver(1, plain({2592, 1944}, 90));
    ASSERT_NE(view->overlay, nullptr);
    EXPECT_EQ(dock->overlayBase, Matrix2x3::fromTranslation(Point2(150, 100)));
    EXPECT_EQ(view->overlay->transform, dock->overlayBase);
    // 2592 px at 5800 px/m is 446.9 mm: cropped to the device's 300 x 200 mm (1740 x 1160).
    EXPECT_EQ(view->overlay->image->size(), QSize(1740, 1160));
    EXPECT_NEAR(view->overlay->width, 300.0f, 0.01f);
    EXPECT_NEAR(view->overlay->height, 200.0f, 0.01f);
}

TEST_F(CameraOverlayTest, TheAdjustmentScalesThenShiftsThenPlacesAndNeverAccumulates)
{
    deliver(1, plain({640, 480}, 90));
    ASSERT_NE(view->overlay, nullptr);
    const Matrix2x3 base = dock->overlayBase;
    const auto placed = [&](Point2 local) {
        const Matrix2x3 &t = view->overlay->transform;
        return Point2(local.x * t.m11 + local.y * t.m21 + t.dx, local.x * t.m12 + local.y * t.m22 + t.dy);
    };
    struct Row
    {
        double width, height, xShift, yShift;
        Point2 expected; // where local (10, 20) lands, before the placement
    };
    const Row rows[] = {
        {10, -10, 0, 0, {11, 18}},
        {10, -10, 5, -3, {16, 15}},
        {-10, 10, 5, -3, {14, 19}},
        {20, 20, 0, 0, {12, 24}},
        {10, -10, 5, -3, {16, 15}}, // back to an earlier setting: the same placement
        {0, 0, 0, 0, {10, 20}},
    };
    for (const Row &r : rows) {
        form->sbWidth->setValue(r.width);
        form->sbHeight->setValue(r.height);
        form->sbXShift->setValue(r.xShift);
        form->sbYShift->setValue(r.yShift);
        const Point2 at = placed(Point2(10, 20));
        EXPECT_NEAR(at.x, r.expected.x + base.dx, 1e-4) << r.width << " " << r.height << " " << r.xShift;
        EXPECT_NEAR(at.y, r.expected.y + base.dy, 1e-4) << r.width << " " << r.height << " " << r.yShift;
    }
    // A head camera's scale is negated on the mirrored axes.
    dock->isHeadCamera = true;
    DocumentPrefs::setMirror(true, false);
    form->sbWidth->setValue(10);
    EXPECT_NEAR(view->overlay->transform.m11, -1.1f, 1e-6);
    EXPECT_NEAR(view->overlay->transform.m22, 1.0f, 1e-6);
}

TEST_F(CameraOverlayTest, FadeAndShowSetTheOverlaysOpacity)
{
    struct Row
    {
        bool fade, show;
        float opacity;
    };
    const Row rows[] = {{true, true, 0.5f}, {false, true, 1.0f}, {true, false, 0.0f}, {false, false, 0.0f}};
    for (const Row &r : rows) {
        // Fade is set afresh (its slot checks Show), then Show.
        form->cbFade->setChecked(!r.fade);
        form->cbFade->setChecked(r.fade);
        EXPECT_TRUE(form->cbShowBackground->isChecked()) << "turning Fade on or off shows the overlay";
        form->cbShowBackground->setChecked(r.show);
        EXPECT_EQ(view->overlayOpacity, r.opacity) << "fade " << r.fade << ", show " << r.show;
    }

    // Show is off; building an overlay turns it on again.
    form->cbFade->setChecked(true);
    form->cbShowBackground->setChecked(false);
    ASSERT_EQ(view->overlayOpacity, 0.0f);
    deliver(3, plain({64, 48}, 90));
    EXPECT_TRUE(form->cbShowBackground->isChecked());
    EXPECT_EQ(view->overlayOpacity, 0.5f);
}

} // namespace
