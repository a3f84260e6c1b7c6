// The head-camera wizard's automated road end to end: its own tag target, built and rendered
// through the shape renderer, is seen by a scripted camera at a known position, scale, offset,
// rotation and tilt; steps 8 to 10 and Save must give back what the camera was set up with.
// The AprilTag library (independent of OpenCV) reads the printed board first.

#include "ui/camera/HeadCameraAlignmentWizard.h"

#include "../../document/shapes/BarCodeTestSupport.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/BarCodeShape.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/Oracle.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionSourceList.h"
#include "vision/CameraCalibration.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

// Upper bound in milliseconds for each wait on the camera; feedUntil allows twice this. The waits
// return as soon as their condition holds, so a large value costs time only on failure.
constexpr int kWaitMs = 30000;
// The bed is square, so its middle is (150, 150). The tests take that point for the laser's
// reported position and for the cross of the board.
constexpr float kBed = 300.0f;
constexpr int kFrameW = 640, kFrameH = 480;
const QString kCamera = QStringLiteral("cam-head");
// The print: this many texture pixels per millimetre over a 70 x 56 mm patch round the middle.
constexpr double kPrintPpm = 20.0;
// The board is 7 columns by 5 rows of 4 mm tags at a 6 mm pitch, so it reaches 3 * 6 + 2 = 20 mm
// sideways and 2 * 6 + 2 = 14 mm up and down. The patch leaves a white margin of 15 and 14 mm
// round it.
constexpr double kPatchHalfW = 35.0, kPatchHalfH = 28.0;
// The camera: pixels per mm, where its centre looks relative to the laser, its turn and tilt.
constexpr double kScale = 11.0;
// With the laser at (150, 150) the frame's middle looks at bed point (151.6, 148.8). At 11 px/mm
// the frame covers about 58 x 44 mm, so the 40 x 28 mm board still fits with this shift.
constexpr double kOffsetX = 1.6, kOffsetY = -1.2;
constexpr double kTurnDeg = 1.5;
// These are the perspective terms per pixel from the frame's middle. At the right edge the divisor
// is 1 + 320 * 6e-5 = 1.0192, so the picture shrinks there by about 2 percent.
constexpr double kTiltX = 6e-5, kTiltY = -4e-5;

// Wraps an image as a frame of the capture backend. The frame holds a raw pointer to the pixels,
// so it also carries a shared owner that keeps them alive for as long as any copy of the frame
// exists.
RTCaptureBackend::ArrivedFrame frameOf(const QImage &image)
{
    // ARGB32 is stored as B, G, R, A bytes on a little-endian machine, which is what the BGRA
    // subtype below promises.
    auto pixels = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    RTCaptureBackend::ArrivedFrame f;
    f.size = pixels->size();
    f.subtype = QStringLiteral("BGRA");
    // The non-const bits() detaches the image from any it shares data with, so the pointer belongs
    // to this copy alone and later changes to the source image cannot reach the frame.
    f.bytes = pixels->bits();
    f.capacity = int(pixels->sizeInBytes());
    f.planes = {{0, pixels->width(), pixels->height(), int(pixels->bytesPerLine())}};
    f.keepAlive = pixels;
    return f;
}

// Bed millimetres (y up) -> print texture pixels, and bed -> camera pixels.
cv::Mat bedToPrint()
{
    // The patch's left edge is x = 115 and its top edge y = 178 on the bed. The negative y factor
    // turns the axis over: bed (115, 178) becomes pixel (0, 0) and the middle (150, 150) becomes
    // (35 * 20, 28 * 20) = (700, 560).
    const double x0 = kBed / 2 - kPatchHalfW, y1 = kBed / 2 + kPatchHalfH;
    return (cv::Mat_<double>(3, 3) << kPrintPpm, 0, -x0 * kPrintPpm, 0, -kPrintPpm, y1 * kPrintPpm, 0, 0, 1);
}

// Builds the ground truth that the wizard's results are compared with. The same matrix renders the
// view and later checks the stored perspective, so a change here moves both together.
cv::Mat bedToCamera()
{
    const double cx = kBed / 2 + kOffsetX, cy = kBed / 2 + kOffsetY;
    const double a = kTurnDeg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // Centred bed (u, v) -> turned -> image (x right, rows down) about the frame's middle.
    const cv::Mat centred = (cv::Mat_<double>(3, 3) << 1, 0, -cx, 0, 1, -cy, 0, 0, 1);
    // Turn, scale and the y flip in one matrix. A point 1 mm to the right of the camera's centre
    // lands about 11.00 px right and 0.29 px up, because the rows count down.
    const cv::Mat turn = (cv::Mat_<double>(3, 3) << kScale * c, -kScale * s, 0, -kScale * s, -kScale * c, 0, 0, 0, 1);
    // The tilt acts on pixels measured from the frame's middle. The divisor is exactly 1 there, so
    // kScale stays the true scale at the centre and the centre itself does not move.
    const cv::Mat tilt = (cv::Mat_<double>(3, 3) << 1, 0, 0, 0, 1, 0, kTiltX, kTiltY, 1);
    const cv::Mat toFrame = (cv::Mat_<double>(3, 3) << 1, 0, kFrameW / 2.0, 0, 1, kFrameH / 2.0, 0, 0, 1);
    // The product applies from right to left: centre on the bed, turn, tilt, then shift to the
    // frame's middle. Tilting after the shift would move the centre and change the scale there.
    return toFrame * tilt * turn * centred;
}

// Maps a single point through a homography, including the division by the third coordinate, which
// a plain matrix product would leave out.
cv::Point2d through(const cv::Mat &h, cv::Point2d p)
{
    std::vector<cv::Point2d> in{p}, out;
    cv::perspectiveTransform(in, out, h);
    return out[0];
}

// Stands the wizard up on a scripted camera, a fake driver and its own preferences. The tests
// print the target with printTarget, photograph it with cameraView and hand the picture over with
// feedUntil.
class HeadCameraClosedLoop : public barcodetest::BarCodeFixture
{
protected:
    void SetUp() override
    {
        BarCodeFixture::SetUp();
        // The old globals are noted before the first assertion can end SetUp. GoogleTest still
        // runs TearDown after such a failure, and it puts these values back.
        previousPrefs = appGlobals.prefs;
        previousProtocol = appGlobals.protocol;
        previousBed = appGlobals.workspace.machineSize;
        appGlobals.prefs = &prefs;
        appGlobals.protocol = &protocol;
        appGlobals.workspace.machineSize = Point2(kBed, kBed);
        protocol.reportedPosition = AxisPosition(kBed / 2, kBed / 2, 0.0f);
        device.Width = device.Height = kBed;
        MessageBoxes::install(&boxes);

        ScriptedCaptureBackend::Camera cam;
        cam.id = cam.name = kCamera;
        cam.formats = {{QStringLiteral("BGRA"), QSize(kFrameW, kFrameH), 30, 1}};
        backend.addCamera(cam);
        // The order matters: old sources go first, the new ones are set up, the scripted
        // enumeration is completed, and only then is the first source asked for its devices. The
        // list is polled until the camera turns up in it.
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.RefreshCameraList() >= 1; }, kWaitMs));
        // The spy exists before the camera is selected, so a signal sent from within SelectCamera
        // is counted too.
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        ASSERT_TRUE(cameraCap.SelectCamera(kCamera));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kWaitMs));

        wizard = std::make_unique<HeadCameraAlignmentWizard>();
        wizard->device = &device;
        wizard->ui()->cbEnableText->setChecked(false);
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }
    // Also runs after a SetUp that stopped half way; resetting an empty wizard pointer does
    // nothing.
    void TearDown() override
    {
        // The wizard goes first, while the camera, the preferences and the driver it was built
        // with are still in place.
        wizard.reset();
        bool stopped = false;
        // Stopping reports through a callback, so the event loop has to run until it arrives;
        // closing the camera and clearing the sources come after that.
        cameraCap.StopCamera([&] { stopped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        cameraCap.CloseCamera();
        cameraCap.ClearSources();
        MessageBoxes::install(nullptr);
        appGlobals.prefs = previousPrefs;
        appGlobals.protocol = previousProtocol;
        appGlobals.workspace.machineSize = previousBed;
        BarCodeFixture::TearDown();
    }

    // The wizard's target as printed: its filled shapes black on white, grey.
    cv::Mat printTarget()
    {
        wizard->buildTarget();
        QList<Shape *> tags;
        for (Shape *s : wizard->targetShapes)
            if (auto *code = dynamic_cast<BarCodeShape *>(s)) {
                // The outline is requested before lastError is read, and the path it returns is
                // not needed. A tag that cannot be encoded then fails here by name of its error
                // and not later as a missing id.
                code->outlinePath();
                EXPECT_TRUE(code->lastError.isEmpty()) << code->lastError.toStdString();
                tags.append(code);
            }
        // The patch gives a texture of 70 * 20 = 1400 by 56 * 20 = 1120 pixels.
        const int w = int(2 * kPatchHalfW * kPrintPpm), h = int(2 * kPatchHalfH * kPrintPpm);
        const cv::Mat m = bedToPrint();
        QImage ink(w, h, QImage::Format_ARGB32);
        ink.fill(Qt::black);
        ShapeFillPainter painter(ink);
        // The print mapping has neither turn nor perspective, so its two scales and two shifts are
        // enough: 20, -20, -2300 and 3560.
        painter.baseTransform = QTransform(m.at<double>(0, 0), 0, 0, m.at<double>(1, 1), m.at<double>(0, 2),
                                           m.at<double>(1, 2));
        painter.clipRect = Rect2(0, 0, float(w), float(h));
        painter.flatness = 0.01f;
        QImage print(w, h, QImage::Format_RGB32);
        print.fill(Qt::white);
        {
            // The inner block ends the QPainter before the image is read, since its drawing must
            // be finished by then.
            QPainter p(&print);
            painter.fillShapes(&p, tags);
        }
        const QImage grey = print.convertToFormat(QImage::Format_Grayscale8);
        cv::Mat out(grey.height(), grey.width(), CV_8UC1);
        // Copied row by row because QImage pads each line to a multiple of four bytes, while the
        // matrix is packed to its width.
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(out.ptr(y), grey.constScanLine(y), size_t(grey.width()));
        return out;
    }

    // Photographs the print with the scripted camera, giving the 640 x 480 image that the wizard
    // receives as its frame.
    QImage cameraView(const cv::Mat &print)
    {
        cv::Mat soft, view;
        // The view shrinks the print from 20 to 11 pixels per mm. Blurring first softens the hard
        // tag edges, which would otherwise alias.
        cv::GaussianBlur(print, soft, cv::Size(), 0.8);
        // Goes from print pixels back to bed millimetres and on to camera pixels. warpPerspective
        // expects this forward direction and inverts it itself.
        const cv::Mat printToCamera = bedToCamera() * bedToPrint().inv();
        cv::warpPerspective(soft, view, printToCamera, cv::Size(kFrameW, kFrameH), cv::INTER_AREA,
                            cv::BORDER_CONSTANT, cv::Scalar(255));
        QImage out(kFrameW, kFrameH, QImage::Format_ARGB32);
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) {
                const int g = view.at<uchar>(y, x);
                out.setPixel(x, y, qRgb(g, g, g));
            }
        return out;
    }

    // Frames until `done` holds, a few a second.
    bool feedUntil(const QImage &image, const std::function<bool()> &done)
    {
        // Built once and delivered again and again; the local copy keeps the pixels alive for the
        // whole wait.
        const RTCaptureBackend::ArrivedFrame frame = frameOf(image);
        int polls = 0;
        return QTest::qWaitFor(
            [&] {
                // The counter starts at 0, so the first poll already delivers a frame and every
                // fifth one after it does the same. The condition is looked at in every poll, also
                // between frames.
                if (polls++ % 5 == 0)
                    backend.deliver(cameraCap.CurrentCameraId(), frame);
                return done();
            },
            kWaitMs * 2);
    }

    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    Protocol *previousProtocol = nullptr;
    Point2 previousBed;
    testsupport::FakeProtocol protocol;
    DeviceDefinition device;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::LaserEventRecorder events;
    ScriptedCaptureBackend backend;
    // Declared after the backend it points to, so it is destroyed before it.
    ScopedCaptureBackend scope{&backend};
    std::unique_ptr<HeadCameraAlignmentWizard> wizard;
};

TEST_F(HeadCameraClosedLoop, TheAprilTagLibraryReadsTheBoardAroundTheCross)
{
    const cv::Mat print = printTarget();
    ASSERT_FALSE(print.empty());
    // The script takes the size as a text line and then the raw grey bytes on standard input. It
    // prints one line per tag: id, centre x and centre y.
    const QByteArray script = "import sys, apriltag, numpy as np\n"
                              "w, h = map(int, sys.stdin.buffer.readline().split())\n"
                              "img = np.frombuffer(sys.stdin.buffer.read(), dtype=np.uint8).reshape(h, w)\n"
                              "for d in apriltag.apriltag('tag36h11').detect(img):\n"
                              "    print(d['id'], d['center'][0], d['center'][1])\n";
    QByteArray input = QByteArray::number(print.cols) + ' ' + QByteArray::number(print.rows) + '\n';
    // The matrix has one byte per pixel and was allocated in one piece, so total() is both the
    // pixel count and the byte count.
    input.append(reinterpret_cast<const char *>(print.data), qsizetype(print.total()));
    const testsupport::ToolResult r = testsupport::runPython(script, input);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    std::map<int, cv::Point2d> centres;
    // The piece after the last line break is empty and is dropped by the test for three fields.
    for (const QByteArray &line : r.out.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() == 3)
            centres[f[0].toInt()] = cv::Point2d(f[1].toDouble(), f[2].toDouble());
    }
    std::set<int> ids, expected;
    for (const auto &[id, at] : centres)
        ids.insert(id);
    // The board has 35 cells, and 344 = 327 + 17 is the one in its middle (row 2, column 3, both
    // from 0), where the cross stands instead of a tag.
    for (int id = 327; id <= 361; ++id)
        if (id != 344)
            expected.insert(id);
    EXPECT_EQ(ids, expected);
    // The pitch is 1.5 tag sizes (4 mm tags): 343 and 345 stand two pitches apart, across the
    // empty middle cell, which the bed's middle (the cross) fills.
    const double pitchPx = 1.5 * 4.0 * kPrintPpm;
    // Checked before the ids are used as keys, since operator[] would quietly add a missing one at
    // (0, 0). The pitch is 120 px, so the two are expected at x 580 and 820 on row 560.
    ASSERT_TRUE(centres.count(343) && centres.count(345));
    EXPECT_NEAR(centres[345].x - centres[343].x, 2 * pitchPx, 2.0);
    EXPECT_NEAR(centres[345].y, centres[343].y, 2.0);
    const cv::Point2d middle = through(bedToPrint(), {kBed / 2, kBed / 2});
    EXPECT_NEAR((centres[345].x + centres[343].x) / 2, middle.x, 2.0);
    EXPECT_NEAR(centres[343].y, middle.y, 2.0);
    // Id 327 starts the row below the cross's row by two (board y up on the bed).
    ASSERT_TRUE(centres.count(327));
    EXPECT_NEAR(centres[327].x, middle.x - 3 * pitchPx, 2.0);
    // In print pixels this tag belongs at (700 - 360, 560 + 240) = (340, 800).
    EXPECT_NEAR(centres[327].y, middle.y + 2 * pitchPx, 2.0);
}

TEST_F(HeadCameraClosedLoop, AutomatedStepsAndSaveGiveBackTheCamera)
{
    const QImage view = cameraView(printTarget());
    Ui_HeadCameraAlignmentWizard &ui = *wizard->ui();
    ASSERT_EQ(wizard->mode, HeadCameraAlignmentWizard::kAutomatedMode);
    // In automated mode the first Next leaves the target page and goes straight to step 8; steps 0
    // to 7 belong to the manual road.
    ui.pbNext->click();
    ASSERT_EQ(wizard->page, HeadCameraAlignmentWizard::kCameraPage);
    ASSERT_EQ(wizard->step, 8);
    // All 34 tags must be found in a single frame. There is no job before the first result, hence
    // the null test here and the -1 in the failure text.
    ASSERT_TRUE(feedUntil(view, [&] { return wizard->lastJob && wizard->lastJob->tagCount == 34; }))
        << (wizard->lastJob ? wizard->lastJob->tagCount : -1);
    testsupport::keepWidgetShot(wizard.get(), "head-camera-step8.png");
    testsupport::keepWidgetShot(wizard->ui()->gvWorkspace, "head-camera-schematic.png");
    EXPECT_GE(wizard->schematicScene->items().size(), 5);

    ui.pbNext->click();
    ASSERT_EQ(wizard->step, 9);
    // The job left over from step 8 must not satisfy this wait, so the condition asks for one that
    // was run to measure.
    ASSERT_TRUE(feedUntil(view, [&] { return wizard->lastJob && wizard->lastJob->measure; }));
    testsupport::keepWidgetShot(wizard.get(), "head-camera-step9.png");
    ui.pbNext->click();
    ASSERT_EQ(wizard->step, 10);
    // A click on a disabled button does nothing, so this separates a failed measurement from a
    // failed Save.
    ASSERT_TRUE(ui.pbNext->isEnabled());
    testsupport::keepWidgetShot(wizard.get(), "head-camera-step10.png");
    ui.pbNext->click();
    ASSERT_EQ(wizard->result(), QDialog::Accepted);

    float scale = 0, ox = 0, oy = 0;
    ASSERT_TRUE(device.getFloat(QStringLiteral("cameraScale"), scale));
    ASSERT_TRUE(device.getFloat(QStringLiteral("cameraOffsetX"), ox));
    ASSERT_TRUE(device.getFloat(QStringLiteral("cameraOffsetY"), oy));
    // One percent allows 10.89 to 11.11 pixels per mm.
    EXPECT_NEAR(scale, kScale, kScale * 0.01);
    // The capture grid puts the camera's centre at the laser minus this offset.
    EXPECT_NEAR(ox, -kOffsetX, 0.2);
    EXPECT_NEAR(oy, -kOffsetY, 0.2);

    // The stored perspective turns the camera's view of the board into a square grid: board
    // corners at +-20 x +-14 mm round the cross land on an axis-aligned rectangle of the
    // measured scale.
    CameraCalibration stored;
    // Read back from the device, not from the wizard, so the check also covers what Save wrote.
    stored.load(&device);
    const cv::Mat P = stored.perspectiveFor(QSize(kFrameW, kFrameH));
    ASSERT_FALSE(P.empty());
    // Half the board's size including the outer tags: 3 * 6 + 2 and 2 * 6 + 2 mm.
    const double a = 20.0, b = 14.0;
    std::vector<cv::Point2d> q;
    // The corners run top left, top right, bottom right, bottom left on the bed. Each goes through
    // the true camera first and then through the stored correction.
    for (const cv::Point2d d : {cv::Point2d(-a, b), cv::Point2d(a, b), cv::Point2d(a, -b), cv::Point2d(-a, -b)})
        q.push_back(through(P, through(bedToCamera(), {kBed / 2 + d.x, kBed / 2 + d.y})));
    EXPECT_NEAR(q[0].y, q[1].y, 1.0);
    EXPECT_NEAR(q[2].y, q[3].y, 1.0);
    EXPECT_NEAR(q[0].x, q[3].x, 1.0);
    EXPECT_NEAR(q[1].x, q[2].x, 1.0);
    // Compared with the measured scale and not with kScale, so the perspective and the saved scale
    // have to agree with each other within a pixel over about 440 px.
    EXPECT_NEAR(q[1].x - q[0].x, 2 * a * scale, 1.0);
    EXPECT_NEAR(q[3].y - q[0].y, 2 * b * scale, 1.0);
}

} // namespace
