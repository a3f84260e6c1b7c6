// The tag-board lens wizard on the camera service with a scripted camera, shown offscreen: a
// full run of nine captures of the board rendered by the synthetic camera
// (tests/data/vision/synthetic_camera.py) through the three models to Save, compared with the
// camera that rendered them; the instructions at nine samples; Discard down to none and back;
// the first model choice by error; the device's own calibration when it has none; the jog pad
// leaving the tool's jog distances; and the copy to the machines that keep one. Pages are kept
// as screenshots.
#include "ui/camera/CameraCalibrationWizard.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/Oracle.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraCalibrationWizard.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionSourceList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;
const QString kCamera = QStringLiteral("cam-rendered");
constexpr int kRenderedW = 1296, kRenderedH = 972;

// Filled by the first call of renderedImages() and kept for the later tests, so the Python script
// runs once per process. rowsOf() reads it without a null check, so renderedImages() has to come
// first.
std::unique_ptr<testsupport::PythonFixtureRun> g_render;

// Returns an empty string when the rendered rows can be used, otherwise the reason they can't.
// Callers sort that text: a missing Python module or a script that did not start skips the test,
// other text fails it.
QString renderedImages()
{
    if (!QFileInfo::exists(QStringLiteral(KF_PYTHON3)))
        return QStringLiteral("no python3 at " KF_PYTHON3);
    if (!g_render)
        g_render = std::make_unique<testsupport::PythonFixtureRun>(QStringLiteral("vision/synthetic_camera.py"));
    return g_render->error;
}

// Picks the rows whose "set" field equals `set` and keeps the script's order, so an index into the
// result is also the pose number shown in a failure message.
QList<QJsonObject> rowsOf(const QString &set)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : g_render->rows)
        if (v.toObject().value("set").toString() == set)
            out.append(v.toObject());
    return out;
}

// Wraps an image as a frame the scripted camera can deliver. ARGB32 lies in memory as B, G, R, A
// on a little-endian machine, which is what the BGRA subtype names.
RTCaptureBackend::ArrivedFrame frameOf(const QImage &image)
{
    auto pixels = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    RTCaptureBackend::ArrivedFrame f;
    f.size = pixels->size();
    f.subtype = QStringLiteral("BGRA");
    // bits() detaches, so the pointer refers to this image's own pixels even if the source was
    // already ARGB32 and the conversion shared its data.
    f.bytes = pixels->bits();
    f.capacity = int(pixels->sizeInBytes());
    // The last value is the row length in bytes, taken from the image itself: 1296 pixels give
    // 5184 bytes, and 972 such rows make a capacity of 5038848.
    f.planes = {{0, pixels->width(), pixels->height(), int(pixels->bytesPerLine())}};
    // The frame holds only a raw pointer to the pixels; this shared owner keeps them alive while a
    // copy of the frame exists.
    f.keepAlive = pixels;
    return f;
}

// The wizard works on the global cameraCap, so the fixture rebuilds that service's sources for a
// test and closes and clears them afterwards; otherwise one test's camera would reach the next.
class CalibrationWizard : public ::testing::Test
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
        cam.formats = {{QStringLiteral("BGRA"), QSize(kRenderedW, kRenderedH), 30, 1}};
        backend.addCamera(cam);
        // The service may still hold sources from earlier use, so they are dropped before
        // InitSources() makes new ones with the capture choice already set.
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        // The camera list fills while the event loop runs, hence the repeated refresh instead of a
        // single call.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.RefreshCameraList() >= 1; }, kWaitMs));
        // The spy exists before SelectCamera() so that a signal sent during the call is counted
        // too.
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        ASSERT_TRUE(cameraCap.SelectCamera(kCamera));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kWaitMs));
    }
    void TearDown() override
    {
        // The wizard goes first, while the camera, preferences and message boxes it uses are still
        // in place. The camera is then stopped, and the stop waited for, before it is closed and
        // the sources are cleared.
        wizard.reset();
        bool stopped = false;
        cameraCap.StopCamera([&] { stopped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        cameraCap.CloseCamera();
        cameraCap.ClearSources();
        MessageBoxes::install(nullptr);
        appGlobals.prefs = previousPrefs;
    }

    // Shows a new wizard in place of the previous one. The returned reference points into the
    // wizard, so it ends with wizard.reset() or the next open(). Without a protocol the wizard
    // runs with no machine attached.
    Ui_CameraCalibrationWizard &open(Protocol *protocol = nullptr)
    {
        wizard = std::make_unique<CameraCalibrationWizard>();
        wizard->device = &device;
        wizard->protocol = protocol;
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return *wizard->ui();
    }
    // The assertion leaves only this helper: on a disabled button the test is marked failed and no
    // click is sent, but the caller goes on with its next line.
    void click(QPushButton *b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void keep(const char *name) { EXPECT_TRUE(wizard->grab().toImage().save(testsupport::screenshotPath(name))); }
    // Sends `image` until a detection of it has enabled Capture (or `tags` were found).
    bool detect(const QImage &image)
    {
        Ui_CameraCalibrationWizard &ui = *wizard->ui();
        // Text and button state left by the previous pose are removed first, or they would count
        // as a detection of the new image.
        ui.lbStatus->clear();
        ui.pbCapture->setEnabled(false);
        const RTCaptureBackend::ArrivedFrame frame = frameOf(image);
        int polls = 0;
        int detections = 0;
        QString last;
        return QTest::qWaitFor(
            [&] {
                // The counter is tested before it grows, so the frame goes out on polls 0, 5, 10
                // and so on, which leaves time between deliveries for detection.
                if (polls++ % 5 == 0)
                    backend.deliver(kCamera, frame);
                // Counts changes of the status text, not frames: the texts A, A, B count as two.
                // More than eight changes are needed before the button's state is believed.
                if (ui.lbStatus->text() != last && !ui.lbStatus->text().isEmpty()) {
                    last = ui.lbStatus->text();
                    ++detections;
                }
                // Past the history of frames of earlier poses.
                return detections > 8 && ui.pbCapture->isEnabled();
            },
            kWaitMs * 3);
    }

    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    DeviceDefinition device;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::LaserEventRecorder events;
    ScriptedCaptureBackend backend;
    // Declared after `backend`, whose address it holds, and before `wizard`; members are destroyed
    // in reverse, so the backend outlives both.
    ScopedCaptureBackend scope{&backend};
    std::unique_ptr<CameraCalibrationWizard> wizard;
};

TEST_F(CalibrationWizard, NineBoardCapturesRecoverTheRenderedCamera)
{
    const QString why = renderedImages();
    if (why.contains(QStringLiteral("ModuleNotFoundError")) || why.contains(QStringLiteral("did not start")))
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const QList<QJsonObject> rows = rowsOf(QStringLiteral("tag"));
    ASSERT_GE(rows.size(), 9);
    Ui_CameraCalibrationWizard &ui = open();
    EXPECT_EQ(ui.swPages->currentIndex(), 0);
    keep("camera_calibration_wizard_print.png");
    click(ui.pbNext);
    EXPECT_EQ(wizard->page, CameraCalibrationWizard::kCapturePage);
    EXPECT_FALSE(ui.pbNext->isEnabled());
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(detect(QImage(rows[i].value("file").toString()))) << "pose " << i;
        EXPECT_TRUE(ui.lbStatus->text().startsWith(QStringLiteral("found "))) << ui.lbStatus->text().toStdString();
        click(ui.pbCapture);
        // i + 1 is the number of samples held after this click: at i = 7 there are eight and the
        // text still asks for more, at i = 8 there are nine and it says there are enough.
        const bool enough = i + 1 >= 9;
        EXPECT_EQ(ui.lblInstructions->text().contains(QStringLiteral("You have enough")), enough) << i;
        EXPECT_EQ(ui.lblInstructions->text().contains(QStringLiteral("Try to capture more.")), !enough) << i;
    }
    keep("camera_calibration_wizard_capture.png");
    click(ui.pbNext);
    ASSERT_EQ(wizard->page, CameraCalibrationWizard::kModelPage);
    // Three fitted models and, at index 3, the device's own calibration.
    ASSERT_EQ(ui.cbCameraModel->count(), 4);
    EXPECT_EQ(ui.cbCameraModel->itemData(3).toString(), QStringLiteral("device"));
    ASSERT_TRUE(wizard->standardModel && wizard->standardModel->calibrated);
    keep("camera_calibration_wizard_models.png");

    // The device has no calibration of its own: choosing it leaves Save off.
    ui.cbCameraModel->setCurrentIndex(3);
    click(ui.pbNext);
    // One button serves as Next and as Save; on the last page only its text changes, so both the
    // text and the enabled state are checked.
    EXPECT_EQ(ui.pbNext->text(), QStringLiteral("Save"));
    EXPECT_FALSE(ui.pbNext->isEnabled());
    click(ui.pbBack);
    ui.cbCameraModel->setCurrentIndex(0);
    EXPECT_NE(ui.lbErrorValue->text(), QStringLiteral("-"));
    click(ui.pbNext);
    ASSERT_TRUE(ui.pbNext->isEnabled());
    keep("camera_calibration_wizard_save.png");
    // Empties the recorder so that the two events counted below come from the save alone.
    events.take();
    click(ui.pbNext);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(events.take().size(), 2u);

    const QJsonArray m = device.Settings.value("cameraMatrix").toArray();
    ASSERT_EQ(m.size(), 9);
    // Column order: fx, 0, 0, 0, fy, 0, cx, cy, 1 at the rendered size (half the full camera).
    const QJsonObject cam = rows[0].value("camera").toObject();
    // The scale from the script's full camera to the delivered frames; a full width of 2592 would
    // give 1296 / 2592 = 0.5. Focal lengths and centre scale by the same factor.
    const double half = double(kRenderedW) / cam.value("fullWidth").toDouble();
    // The tolerance is one percent of the expected value: an expected 700 accepts 693 to 707.
    EXPECT_NEAR(m[0].toDouble(), cam.value("fx").toDouble() * half, cam.value("fx").toDouble() * half * 0.01);
    EXPECT_NEAR(m[4].toDouble(), cam.value("fy").toDouble() * half, cam.value("fy").toDouble() * half * 0.01);
    EXPECT_NEAR(m[6].toDouble(), cam.value("cx").toDouble() * half, cam.value("cx").toDouble() * half * 0.01);
    EXPECT_NEAR(m[7].toDouble(), cam.value("cy").toDouble() * half, cam.value("cy").toDouble() * half * 0.01);
}

TEST_F(CalibrationWizard, DiscardingEverySampleAndComingBack)
{
    const QString why = renderedImages();
    if (why.contains(QStringLiteral("ModuleNotFoundError")) || why.contains(QStringLiteral("did not start")))
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    Ui_CameraCalibrationWizard &ui = open();
    click(ui.pbNext);
    ASSERT_TRUE(detect(QImage(rowsOf(QStringLiteral("tag"))[0].value("file").toString())));
    click(ui.pbCapture);
    // A second sample from the same detection: Capture stays enabled after a capture, so no new
    // frame is awaited.
    click(ui.pbCapture);
    click(ui.pbDiscard);
    EXPECT_TRUE(ui.pbDiscard->isEnabled());
    click(ui.pbDiscard);
    EXPECT_FALSE(ui.pbDiscard->isEnabled());
    EXPECT_FALSE(ui.pbNext->isEnabled());
    EXPECT_EQ(wizard->sampleCount, 0);
    click(ui.pbBack);
    EXPECT_EQ(wizard->page, CameraCalibrationWizard::kSetupPage);
    // Going back and forward again restores the count but not the samples, so the model page can
    // be reached with nothing to fit. It must then show an empty list and a dash for the error.
    click(ui.pbNext);
    EXPECT_TRUE(ui.pbDiscard->isEnabled()) << "the capture count is kept by the rollback";
    EXPECT_TRUE(ui.pbNext->isEnabled());
    click(ui.pbNext);
    EXPECT_EQ(wizard->page, CameraCalibrationWizard::kModelPage);
    EXPECT_EQ(ui.cbCameraModel->count(), 0) << "no model is built without samples";
    EXPECT_EQ(ui.lbErrorValue->text(), QStringLiteral("-"));
}

TEST(CalibrationWizardChoice, SmallestNonZeroErrorEarlierOnTies)
{
    // Zero means no usable error and is passed over: 0.7, 0, 0.2 gives index 2. A tie keeps the
    // earlier model. Errors of 1000 and more do not displace index 0, even when it has none
    // itself, as the fourth row shows.
    const struct { float s, e, f; int index; } rows[] = {
        {0.4f, 0.3f, 0.5f, 1}, {0.4f, 0.4f, 0.4f, 0}, {0.5f, 0.3f, 0.3f, 1},
        {0.0f, 1000.0f, 1200.0f, 0}, {0.0f, 0.6f, 0.0f, 1}, {0.7f, 0.0f, 0.2f, 2},
    };
    for (const auto &r : rows)
        EXPECT_EQ(CameraCalibrationWizard::initialModelIndex(r.s, r.e, r.f), r.index) << r.s << " " << r.e << " " << r.f;
}

TEST_F(CalibrationWizard, JogsLeaveTheToolsJogDistances)
{
    Ui_CameraCalibrationWizard &ui = open();
    ToolSettings *tool = appGlobals.toolModel.settings();
    // The tool's distances differ from the 25 and 3 entered on the pad below, so a jog that wrote
    // its own distance into the tool would show. These are the application's global tool settings,
    // not the fixture's.
    tool->setJogDistance(7.0f, nullptr);
    tool->setJogZDistance(0.5f, nullptr);
    ui.sbDistance->setValue(25.0);
    ui.sbZDistance->setValue(3.0);
    for (QPushButton *b : {ui.pbYRear, ui.pbYFront, ui.pbLeft, ui.pbRight, ui.pbJogZPos, ui.pbJogZNeg})
        click(b);
    EXPECT_FLOAT_EQ(tool->jogDistance(), 7.0f);
    EXPECT_FLOAT_EQ(tool->jogZDistance(), 0.5f);
}

TEST_F(CalibrationWizard, SaveCopiesToTheMachinesThatKeepOne)
{
    // `succeeds` is both the answer the fake machine gives to the write and the value expected in
    // machineCopyMade. A machine that keeps no copy therefore has true there, since nothing was
    // left undone.
    const struct { const char *name; bool copied; bool succeeds; } cases[] = {
        {"Glowmark 2 / Core", true, true}, {"Glowmark Pro", true, true}, {"Kelvo", true, true},
        {"Glowmark Pro", true, false},     {"GRBL", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.succeeds ? "" : ", failing"));
        testsupport::FakeProtocol protocol;
        protocol.name = QString::fromUtf8(c.name);
        protocol.results[QStringLiteral("WriteLensData")] = c.succeeds;
        // The device and the message boxes are shared by the rounds; a matrix or a warning left
        // from the round before would decide this round's checks.
        device.Settings = QJsonObject();
        boxes.shown.clear();
        Ui_CameraCalibrationWizard &ui = open(&protocol);
        auto model = std::make_shared<CameraCalibration>();
        model->calibrationSize = QSize(kRenderedW, kRenderedH);
        // The values are filled row by row, so 645 is at row 0, column 2. A hand-made model,
        // together with setting the page directly, spares this test the captures and the Python
        // script.
        model->cameraMatrix = (cv::Mat_<double>(3, 3) << 725, 0, 645, 0, 730, 487, 0, 0, 1);
        model->distortion = (cv::Mat_<double>(5, 1) << -0.3, 0.1, 0, 0, 0);
        model->calibrated = true;
        wizard->selected = model;
        wizard->page = CameraCalibrationWizard::kSavePage;
        events.take();
        click(ui.pbNext);
        EXPECT_EQ(protocol.operations().contains(QStringLiteral("WriteLensData()")), c.copied);
        EXPECT_EQ(wizard->machineCopyMade, c.succeeds);
        // Holds in the failing round too: a refused machine copy brings one warning but does not
        // undo the save to the device.
        EXPECT_TRUE(device.Settings.contains(QStringLiteral("cameraMatrix"))) << "the device keeps the new model";
        if (c.succeeds) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown.at(0).icon, QStringLiteral("warning"));
        }
        EXPECT_EQ(events.take().size(), 2u);
        // The wizard points to `protocol`, which ends with this round, so the wizard has to go
        // first.
        wizard.reset();
    }
}

} // namespace
