// The head camera's grid capture in a real main window offscreen, on the recording driver with
// a scripted head and the scripted camera, on a hand-set clock: the serpentine order and its
// clamped positions, the progress of four steps a position, the arrival limits, the one
// three-axis move, a selection's bounds, cancelling and tracing, no driver, a photo that did not
// arrive, and a scale or resolution that is no positive number.
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "vision/TaskQueue.h"
#include "vision/VisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Limits waits in real milliseconds. The capture's own timeouts run on clockMs instead, which
// moves only when the fixture moves it.
constexpr int kWaitMs = 10000;
const QString kHead = QStringLiteral("cam-head");

// Builds a 640 x 480 photo with its blue, green and red bytes all at one level, so qGray of a
// composite pixel gives that level back and tells which photo it came from.
RTCaptureBackend::ArrivedFrame solidFrame(int level)
{
    constexpr int kWidth = 640, kHeight = 480;
    auto pixels = std::make_shared<std::vector<uchar>>(size_t(kWidth * kHeight * 4), uchar(level));
    // Alpha is byte 3 of each pixel. Making it opaque lets a test tell a composed photo (alpha
    // 255) from an empty tile (alpha 0).
    for (size_t i = 3; i < pixels->size(); i += 4)
        (*pixels)[i] = 255;
    RTCaptureBackend::ArrivedFrame f;
    f.size = QSize(kWidth, kHeight);
    f.subtype = QStringLiteral("BGRA");
    f.bytes = pixels->data();
    f.capacity = int(pixels->size());
    f.planes = {{0, kWidth, kHeight, kWidth * 4}};
    // The frame's bytes pointer points into this vector, so the frame must share ownership or the
    // pixels would be gone once this function returns.
    f.keepAlive = pixels;
    return f;
}

// Stands in for the main window and counts trace requests instead of opening the modal dialog,
// which would block the test. Each request is answered as if the user had dismissed it.
class TraceCountingWindow : public MainWindow
{
public:
    int traces = 0;
    int runTraceImageDialog(TraceImageDialog &) override
    {
        ++traces;
        return QDialog::Rejected;
    }
};

// One jog the driver was asked for, stamped with the hand-set clock so that a test can measure how
// long the capture waited afterwards.
struct Move
{
    QString name;
    float x, y;
    qint64 atMs;
};

// A grid capture runs to its end inside the button's click(), so a test cannot step it from
// outside. The fixture drives it through two hooks: the driver's onOperation records a jog and
// reports the head as arrived, and the dock's gridPause advances the clock and delivers the photo.
// Tests vary a run through unreached, errorAt and onPause, then look at the results once click()
// returns.
class CameraGridCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        ScriptedCaptureBackend::Camera camera;
        camera.id = kHead;
        camera.name = QStringLiteral("Head Camera");
        camera.formats = {{QStringLiteral("BGRA"), QSize(640, 480), 30, 1}};
        backend.addCamera(camera);
        window = std::make_unique<TraceCountingWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
        dock = window->cameraDock;
        form = dock->form();
        previousDevice = appGlobals.device;
        savedWorkspace = appGlobals.workspace;
        // A 140 x 80 mm machine; a photo covers 640 / 8 x 480 / 8 = 80 x 60 mm, so the steps are
        // 60 x 45 mm: 3 columns and 2 rows.
        appGlobals.workspace.machineSize = Point2(140, 80);
        appGlobals.workspace.workspaceSize = Point2(140, 80);
        device.Width = 140;
        device.Height = 80;
        // The device has to be complete before the camera is chosen below, because the dock must
        // then know it as a head camera.
        device.Settings.insert(QStringLiteral("isHeadCamera"), true);
        device.Settings.insert(QStringLiteral("cameraScale"), 8.0);
        device.Settings.insert(QStringLiteral("cameraResolutionX"), 640.0);
        device.Settings.insert(QStringLiteral("cameraResolutionY"), 480.0);
        device.Settings.insert(QStringLiteral("cameraOffsetX"), 0.0);
        device.Settings.insert(QStringLiteral("cameraOffsetY"), 0.0);
        appGlobals.device = &device;
        appGlobals.protocol = &protocol;
        DocumentPrefs::setMirror(false, false);
        protocol.answers.insert(QStringLiteral("IsReady"), true);
        // Other operations pass unrecorded, so an index into moves is also an index of grid
        // positions within one capture.
        protocol.onOperation = [this](const testsupport::FakeProtocol::Call &c) {
            if (c.name != QLatin1String("JogXY") && c.name != QLatin1String("JogXYZ"))
                return;
            const float x = c.args[0].toFloat(), y = c.args[1].toFloat();
            moves.append({c.name, x, y, clockMs});
            // The move just appended has index size - 1. With unreached = {1} the second jog is
            // recorded, but the reported position stays at the first, so the head never seems to
            // arrive.
            if (!unreached.contains(int(moves.size()) - 1))
                protocol.reportedPosition = AxisPosition{x, y, 0.0f, 0.0f};
        };

        // cameraCap is shared by the whole process, so its sources are dropped and made again on
        // the scripted backend before the enumeration is completed.
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() >= 1; }, kWaitMs));
        dock->setEnabled(true);
        dock->RefreshCameraList();
        // The list holds one entry more than the single scripted camera, which is why the camera
        // is at index 1.
        ASSERT_EQ(form->cbCamera->count(), 2);
        form->cbCamera->setCurrentIndex(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->cameraReady; }, kWaitMs));
        ASSERT_TRUE(dock->isHeadCamera);

        // The dock's clock and pause are replaced only now, since the waits above depend on real
        // time.
        dock->gridClockMs = [this] { return clockMs; };
        dock->gridPause = [this](int ms) {
            // This is the only place where the clock advances, so a limit of 15 seconds passes in
            // far less real time.
            clockMs += ms;
            // Runs before the delivery below, so a test can still act on a capture whose photo is
            // pending.
            if (onPause)
                onPause();
            if (dock->capturePending) {
                // The number of jogs so far gives the current position, and its grey level marks
                // the photo as belonging there.
                const int position = int(moves.size()) - 1;
                if (position == errorAt)
                    emit cameraCap.displayCaptureError(QStringLiteral("the camera lost the frame"));
                else
                    backend.deliver(kHead, solidFrame(level(position)));
            }
            // The click that started the capture has not returned, so queued events are run by
            // hand here, and the sleep leaves other threads some real time.
            QCoreApplication::processEvents();
            QThread::msleep(1);
        };
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an ASSERT ended SetUp early, so there may be no
        // window yet.
        if (window) {
            window->setSelection({});
            cameraCap.CloseCamera();
            // The camera's queued work and the events it posted are finished before the sources
            // and then the window go away, so nothing arrives for an object already destroyed.
            QTest::qWaitFor([] { return cameraCap.taskQueue->isIdle(); }, kWaitMs);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            cameraCap.ClearSources();
            // The window lets go of a driver it still holds as it closes: this one is the test's.
            appGlobals.protocol = nullptr;
            window.reset();
        }
        appGlobals.protocol = nullptr;
        appGlobals.device = previousDevice;
        appGlobals.workspace = savedWorkspace;
        MessageBoxes::install(nullptr);
    }
    // Six positions get 20, 50, 80, 110, 140 and 170: distinct, and within a byte.
    static int level(int position) { return 20 + 30 * position; }
    QStringList moveNames() const
    {
        QStringList out;
        for (const Move &m : moves)
            out << m.name;
        return out;
    }
    // A pixel of the composite at a bed point, for this 140 x 80 mm area at 16 px/mm.
    QRgb compositeAt(float x, float y) const
    {
        // Bed y grows upwards and image rows grow downwards: (30, 70) is pixel (480, 160). A point
        // must have x below 140 and y above 0, or the pixel falls outside the image.
        return dock->gridComposite.pixel(int(x * 16), int((80 - y) * 16));
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    ScriptedCaptureBackend backend;
    // Declared after backend, and so destroyed before it.
    ScopedCaptureBackend scope{&backend};
    DeviceDefinition device;
    DeviceDefinition *previousDevice = nullptr;
    Workspace savedWorkspace;
    testsupport::FakeProtocol protocol;
    std::unique_ptr<TraceCountingWindow> window;
    CameraControlWidget *dock = nullptr;
    Ui_CameraControlWidget *form = nullptr;
    qint64 clockMs = 0;
    QList<Move> moves;
    // Indexes into moves whose arrival is not reported. They count from the last moves.clear().
    QList<int> unreached;
    int errorAt = -1;
    std::function<void()> onPause;
};

TEST_F(CameraGridCaptureTest, AThreeByTwoGridRunsSerpentineOverClampedPositionsInFourStepsEach)
{
    int maximum = -1;
    bool previewHeld = false;
    // The progress dialog and the busy flag exist only while the capture runs, so both are sampled
    // during its pauses.
    onPause = [&] {
        if (dock->progressDialog)
            maximum = dock->progressDialog->maximum();
        previewHeld = previewHeld || dock->gridCaptureBusy;
    };
    form->pbUpdateOverlay->click();

    // Columns at 30, 90 and 150 mm, the last clamped to the machine's 140; rows at 57.5 and
    // 12.5 mm, the second one run backwards.
    const QList<QPointF> expected{{30, 57.5}, {90, 57.5}, {140, 57.5}, {140, 12.5}, {90, 12.5}, {30, 12.5}};
    ASSERT_EQ(dock->gridPoints.size(), expected.size());
    ASSERT_EQ(moves.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(dock->gridPoints[i].x, float(expected[i].x())) << i;
        EXPECT_FLOAT_EQ(dock->gridPoints[i].y, float(expected[i].y())) << i;
        EXPECT_FLOAT_EQ(moves[i].x, float(expected[i].x())) << i;
        EXPECT_FLOAT_EQ(moves[i].y, float(expected[i].y())) << i;
    }
    // Point 3 opens the backward row at x = 140, yet its column is 0: it counts steps along the
    // row, not places from the left.
    EXPECT_EQ(dock->gridPoints[3].column, 0) << "the column is the loop counter";
    EXPECT_EQ(dock->gridPoints[3].row, 1);
    EXPECT_EQ(moveNames(), QStringList(6, QStringLiteral("JogXY")));
    // Six positions of four steps each.
    EXPECT_EQ(dock->progressMax, 24);
    EXPECT_EQ(maximum, 24);
    EXPECT_TRUE(previewHeld) << "the preview is held on during the capture";
    EXPECT_FALSE(dock->gridCaptureBusy);
    EXPECT_EQ(dock->progressDialog, nullptr);

    // The composite: 140 x 80 mm at 16 px/mm, each photo where its position puts it.
    EXPECT_EQ(dock->gridComposite.size(), QSize(2240, 1280));
    // Each sample lies in one photo only, so the order of overlapping photos does not matter.
    // Photo 0 covers x up to 70 and y from 27.5, photo 1 starts at x = 50, and the second row ends
    // at y = 42.5, which leaves (30, 70) to photo 0.
    EXPECT_EQ(qGray(compositeAt(30, 70)), level(0));
    EXPECT_EQ(qGray(compositeAt(137, 62)), level(2));
    EXPECT_EQ(qGray(compositeAt(30, 5)), level(5));
    ASSERT_NE(window->ewEdit->overlay, nullptr);
    EXPECT_EQ(dock->overlayBase, Matrix2x3::fromTranslation(Point2(70, 40))) << "centred on the area";
    EXPECT_EQ(window->traces, 0);
}

TEST_F(CameraGridCaptureTest, TheHeadGetsFifteenSecondsForTheFirstPositionAndFiveForTheOthers)
{
    struct Row
    {
        int unreachedMove;
        qint64 limitMs;
    };
    for (const Row r : {Row{0, 15000}, Row{1, 5000}, Row{4, 5000}}) {
        moves.clear();
        unreached = {r.unreachedMove};
        // Puts the reported head far from every grid position, so that a place left over from the
        // previous row cannot count as an arrival.
        protocol.reportedPosition = AxisPosition{-100, -100, 0, 0};
        form->pbUpdateOverlay->click();
        ASSERT_EQ(moves.size(), r.unreachedMove + 1) << "the capture ends at the position not reached";
        const qint64 waited = clockMs - moves.last().atMs;
        EXPECT_GE(waited, r.limitMs) << r.unreachedMove;
        // The clock moves in whole pauses, so the wait may run a little past the limit; 60 ms are
        // allowed for that.
        EXPECT_LE(waited, r.limitMs + 60) << r.unreachedMove;
        EXPECT_NE(window->ewEdit->overlay, nullptr) << "what was composed stays as the overlay";
    }
}

TEST_F(CameraGridCaptureTest, WithZEnabledTheFirstMoveIsOneThreeAxisMoveToTheCameraHeight)
{
    protocol.answers.insert(QStringLiteral("SupportsZAxis"), true);
    protocol.answers.insert(QStringLiteral("SupportsMaterialHeight"), true);
    protocol.answers.insert(QStringLiteral("SupportsFocusHeight"), false);
    device.Settings.insert(QStringLiteral("cameraHeadZStart"), 12.0);
    device.Settings.insert(QStringLiteral("EnableZ"), true);
    ASSERT_NE(appGlobals.document, nullptr);
    // The expected height of 15 in the jog below is the camera's start of 12 plus this 3 mm of
    // material.
    appGlobals.document->materialHeight = 3.0f;
    struct Row
    {
        bool relativeZOnly;
        const char *first;
    };
    for (const Row r : {Row{false, "JogXYZ"}, Row{true, "JogXY"}}) {
        moves.clear();
        // The log is emptied so that the first JogXYZ found belongs to this run.
        protocol.log.clear();
        device.Settings.insert(QStringLiteral("RelativeZOnly"), r.relativeZOnly);
        form->pbUpdateOverlay->click();
        ASSERT_EQ(moves.size(), 6);
        QStringList names(6, QStringLiteral("JogXY"));
        names[0] = QLatin1String(r.first);
        EXPECT_EQ(moveNames(), names);
        if (!r.relativeZOnly) {
            const QStringList ops = protocol.operations();
            ASSERT_FALSE(ops.filter(QStringLiteral("JogXYZ")).isEmpty());
            // Checks the text up to the height and the last two arguments; what lies between them
            // is left open.
            EXPECT_TRUE(ops.filter(QStringLiteral("JogXYZ")).first().startsWith(QStringLiteral("JogXYZ(30, 57.5, 15, ")))
                << ops.filter(QStringLiteral("JogXYZ")).first().toStdString();
            EXPECT_TRUE(ops.filter(QStringLiteral("JogXYZ")).first().endsWith(QStringLiteral(", 0, 1)")));
        }
    }
}

TEST_F(CameraGridCaptureTest, ASelectionIsCoveredOverItsBoundsOnly)
{
    RectShape rect;
    rect.halfWidth = 20;
    rect.halfHeight = 15;
    rect.setTransform(Matrix2x3::fromTranslation(Point2(60, 40)));
    // The capture works from the bounds, so they are brought up to date after the shape is sized
    // and placed.
    rect.updateBounds();
    window->setSelection({&rect});
    form->pbUpdateOverlay->click();
    // 40 x 30 mm takes one 80 x 60 mm photo's step: one position, the start of the range.
    ASSERT_EQ(dock->gridPoints.size(), 1);
    // 40 x 30 mm at 16 px/mm.
    EXPECT_EQ(dock->gridComposite.size(), QSize(640, 480));
    EXPECT_EQ(dock->overlayBase, Matrix2x3::fromTranslation(Point2(60, 40)));
    // rect lives on this function's stack, so the window must let go of it before the function
    // ends.
    window->setSelection({});
}

TEST_F(CameraGridCaptureTest, TraceRunsAfterAWholeCaptureAndNotAfterACancelledOne)
{
    form->pbTrace->click();
    EXPECT_EQ(window->traces, 1);
    EXPECT_FALSE(dock->tracePending);

    // The hook below counts jogs from the start of the second capture, so the first capture's six
    // must go.
    moves.clear();
    onPause = [&] {
        // Cancels while the second position's photo is still awaited, the point at which a pending
        // capture could be left behind.
        if (dock->capturePending && moves.size() == 2 && dock->progressDialog)
            dock->progressDialog->cancel();
    };
    form->pbTrace->click();
    EXPECT_EQ(moves.size(), 2) << "no move after the cancel";
    EXPECT_EQ(window->traces, 1) << "a cancelled capture is not traced";
    EXPECT_FALSE(dock->tracePending);
    EXPECT_FALSE(dock->capturePending);
    EXPECT_FALSE(dock->gridCaptureBusy);
}

TEST_F(CameraGridCaptureTest, WithoutADriverNothingMovesAndTheStatusSaysSo)
{
    appGlobals.protocol = nullptr;
    form->pbUpdateOverlay->click();
    EXPECT_TRUE(moves.isEmpty());
    // The status text alone is not enough: its tab must also be in front, or the user would not
    // see it.
    EXPECT_EQ(form->lblStatus->text(), QStringLiteral("No device selected"));
    EXPECT_EQ(form->twCameraOptions->currentWidget(), form->tbStatus);
}

TEST_F(CameraGridCaptureTest, APhotoThatDidNotArriveLeavesItsTileEmptyAndTheNextTilesRight)
{
    errorAt = 2;
    form->pbUpdateOverlay->click();
    ASSERT_EQ(moves.size(), 6) << "the capture goes on after the error";
    // (137, 75) lies in the third photo only; (137, 20) in the fourth only.
    EXPECT_EQ(qAlpha(compositeAt(137, 75)), 0) << "no earlier photo is composed in its place";
    EXPECT_EQ(qAlpha(compositeAt(137, 20)), 255);
    EXPECT_EQ(qGray(compositeAt(137, 20)), level(3));
    // (90, 5) lies in the fifth photo only, so its level shows that later photos still go to their
    // own positions after the gap.
    EXPECT_EQ(qGray(compositeAt(90, 5)), level(4));
}

TEST_F(CameraGridCaptureTest, AScaleOrResolutionThatIsNoPositiveNumberMovesNothing)
{
    struct Row
    {
        const char *what;
        float scale, resolutionX, resolutionY;
    };
    // NaN fails every ordered comparison, so a check written as "scale <= 0" would let it through.
    // Infinity passes a check for being positive, so it has a row of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {"scale 0", 0, 640, 480},      {"scale NaN", nan, 640, 480},       {"scale negative", -8, 640, 480},
        {"resolution 0", 8, 0, 480},   {"resolution NaN", 8, 640, nan},    {"resolution infinite", 8, inf, 480},
    };
    for (const Row &r : rows) {
        // The values are set on the dock itself, leaving the device settings as they were.
        dock->cameraScale = r.scale;
        dock->cameraResolutionX = r.resolutionX;
        dock->cameraResolutionY = r.resolutionY;
        // Cleared for each row, so the message has to come from that row's click.
        form->lblStatus->clear();
        form->pbUpdateOverlay->click();
        EXPECT_TRUE(moves.isEmpty()) << r.what;
        EXPECT_EQ(form->lblStatus->text(), QStringLiteral("Use the 'Camera Alignment Wizard' to compute the projection first"))
            << r.what;
    }
}

} // namespace
