// The camera dock in a real main window, offscreen, on the scripted capture platform: the
// camera choice and its memory in the device, the camera leaving and coming back, the preview
// gating with counted stream starts, the frame rate, the camera controls' pages, and the
// device's camera data with its file (export, import, the machine copies, and the failures that
// must leave the earlier file and the device's calibration whole).
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/FullTmpfs.h"
#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCaptureBackend.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "vision/VisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::ScriptedMessageBoxes;

// Upper limit for a wait, not a delay: qWaitFor returns as soon as its condition holds, so only a
// failing run spends the whole ten seconds.
constexpr int kWaitMs = 10000;
// The first two cameras are plugged in by SetUp; the third is unknown until a test adds it. The
// ids are in lower case so that toUpper gives a text that differs from the listed id.
const QString kFront = QStringLiteral("cam-front");
const QString kSide = QStringLiteral("cam-side");
const QString kLate = QStringLiteral("cam-late");

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

// Nine numbers, row by row: focal lengths of 800 on the diagonal and the image centre at 320, 240.
// Tests that ask which copy was loaded rely on the first number, 800 here against 900 in the
// machine's matrix.
const QJsonArray kMatrix = numbers({800, 0, 0, 0, 800, 0, 320, 240, 1});
// Five coefficients belong to the ordinary lens model. The fisheye model takes four, which is why
// the full export set further down carries a shorter array together with cameraIsFisheye true.
const QJsonArray kDistortion = numbers({0.1, -0.05, 0.001, 0.002, 0.0});
const QJsonArray kPerspective = numbers({1, 0, 0, 0, 1, 0, 0, 0, 1});

// Builds a 64 x 48 picture with four bytes a pixel, so a row takes 256 bytes and the whole buffer
// 12288. The frame's byte pointer points into the shared vector, and keepAlive must hold that
// vector for as long as the frame is in use, even after this function has returned.
RTCaptureBackend::ArrivedFrame grayFrame(uchar level)
{
    constexpr int kWidth = 64, kHeight = 48;
    auto pixels = std::make_shared<std::vector<uchar>>(size_t(kWidth * kHeight * 4), level);
    RTCaptureBackend::ArrivedFrame f;
    f.size = QSize(kWidth, kHeight);
    f.subtype = QStringLiteral("BGRA");
    f.bytes = pixels->data();
    f.capacity = int(pixels->size());
    f.planes = {{0, kWidth, kHeight, kWidth * 4}};
    f.keepAlive = pixels;
    return f;
}

// A driver whose machine keeps the lens data: reading it puts the machine's camera matrix into
// the device's settings.
class LensKeepingProtocol : public testsupport::FakeProtocol
{
public:
    // The machine's matrix goes into the device's settings before the call returns, so a caller
    // that reads the calibration afterwards gets 900 and not what was stored before. Without a
    // current device there is nowhere to put it, and only the base class's part runs.
    bool ReadLensData() override
    {
        if (appGlobals.device)
            appGlobals.device->Settings.insert(QStringLiteral("cameraMatrix"), machineMatrix);
        return FakeProtocol::ReadLensData();
    }
    // Counts log entries by exact name, so a test can tell "once" from "at least once" and from
    // "not at all".
    int calls(const QString &op) const
    {
        int n = 0;
        for (const Call &c : log)
            n += c.name == op ? 1 : 0;
        return n;
    }
    QJsonArray machineMatrix = numbers({900, 0, 0, 0, 900, 0, 300, 200, 1});
};

// The real window, with its camera seams reachable from the test.
class DockWindow : public MainWindow
{
public:
    using MainWindow::hasSelectedCamera;
    using MainWindow::raiseCameraDock;
    using MainWindow::selectedCameraId;
};

// Every test gets a shown main window with two scripted cameras and a 600 x 400 device. The camera
// manager, the current device, the current driver and the message box handler are globals shared
// by the tests, so whatever SetUp or a test puts there must be taken out again before the
// fixture's own members are destroyed.
class CameraControlWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Installed before the window is built, so a box raised during its construction already
        // meets the scripted answers instead of waiting for a user.
        MessageBoxes::install(&boxes);
        for (const auto &[id, name] : {std::pair{kFront, "Bench Front"}, std::pair{kSide, "Bench Side"}}) {
            ScriptedCaptureBackend::Camera camera;
            camera.id = id;
            camera.name = QString::fromLatin1(name);
            // The rate is a fraction: 2997 / 100 is 29.97 frames a second. The exposure control
            // has a value of 5 in the range 0 to 10, while focus has only an automatic mode and no
            // value, which gives the tests one control of each sort.
            camera.formats = {{QStringLiteral("BGRA"), QSize(64, 48), 2997, 100}};
            camera.controls[RTCaptureBackend::Exposure] = {true, true, 5, 0, 10, 1};
            camera.controls[RTCaptureBackend::Focus] = {false, true, 0, 0, 0, 0};
            backend.addCamera(camera);
        }
        backend.values[RTCaptureBackend::Exposure] = 5;
        window = std::make_unique<DockWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
        dock = window->cameraDock;
        ASSERT_NE(dock, nullptr);
        form = dock->form();
        // The former pointer is kept so that TearDown can put it back; the fixture's device goes
        // away with the test and must not stay the current one.
        previousDevice = appGlobals.device;
        device.Width = 600;
        device.Height = 400;
        appGlobals.device = &device;
        // The camera manager outlives a single test, so old sources are dropped and new ones are
        // made while the scripted backend is in place. The first source can be asked to enumerate
        // only after InitSources has created it.
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        // Enumeration finishes in the background, and RefreshCameraList returns how many cameras
        // are known by now. The dock's own list is filled only after both are there; otherwise
        // choose would not find its entry.
        ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() >= 2; }, kWaitMs));
        dock->RefreshCameraList();
        // The dock is enabled with a device that can be talked to.
        dock->setEnabled(true);
        window->raiseCameraDock();
        // Being shown is one of the preview's conditions. Without this wait a test could choose a
        // camera before the dock counts as visible and find no stream.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->dockVisible; }, kWaitMs));
    }
    // The order matters: the camera closes first, then the queued work and the posted events run
    // out, then the sources go, and the window last. The check for the window covers a SetUp that
    // stopped before it was built, when there is nothing to close.
    void TearDown() override
    {
        if (window) {
            cameraCap.CloseCamera();
            // A preview frame still on the task queue holds its camera's worker: it must be done
            // before the sources go.
            QTest::qWaitFor([] { return cameraCap.taskQueue->isIdle(); }, kWaitMs);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            cameraCap.ClearSources();
            // The driver pointer is emptied before the window is destroyed, so nothing that runs
            // during that destruction can reach a driver that lived on a test's stack.
            appGlobals.protocol = nullptr;
            window.reset();
        }
        appGlobals.device = previousDevice;
        MessageBoxes::install(nullptr);
    }

    // Reads the ids in list order. The first entry, "None", carries an empty id, so the expected
    // lists in the tests begin with an empty string.
    QStringList comboIds() const
    {
        QStringList ids;
        for (int i = 0; i < form->cbCamera->count(); ++i)
            ids << CameraControlWidget::camInfoFromData(form->cbCamera->itemData(i)).id;
        return ids;
    }
    bool waitReady() const
    {
        return QTest::qWaitFor([&] { return dock->cameraReady; }, kWaitMs);
    }
    // Chooses a camera as the user does, through the list.
    void choose(const QString &id)
    {
        // indexOf gives -1 for a camera that is not listed and 0 would be "None", so a usable
        // place is above zero. A failed ASSERT leaves only this helper; the calling test goes on
        // with its next line.
        const int at = comboIds().indexOf(id);
        ASSERT_GT(at, 0) << id.toStdString();
        // Setting the index that is already current sends no signal, so choosing the same camera
        // twice does not reopen it.
        form->cbCamera->setCurrentIndex(at);
        ASSERT_TRUE(waitReady());
    }
    bool waitStreams(const QString &id, int open) const
    {
        // Compares for equality, so the same helper waits for a stream to open (1) and for it to
        // be gone (0). Streams open and close on the camera's thread, which is why the count
        // cannot be checked straight after a call.
        return QTest::qWaitFor([&] { return backend.openStreams(id) == open; }, kWaitMs);
    }
    // Puts a lens model, a projection and a scale into the device. The camera sizes are left out
    // on purpose of the tooltip check, which then reads "unknown resolution". Changing Settings
    // alone does not reach the dock; the load at the end is what updates its calibration.
    void setCalibrated()
    {
        device.Settings.insert(QStringLiteral("cameraIsFisheye"), false);
        device.Settings.insert(QStringLiteral("cameraMatrix"), kMatrix);
        device.Settings.insert(QStringLiteral("distortionMatrix"), kDistortion);
        device.Settings.insert(QStringLiteral("inversePerspective"), kPerspective);
        device.Settings.insert(QStringLiteral("mapScale"), 1.5);
        dock->LoadDeviceCameraData();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    // Must stay above scope, which is given its address: members are built from top to bottom and
    // destroyed from bottom to top, so the backend is there before scope uses it and still there
    // when scope ends.
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope{&backend};
    DeviceDefinition device;
    DeviceDefinition *previousDevice = nullptr;
    std::unique_ptr<DockWindow> window;
    // The dock and its form belong to the window. Both pointers are dead once TearDown has reset
    // the window.
    CameraControlWidget *dock = nullptr;
    Ui_CameraControlWidget *form = nullptr;
};

TEST_F(CameraControlWidgetTest, TheFormStartsWithTheCaptureTabAndNoCamera)
{
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Camera Control"));
    EXPECT_EQ(form->twCameraOptions->currentIndex(), 0);
    EXPECT_FALSE(form->twCameraOptions->isTabVisible(form->twCameraOptions->indexOf(form->tbStatus)));
    EXPECT_EQ(form->twCameraOptions->count(), 13);
    // With no camera chosen, pages 3 to 12 start hidden. A control's page appears only when a
    // running camera reports that control.
    for (int i = 3; i < 13; ++i)
        EXPECT_FALSE(form->twCameraOptions->isTabVisible(i)) << i;
    EXPECT_EQ(comboIds(), QStringList({QString(), kFront, kSide}));
    EXPECT_EQ(form->cbCamera->itemText(0), QStringLiteral("None"));
    EXPECT_FALSE(form->pbUpdateOverlay->isEnabled());
    EXPECT_FALSE(window->ui->actionCapture_Camera_Image->isEnabled());
    // Foreign data in an entry reads as a camera with two empty texts.
    const KFCamInfo foreign = CameraControlWidget::camInfoFromData(QVariant(QStringLiteral("cam-front")));
    EXPECT_TRUE(foreign.id.isEmpty());
    EXPECT_TRUE(foreign.name.isEmpty());
}

TEST_F(CameraControlWidgetTest, CameraChoiceFollowsTheIdAndIsRememberedInTheDevice)
{
    QSignalSpy indexChanges(form->cbCamera, &QComboBox::currentIndexChanged);

    // --- The list's entry opens its camera and the device remembers it. ---
    choose(kFront);
    EXPECT_EQ(device.LastCamera, kFront);
    EXPECT_EQ(device.LastCameraName, QStringLiteral("Bench Front"));
    EXPECT_TRUE(waitStreams(kFront, 1)) << "the preview runs while the dock is shown";
    EXPECT_TRUE(window->ui->actionCapture_Camera_Image->isEnabled());
    EXPECT_TRUE(window->hasSelectedCamera());
    EXPECT_EQ(window->selectedCameraId(), kFront);

    // --- The current entry's id again: only the data reloads, nothing restarts. ---
    const int starts = backend.starts(kFront);
    // The new numbers differ from what the boxes hold, so a 4 in the width box proves that the
    // data was read again, while the unchanged count of starts proves that the stream was left
    // alone.
    device.Settings.insert(QStringLiteral("backgroundAdjust"), numbers({4, 3, 2, 1}));
    dock->SelectCamera(kFront);
    // A restart would happen on another thread, so some time is given for an unwanted one to show
    // up before the starts are compared.
    QTest::qWait(300);
    EXPECT_EQ(backend.starts(kFront), starts);
    EXPECT_DOUBLE_EQ(form->sbWidth->value(), 4.0);
    EXPECT_EQ(cameraCap.CurrentCameraId(), kFront);

    // --- The refresh follows the chosen camera where it went, without the index slot. ---
    choose(kSide);
    ASSERT_EQ(form->cbCamera->currentIndex(), 2);
    // choose has just changed the index itself. The spy is emptied so that it holds only what the
    // refresh causes, and the refresh must cause nothing.
    indexChanges.clear();
    // The backend's camera groups are saved before the removal. Putting them back and sending the
    // arrival event later makes the very same camera return.
    const auto groups = backend.groups;
    backend.removeCamera(kFront);
    backend.fireDeviceEvent(kFront, false);
    ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() == 1; }, kWaitMs));
    dock->RefreshCameraList();
    // The side camera moves from index 2 to index 1 when the front one leaves. The selection has
    // to follow the id; one that kept the index would point past the end of the list.
    EXPECT_EQ(comboIds(), QStringList({QString(), kSide}));
    EXPECT_EQ(dock->SelectedCameraId(), kSide);
    EXPECT_TRUE(indexChanges.isEmpty());
    backend.groups = groups;
    backend.fireDeviceEvent(kFront, true);
    ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() == 2; }, kWaitMs));
    dock->RefreshCameraList();
    EXPECT_EQ(dock->SelectedCameraId(), kSide) << "the same camera keeps its place";
    EXPECT_TRUE(indexChanges.isEmpty());
    choose(kFront);

    // --- An id in other letter case selects the exact entry. ---
    dock->SelectCamera(kSide.toUpper());
    // The wait is for the camera's id, because the ready flag does not say which camera is ready.
    // The dock keeps the id as it was asked for, in capitals, while the device stores the id of
    // the entry that was found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.CurrentCameraId() == kSide; }, kWaitMs));
    EXPECT_EQ(dock->SelectedCameraId(), kSide);
    EXPECT_EQ(dock->preferredCameraId, kSide.toUpper());
    EXPECT_EQ(device.LastCamera, kSide);
    EXPECT_EQ(device.LastCameraName, QStringLiteral("Bench Side"));

    // --- The empty id gives "None" and closes the camera. ---
    dock->SelectCamera(QString());
    EXPECT_EQ(form->cbCamera->currentIndex(), 0);
    EXPECT_FALSE(cameraCap.HasCamera());
    EXPECT_TRUE(device.LastCamera.isEmpty());
    EXPECT_TRUE(device.LastCameraName.isEmpty());
    EXPECT_FALSE(window->ui->actionCapture_Camera_Image->isEnabled());
    // The camera is given up at once, but its stream ends on the camera's thread, so this one
    // needs a wait.
    EXPECT_TRUE(waitStreams(kSide, 0));

    // --- Refreshing on "None" keeps "None". ---
    indexChanges.clear();
    dock->RefreshCameraList();
    EXPECT_EQ(form->cbCamera->currentIndex(), 0);
    EXPECT_TRUE(indexChanges.isEmpty());
}

TEST_F(CameraControlWidgetTest, ACameraThatAppearsLaterOpensThroughTheDeviceChange)
{
    // An id that is not listed leaves "None" selected and the device untouched, yet the dock keeps
    // the wish. That is what lets the arrival below open the camera with no further choice and
    // with no refresh called by the test.
    dock->SelectCamera(kLate);
    EXPECT_EQ(form->cbCamera->currentIndex(), 0);
    EXPECT_FALSE(cameraCap.HasCamera());
    EXPECT_TRUE(device.LastCamera.isEmpty()) << "nothing chosen, nothing remembered";

    ScriptedCaptureBackend::Camera late;
    late.id = kLate;
    late.name = QStringLiteral("Late Camera");
    late.formats = {{QStringLiteral("BGRA"), QSize(64, 48), 30, 1}};
    backend.addCamera(late);
    backend.fireDeviceEvent(kLate, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->SelectedCameraId() == kLate; }, kWaitMs));
    EXPECT_TRUE(waitReady());
    // The device remembers a camera only when it has really been selected, so this is the first
    // moment at which the id may appear there.
    EXPECT_EQ(device.LastCamera, kLate);
}

TEST_F(CameraControlWidgetTest, ACameraUnpluggedDuringThePreviewLeavesTheListAndResumesWhenBack)
{
    choose(kFront);
    ASSERT_TRUE(waitStreams(kFront, 1));
    QLabel *label = form->lblImg;
    // One frame puts a picture on the label. Without it the later check that the last picture has
    // gone would pass even if the dock never cleared anything.
    backend.deliver(kFront, grayFrame(40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label->pixmap().isNull(); }, kWaitMs));

    const auto groups = backend.groups;
    backend.removeCamera(kFront);
    backend.fireDeviceEvent(kFront, false);
    ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() == 1; }, kWaitMs));
    dock->RefreshCameraList();
    EXPECT_EQ(comboIds(), QStringList({QString(), kSide}));
    // The dock names the lost camera instead of showing its last frame.
    const QString lost = QStringLiteral("Camera not answering: Bench Front");
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() == lost; }, kWaitMs)) << label->text().toStdString();
    // A QLabel holds either a text or a picture, so showing the message also removes the stale
    // frame.
    EXPECT_TRUE(label->pixmap().isNull());
    EXPECT_EQ(form->swPreviewStack->toolTip(), lost);

    backend.groups = groups;
    backend.fireDeviceEvent(kFront, true);
    ASSERT_TRUE(QTest::qWaitFor([] { return cameraCap.RefreshCameraList() == 2; }, kWaitMs));
    // The label is emptied first, so a picture found afterwards can only come from a frame
    // delivered after the camera's return.
    label->setPixmap(QPixmap());
    QTimer feed;
    uchar level = 0;
    // Frames are sent every 50 ms because the moment at which the stream is open again is not
    // known, and a single early frame could be missed. The grey level grows by 9 each time and
    // wraps round at 256, so neighbouring frames differ.
    QObject::connect(&feed, &QTimer::timeout, [&] { backend.deliver(kFront, grayFrame(level += 9)); });
    feed.start(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->pixmap().isNull(); }, kWaitMs)) << "the preview resumes";
    feed.stop();
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(form->swPreviewStack->toolTip().isEmpty());
    dock->RefreshCameraList();
    EXPECT_TRUE(comboIds().contains(kFront));
}

TEST_F(CameraControlWidgetTest, ThePreviewRunsExactlyWhileReadyAndShownAndAwakeOrGridBusy)
{
    choose(kFront);
    ASSERT_TRUE(waitStreams(kFront, 1));
    // The four bits run through all sixteen combinations. The preview runs in five of them: 7
    // (ready, shown, awake) and the odd numbers 9, 11, 13 and 15, where ready meets a busy grid.
    // With 5 the dock is hidden and with 3 the display sleeps, so both stay off; an even number
    // means not ready and is off even with the grid busy.
    for (int bits = 0; bits < 16; ++bits) {
        const bool ready = bits & 1, shown = bits & 2, awake = bits & 4, grid = bits & 8;
        SCOPED_TRACE(testing::Message() << "ready " << ready << " shown " << shown << " awake " << awake
                                        << " grid " << grid);
        dock->SetPreviewCondition(1, shown);
        dock->SetPreviewCondition(2, awake);
        dock->SetPreviewCondition(3, grid);
        dock->SetPreviewCondition(0, ready);
        EXPECT_EQ(dock->previewRunning, ready && (grid || (shown && awake)));
    }
    // Leaves the state the rest of the test starts from: ready, shown and awake, with the grid
    // idle. A grid left busy would keep the stream running while the dock is hidden.
    dock->SetPreviewCondition(3, false);
    dock->SetPreviewCondition(0, true);
    dock->SetPreviewCondition(1, true);
    dock->SetPreviewCondition(2, true);
    ASSERT_TRUE(dock->previewRunning);
    ASSERT_TRUE(waitStreams(kFront, 1));
    // The table's starts and stops run on the camera's thread; they settle before counting.
    int settled = -1;
    // The condition holds only when two readings 300 ms apart give the same number of starts and
    // exactly one stream is open. Starting from -1 makes the first reading fail, so there are
    // always two.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const int now = backend.starts(kFront);
        const bool same = now == settled;
        settled = now;
        QTest::qWait(300);
        return same && backend.openStreams(kFront) == 1;
    }, kWaitMs));

    // --- Hidden and shown again within 5 s: the stream goes on, not started again. ---
    const int starts = backend.starts(kFront);
    dock->hide();
    // One second lies well inside the five seconds for which a hidden dock keeps its stream. The
    // equal count of starts afterwards shows that the stream went on rather than being stopped and
    // quickly started again.
    QTest::qWait(1000);
    window->raiseCameraDock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }, kWaitMs));
    QTest::qWait(300);
    EXPECT_TRUE(dock->previewRunning);
    EXPECT_EQ(backend.starts(kFront), starts);
    EXPECT_EQ(backend.openStreams(kFront), 1);

    // --- Hidden for longer: the stream stops. ---
    dock->hide();
    // The limit is a little above the five seconds, so a stream that is never stopped, or stopped
    // far too late, fails here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->previewRunning; }, 7000));
    EXPECT_TRUE(waitStreams(kFront, 0));
    window->raiseCameraDock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.starts(kFront) >= starts + 1; }, kWaitMs));

    // --- The display asleep stops it; awake again starts it. ---
    dock->SetPreviewCondition(2, false);
    // Sleep has no grace time, unlike hiding: the flag must be off as soon as the call returns,
    // and the label must be empty. Only the closing of the stream itself is waited for.
    EXPECT_FALSE(dock->previewRunning);
    EXPECT_TRUE(waitStreams(kFront, 0));
    EXPECT_TRUE(form->lblImg->pixmap().isNull());
    dock->SetPreviewCondition(2, true);
    // One start came from showing the dock again and one from waking, hence two above the count
    // taken earlier.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.starts(kFront) >= starts + 2; }, kWaitMs));
}

TEST_F(CameraControlWidgetTest, TheFrameRateIsStoredOrRemovedAndRestartsTheSameCamera)
{
    choose(kSide);
    QComboBox *fps = form->cbCameraFPS;
    ASSERT_EQ(fps->count(), 2) << "'-' and the mode's rate";
    // The list shows the rounded rate, while the device stores the exact one: 2997 / 100 reads "30
    // fps" and is kept as 29.97.
    EXPECT_EQ(fps->itemText(1), QStringLiteral("30 fps"));
    const int starts = backend.starts(kSide);

    struct Case { int index; bool stored; };
    for (const Case &c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.index);
        // Made before the index changes, so that no report of the restart is missed. The wait
        // looks at the newest report, which means that a "not ready" from the closing does not end
        // it.
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        fps->setCurrentIndex(c.index);
        float rate = 0;
        // getFloat tells by its return value whether the key exists. Choosing '-' must remove the
        // key, not store a zero.
        EXPECT_EQ(device.getFloat(QStringLiteral("preferredCameraFPS"), rate), c.stored);
        if (c.stored)
            EXPECT_FLOAT_EQ(rate, 29.97f);
        // Event 1035 restarts the camera: it closes and the same camera opens again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty() && ready.last().at(0).toBool(); }, kWaitMs));
        EXPECT_EQ(cameraCap.CurrentCameraId(), kSide);
        EXPECT_EQ(dock->SelectedCameraId(), kSide);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.starts(kSide) >= starts + 2; }, kWaitMs))
        << "each restart streams anew";
}

TEST_F(CameraControlWidgetTest, TheCameraControlsFollowTheReportsAndSendChanges)
{
    choose(kFront);
    QTabWidget *tabs = form->twCameraOptions;
    const auto &controls = dock->settingControls();
    CameraSettingControl &exposure = *controls.at(QStringLiteral("exposure"));
    CameraSettingControl &focus = *controls.at(QStringLiteral("focus"));
    CameraSettingControl &zoom = *controls.at(QStringLiteral("zoom"));
    const int exposureTab = tabs->indexOf(exposure.page);

    // --- The reported controls show their pages; value 5 of 0 to 10 is the middle. ---
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->isTabVisible(exposureTab); }, kWaitMs));
    // The slider runs from 0 to 100 whatever the camera's range is: (5 - 0) / (10 - 0) * 100 = 50.
    // The tooltip keeps the camera's own number.
    EXPECT_EQ(exposure.slider->value(), 50);
    EXPECT_EQ(exposure.slider->toolTip(), QStringLiteral("5"));
    EXPECT_TRUE(exposure.slider->isEnabled());
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(focus.page)));
    EXPECT_FALSE(focus.slider->isEnabled()) << "no value, only an automatic mode";
    EXPECT_TRUE(focus.autoBox->isEnabled());
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(zoom.page)));
    EXPECT_EQ(tabs->tabToolTip(exposureTab), QStringLiteral("Exposure"));
    EXPECT_TRUE(tabs->tabText(exposureTab).isEmpty()) << "the page shows its icon";

    // --- Position 30 sends 3.0; a control never reported keeps 0 to 1, so 40 sends 0.4. ---
    backend.controlCalls.clear();
    // Press, move and release stand for a drag by the operator. The position is turned back into
    // the camera's range: 30 of 100 in 0 to 10 is 3, and 40 of 100 in 0 to 1 is 0.4.
    exposure.slider->setSliderDown(true);
    exposure.slider->setSliderPosition(30);
    exposure.slider->setSliderDown(false);
    zoom.slider->setSliderDown(true);
    zoom.slider->setSliderPosition(40);
    zoom.slider->setSliderDown(false);
    focus.autoBox->click();
    // The changes reach the backend on another thread, so the test waits for three calls and then
    // looks for each text without relying on their order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.controlCalls.size() >= 3; }, kWaitMs));
    const QString exposureId = QString::number(int(RTCaptureBackend::Exposure));
    const QString zoomId = QString::number(int(RTCaptureBackend::Zoom));
    const QString focusId = QString::number(int(RTCaptureBackend::Focus));
    EXPECT_TRUE(backend.controlCalls.contains(QStringLiteral("value %1 3").arg(exposureId))) << backend.controlCalls.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(backend.controlCalls.contains(QStringLiteral("value %1 0.4").arg(zoomId))) << backend.controlCalls.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(backend.controlCalls.contains(QStringLiteral("auto %1 1").arg(focusId))) << backend.controlCalls.join(QLatin1Char(',')).toStdString();

    // --- A current page the camera stops reporting falls back to the Capture tab. ---
    tabs->setCurrentIndex(exposureTab);
    // The control is taken from the scripted camera while it runs, so the page goes with a later
    // report and needs a wait. Were the hidden page to stay current, the operator would be left
    // without a usable tab.
    backend.cameras[kFront].controls.erase(RTCaptureBackend::Exposure);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tabs->isTabVisible(exposureTab); }, kWaitMs));
    EXPECT_EQ(tabs->currentIndex(), 0);

    // --- "None" hides every page. ---
    form->cbCamera->setCurrentIndex(0);
    for (const auto &entry : controls)
        EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(entry.second->page))) << entry.first.toStdString();
}

TEST_F(CameraControlWidgetTest, AReportAfterAChangeIsDroppedAndAHeldSliderIsNeverMoved)
{
    // No camera runs, so the only reports are the ones sent here.
    QTabWidget *tabs = form->twCameraOptions;
    CameraSettingControl &exposure = *dock->settingControls().at(QStringLiteral("exposure"));
    // Makes a report as a camera would send it, for exposure only, with the range 0 to 10 unless
    // told otherwise; a value of 9 therefore stands for slider position 90.
    auto report = [](double value, double min = 0, double max = 10) {
        VisionCameraSettings s;
        s[QStringLiteral("exposure")] = {{"has_value", true}, {"has_auto", true}, {"value", value},
                                         {"min", min},       {"max", max},       {"auto", false}};
        return s;
    };
    emit cameraCap.settingsUpdate(QString(), report(5));
    EXPECT_EQ(exposure.slider->value(), 50);
    tabs->setCurrentIndex(tabs->indexOf(exposure.page));
    // The mouse press further down needs a slider that is visible and laid out, because the place
    // to hit is worked out from its width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return exposure.page->isVisible(); }, kWaitMs));

    exposure.autoBox->click(); // the operator's change
    // A report that comes right after a change may have been read before it, and would put the old
    // state back on the screen. Exactly one is skipped: the same report sent again is taken and
    // moves the slider to 90.
    emit cameraCap.settingsUpdate(QString(), report(9));
    EXPECT_EQ(exposure.slider->value(), 50) << "the report right after the change is dropped";
    emit cameraCap.settingsUpdate(QString(), report(9));
    EXPECT_EQ(exposure.slider->value(), 90);

    // Held down by the mouse, the slider stays where the operator holds it.
    QSlider *slider = exposure.slider;
    // The slider stands at 90 of 100, so its handle is found at nine tenths of the width. A press
    // beside the handle would not hold it down.
    const QPoint handle(slider->width() * 9 / 10, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_TRUE(slider->isSliderDown());
    // The position is noted after the press, since the press itself may shift it slightly. The
    // report of 2 would mean position 20, so a slider that followed it would be seen at once.
    const int held = slider->sliderPosition();
    emit cameraCap.settingsUpdate(QString(), report(2));
    EXPECT_EQ(slider->sliderPosition(), held);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle);
    // A press and release without a move does not count as a change, so the very next report is
    // accepted: 2 in 0 to 10 is position 20.
    emit cameraCap.settingsUpdate(QString(), report(2));
    EXPECT_EQ(slider->value(), 20);

    // A range of one value puts the slider at its start; the page stays.
    emit cameraCap.settingsUpdate(QString(), report(4, 4, 4));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("4"));
}

TEST_F(CameraControlWidgetTest, TheDeviceCameraDataLoadsWithItsDefaults)
{
    struct Case {
        const char *what;
        QJsonValue adjust;
        double expected[4];
    };
    const Case cases[] = {
        {"four numbers", numbers({10, -5, 2, 3}), {10, -5, 2, 3}},
        {"three numbers", numbers({10, -5, 2}), {0, 0, 0, 0}},
        {"five numbers", numbers({10, -5, 2, 3, 4}), {0, 0, 0, 0}},
        {"a text among them", QJsonArray({10, "x", 2, 3}), {0, 0, 0, 0}},
        {"absent", QJsonValue(QJsonValue::Undefined), {0, 0, 0, 0}},
    };
    // Same order as the stored array: width, height, X shift, Y shift. The index in expected
    // depends on it.
    QDoubleSpinBox *boxes4[] = {form->sbWidth, form->sbHeight, form->sbXShift, form->sbYShift};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Seven is neither a default nor an expected value, so a box that the load forgot to reset
        // is noticed. An array is used whole or not at all: three numbers give four zeros and not
        // three numbers and a zero.
        for (QDoubleSpinBox *b : boxes4)
            b->setValue(7);
        if (c.adjust.isUndefined())
            device.Settings.remove(QStringLiteral("backgroundAdjust"));
        else
            device.Settings.insert(QStringLiteral("backgroundAdjust"), c.adjust);
        dock->LoadDeviceCameraData();
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(boxes4[i]->value(), c.expected[i]) << i;
    }

    // No head-camera keys: the defaults.
    EXPECT_FALSE(dock->isHeadCamera);
    // The default offset is the middle of the default picture: half of 640 x 480 is 320 and 240.
    EXPECT_FLOAT_EQ(dock->cameraScale, 1.0f);
    EXPECT_FLOAT_EQ(dock->cameraOffsetX, 320.0f);
    EXPECT_FLOAT_EQ(dock->cameraOffsetY, 240.0f);
    EXPECT_FLOAT_EQ(dock->cameraResolutionX, 640.0f);
    EXPECT_FLOAT_EQ(dock->cameraResolutionY, 480.0f);
    device.Settings.insert(QStringLiteral("isHeadCamera"), true);
    device.Settings.insert(QStringLiteral("cameraScale"), 12.5);
    // Only the X resolution is stored. The Y resolution keeps its default of 480, so every key
    // falls back by itself and one missing key does not discard the others.
    device.Settings.insert(QStringLiteral("cameraResolutionX"), 1280);
    dock->LoadDeviceCameraData();
    EXPECT_TRUE(dock->isHeadCamera);
    EXPECT_FLOAT_EQ(dock->cameraScale, 12.5f);
    EXPECT_FLOAT_EQ(dock->cameraResolutionX, 1280.0f);
    EXPECT_FLOAT_EQ(dock->cameraResolutionY, 480.0f);

    // Save stores the boxes, rounded to floats.
    form->sbWidth->setValue(1.25);
    form->sbYShift->setValue(-3.5);
    form->pbSave->click();
    EXPECT_EQ(device.Settings.value(QStringLiteral("backgroundAdjust")).toArray(), numbers({1.25, 0, 0, -3.5}));
}

TEST_F(CameraControlWidgetTest, AGlowmarkProRestoresTheLensDataOnOpenAndSaveWritesItBack)
{
    LensKeepingProtocol protocol;
    protocol.name = QStringLiteral("Glowmark Pro");
    // The driver is set before the camera is chosen, because opening the camera is what makes the
    // dock read the lens data from the machine.
    appGlobals.protocol = &protocol;
    choose(kFront);
    EXPECT_GE(protocol.calls(QStringLiteral("ReadLensData")), 1);
    EXPECT_EQ(device.Settings.value(QStringLiteral("cameraMatrix")).toArray(), protocol.machineMatrix);
    EXPECT_EQ(dock->calibration.cameraMatrix.at<double>(0, 0), 900.0) << "the calibration read the machine's copy";
    form->pbSave->click();
    EXPECT_EQ(protocol.calls(QStringLiteral("WriteLensData")), 1);

    // A Kelvo restores from the machine too, but Save does not write to it.
    LensKeepingProtocol kelvo;
    kelvo.name = QStringLiteral("Kelvo");
    appGlobals.protocol = &kelvo;
    dock->LoadDeviceCameraData();
    form->pbSave->click();
    // One load gives exactly one read. The check above for the other driver allows more than one,
    // because opening a camera may load the data several times.
    EXPECT_EQ(kelvo.calls(QStringLiteral("ReadLensData")), 1);
    EXPECT_EQ(kelvo.calls(QStringLiteral("WriteLensData")), 0);
    // Another driver keeps no copy.
    testsupport::FakeProtocol other;
    appGlobals.protocol = &other;
    dock->LoadDeviceCameraData();
    form->pbSave->click();
    for (const auto &call : other.log)
        EXPECT_TRUE(call.name != QLatin1String("ReadLensData") && call.name != QLatin1String("WriteLensData"));
    // The three drivers live on this function's stack. The global pointer must be empty before
    // they are gone.
    appGlobals.protocol = nullptr;
}

TEST_F(CameraControlWidgetTest, ExportWritesThePresentKeysAndImportOnAnotherDeviceGivesThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bench.kfcm"));

    // --- Three keys export exactly three. ---
    device.Settings = QJsonObject{{"cameraIsFisheye", false}, {"cameraMatrix", kMatrix},
                                  {"distortionMatrix", kDistortion}, {"Unrelated", 3}};
    // Scripts the path that the next file dialog returns. The request itself is recorded, so its
    // caption, filter and suffix can be checked afterwards.
    boxes.fileAnswers = {{path}};
    form->actionExport_Camera_Settings->trigger();
    ASSERT_TRUE(boxes.shown.isEmpty()) << boxes.shown.first().title.toStdString();
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests[0].caption, QStringLiteral("Export Camera Data"));
    EXPECT_EQ(boxes.fileRequests[0].filter, QStringLiteral("Camera Calibration Files (*.kfcm)"));
    EXPECT_EQ(boxes.fileRequests[0].suffix, QStringLiteral("kfcm"));
    EXPECT_EQ(appGlobals.prefs->LastExportPath, dir.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    const QJsonObject exported = QJsonDocument::fromJson(written).object();
    // QJsonObject returns its keys in sorted order, so the list can be compared as it stands. The
    // device's "Unrelated" setting must not get into a camera file, and absent keys must not
    // appear as empty values.
    EXPECT_EQ(exported.keys(), QStringList({"cameraIsFisheye", "cameraMatrix", "distortionMatrix"}));
    EXPECT_TRUE(written.contains("\n    ")) << "indented";

    // --- A full set moves to another device unchanged. ---
    device.Settings = QJsonObject{{"cameraIsFisheye", true}, {"cameraMatrix", kMatrix},
                                  {"distortionMatrix", numbers({0.1, 0.2, 0.3, 0.4})},
                                  {"inversePerspective", kPerspective}, {"mapScale", 1.25},
                                  {"cameraSizeX", 640}, {"cameraSizeY", 480}, {"isHeadCamera", false},
                                  {"cameraScale", 2.5}, {"cameraOffsetX", 10}, {"cameraOffsetY", -4},
                                  {"cameraHeadZStart", 20}, {"cameraResolutionX", 1920},
                                  {"cameraResolutionY", 1080}, {"backgroundAdjust", numbers({1, 2, 3, 4})}};
    const QJsonObject full = device.Settings;
    boxes.fileAnswers = {{path}};
    form->actionExport_Camera_Settings->trigger();
    // The second device has a setting of its own. Import has to merge the camera keys into the
    // settings; replacing them would lose that 7, which the expected object still contains.
    DeviceDefinition other;
    other.Settings.insert(QStringLiteral("Unrelated"), 7);
    appGlobals.device = &other;
    boxes.fileAnswers = {{path}};
    form->actionImport_Camera_Settings->trigger();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.fileRequests.last().caption, QStringLiteral("Import Camera Data"));
    QJsonObject expected = full;
    expected.insert(QStringLiteral("Unrelated"), 7);
    EXPECT_EQ(other.Settings, expected);
    EXPECT_TRUE(dock->calibration.calibrated);
    EXPECT_TRUE(dock->calibration.hasInversePerspective);
    // The fourth number of backgroundAdjust is the Y shift, so a 4 here shows that the import also
    // refreshed the boxes and not only the settings.
    EXPECT_DOUBLE_EQ(form->sbYShift->value(), 4.0);

    // --- A file of only "backgroundAdjust" sets the boxes and leaves the calibration. ---
    QFile adjust(dir.filePath(QStringLiteral("adjust.kfcm")));
    ASSERT_TRUE(adjust.open(QIODevice::WriteOnly));
    adjust.write(R"({"backgroundAdjust": [10, -5, 2, 3], "somethingElse": 1})");
    adjust.close();
    boxes.fileAnswers = {{adjust.fileName()}};
    form->actionImport_Camera_Settings->trigger();
    EXPECT_DOUBLE_EQ(form->sbWidth->value(), 10.0);
    EXPECT_DOUBLE_EQ(form->sbHeight->value(), -5.0);
    EXPECT_DOUBLE_EQ(form->sbXShift->value(), 2.0);
    EXPECT_DOUBLE_EQ(form->sbYShift->value(), 3.0);
    // Keys that the file does not mention keep their earlier values. A key that is no camera key,
    // such as "somethingElse", is not taken over.
    EXPECT_EQ(other.Settings.value(QStringLiteral("cameraMatrix")), full.value(QStringLiteral("cameraMatrix")));
    EXPECT_FALSE(other.Settings.contains(QStringLiteral("somethingElse")));
    EXPECT_TRUE(dock->calibration.calibrated);
    // The second device ends with this function, so the fixture's device has to be current again
    // before TearDown destroys the window.
    appGlobals.device = &device;
}

TEST_F(CameraControlWidgetTest, ExportWithoutTheLensModelSaysSoThoughTheActionIsOffered)
{
    device.Settings = QJsonObject{{"cameraMatrix", kMatrix}, {"distortionMatrix", kDistortion},
                                  {"inversePerspective", kPerspective}, {"mapScale", 1.0}};
    // The context menu offers Export with three of the five calibration keys.
    bool exportOffered = false;
    QStringList entries;
    // The menu runs its own event loop, and the request below does not return until it closes. The
    // timer fires inside that loop, reads the entries and closes the menu; without the close the
    // test would hang there.
    QTimer::singleShot(200, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                entries << a->objectName();
            exportOffered = form->actionExport_Camera_Settings->isEnabled();
            menu->close();
        }
    });
    emit dock->customContextMenuRequested(QPoint(10, 10));
    // The empty names are the separators between the groups.
    EXPECT_EQ(entries, QStringList({"actionCamera_Chooser", "", "actionExport_Camera_Settings",
                                    "actionImport_Camera_Settings", "", "actionCamera_Calibrate_Lens",
                                    "actionCamera_Calibrate", "actionCamera_Calibrate_Alignment"}));
    EXPECT_TRUE(exportOffered);

    form->actionExport_Camera_Settings->trigger();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Camera data is incomplete"));
    // The check comes before the dialog, so the user is not asked for a file name that cannot be
    // used.
    EXPECT_TRUE(boxes.fileRequests.isEmpty()) << "no file is asked for";
}

// Gives an empty array when the file cannot be opened. The earlier content is not empty, so a lost
// file fails the comparison just as a changed one does.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A refused write keeps the earlier file byte for byte and says so.
TEST_F(CameraControlWidgetTest, AnExportThatCannotBeWrittenKeepsTheEarlierFile)
{
    // Export refuses incomplete data before it asks for a file. The device must be complete for
    // the test to get as far as the write.
    setCalibrated();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray earlier = "{\"cameraMatrix\": [1, 2, 3, 4, 5, 6, 7, 8, 9]}\n";

    // Each folder holds the earlier file, then refuses writes: made read-only (a remounted
    // tmpfs where the test runs as root, whom permission bits do not stop), or filled up.
    const bool root = geteuid() == 0;
    testsupport::FullTmpfs lockedFs(dir.filePath(QStringLiteral("locked")));
    testsupport::FullTmpfs fullFs(dir.filePath(QStringLiteral("full")));
    // reason: the system's words the box ends with.
    struct Target { const char *what; QString folder; std::function<bool()> spoil; std::string skip; QString reason; };
    // An empty folder marks a case that cannot be set up here, for example because the mount was
    // not possible. It is reported as skipped with its reason instead of failing.
    const Target targets[] = {
        {"read-only folder", root ? (lockedFs.mounted ? lockedFs.path : QString()) : lockedFs.path,
         [&] {
             return root ? lockedFs.remountReadOnly()
                         : QFile::setPermissions(lockedFs.path, QFile::ReadOwner | QFile::ExeOwner);
         },
         lockedFs.why, root ? QStringLiteral("Read-only file system") : QStringLiteral("Permission denied")},
        {"full filesystem", fullFs.mounted ? fullFs.path : QString(), [&] { fullFs.fill(); return true; },
         fullFs.why, QStringLiteral("No space left on device")},
    };
    for (const Target &t : targets) {
        SCOPED_TRACE(t.what);
        if (t.folder.isEmpty()) {
            std::cout << "skipped " << t.what << ": " << t.skip << std::endl;
            continue;
        }
        const QString path = t.folder + QStringLiteral("/kept.kfcm");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        // Spoiling comes after the earlier file has been written, since nothing could be written
        // there afterwards.
        ASSERT_TRUE(t.spoil());
        boxes.shown.clear();
        boxes.fileAnswers = {{path}};
        form->actionExport_Camera_Settings->trigger();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Error opening file"));
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("An error occurred opening the file to write\n")));
        EXPECT_TRUE(boxes.shown[0].text.endsWith(t.reason)) << boxes.shown[0].text.toStdString();
        // The content is compared byte for byte. An export that emptied the target before finding
        // out that it could not write would fail here.
        EXPECT_EQ(readAll(path), earlier);
    }
    if (!root)
        QFile::setPermissions(lockedFs.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(CameraControlWidgetTest, ABrokenImportLeavesACalibratedDeviceCalibrated)
{
    setCalibrated();
    const QJsonObject before = device.Settings;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // message: the file is refused with "File open failed"; otherwise the values that do not
    // fit are named in one warning.
    struct Case { const char *what; QByteArray content; bool message; QStringList unused; };
    // Content that is not a JSON object is refused as a whole. In an object each value is judged
    // by itself: a matrix needs nine numbers, a distortion of three is too short, the fisheye flag
    // must be a boolean, and a mapScale of -1 is not accepted.
    const Case cases[] = {
        {"truncated", R"({"cameraMatrix": [800, 0, 0, 0, 8)", true, {}},
        {"an array", R"([{"cameraMatrix": [1, 2, 3, 4, 5, 6, 7, 8, 9]}])", true, {}},
        {"a two-value matrix", R"({"cameraMatrix": [1, 2]})", false, {"cameraMatrix"}},
        {"fisheye as text", R"({"cameraIsFisheye": "yes", "mapScale": -1})", false, {"cameraIsFisheye", "mapScale"}},
        {"short distortion", R"({"distortionMatrix": [0.1, 0.2, 0.3]})", false, {"distortionMatrix"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".kfcm"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        boxes.shown.clear();
        boxes.fileAnswers = {{path}};
        testsupport::LogCapture log;
        form->actionImport_Camera_Settings->trigger();
        // Compares the complete settings, so a refused value may neither be stored nor remove the
        // good one that is already there.
        EXPECT_EQ(device.Settings, before);
        EXPECT_TRUE(dock->calibration.calibrated);
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("File open failed"));
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Camera data not all used"));
            // The number is the count of refused keys: the fisheye case has two, so its text
            // begins with "2 value(s) of", followed by the path.
            EXPECT_TRUE(boxes.shown[0].text.startsWith(
                QStringLiteral("%1 value(s) of '%2' were not used: ").arg(c.unused.size()).arg(path)))
                << boxes.shown[0].text.toStdString();
            for (const QString &key : c.unused)
                EXPECT_TRUE(boxes.shown[0].text.contains(key)) << key.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("skipped"))) << log.messages().join(QLatin1Char('\n')).toStdString();
        }
    }
    // A file that cannot be opened says so too, and so do a FIFO and a device in a camera
    // file's place, at once: nothing waits for a writer or reads without end.
    const QString fifo = dir.filePath(QStringLiteral("pipe.kfcm"));
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
    // does so here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.kfcm"));
    // The link has the right file ending but leads to a device that delivers bytes without end, so
    // neither the name nor reading up to the end can be relied on.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const struct { QString path; const char *reason; } refused[] = {
        {dir.filePath(QStringLiteral("missing.kfcm")), "No such file"},
        {fifo, "pipe"},
        {zero, "device"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        boxes.shown.clear();
        boxes.fileAnswers = {{r.path}};
        QElapsedTimer clock;
        clock.start();
        form->actionImport_Camera_Settings->trigger();
        // A refusal needs no waiting. The two seconds leave room for a slow machine while still
        // catching an import that tries to read first.
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("An error occurred opening the camera data file\n")));
        EXPECT_TRUE(boxes.shown[0].text.contains(QLatin1String(r.reason))) << boxes.shown[0].text.toStdString();
        EXPECT_EQ(device.Settings, before);
    }
}

TEST_F(CameraControlWidgetTest, WithoutADeviceNothingIsStoredAndTheMenuOffersOnlyTheChooser)
{
    // The fixture's device object still exists but is no longer current. Whatever the dock might
    // store by mistake would be seen in it, while the camera itself must open as usual.
    appGlobals.device = nullptr;
    choose(kFront);
    EXPECT_TRUE(device.LastCamera.isEmpty());
    form->cbCameraFPS->setCurrentIndex(1);
    float rate = 0;
    EXPECT_FALSE(device.getFloat(QStringLiteral("preferredCameraFPS"), rate));
    QStringList entries;
    QTimer::singleShot(200, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                entries << a->objectName();
            menu->close();
        }
    });
    emit dock->customContextMenuRequested(QPoint(10, 10));
    EXPECT_EQ(entries, QStringList({"actionCamera_Chooser"}));
    // Set again before TearDown, so the window is destroyed with the same device it was built up
    // with.
    appGlobals.device = &device;
}

TEST_F(CameraControlWidgetTest, UpdateOverlayTakesAPhotoOnlyWhenAligned)
{
    choose(kFront);
    ASSERT_TRUE(waitStreams(kFront, 1)) << "the preview's stream";
    // Not aligned: the status tab says what is missing and no photo is taken.
    const int starts = backend.starts(kFront);
    // Without a projection the photo could not be laid over the work area. The click must show the
    // reason and leave no request open, and the short wait afterwards gives an unwanted stream
    // start time to appear.
    form->pbUpdateOverlay->click();
    QTabWidget *tabs = form->twCameraOptions;
    EXPECT_EQ(tabs->currentWidget(), form->tbStatus);
    EXPECT_EQ(form->lblStatus->text(), QStringLiteral("Use the 'Camera Alignment Wizard' to compute the projection first"));
    EXPECT_FALSE(dock->capturePending);
    QTest::qWait(200);
    EXPECT_EQ(backend.starts(kFront), starts);

    // Aligned: the status tab goes, a photo is asked for and arrives.
    setCalibrated();
    form->pbUpdateOverlay->click();
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(form->tbStatus)));
    // The request is marked within the click itself and stays open until a photo arrives. Frames
    // are then fed every 50 ms, because the moment at which the capture takes one is not known.
    EXPECT_TRUE(dock->capturePending);
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] { backend.deliver(kFront, grayFrame(90)); });
    feed.start(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->capturePending; }, kWaitMs));
    feed.stop();
    EXPECT_EQ(dock->frameSize, QSize(64, 48));
    // The frame gives 64x48. The calibration set holds no cameraSizeX or cameraSizeY, so the size
    // it was made at is told as unknown.
    EXPECT_EQ(form->cbCamera->toolTip(), QStringLiteral("Resolution: 64x48\nCalibrated: unknown resolution\nAligned"));
}

TEST_F(CameraControlWidgetTest, TheStatusTooltipTellsTheCalibrationState)
{
    struct Case { const char *what; bool camera; bool calibrated; bool aligned; QString tip; };
    const Case cases[] = {
        {"nothing", false, false, false, QString()},
        {"aligned only", false, false, true, QStringLiteral("Aligned")},
        {"calibrated", false, true, false, QStringLiteral("Calibrated: 64x48")},
        {"calibrated and aligned", false, true, true, QStringLiteral("Calibrated: 64x48\nAligned")},
        {"camera, nothing", true, false, false, QStringLiteral("Resolution: 64x48\nNot Calibrated, Not Aligned")},
        {"camera at the calibration size", true, true, true, QStringLiteral("Resolution: 64x48\nCalibrated, Aligned")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run in one window, so a camera may still be open from the case before. It is
        // chosen only when none is open, and "None" is selected for the cases without one.
        if (c.camera && !cameraCap.HasCamera())
            choose(kFront);
        if (!c.camera)
            form->cbCamera->setCurrentIndex(0);
        // Replacing the whole object removes the keys of the case before. The sizes are always
        // present, and the first case shows that they alone count neither as calibrated nor as
        // aligned.
        device.Settings = QJsonObject{{"cameraSizeX", 64}, {"cameraSizeY", 48}};
        if (c.calibrated) {
            // Calibrated takes both the matrix and the distortion; aligned takes the inverse
            // perspective. When the camera runs at the calibration's size, as 64x48 does here, the
            // size is told once and the two states share a line.
            device.Settings.insert(QStringLiteral("cameraMatrix"), kMatrix);
            device.Settings.insert(QStringLiteral("distortionMatrix"), kDistortion);
        }
        if (c.aligned)
            device.Settings.insert(QStringLiteral("inversePerspective"), kPerspective);
        dock->LoadDeviceCameraData();
        EXPECT_EQ(form->cbCamera->toolTip(), c.tip);
    }
}

} // namespace
