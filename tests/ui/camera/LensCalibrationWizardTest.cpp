// The lens calibration wizard on the camera service with a scripted camera, shown offscreen:
// the preset list by frame size and stored calibration, presets straight to Finish, the Next,
// Back and Skip rules, the capture status lines, Cancel and Finish with what they store and
// announce, the copy to the machines that keep one, no camera at all, and a full run of nine
// circle-grid captures rendered by the synthetic camera (tests/data/vision/synthetic_camera.py)
// whose result is compared with the camera that rendered them. Pages are kept as screenshots.
#include "ui/camera/LensCalibrationWizard.h"

#include "core/AppGlobals.h"
#include "core/DeviceTables.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/Oracle.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_LensCalibrationWizard.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionSourceList.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Upper limit in milliseconds for the event-loop waits. qWaitFor returns as soon as its condition
// holds, so a large value costs time only when a test is failing.
constexpr int kWaitMs = 20000;
// Each id also serves as the camera's name. SetUp gives every id one fixed frame size, and the
// expected preset lists and matrices below depend on those sizes.
const QString kBigCamera = QStringLiteral("cam-5mp");
const QString kRenderedCamera = QStringLiteral("cam-rendered");
const QString k4kCamera = QStringLiteral("cam-4k");
const QString k8mpCamera = QStringLiteral("cam-8mp");
// The status lines expected below spell this size out as "1296 x 972", so a change here has to be
// made in those strings as well.
constexpr int kRenderedW = 1296, kRenderedH = 972;

// Shared by the whole process so that the pictures are rendered at most once. It stays null until
// renderedImages() gets past its interpreter check.
std::unique_ptr<testsupport::PythonFixtureRun> g_render;

// The synthetic camera's pictures; empty with the reason when they cannot be made here.
QString renderedImages()
{
    if (!QFileInfo::exists(QStringLiteral(KF_PYTHON3)))
        return QStringLiteral("no python3 at " KF_PYTHON3);
    // A run that failed is kept too: later calls return the same error and do not start the script
    // again.
    if (!g_render)
        g_render = std::make_unique<testsupport::PythonFixtureRun>(QStringLiteral("vision/synthetic_camera.py"));
    return g_render->error;
}

// Reads g_render directly, so renderedImages() must have returned an empty string first. The rows
// keep the script's order, which the full run uses as its capture order.
QList<QJsonObject> rowsOf(const QString &set)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : g_render->rows)
        if (v.toObject().value("set").toString() == set)
            out.append(v.toObject());
    return out;
}

// A BGRA frame of the image, in a buffer that lives as long as the camera holds it.
RTCaptureBackend::ArrivedFrame frameOf(const QImage &image)
{
    // On a little-endian machine Format_ARGB32 lies in memory as B, G, R, A, which is what the
    // BGRA subtype below announces.
    auto pixels = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    RTCaptureBackend::ArrivedFrame f;
    f.size = pixels->size();
    f.subtype = QStringLiteral("BGRA");
    // convertToFormat may share its data with the input when the format already matches. The
    // non-const bits() detaches first, so the pointer belongs to this copy alone.
    f.bytes = pixels->bits();
    // For a 1296 x 972 picture a row takes 1296 * 4 = 5184 bytes and the buffer 5184 * 972 =
    // 5038848.
    f.capacity = int(pixels->sizeInBytes());
    f.planes = {{0, pixels->width(), pixels->height(), int(pixels->bytesPerLine())}};
    // `bytes` is a bare pointer into this image. Without the shared owner the buffer would be
    // freed when this function returns, before the frame is delivered.
    f.keepAlive = pixels;
    return f;
}

// Reads the item data, which is the index into LensPresets, and not the position in the box. The
// two differ once entries are left out: in the list 0, 1, 4 to 9, position 2 holds 4.
QList<int> presetIndexes(const QComboBox *box)
{
    QList<int> out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemData(i).toInt());
    return out;
}

// Both ends are included, so range(4, 9) has six entries. It is empty when `from` is above `to`.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}

// A stored lens calibration of `size` with a recognisable matrix.
void storeCalibration(DeviceDefinition &device, QSize size)
{
    CameraCalibration c;
    c.calibrationSize = size;
    // Rows are fx 0 cx, 0 fy cy, 0 0 1. The four values 1000, 1100, 900 and 1200 all differ, so a
    // test can tell which entry was moved where.
    c.cameraMatrix = (cv::Mat_<double>(3, 3) << 1000, 0, 900, 0, 1100, 1200, 0, 0, 1);
    c.distortion = (cv::Mat_<double>(5, 1) << -0.2, 0.05, 0, 0, 0);
    c.calibrated = true;
    c.save(&device);
}

// Every test gets its own device, preferences and scripted backend, but cameraCap, appGlobals and
// the installed message boxes are global. What SetUp points at the fixture's members, TearDown has
// to release before they are destroyed.
class LensWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousPrefs = appGlobals.prefs;
        appGlobals.prefs = &prefs;
        MessageBoxes::install(&boxes);
        // The cameras are in the backend before its enumeration is completed below, so that the
        // device list can contain them.
        addCamera(kBigCamera, QSize(2592, 1944));
        addCamera(kRenderedCamera, QSize(kRenderedW, kRenderedH));
        addCamera(k4kCamera, QSize(3840, 2160));
        addCamera(k8mpCamera, QSize(3264, 2448));
        // Sources left from an earlier test are dropped first, and the choice of WinRT is made
        // before InitSources builds the new ones.
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        // A failure here makes GoogleTest skip the test body, though TearDown still runs. The
        // count is a lower bound: the four scripted cameras must be there, further ones do no
        // harm.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.RefreshCameraList() >= 4; }, kWaitMs));
    }
    void TearDown() override
    {
        // The wizard goes first, while the device and the camera it works with still exist.
        wizard.reset();
        bool stopped = false;
        // Stopping reports through a callback, so the event loop has to run until it arrives; only
        // then is the camera closed and its source cleared.
        cameraCap.StopCamera([&] { stopped = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
        cameraCap.CloseCamera();
        cameraCap.ClearSources();
        // The message boxes and preferences are members of this fixture, so the globals must stop
        // pointing at them before it is destroyed.
        MessageBoxes::install(nullptr);
        appGlobals.prefs = previousPrefs;
    }

    void addCamera(const QString &id, QSize size)
    {
        ScriptedCaptureBackend::Camera cam;
        cam.id = id;
        cam.name = id;
        // One single format per camera leaves no choice of mode, so the selected camera has
        // exactly the frame size given here.
        cam.formats = {{QStringLiteral("BGRA"), size, 30, 1}};
        backend.addCamera(cam);
    }
    bool select(const QString &id)
    {
        // The spy exists before the selection starts, so a signal sent during SelectCamera itself
        // is not missed. Success also needs the last signal to carry true, not just any signal to
        // arrive.
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        if (!cameraCap.SelectCamera(id))
            return false;
        return QTest::qWaitFor([&] { return ready.count() > 0; }, kWaitMs) && ready.last().at(0).toBool();
    }
    // The wizard as the main window opens it, shown and past its first show.
    Ui_LensCalibrationWizard &open(Protocol *protocol = nullptr)
    {
        // The assignment destroys the previous wizard, so a Ui reference kept from an earlier
        // open() is dead after this call.
        wizard = std::make_unique<LensCalibrationWizard>();
        // The device, protocol and camera id are set before show(), because the first show builds
        // the preset list from the device's stored calibration.
        wizard->device = &device;
        wizard->protocol = protocol;
        wizard->cameraId = cameraCap.CurrentCameraId();
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return *wizard->ui();
    }
    int page() const { return wizard->ui()->stackedWidget->currentIndex(); }
    void choosePreset(const QString &name)
    {
        QComboBox *box = wizard->ui()->cbCameraPreset;
        const int i = box->findText(name);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on with the
        // old choice and is already marked as failed.
        ASSERT_GE(i, 0) << name.toStdString();
        box->setCurrentIndex(i);
    }
    void click(QPushButton *b)
    {
        // A mouse click on a disabled button does nothing and raises no error, so the state is
        // checked first. This also makes each click() a check that the rules allow the button at
        // that moment.
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void keep(const char *name)
    {
        EXPECT_TRUE(wizard->grab().toImage().save(testsupport::screenshotPath(name)));
    }
    // Capture, with the camera sending `image` until the wizard has processed one frame.
    void capture(const QImage &image)
    {
        Ui_LensCalibrationWizard &ui = *wizard->ui();
        // The old line is removed so that the wait below cannot be satisfied by the result of an
        // earlier capture.
        ui.lblCaptureStatus->clear();
        click(ui.pbCapture);
        const RTCaptureBackend::ArrivedFrame frame = frameOf(image);
        int polls = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Sends the same frame on polls 0, 5, 10 and so on, so the capture does not hang
                // on a single frame that came too early, while the polls in between leave time for
                // processing.
                if (polls++ % 5 == 0)
                    backend.deliver(cameraCap.CurrentCameraId(), frame);
                // Both signs are needed: a status line shows that a frame was judged, and the
                // button text changing back from "Capturing image..." shows that the capture is
                // over.
                return !ui.lblCaptureStatus->text().isEmpty() && ui.pbCapture->text() == QLatin1String("Capture");
            },
            kWaitMs * 3));
    }

    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    DeviceDefinition device;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::LaserEventRecorder events;
    ScriptedCaptureBackend backend;
    // Members are destroyed in reverse order. The scope points at the backend and so comes after
    // it, and the wizard comes last so that it is gone before everything it uses.
    ScopedCaptureBackend scope{&backend};
    std::unique_ptr<LensCalibrationWizard> wizard;
};

TEST_F(LensWizard, PresetListFollowsTheFrameSizeAndTheStoredCalibration)
{
    ASSERT_TRUE(select(kBigCamera));
    struct Case
    {
        const char *what;
        QSize stored; // empty: nothing stored
        QList<int> entries;
    };
    const QList<int> sixPresets = range(4, 9);
    // Entries 0 and 1 are present in every case. Entry 2 joins when the stored size differs from
    // the 2592 x 1944 frame, and entry 3 only when it is that size with width and height
    // exchanged.
    const Case cases[] = {
        {"nothing stored", QSize(), (QList<int>{0, 1}) + sixPresets},
        {"stored at the same size", QSize(2592, 1944), (QList<int>{0, 1}) + sixPresets},
        {"stored at another size", QSize(1920, 1080), QList<int>{0, 1, 2} + sixPresets},
        {"stored at the swapped size", QSize(1944, 2592), QList<int>{0, 1, 2, 3} + sixPresets},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case stored; otherwise a case with nothing stored would still
        // find a calibration.
        device.Settings = QJsonObject();
        if (!c.stored.isEmpty())
            storeCalibration(device, c.stored);
        Ui_LensCalibrationWizard &ui = open();
        EXPECT_TRUE(ui.cbCameraPreset->isVisible());
        EXPECT_EQ(presetIndexes(ui.cbCameraPreset), c.entries);
        // The wizard works at the camera's present frame size, even when the stored calibration
        // has another one.
        EXPECT_EQ(wizard->calibration.calibrationSize, QSize(2592, 1944));
        if (c.stored == QSize(1944, 2592))
            keep("lens_wizard_setup.png");
    }
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(LensPresets[i].imageWidth, 2592);

    // With the picture rotated by 90 degrees the preset choice is hidden, label and description
    // included, and the 2592 x 1944 frame counts as 1944 x 2592.
    prefs.CameraRotate90 = true;
    Ui_LensCalibrationWizard &ui = open();
    EXPECT_FALSE(ui.cbCameraPreset->isVisible());
    EXPECT_FALSE(ui.lblUsePreset->isVisible());
    EXPECT_FALSE(ui.lblUsePresetDesc->isVisible());
    EXPECT_EQ(wizard->calibration.calibrationSize, QSize(1944, 2592)) << "the size is turned";
}

TEST_F(LensWizard, AnUnknownFrameSizeListsEveryCameraPreset)
{
    // Right after the selection the capture mode, and so the frame size, is not known yet: the
    // first show lists all twelve camera presets.
    ASSERT_TRUE(cameraCap.SelectCamera(kBigCamera));
    // The wizard is made by hand here. open() waits for the window and so runs the event loop, in
    // which the capture mode could arrive and shorten the list.
    wizard = std::make_unique<LensCalibrationWizard>();
    wizard->device = &device;
    wizard->show();
    EXPECT_EQ(presetIndexes(wizard->ui()->cbCameraPreset), (QList<int>{0, 1}) + range(4, 15));
    int sizes[3] = {0, 0, 0};
    for (int i = 4; i < kLensPresetCount; ++i) {
        const QSize s(LensPresets[i].imageWidth, LensPresets[i].imageHeight);
        // Each comparison adds 1 or 0, so the array ends up with the number of presets per frame
        // size: 6 + 4 + 2 = 12.
        sizes[0] += s == QSize(2592, 1944);
        sizes[1] += s == QSize(3840, 2160);
        sizes[2] += s == QSize(3264, 2448);
    }
    EXPECT_EQ(sizes[0], 6);
    EXPECT_EQ(sizes[1], 4);
    EXPECT_EQ(sizes[2], 2);
}

TEST_F(LensWizard, EveryCameraPresetLoadsAndMatchesItsCameraModel)
{
    // The focal length of a preset is the width its camera model sees per unit of distance.
    // The wizard fills the preset table when it is made; this test reads it before the first.
    fillLensPresets();
    // Counts the presets that went through all checks. Without it the test would pass if no preset
    // matched any camera's size.
    int checked = 0;
    for (const QString &id : {kBigCamera, k4kCamera, k8mpCamera}) {
        ASSERT_TRUE(select(id));
        int w = 0, h = 0;
        ASSERT_TRUE(cameraCap.GetFrameSize(w, h));
        for (int i = 4; i < kLensPresetCount; ++i) {
            const LensPreset &p = LensPresets[i];
            // Only presets of the selected camera's size are offered in the list, so the others
            // wait for their own camera in the outer loop.
            if (p.imageWidth != w || p.imageHeight != h)
                continue;
            SCOPED_TRACE(p.name.toStdString());
            const CameraModel *model = nullptr;
            // The model is found by name: a preset's name begins with its model's name, followed
            // by details such as the lens kind.
            for (const CameraModel &m : CameraModels)
                if (p.name.startsWith(QString::fromUtf8(m.name)))
                    model = &m;
            ASSERT_NE(model, nullptr);
            EXPECT_NEAR(double(p.imageWidth) / p.imageHeight, model->aspectRatio, 1e-3);
            Ui_LensCalibrationWizard &ui = open();
            choosePreset(p.name);
            click(ui.pbNext);
            ASSERT_EQ(page(), LensCalibrationWizard::kFinishPage);
            const cv::Mat &k = wizard->calibration.cameraMatrix;
            // A picture that is viewFactor units wide at a distance of one unit has a focal length
            // of width / viewFactor pixels. With 2592 pixels and a factor of 1.8 that gives 1440.
            const double f = p.imageWidth / model->viewFactor;
            EXPECT_NEAR(k.at<double>(0, 0), f, 0.01 * f);
            EXPECT_NEAR(k.at<double>(1, 1), f, 0.02 * f);
            // The optical centre has to lie near the middle: for a width of 2592 that is 1296,
            // give or take 25.92 pixels.
            EXPECT_NEAR(k.at<double>(0, 2), p.imageWidth / 2.0, 0.01 * p.imageWidth);
            EXPECT_NEAR(k.at<double>(1, 2), p.imageHeight / 2.0, 0.01 * p.imageHeight);
            EXPECT_DOUBLE_EQ(k.at<double>(2, 2), 1.0);
            // OpenCV's fisheye model takes four distortion coefficients, the standard model here
            // five, so the row count has to agree with the isFisheye flag.
            EXPECT_EQ(wizard->calibration.distortion.rows, p.name.contains("fisheye") ? 4 : 5);
            EXPECT_EQ(wizard->calibration.isFisheye, p.name.contains("fisheye"));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 12);
}

TEST_F(LensWizard, PresetsGoStraightToFinishAndStoreTheirMatrix)
{
    ASSERT_TRUE(select(kBigCamera));
    struct Case
    {
        const char *what;
        QSize stored;
        const char *preset;
        double fx, fy, cx, cy;
    };
    // The stored matrix has fx 1000, fy 1100, cx 900, cy 1200. Resetting the resolution keeps
    // these numbers unscaled and changes only the size, even from 1296 x 972 to twice that.
    // Rotating back gives fx 1100, fy 1000, cx 1200 and cy 1944 - 900 = 1044. The precalibrated
    // choice stores zeros and still counts as calibrated.
    const Case cases[] = {
        {"a camera preset", QSize(), "Kerfora Camera 4:3, 84°", 1450, 1460, 1290, 975},
        {"reset the resolution", QSize(1296, 972), "(Current calibration - reset resolution)", 1000, 1100, 900, 1200},
        // fx and fy swap, cx := cy, cy := H - cx with H the frame height.
        {"rotate back", QSize(1944, 2592), "(Current calibration - rotate back 90 degrees)", 1100, 1000, 1200, 1944 - 900},
        {"precalibrated", QSize(), "(None - precalibrated camera)", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        device.Settings = QJsonObject();
        if (!c.stored.isEmpty())
            storeCalibration(device, c.stored);
        Ui_LensCalibrationWizard &ui = open();
        // Drops the events sent so far, so that the count at the end covers only what Next and
        // Finish send.
        events.take();
        choosePreset(QString::fromUtf8(c.preset));
        click(ui.pbNext);
        ASSERT_EQ(page(), LensCalibrationWizard::kFinishPage);
        EXPECT_EQ(ui.pbNext->text(), QStringLiteral("Finish"));
        EXPECT_TRUE(ui.pbNext->isEnabled());
        // Only the first case has nothing stored and a positive fx, so the screenshot is taken
        // once.
        if (c.stored.isEmpty() && c.fx > 0)
            keep("lens_wizard_finish.png");
        click(ui.pbNext);
        EXPECT_EQ(wizard->result(), QDialog::Accepted);
        EXPECT_FALSE(wizard->alignRequested);
        // Loads from the device into a fresh object, which proves that the values were written and
        // do not merely sit in the wizard.
        CameraCalibration stored;
        stored.load(&device);
        ASSERT_TRUE(stored.calibrated);
        EXPECT_EQ(stored.calibrationSize, QSize(2592, 1944));
        EXPECT_DOUBLE_EQ(stored.cameraMatrix.at<double>(0, 0), c.fx);
        EXPECT_DOUBLE_EQ(stored.cameraMatrix.at<double>(1, 1), c.fy);
        EXPECT_DOUBLE_EQ(stored.cameraMatrix.at<double>(0, 2), c.cx);
        EXPECT_DOUBLE_EQ(stored.cameraMatrix.at<double>(1, 2), c.cy);
        for (const char *key : {"cameraSizeX", "cameraSizeY", "cameraIsFisheye", "cameraMatrix", "distortionMatrix"})
            EXPECT_TRUE(device.Settings.contains(QLatin1String(key))) << key;
        const auto sent = events.take();
        // Fatal, because the next lines index both entries. The order of the two events is part of
        // the check.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].first, 1003);
        EXPECT_EQ(sent[1].first, 1034);
    }
}

TEST_F(LensWizard, AlignCameraAcceptsWithTheRequestAndCancelWritesNothing)
{
    ASSERT_TRUE(select(kBigCamera));
    Ui_LensCalibrationWizard &ui = open();
    events.take();
    click(ui.pbNext); // full calibration
    ASSERT_EQ(page(), LensCalibrationWizard::kCapturePage);
    keep("lens_wizard_capture_empty.png");
    click(ui.pbCancel);
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_TRUE(device.Settings.isEmpty());
    EXPECT_TRUE(events.take().empty());

    // `ui` must not be used from here on: open() has destroyed the wizard it belonged to.
    Ui_LensCalibrationWizard &again = open();
    choosePreset(QStringLiteral("Kerfora Camera 4:3, 70°"));
    click(again.pbNext);
    // The align button stores the calibration just as Finish does; the extra alignRequested flag
    // is what tells the two apart.
    click(again.pbAlignCamera);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(wizard->alignRequested);
    EXPECT_TRUE(device.Settings.contains(QStringLiteral("cameraMatrix")));
}

TEST_F(LensWizard, NextBackAndSkipRules)
{
    ASSERT_TRUE(select(kBigCamera));
    Ui_LensCalibrationWizard &ui = open();
    EXPECT_FALSE(ui.pbBack->isEnabled());
    ui.cbCalibrationPattern->setCurrentIndex(0);
    ui.rbStandardLens->setChecked(true);
    click(ui.pbNext);
    ASSERT_EQ(page(), LensCalibrationWizard::kCapturePage);
    EXPECT_EQ(wizard->calibration.patternKind, CameraCalibration::kPatternCircleGrid);
    EXPECT_FALSE(wizard->calibration.isFisheye);
    EXPECT_TRUE(ui.cbHoneycombCheck->isVisible());
    EXPECT_FALSE(ui.pbNext->isEnabled()) << "Next waits for a good capture";
    EXPECT_TRUE(ui.pbBack->isEnabled());
    EXPECT_FALSE(ui.lblTicTac->pixmap().isNull());

    // Back at step 0 returns to the set-up page.
    click(ui.pbBack);
    EXPECT_EQ(page(), LensCalibrationWizard::kSetupPage);
    EXPECT_FALSE(ui.pbBack->isEnabled());
    EXPECT_TRUE(ui.pbNext->isEnabled());
    click(ui.pbNext);
    ASSERT_EQ(page(), LensCalibrationWizard::kCapturePage);

    struct Case
    {
        int step;
        float averageError;
        bool skip;
    };
    // Skip needs both a new step of at least 5 and an average error of at most 0.3. From step 4,
    // 0.3 passes and 0.31 does not; from step 3 the new step is 4, so even 0.1 is not enough. The
    // last case must stay last, because it leaves the wizard at step 8 for the checks after the
    // loop.
    const Case cases[] = {{4, 0.3f, true}, {4, 0.31f, false}, {3, 0.1f, false}, {7, 0.0f, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // Step and error are set directly, which reaches each rule without making the captures
        // that normally lead there.
        wizard->calibration.wizardStep = c.step;
        wizard->calibration.averageError = c.averageError;
        // The previous case may have left "Skip" on the button or disabled it. Resetting both
        // ensures that what is checked afterwards comes from this click.
        ui.pbNext->setText(QStringLiteral("Next"));
        ui.pbNext->setEnabled(true);
        click(ui.pbNext);
        EXPECT_EQ(wizard->calibration.wizardStep, c.step + 1);
        EXPECT_EQ(ui.pbNext->isEnabled(), c.skip);
        if (c.skip) {
            EXPECT_EQ(ui.pbNext->text(), QStringLiteral("Skip"));
        }
    }
    // Skip at the last step finishes; Back from the finish page returns to the capture page.
    ASSERT_EQ(wizard->calibration.wizardStep, 8);
    click(ui.pbNext);
    EXPECT_EQ(page(), LensCalibrationWizard::kFinishPage);
    click(ui.pbBack);
    EXPECT_EQ(page(), LensCalibrationWizard::kCapturePage);
    EXPECT_EQ(ui.pbNext->text(), QStringLiteral("Next"));
    EXPECT_FALSE(ui.pbNext->isEnabled());
}

// Needs no fixture, since the line and the verdict are worked out from the arguments alone.
TEST(LensCaptureStatus, LinesAndVerdicts)
{
    struct Case
    {
        int pattern;
        bool found;
        int markers;
        float score;
        const char *line;
        bool good;
    };
    const int circles = CameraCalibration::kPatternCircleGrid;
    const int tags = CameraCalibration::kPatternTagBoard;
    // For a found pattern, 0.40 is great, 0.50 up to and including 10.00 is not bad, and 12.00 has
    // to be repeated. When nothing is found the score picks the message: 9999 means no pattern and
    // 9990 a noisy image.
    const Case cases[] = {
        {circles, true, 44, 0.4f, "Image 3 (1296 x 972) Pattern found - Score: 0.40 - Great! Click Next", true},
        {circles, true, 44, 0.5f, "Image 3 (1296 x 972) Pattern found - Score: 0.50 - Not bad! Click Next", true},
        {circles, true, 44, 10.0f, "Image 3 (1296 x 972) Pattern found - Score: 10.00 - Not bad! Click Next", true},
        {circles, true, 44, 12.0f, "Image 3 (1296 x 972) Pattern found - Score: 12.00 - try again", false},
        {circles, false, 0, 9999.0f, "Image 3 (1296 x 972) Pattern NOT found - try again", false},
        {circles, false, 0, 9990.0f, "Image 3 (1296 x 972) Noisy image (honeycomb visible?) - try again", false},
        {tags, true, 54, 0.25f, "Image 3 (1296 x 972) 54 Markers found - Score: 0.25 - Great! Click Next", true},
        {tags, true, 30, 8888.0f, "Image 3 (1296 x 972) 30 Markers found - Score: 8888.00 - try again", false},
        {tags, false, 12, 9999.0f, "Image 3 (1296 x 972) Pattern NOT found - try again", false},
    };
    for (const Case &c : cases) {
        const LensCaptureVerdict v = lensCaptureStatus(3, QSize(1296, 972), c.pattern, c.found, c.markers, c.score);
        EXPECT_EQ(v.line, QString::fromUtf8(c.line));
        EXPECT_EQ(v.good, c.good) << c.line;
    }
}

TEST_F(LensWizard, ACaptureWithoutThePatternDisablesNextOnlyInTheFirstFiveSteps)
{
    ASSERT_TRUE(select(kRenderedCamera));
    Ui_LensCalibrationWizard &ui = open();
    ui.cbCalibrationPattern->setCurrentIndex(0);
    click(ui.pbNext);
    QImage blank(kRenderedW, kRenderedH, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Steps count from 0, so 4 is the last of the first five and 5 the first where a failed
    // capture leaves Next enabled.
    for (int step : {0, 4, 5}) {
        SCOPED_TRACE(step);
        wizard->calibration.wizardStep = step;
        // The failed capture of the previous round may have disabled Next; it has to start enabled
        // for the change, or its absence, to show.
        ui.pbNext->setEnabled(true);
        capture(blank);
        // The number stays 0 at every step because it counts accepted pictures, not the step or
        // the attempts.
        EXPECT_EQ(ui.lblCaptureStatus->text(), QStringLiteral("Image 0 (1296 x 972) Pattern NOT found - try again"));
        EXPECT_EQ(ui.pbNext->isEnabled(), step > 4);
        EXPECT_TRUE(ui.pbCapture->isEnabled());
    }
}

TEST_F(LensWizard, WithoutACameraCaptureWaitsForTheCamera)
{
    Ui_LensCalibrationWizard &ui = open();
    EXPECT_FALSE(ui.cbCameraPreset->isVisible());
    click(ui.pbNext);
    ASSERT_EQ(page(), LensCalibrationWizard::kCapturePage);
    click(ui.pbCapture);
    // A fixed wait, because the point is that nothing happens: the capture must still be pending
    // after the event loop has run for a while.
    QTest::qWait(200);
    EXPECT_EQ(ui.pbCapture->text(), QStringLiteral("Capturing image..."));
    EXPECT_FALSE(ui.pbCapture->isEnabled());
    // Called directly to stand for the camera becoming ready, which makes the capture button
    // usable again.
    wizard->readyForCapture(true);
    EXPECT_TRUE(ui.pbCapture->isEnabled());
    click(ui.pbCancel);
    EXPECT_TRUE(device.Settings.isEmpty());
}

TEST_F(LensWizard, TheMachinesThatKeepACopyGetItAndAFailedCopyIsReported)
{
    ASSERT_TRUE(select(kBigCamera));
    struct Case
    {
        const char *name;
        bool copied;   // WriteLensData is called
        bool succeeds; // and answers
    };
    // The protocol's name decides whether a copy is made: "Glowmark 2 / Core" and "Glowmark Pro"
    // get one, plain "Glowmark" does not. Machines without a copy are listed as succeeding,
    // because machineCopyMade is expected to be true for them and no warning may appear.
    const Case cases[] = {
        {"Glowmark 2 / Core", true, true}, {"Glowmark Pro", true, true}, {"Kelvo", true, true},
        {"Kelvo", true, false},            {"GRBL", false, true},        {"Glowmark", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.succeeds ? "" : ", failing"));
        testsupport::FakeProtocol protocol;
        protocol.name = QString::fromUtf8(c.name);
        protocol.results[QStringLiteral("WriteLensData")] = c.succeeds;
        device.Settings = QJsonObject();
        boxes.shown.clear();
        Ui_LensCalibrationWizard &ui = open(&protocol);
        events.take();
        choosePreset(QStringLiteral("Kerfora Camera 4:3, 84°"));
        click(ui.pbNext);
        // The first click moves from set-up to the finish page, the second one is Finish itself
        // and makes the copy.
        click(ui.pbNext);
        EXPECT_EQ(protocol.operations().contains(QStringLiteral("WriteLensData()")), c.copied);
        EXPECT_EQ(wizard->machineCopyMade, c.succeeds);
        EXPECT_TRUE(device.Settings.contains(QStringLiteral("cameraMatrix"))) << "the device keeps the new values";
        if (c.succeeds) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown.at(0).icon, QStringLiteral("warning"));
            EXPECT_TRUE(boxes.shown.at(0).text.contains(QStringLiteral("could not be copied to the machine")));
        }
        // A failed copy does not hold back the announcements: both events are sent in every case.
        EXPECT_EQ(events.take().size(), 2u);
        // The protocol is local to this round and the wizard keeps a pointer to it, so the wizard
        // has to go before the round ends.
        wizard.reset();
    }
}

TEST_F(LensWizard, NineCircleCapturesRecoverTheRenderedCamera)
{
    const QString why = renderedImages();
    // Only a missing Python module or a script that did not start skips the test. Any other
    // reason, such as an error inside the script, fails it in the next assertion.
    if (why.contains(QStringLiteral("ModuleNotFoundError")) || why.contains(QStringLiteral("did not start")))
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const QList<QJsonObject> rows = rowsOf(QStringLiteral("circle"));
    ASSERT_GE(rows.size(), 9);
    ASSERT_TRUE(select(kRenderedCamera));
    Ui_LensCalibrationWizard &ui = open();
    events.take();
    ui.cbCalibrationPattern->setCurrentIndex(0);
    ui.rbStandardLens->setChecked(true);
    click(ui.pbNext);
    ASSERT_EQ(page(), LensCalibrationWizard::kCapturePage);
    // Group 1 is the picture's number, a single digit, which is enough for nine captures. The
    // parentheses around the size are escaped because they are plain text.
    const QRegularExpression good(QStringLiteral(
        R"(^Image (\d) \(1296 x 972\) Pattern found - Score: \d+\.\d\d - (Great!|Not bad!) Click Next$)"));
    // The rendered pictures are sharper than a camera's: the honeycomb check refuses them, and
    // the operator turns it off as its tool tip says.
    capture(QImage(rows.at(0).value("file").toString()));
    EXPECT_EQ(ui.lblCaptureStatus->text(), QStringLiteral("Image 0 (1296 x 972) Noisy image (honeycomb visible?) - try again"));
    EXPECT_FALSE(ui.pbNext->isEnabled());
    QTest::mouseClick(ui.cbHoneycombCheck, Qt::LeftButton);
    ASSERT_FALSE(ui.cbHoneycombCheck->isChecked());
    for (int step = 0; step < 9; ++step) {
        SCOPED_TRACE(step);
        capture(QImage(rows.at(step).value("file").toString()));
        const QRegularExpressionMatch m = good.match(ui.lblCaptureStatus->text());
        ASSERT_TRUE(m.hasMatch()) << ui.lblCaptureStatus->text().toStdString();
        // The refused capture before the loop did not count, so the first accepted picture is
        // number 1 at step 0 and the last is number 9 at step 8.
        EXPECT_EQ(m.captured(1).toInt(), step + 1);
        EXPECT_TRUE(ui.pbNext->isEnabled());
        // Moving on from step 4 or later may have turned the button into "Skip"; a good capture
        // has to turn it back into "Next".
        EXPECT_EQ(ui.pbNext->text(), QStringLiteral("Next"));
        if (step == 2) {
            EXPECT_GT(ui.lblCaptureStatus->height(), 10) << "the status line has room";
            keep("lens_wizard_capture.png");
        }
        // Moves to the next step, and at step 8 to the finish page, where the results of all nine
        // pictures are stored by the click after the loop.
        click(ui.pbNext);
    }
    ASSERT_EQ(page(), LensCalibrationWizard::kFinishPage);
    click(ui.pbNext);
    CameraCalibration stored;
    stored.load(&device);
    ASSERT_TRUE(stored.calibrated);
    const QJsonObject camera = rows.first().value("camera").toObject();
    // The true values are compared at the camera's full size, while the captures were 1296 x 972,
    // so the matrix is requested for that full size and not read as stored.
    const cv::Mat k = stored.cameraMatrixFor(QSize(camera.value("fullWidth").toInt(), camera.value("fullHeight").toInt()));
    ASSERT_FALSE(k.empty());
    struct Entry { const char *name; int row, col; };
    for (const Entry &e : {Entry{"fx", 0, 0}, Entry{"fy", 1, 1}, Entry{"cx", 0, 2}, Entry{"cy", 1, 2}}) {
        const double truth = camera.value(e.name).toDouble();
        std::printf("%s: %.2f (truth %.2f)\n", e.name, k.at<double>(e.row, e.col), truth);
        // The tolerance is relative, one percent of the true value: a true 1400 allows 14 pixels
        // either way.
        EXPECT_NEAR(k.at<double>(e.row, e.col), truth, 0.01 * truth) << e.name;
    }
    // Distortion coefficients are small numbers, so the first one gets an absolute tolerance; a
    // percentage would be too strict for a value near zero.
    EXPECT_NEAR(stored.distortion.at<double>(0), camera.value("k1").toDouble(), 0.03);
    const auto sent = events.take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, 1003);
    EXPECT_EQ(sent[1].first, 1034);
}

} // namespace
