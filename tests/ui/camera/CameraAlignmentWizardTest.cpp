// The camera alignment wizard on the camera service with a scripted camera, shown offscreen:
// the solver against its worked figures and OpenCV's own homography solvers, the target scale
// fitted once per run, the start page without a lens calibration, the marker rules (move,
// fifth click, order check, Undo Last), the automatic capture of a Glowmark 2 on a scripted
// driver (its move, polls and limits) with a BGRA frame whose buffer the camera takes back, and
// the warning when the machine does not take its copy.
#include "ui/camera/CameraAlignmentWizard.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraAlignmentWizard.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/VisionDeviceSource.h"
#include "vision/VisionSourceList.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 20000;
const QString kCamera = QStringLiteral("cam-5mp");
const QString kGlowmark2 = QStringLiteral("Glowmark 2 / Core");
const QString kMissingCopy =
    QStringLiteral("The calibration is stored in the device settings but could not be copied to the machine.");
const QString kOrderWarning = QStringLiteral("Marker order incorrect?");

// A driver whose head reports where the test puts it.
class HeadProtocol : public testsupport::FakeProtocol
{
public:
    bool GetPositionXY(OptionalFloat &x, OptionalFloat &y) override
    {
        ++queries;
        if (moving) {
            headX += 1.0f;
        }
        if (!answers.value(QStringLiteral("GetPositionXY"), true))
            return false;
        x = {headX, true};
        y = {headY, true};
        return true;
    }
    bool IsConnected() override { return connected; }
    int queries = 0;
    float headX = 0.0f, headY = 0.0f;
    bool moving = false;
    bool connected = true;
};

// The four mark centres of a 2592 x 1944 capture, 800 px apart, as view points (c, -r).
QList<QPointF> squareMarks()
{
    return {{896, -572}, {1696, -572}, {1696, -1372}, {896, -1372}};
}

void storeLens(DeviceDefinition &device)
{
    CameraCalibration c;
    c.calibrationSize = QSize(2592, 1944);
    c.cameraMatrix = (cv::Mat_<double>(3, 3) << 1500, 0, 1296, 0, 1500, 972, 0, 0, 1);
    c.distortion = cv::Mat::zeros(5, 1, CV_64F);
    c.calibrated = true;
    c.save(&device);
}

// A BGRA frame whose pixels are freed as soon as the camera lets the frame go.
RTCaptureBackend::ArrivedFrame ownedFrame(const QImage &image)
{
    auto pixels = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    RTCaptureBackend::ArrivedFrame f;
    f.size = pixels->size();
    f.subtype = QStringLiteral("BGRA");
    f.bytes = pixels->bits();
    f.capacity = int(pixels->sizeInBytes());
    f.planes = {{0, pixels->width(), pixels->height(), int(pixels->bytesPerLine())}};
    f.keepAlive = pixels;
    return f;
}

TEST(CameraAlignmentSolver, TheWorkedFiguresAndOpenCvsOwnSolvers)
{
    const QList<QPointF> marks = squareMarks();
    const CameraAlignmentSolution s =
        solveCameraAlignment(marks, QSize(2592, 1944), QSizeF(400, 300), 1.0f, false);
    EXPECT_FLOAT_EQ(s.edge, 800.0f);
    EXPECT_NEAR(s.mmPerPixel, 0.16975, 5e-5);
    EXPECT_NEAR(s.pixelsPerMm, 5.891, 5e-4);
    EXPECT_NEAR(s.halfSide, 530.2, 0.05);
    EXPECT_NEAR(s.mapScale, 1.0157, 5e-5);
    ASSERT_EQ(s.homography.rows, 3);

    std::vector<cv::Point2f> src, dst;
    const float i = 1296, k = 972, j = s.halfSide;
    for (const QPointF &m : marks)
        src.emplace_back(float(m.x()), float(-m.y()));
    dst = {{i - j, k - j}, {i + j, k - j}, {i + j, k + j}, {i - j, k + j}};
    std::vector<cv::Point2f> mapped;
    cv::perspectiveTransform(src, mapped, s.homography);
    for (size_t n = 0; n < 4; ++n)
        EXPECT_LT(cv::norm(mapped[n] - dst[n]), 1e-3) << n;
    const cv::Mat h1 = cv::getPerspectiveTransform(src, dst);
    const cv::Mat h2 = cv::findHomography(src, dst);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(s.homography.at<double>(r, c), h1.at<double>(r, c), 1e-6);
            EXPECT_NEAR(s.homography.at<double>(r, c), h2.at<double>(r, c), 1e-6);
        }

    // The automatic capture widens the view by 1.14 before the bed fit; a capture smaller than
    // the bed keeps its own scale.
    const CameraAlignmentSolution wide =
        solveCameraAlignment(marks, QSize(2592, 1944), QSizeF(400, 300), 1.0f, true);
    EXPECT_NEAR(wide.mmPerPixel, 0.16975 * 1.14, 1e-4);
    const CameraAlignmentSolution bigBed =
        solveCameraAlignment(marks, QSize(2592, 1944), QSizeF(1000, 1000), 1.37f, false);
    EXPECT_NEAR(bigBed.mmPerPixel, 180.0 / (800.0 / 1.37), 1e-5);
    EXPECT_NEAR(2 * bigBed.halfSide, 1.37 * 180 * bigBed.pixelsPerMm, 1e-3);
}

TEST(CameraAlignmentSolver, MarkOrderWalksAroundEitherWay)
{
    const QList<QPointF> m = squareMarks();
    struct Case
    {
        const char *order;
        QList<int> picks;
        bool accepted;
    };
    const Case cases[] = {
        {"1 2 3 4", {0, 1, 2, 3}, true},   {"1 4 3 2", {0, 3, 2, 1}, true},
        {"2 3 4 1", {1, 2, 3, 0}, true},   {"1 2 4 3", {0, 1, 3, 2}, false},
        {"1 3 2 4", {0, 2, 1, 3}, false},
    };
    for (const Case &c : cases) {
        QList<QPointF> marks;
        for (int i : c.picks)
            marks.append(m[i]);
        EXPECT_EQ(alignmentMarkOrderAccepted(marks), c.accepted) << c.order;
    }
    EXPECT_FALSE(alignmentMarkOrderAccepted(m.mid(0, 3)));
}

TEST(CameraAlignmentTarget, OneGroupWithItsCentreAndFourMarks180mmApart)
{
    buildDefaultCutLayers();
    QFile file(QStringLiteral(":/res/misc/alignmenttargets.kfpj"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    LaserDocument doc;
    ASSERT_TRUE(doc.loadProject(&file));
    Shape *group = doc.firstShape();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind(), int(ShapeKind::Group));
    EXPECT_EQ(group->nextShape(), nullptr) << "the only top-level shape";
    // The circles: two at the centre, one around each mark.
    QList<QPointF> circles;
    int fills = 0;
    for (Shape *s : doc.allShapes(false)) {
        const Matrix2x3 m = s->worldTransform();
        if (s->kind() == int(ShapeKind::Ellipse))
            circles.append(QPointF(m.dx, m.dy));
    }
    for (Shape *s : doc.allShapes(false))
        fills += s->cutSetting && s->cutSetting->mainSubLayer().type == CutType::Fill;
    EXPECT_EQ(circles.count(QPointF(0, 0)), 2);
    for (QPointF mark : {QPointF(-90, 90), QPointF(90, 90), QPointF(90, -90), QPointF(-90, -90)})
        EXPECT_EQ(circles.count(mark), 1) << mark.x() << "," << mark.y();
    EXPECT_EQ(fills, 8) << "two quarter discs per mark on the fill layer";
    const CutSetting *fill = cutSettingAt(0, false);
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(const_cast<CutSetting *>(fill)->mainSubLayer().interval, 0.2f);
    EXPECT_FLOAT_EQ(const_cast<CutSetting *>(fill)->mainSubLayer().overscanPercent, 5.0f);
    EXPECT_EQ(cutSettingAt(1, false)->priority, 1);
}

class AlignmentWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousPrefs = appGlobals.prefs;
        appGlobals.prefs = &prefs;
        MessageBoxes::install(&boxes);
        ScriptedCaptureBackend::Camera cam;
        cam.id = kCamera;
        cam.name = kCamera;
        cam.formats = {{QStringLiteral("BGRA"), QSize(2592, 1944), 30, 1}};
        backend.addCamera(cam);
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.RefreshCameraList() >= 1; }, kWaitMs));
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        ASSERT_TRUE(cameraCap.SelectCamera(kCamera));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kWaitMs));
        device.Width = 400;
        device.Height = 300;
        CameraAlignmentWizard::targetScale = 1.0f;
        CameraAlignmentWizard::targetScaleFitted = false;
    }
    void TearDown() override
    {
        wizard.reset();
        bool stopped = false;
        cameraCap.StopCamera([&] { stopped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        cameraCap.CloseCamera();
        cameraCap.ClearSources();
        MessageBoxes::install(nullptr);
        appGlobals.prefs = previousPrefs;
    }
    Ui_CameraAlignmentWizard &open(Protocol *protocol = nullptr)
    {
        wizard = std::make_unique<CameraAlignmentWizard>();
        wizard->device = &device;
        wizard->protocol = protocol;
        wizard->cameraId = kCamera;
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return *wizard->ui();
    }
    int page() const { return wizard->page(); }
    void click(QPushButton *b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Page 5 with a blank capture of 2592 x 1944.
    Ui_CameraAlignmentWizard &onMarkersPage()
    {
        storeLens(device);
        Ui_CameraAlignmentWizard &ui = open();
        click(ui.pbNext);
        EXPECT_EQ(page(), CameraAlignmentWizard::kCapturePage);
        QImage blank(2592, 1944, QImage::Format_Grayscale8);
        blank.fill(200);
        wizard->processCapturedImage(0, blank);
        click(ui.pbNext);
        EXPECT_EQ(page(), CameraAlignmentWizard::kMarkersPage);
        return ui;
    }
    void doubleClick(QPointF pt)
    {
        QPointF p = pt;
        emit wizard->ui()->bmPreview->imageDoubleClicked(p);
    }
    int warnings(const QString &title) const
    {
        int n = 0;
        for (const auto &s : boxes.shown)
            n += s.title == title;
        return n;
    }

    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    DeviceDefinition device;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::LaserEventRecorder events;
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope{&backend};
    std::unique_ptr<CameraAlignmentWizard> wizard;
};

TEST_F(AlignmentWizard, WithoutALensCalibrationOnlyCancelLeaves)
{
    Ui_CameraAlignmentWizard &ui = open();
    EXPECT_EQ(page(), CameraAlignmentWizard::kMissingLensPage);
    EXPECT_FALSE(ui.pbNext->isVisible());
    EXPECT_FALSE(ui.pbBack->isVisible());
    EXPECT_TRUE(ui.pbCancel->isVisible());
    EXPECT_FALSE(CameraAlignmentWizard::targetScaleFitted) << "the bed size is not read";
    click(ui.pbCancel);
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(device.Settings.contains(QStringLiteral("inversePerspective")));
}

TEST_F(AlignmentWizard, TheScaleIsFittedOncePerRun)
{
    storeLens(device);
    Ui_CameraAlignmentWizard &ui = open();
    EXPECT_EQ(page(), CameraAlignmentWizard::kTargetPage);
    EXPECT_EQ(ui.sbScale->value(), 136);
    EXPECT_FLOAT_EQ(CameraAlignmentWizard::targetScale, 1.36f);
    ui.sbScale->setValue(137);
    EXPECT_FLOAT_EQ(CameraAlignmentWizard::targetScale, 1.37f);

    // A second run on a 200 x 200 bed keeps the last scale; Fit Workspace and 100% set it.
    device.Width = 200;
    device.Height = 200;
    Ui_CameraAlignmentWizard &again = open();
    EXPECT_EQ(again.sbScale->value(), 137);
    click(again.pbScaleFill);
    EXPECT_EQ(again.sbScale->value(), 91);
    EXPECT_FLOAT_EQ(CameraAlignmentWizard::targetScale, 0.91f);
    click(again.pbScale100);
    EXPECT_EQ(again.sbScale->value(), 100);
    EXPECT_FALSE(again.sbSupportHeight->isVisible());

    // The automatic capture never fits the scale.
    CameraAlignmentWizard::targetScaleFitted = false;
    HeadProtocol glowmark;
    glowmark.name = kGlowmark2;
    Ui_CameraAlignmentWizard &glow = open(&glowmark);
    EXPECT_EQ(page(), CameraAlignmentWizard::kTargetPage) << "the Glowmark 2 starts without a lens";
    EXPECT_EQ(glow.sbScale->value(), 100);
    EXPECT_TRUE(glow.sbSupportHeight->isVisible());
    EXPECT_DOUBLE_EQ(glow.sbSupportHeight->value(), 10.0);
    wizard.reset();
}

TEST_F(AlignmentWizard, MarkersMoveStopAtFourAndKeepTheirOrder)
{
    Ui_CameraAlignmentWizard &ui = onMarkersPage();
    QList<QPointF> &marks = ui.bmPreview->markers;
    EXPECT_TRUE(ui.lblNextMarker->isVisible());
    EXPECT_FALSE(ui.wPreviewColumn->isVisible());

    // Closer than 81 px (2592 / 32) moves a marker, the earlier of two in range.
    doubleClick({100, -100});
    doubleClick({150, -100});
    EXPECT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0], QPointF(150, -100));
    doubleClick({230, -100}); // exactly 80 px away: moves
    EXPECT_EQ(marks.size(), 1);
    doubleClick({311, -100}); // 81 px: a new marker
    ASSERT_EQ(marks.size(), 2);
    doubleClick({270, -100}); // within reach of both: the first moves
    EXPECT_EQ(marks[0], QPointF(270, -100));
    EXPECT_EQ(marks[1], QPointF(311, -100));
    EXPECT_TRUE(ui.lblNextMarker->text().contains(QStringLiteral(">3<")));

    ui.pbUndoLast->click();
    ui.pbUndoLast->click();
    EXPECT_TRUE(marks.isEmpty());
    EXPECT_FALSE(ui.pbUndoLast->isEnabled());
    ui.pbUndoLast->click(); // with none: nothing
    EXPECT_TRUE(marks.isEmpty());

    const QList<QPointF> m = squareMarks();
    struct Case
    {
        const char *order;
        QList<int> picks;
        bool kept;
    };
    const Case cases[] = {{"1 2 4 3", {0, 1, 3, 2}, false}, {"1 4 3 2", {0, 3, 2, 1}, true},
                          {"2 3 4 1", {1, 2, 3, 0}, true},  {"1 2 3 4", {0, 1, 2, 3}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        marks.clear();
        boxes.shown.clear();
        for (int i : c.picks)
            doubleClick(m[i]);
        EXPECT_EQ(warnings(kOrderWarning), c.kept ? 0 : 1);
        EXPECT_EQ(marks.size(), c.kept ? 4 : 0);
        EXPECT_EQ(ui.pbNext->isEnabled(), c.kept);
        EXPECT_EQ(ui.bmPreview->drawPolyline, true);
    }
    // A fifth click far from all adds nothing and the order is checked again.
    doubleClick({2400, -100});
    EXPECT_EQ(marks.size(), 4);
    EXPECT_EQ(warnings(kOrderWarning), 0);
    EXPECT_FALSE(ui.lblNextMarker->isVisible());
    ui.pbUndoLast->click();
    EXPECT_FALSE(ui.pbNext->isEnabled());
    EXPECT_TRUE(ui.lblNextMarker->text().contains(QStringLiteral(">4<")));
    doubleClick(m[3]);
    click(ui.pbNext);
    EXPECT_EQ(ui.pbNext->text(), QStringLiteral("Finish"));
    click(ui.pbNext);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(device.Settings.contains(QStringLiteral("inversePerspective")));
    bool head = true;
    float mapScale = 0;
    EXPECT_TRUE(device.getBool(QStringLiteral("isHeadCamera"), head));
    EXPECT_FALSE(head);
    EXPECT_TRUE(device.getFloat(QStringLiteral("mapScale"), mapScale));
    EXPECT_NEAR(mapScale, 1.0157, 1e-4);
    QList<int> kinds;
    for (const auto &e : events.take())
        kinds.append(e.first);
    EXPECT_TRUE(kinds.contains(int(LaserEventType::SettingsChanged)));
    EXPECT_TRUE(kinds.contains(int(LaserEventType::CameraSettingsChanged)));
}

TEST_F(AlignmentWizard, AMachineThatRefusesItsCopyIsReported)
{
    struct Case
    {
        const char *name;
        bool copyResult;
        int operations; // WriteLensData calls
        int warned;
    };
    const Case cases[] = {{"Kelvo", false, 1, 1}, {"Glowmark Pro", true, 1, 0}, {"Fake", false, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        device.Settings = QJsonObject();
        boxes.shown.clear();
        HeadProtocol machine;
        machine.name = QString::fromLatin1(c.name);
        machine.results.insert(QStringLiteral("WriteLensData"), c.copyResult);
        storeLens(device);
        Ui_CameraAlignmentWizard &ui = open(&machine);
        click(ui.pbNext);
        QImage blank(2592, 1944, QImage::Format_Grayscale8);
        blank.fill(200);
        wizard->processCapturedImage(0, blank);
        click(ui.pbNext);
        for (const QPointF &p : squareMarks())
            doubleClick(p);
        click(ui.pbNext);
        click(ui.pbNext);
        EXPECT_EQ(machine.operations().filter(QStringLiteral("WriteLensData")).size(), c.operations);
        EXPECT_EQ(warnings(QStringLiteral("Camera Alignment Wizard")), c.warned);
        if (c.warned)
            EXPECT_EQ(boxes.shown.last().text, kMissingCopy);
        EXPECT_TRUE(device.Settings.contains(QStringLiteral("inversePerspective")));
        wizard.reset();
    }
}

TEST_F(AlignmentWizard, AGlowmark2MovesTheHeadAwayAndCapturesAFrameOfItsOwn)
{
    struct Case
    {
        const char *what;
        bool connected;
        bool moving;
        bool queriesFail;
        int queries;
    };
    // Initial query, then polls until five static or failed reports, the time limit or a
    // disconnect. A failed report keeps the last position, so from the second on it counts as
    // static too: 1 + 3 queries.
    const Case cases[] = {{"a head that stays put", true, false, false, 7},
                          {"a head that never reports", true, false, true, 4},
                          {"a disconnected machine", false, false, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HeadProtocol glowmark;
        glowmark.name = kGlowmark2;
        glowmark.connected = c.connected;
        glowmark.moving = c.moving;
        if (c.queriesFail)
            glowmark.answers.insert(QStringLiteral("GetPositionXY"), false);
        Ui_CameraAlignmentWizard &ui = open(&glowmark);
        wizard->firstPollDelayMs = 0;
        wizard->pollIntervalMs = 5;
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->cameraReady; }, kWaitMs));
        ASSERT_EQ(page(), CameraAlignmentWizard::kTargetPage);
        click(ui.pbNext);
        ASSERT_EQ(page(), CameraAlignmentWizard::kAutoCapturePage);

        // A picture whose pixels the camera frees once it lets the frame go.
        QImage picture(2592, 1944, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x / 8) & 0xff, (y / 8) & 0xff, 90));
        int polls = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (wizard->captureBusy && polls++ % 5 == 0)
                    backend.deliver(kCamera, ownedFrame(picture));
                return page() == CameraAlignmentWizard::kMarkersPage;
            },
            kWaitMs));
        EXPECT_EQ(glowmark.operations().filter(QStringLiteral("SendCommand(G21\nG0 X500 Y100 Z50 F3000")).size(), 1);
        EXPECT_EQ(glowmark.queries, c.queries);
        // Let the camera give every frame back before the capture is read.
        bool stopped = false;
        cameraCap.StopCamera([&] { stopped = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        ASSERT_EQ(wizard->capturedImage.size(), picture.size());
        EXPECT_EQ(wizard->capturedImage.dotsPerMeterX(), 5800);
        for (QPoint p : {QPoint(0, 0), QPoint(1000, 700), QPoint(2591, 1943)})
            EXPECT_EQ(wizard->capturedImage.pixel(p) & 0xffffff, picture.pixel(p) & 0xffffff) << p.x() << "," << p.y();
        const QImage shown = ui.bmPreview->pixmap.toImage();
        ASSERT_EQ(shown.size(), picture.size());
        EXPECT_EQ(shown.pixel(1000, 700) & 0xffffff, picture.pixel(1000, 700) & 0xffffff);
        wizard.reset();
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        ASSERT_TRUE(cameraCap.SelectCamera(kCamera));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kWaitMs));
    }
}

TEST_F(AlignmentWizard, AHeadThatKeepsMovingWaitsNoLongerThanTheLimit)
{
    HeadProtocol glowmark;
    glowmark.name = kGlowmark2;
    glowmark.moving = true;
    Ui_CameraAlignmentWizard &ui = open(&glowmark);
    wizard->firstPollDelayMs = 0;
    wizard->pollIntervalMs = 20;
    wizard->maxWaitMs = 300;
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->cameraReady; }, kWaitMs));
    QElapsedTimer clock;
    clock.start();
    click(ui.pbNext);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->captureBusy; }, kWaitMs));
    // Never static, never arrived: the time limit ends the wait.
    EXPECT_GE(glowmark.queries, 10);
    EXPECT_LT(clock.elapsed(), 3000);
}

} // namespace
