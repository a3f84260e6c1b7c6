// The camera chooser, the two lens calibration wizards, the camera mounting question and the camera
// alignment wizard, each reached with the mouse from the shown main window's own menus under a
// real X server, worked there and closed; each window is kept as a screenshot. The alignment
// is run as a new user would: Frame and Start of the target (the window's job commands record
// what they find and report a failed run), a capture of a picture rendered from the target's
// marks through a known camera pose, four double-clicks on the marks, Finish. The camera dock that chooses the
// camera stands in as the camera service's own selection of a scripted camera. The test runs
// itself again under xvfb-run; skipped where xvfb-run is missing.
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
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "ui/camera/CameraAlignmentWizard.h"
#include "ui/camera/CameraCalibrationWizard.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/CameraChooser.h"
#include "ui/camera/CameraTypeChooser.h"
#include "ui/camera/LensCalibrationWizard.h"
#include "ui/camera/Ui_CameraAlignmentWizard.h"
#include "ui/camera/Ui_CameraCalibrationWizard.h"
#include "ui/camera/Ui_LensCalibrationWizard.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/VisionSourceList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QCheckBox>
#include <QDoubleSpinBox>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Only the presence of this variable is tested, not its value. The fixture's tests skip themselves
// where it is unset and the run test at the end skips itself where it is set, so one of the two
// sides does work in each process.
const char *const kChildVariable = "KF_CAMERA_DIALOGS_XVFB_CHILD";
// Upper bound in milliseconds for one wait. The waits return as soon as their condition holds, so
// a large value costs time only when something fails to appear.
constexpr int kShownMs = 20000;
// The scripted camera's id. The same string has to reach addCamera, SelectCamera, starts and
// deliver, or the frames go to a camera nobody opened.
const QString kCamera = QStringLiteral("cam-xvfb");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// What the window's Frame or Start found when it was pressed.
struct JobSeen
{
    // The defaults below are mostly the opposite of what the alignment test expects from Start
    // (startFrom -1 against 2, cutPriority true against false, byPriority 1 against 0). A record
    // taken without a document, or a default one from QList::value on a missing index, therefore
    // fails the checks instead of passing by chance.
    QString command;
    int shapes = 0;
    int startFrom = -1;
    bool cutSelected = true;
    bool optimizeCuts = false, cutPriority = true, showPosition = true, simple = true;
    bool innerToOuter = false, reduceTravel = false, reduceDirChanges = true, allowReverse = false,
         optimalEntry = false;
    int byLayer = 0, byGroup = 0, byPriority = 1;
    float materialHeight = -1;
};

// The main window with the camera dock's choice answered by the camera service; its Frame and
// Start record what they find and send nothing, as a run that fails.
class CameraMainWindow : public MainWindow
{
public:
    // The window's commands as they stand for the current driver.
    void driverChanged() { applyUiMode(false); }
    // Overriding the two click slots lets a press of the wizard's buttons run through the window
    // as usual and end here, where the state is noted and no job starts.
    void on_pbFrame_clicked() override { record(QStringLiteral("Frame")); }
    void on_pbStart_clicked() override { record(QStringLiteral("Start")); }
    QList<JobSeen> jobs;

private:
    // Takes the snapshot at the moment of the press. The wizard puts the forced options back
    // before its own click handler is done, so reading them after the click would show just the
    // restored values.
    void record(const QString &command)
    {
        JobSeen j;
        j.command = command;
        j.startFrom = startFromMode();
        // The settings come from three places: the window's check box, the application preferences
        // and the options kept in the document. A forced option may live in any of them.
        j.cutSelected = ui->cbCutSelected->isChecked();
        j.optimizeCuts = appGlobals.prefs->Optimize_OptimizeCuts;
        j.cutPriority = appGlobals.prefs->Optimize_CutPriority;
        j.showPosition = appGlobals.prefs->ShowLaserPosition;
        j.simple = appGlobals.prefs->SimpleMode;
        // With no document the per-project fields keep their defaults, and shapes stays 0.
        if (LaserDocument *doc = appGlobals.document) {
            j.shapes = doc->shapeCount();
            const UIPrefs &o = doc->uiPrefs;
            j.innerToOuter = o.Optimize_InnerToOuter;
            j.reduceTravel = o.Optimize_ReduceTravel;
            j.reduceDirChanges = o.Optimize_ReduceDirChanges;
            j.allowReverse = o.Optimize_AllowReverse;
            j.optimalEntry = o.Optimize_OptimalEntryPoint;
            j.byLayer = o.Optimize_ByLayer;
            j.byGroup = o.Optimize_ByGroup;
            j.byPriority = o.Optimize_ByPriority;
            j.materialHeight = doc->materialHeight;
        }
        jobs.append(j);
    }

protected:
    // These two answer from the global cameraCap, so a camera chosen by selectCamera() counts as
    // the one chosen in the dock.
    bool hasSelectedCamera() const override { return cameraCap.HasCamera(); }
    QString selectedCameraId() const override { return cameraCap.CurrentCameraId(); }
};

// Each test gets a fresh fixture, hence a fresh device, protocol and scripted camera. The globals
// (appGlobals, cameraCap, MessageBoxes) outlive it, so SetUp points them at the members and
// TearDown has to detach them before the members are destroyed.
class MainWindowCameraDialogsXvfb : public ::testing::Test
{
protected:
    // A skip or a failed assertion returns from here early, possibly before the window exists, and
    // TearDown still runs afterwards.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowCameraDialogsXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Installed before the window is built, so a message box raised from its constructor
        // onwards is answered by the script and cannot block the run.
        MessageBoxes::install(&boxes);
        ScriptedCaptureBackend::Camera cam;
        cam.id = kCamera;
        cam.name = QStringLiteral("Scripted");
        // The format's size is the one used by the stored lens calibrations and the rendered
        // picture, so no rescaling enters the numbers checked later.
        cam.formats = {{QStringLiteral("BGRA"), QSize(2592, 1944), 30, 1}};
        backend.addCamera(cam);
        window = std::make_unique<CameraMainWindow>();
        window->move(40, 40);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        window->activateWindow();
        // Saved once the window is up, so that TearDown puts back the device that was current at
        // that point.
        previousDevice = appGlobals.device;
        // Bed size in mm. The expected page size, the position of the target's marks and the jog
        // targets are all worked out from 600 x 400.
        device.Width = 600;
        device.Height = 400;
        appGlobals.device = &device;
        // The camera commands need a driver that talks to its machine.
        appGlobals.protocol = &protocol;
        // Has to follow the assignment of the protocol, because the commands are enabled for the
        // driver that is current when this runs.
        window->driverChanged();
    }
    void TearDown() override
    {
        // The window is created late in SetUp. Null means the test was skipped or stopped before
        // the globals were pointed at the fixture, so there is nothing to undo.
        if (!window)
            return;
        // The camera is closed before its source is dropped, and both happen while the scripted
        // backend is still alive.
        cameraCap.CloseCamera();
        cameraCap.ClearSources();
        // The globals hold plain pointers to members of this fixture. They are cleared before the
        // window goes, so its destructor does not see the fixture's device or driver as current.
        appGlobals.protocol = nullptr;
        appGlobals.device = previousDevice;
        window.reset();
        // Comes after the window's destruction, so a box raised while it closes still reaches the
        // script.
        MessageBoxes::install(nullptr);
    }

    // Brings the camera service to a camera that is ready to capture: sources rebuilt, devices
    // enumerated, list refreshed until it has an entry, camera selected. The assertions leave only
    // this helper; the calling test goes on after a failure.
    void selectCamera()
    {
        // Starts from an empty source list, so that sources[0] below is the one InitSources has
        // just made.
        cameraCap.ClearSources();
        cameraCap.SetUseWinRT(true);
        cameraCap.InitSources();
        // The backend finishes its enumeration only when told to. The list is then polled, because
        // the devices may reach the service through the event loop.
        backend.completeEnumeration();
        cameraCap.sourceList.sources[0]->enumerateDevices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cameraCap.RefreshCameraList() >= 1; }, kShownMs));
        // The spy is connected before the selection, so a ready signal sent from inside
        // SelectCamera is counted too.
        QSignalSpy ready(&cameraCap, &CameraCap::readyForCapture);
        ASSERT_TRUE(cameraCap.SelectCamera(kCamera));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kShownMs));
    }

    // Opens `menu` from the menu bar and clicks `action` in it, with `work` run on the modal
    // window of type T once it is up; true when it came up and was worked.
    template <typename T>
    bool chooseAndWork(QMenu *menu, QAction *action, const std::function<void(T *)> &work, QMenu *submenu = nullptr)
    {
        // Set once the work has begun and read by the poll, the final wait and the result. It
        // tells a dialog that was worked and closed from one that never came up.
        bool worked = false;
        // A click that opens a modal window may not return until that window is closed, so code
        // after the click would come too late to work it. The timer keeps firing in the window's
        // own event loop and does the work from there.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null both when no modal window is up and when the modal window is of
            // another type, so the poll goes on until a T appears. This lets a second poll for a
            // different type run at the same time.
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || worked || !dialog->isVisible())
                return;
            // Set before the waits below, not after them. They process events, the timer fires
            // again inside them, and without the flag the work would start a second time within
            // the first.
            worked = true;
            dialog->activateWindow();
            QTest::qWaitForWindowActive(dialog, kShownMs);
            QCoreApplication::processEvents();
            work(dialog);
        });
        poll.start();
        QMenuBar *bar = window->menuBar();
        // A menu title is not a widget of its own, so the click goes to the menu bar at the middle
        // of the rectangle the title occupies.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        // On an early return the timer is destroyed with the function, so its handler cannot run
        // later on locals that are gone.
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs))
            return false;
        if (submenu) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(submenu->menuAction()).center());
            if (!QTest::qWaitFor([&] { return submenu->isVisible(); }, kShownMs))
                return false;
            // From here on the action's position is looked up in the submenu, since actionGeometry
            // knows just the actions of the menu it is called on.
            menu = submenu;
        }
        // Not fatal: a disabled action is reported by name here, then the click opens nothing and
        // the wait below runs out, which gives false.
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        // Waits for no modal window of any type, so a dialog that leads on to another one is
        // followed until the last has closed. The limit is three times the usual, 60 seconds,
        // because the work on every window counts against it.
        const bool closed = QTest::qWaitFor([&] { return worked && !QApplication::activeModalWidget(); }, kShownMs * 3);
        poll.stop();
        return worked && closed;
    }

    // Members are destroyed in reverse order of declaration, so the scratch folders declared first
    // outlast everything that may still use them.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    ScriptedCaptureBackend backend;
    // Declared after the backend because it takes its address, and destroyed before it for the
    // same reason.
    ScopedCaptureBackend scope{&backend};
    DeviceDefinition device;
    DeviceDefinition *previousDevice = nullptr;
    testsupport::FakeProtocol protocol;
    std::unique_ptr<CameraMainWindow> window;
};

TEST_F(MainWindowCameraDialogsXvfb, HelpMenuOpensTheCameraChooserOnTheDevice)
{
    // The values are copied out while the dialog is up, because nothing says it still exists once
    // chooseAndWork returns.
    QString pageSize;
    int rows = 0;
    ASSERT_TRUE(chooseAndWork<CameraChooser>(window->ui->menuHelp, window->ui->actionCamera_Chooser,
                                             [&](CameraChooser *d) {
                                                 pageSize = d->lblPageSize->text();
                                                 rows = d->twTable->topLevelItemCount();
                                                 testsupport::keepWidgetShot(d, "main_camera_chooser.png");
                                                 QTest::keyClick(d, Qt::Key_Escape);
                                             }));
    // 600 mm / 25.4 = 23.62 and 400 mm / 25.4 = 15.75, cut to one decimal as 23.6 and 15.7; 600 /
    // 400 gives the ratio 1.500.
    EXPECT_EQ(pageSize, QStringLiteral("(23.6\" x 15.7\") - Aspect ratio: 1.500"));
    EXPECT_EQ(rows, 10);
    // Closing with Escape must leave the device as it was.
    EXPECT_FLOAT_EQ(device.Width, 600.0f);
}

TEST_F(MainWindowCameraDialogsXvfb, LaserToolsCalibrateCameraLensStoresAPreset)
{
    selectCamera();
    QStringList pages;
    ASSERT_TRUE(chooseAndWork<LensCalibrationWizard>(
        window->ui->menuLaser_Tools, window->ui->actionCamera_Calibrate, [&](LensCalibrationWizard *w) {
            Ui_LensCalibrationWizard *ui = w->ui();
            // The presets may be filled in after the window shows. The result of the wait is not
            // checked; if the list stays short, findText gives -1 and the checks on the stored
            // lens fail.
            QTest::qWaitFor([&] { return ui->cbCameraPreset->count() == 8; }, kShownMs);
            testsupport::keepWidgetShot(w, "main_lens_wizard_setup.png");
            ui->cbCameraPreset->setCurrentIndex(ui->cbCameraPreset->findText(QStringLiteral("Kerfora Camera 4:3, 84°")));
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            // Read between the two clicks: the first Next must lead to the last page, where the
            // same button is labelled Finish, and the second click then completes the wizard.
            pages << ui->stackedWidget->currentWidget()->objectName() << ui->pbNext->text();
            testsupport::keepWidgetShot(w, "main_lens_wizard_finish.png");
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
        }));
    EXPECT_EQ(pages, (QStringList{QStringLiteral("page_2"), QStringLiteral("Finish")}));
    CameraCalibration stored;
    // Loaded afresh from the device, so the checks see what Finish wrote and not the wizard's own
    // copy.
    stored.load(&device);
    ASSERT_TRUE(stored.calibrated);
    EXPECT_EQ(stored.calibrationSize, QSize(2592, 1944));
    // Element (0, 0) is the horizontal focal length in pixels. At a width of 2592 it gives a view
    // of 2 x atan(1296 / 1450), about 83.6 degrees, in line with the preset's name.
    EXPECT_DOUBLE_EQ(stored.cameraMatrix.at<double>(0, 0), 1450.0);
}

// A 2592 x 1944 grey picture of the target's four marks (dark discs of 7.5 mm) on white, seen
// through a camera pose that maps the bed (mm, y down) to pixels; gives the marks' centres in
// the picture, top left, top right, bottom right, bottom left.
QImage renderedTarget(QSizeF bed, float scale, const CameraCalibration &lens, std::vector<cv::Point2f> &centres)
{
    // Both lists run top left, top right, bottom right, bottom left. The transform pairs them by
    // index, so a different order in one of them would twist the picture.
    const std::vector<cv::Point2f> bedCorners = {{0, 0}, {float(bed.width()), 0},
                                                 {float(bed.width()), float(bed.height())}, {0, float(bed.height())}};
    // No two sides of this quadrilateral are parallel, so the marks show real perspective that a
    // mere scale and shift could not undo.
    const std::vector<cv::Point2f> seen = {{260, 170}, {2330, 120}, {2470, 1830}, {140, 1790}};
    const cv::Mat pose = cv::getPerspectiveTransform(bedCorners, seen);
    cv::Mat picture(1944, 2592, CV_8UC1, cv::Scalar(255));
    // The target is centred on the bed with its marks 90 mm x scale from the centre on each axis.
    // On 600 x 400 at 100 % they lie at x 210 and 390, y 110 and 290; at 137 % the distance is
    // 123.3 mm.
    const float cx = float(bed.width()) / 2, cy = float(bed.height()) / 2, d = 90.0f * scale;
    const cv::Point2f marks[4] = {{cx - d, cy - d}, {cx + d, cy - d}, {cx + d, cy + d}, {cx - d, cy + d}};
    centres.clear();
    for (const cv::Point2f &m : marks) {
        std::vector<cv::Point2f> rim, shown;
        // The disc is drawn as a polygon with a corner every 4 degrees, since a circle seen
        // through the pose is no longer a circle and each rim point has to be mapped by itself.
        for (int i = 0; i < 90; ++i) {
            const double a = i * 2 * CV_PI / 90;
            rim.emplace_back(m.x + float(7.5 * scale * std::cos(a)), m.y + float(7.5 * scale * std::sin(a)));
        }
        cv::perspectiveTransform(rim, shown, pose);
        // Through the lens: the ideal pixels bent by its distortion.
        std::vector<cv::Point3f> rays;
        // Undoing the pinhole projection gives a ray per pixel. One focal length serves both axes,
        // so the lens passed in must have equal ones, as the test's 1800 and 1800 are.
        const double f = lens.cameraMatrix.at<double>(0, 0), c0 = lens.cameraMatrix.at<double>(0, 2),
                     c1 = lens.cameraMatrix.at<double>(1, 2);
        for (const cv::Point2f &p : shown)
            rays.emplace_back(float((p.x - c0) / f), float((p.y - c1) / f), 1.0f);
        // With no rotation or shift this only bends and reprojects the rays. For x = 2196 on the
        // centre row the ray is 900 / 1800 = 0.5; a k1 of -0.15 scales it by 1 - 0.15 x 0.25 =
        // 0.9625, giving pixel 2162.25. A k1 of 0 gives 2196 back.
        cv::projectPoints(rays, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), lens.cameraMatrix, lens.distortion, shown);
        // fillPoly takes whole numbers, so the corners are passed in sixteenths of a pixel and the
        // last argument, 4, tells it to read four fractional bits: 100.5 becomes 1608. Rounding to
        // whole pixels would shift the marks' centroids.
        std::vector<cv::Point> poly;
        for (const cv::Point2f &p : shown)
            poly.emplace_back(cvRound(p.x * 16), cvRound(p.y * 16));
        cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{poly}, cv::Scalar(20), cv::LINE_AA, 4);
        std::vector<cv::Point2f> one{m}, mapped;
        cv::perspectiveTransform(one, mapped, pose);
        // The centre goes through the pose alone, so it is where the mark lies before the lens
        // bends the picture.
        centres.push_back(mapped[0]);
    }
    QImage out(picture.cols, picture.rows, QImage::Format_Grayscale8);
    // Copied row by row because a QImage row may be padded to a multiple of four bytes, and copied
    // at all because the matrix is freed when the function returns.
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(out.scanLine(y), picture.ptr(y), size_t(picture.cols));
    return out;
}

// The dark blobs' centroids of a grey capture, sorted top left, top right, bottom right,
// bottom left.
std::vector<cv::Point2f> darkBlobs(const QImage &capture)
{
    const QImage grey = capture.convertToFormat(QImage::Format_Grayscale8);
    // The matrix only borrows the image's memory, so grey must outlive it. The cast drops const to
    // satisfy the constructor; the pixels are only read.
    cv::Mat m(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()), size_t(grey.bytesPerLine()));
    cv::Mat dark, labels, stats, centroids;
    // Values up to 128 become 255 and brighter ones 0, so the marks drawn at 20 turn into the
    // foreground and the white ground into the background.
    cv::threshold(m, dark, 128, 255, cv::THRESH_BINARY_INV);
    const int n = cv::connectedComponentsWithStats(dark, labels, stats, centroids);
    std::vector<cv::Point2f> blobs;
    // Label 0 is the background and is counted in n, so four marks give n = 5 and the loop starts
    // at 1.
    for (int i = 1; i < n; ++i)
        blobs.emplace_back(float(centroids.at<double>(i, 0)), float(centroids.at<double>(i, 1)));
    // The sorting needs exactly four blobs. Any other number is returned as found, so callers that
    // rely on the order check the size.
    if (blobs.size() != 4)
        return blobs;
    const cv::Point2f mid = (blobs[0] + blobs[1] + blobs[2] + blobs[3]) * 0.25f;
    std::vector<cv::Point2f> sorted(4);
    // Each blob is placed by its side of the common centre, with y growing downwards: above and
    // left is 0, below and right is 2. This holds while there is one blob in each quarter; two in
    // the same quarter would overwrite each other and leave a slot at (0, 0).
    for (const cv::Point2f &b : blobs)
        sorted[b.y < mid.y ? (b.x < mid.x ? 0 : 1) : (b.x < mid.x ? 3 : 2)] = b;
    return sorted;
}

// A BGRA frame of the image, in a buffer that lives as long as the camera holds it.
RTCaptureBackend::ArrivedFrame frameOf(const QImage &image)
{
    // Format_ARGB32 lies in memory as blue, green, red, alpha on a little-endian machine, which is
    // the BGRA order the frame announces.
    auto pixels = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32));
    RTCaptureBackend::ArrivedFrame f;
    f.size = pixels->size();
    f.subtype = QStringLiteral("BGRA");
    f.bytes = pixels->bits();
    f.capacity = int(pixels->sizeInBytes());
    f.planes = {{0, pixels->width(), pixels->height(), int(pixels->bytesPerLine())}};
    // The frame carries just a raw pointer to the pixels. This shared reference keeps them valid
    // for as long as a copy of the frame exists, which also lets one frame be delivered many
    // times.
    f.keepAlive = pixels;
    return f;
}

TEST_F(MainWindowCameraDialogsXvfb, GlowmarkProSetupOpensTheTagBoardLensWizardOnTheCamera)
{
    selectCamera();
    protocol.name = QStringLiteral("Glowmark Pro");
    // The commands were set for the driver's earlier name in SetUp, so they are applied again
    // after the change.
    window->driverChanged();
    // Activating a Glowmark Pro device shows its menu; the fixture activates no device, so the
    // menu is shown here as that activation would.
    window->ui->menuGlowmark_Pro->menuAction()->setVisible(true);
    // Selecting the camera may already have started it, so the wizard's own starts are counted as
    // the difference from here.
    const int startsBefore = backend.starts(kCamera);
    int page = -1;
    int starts = 0;
    ASSERT_TRUE(chooseAndWork<CameraCalibrationWizard>(
        window->ui->menuGlowmark_Pro, window->ui->actionCamera_Calibrate_Lens,
        [&](CameraCalibrationWizard *w) {
            Ui_CameraCalibrationWizard *ui = w->ui();
            testsupport::keepWidgetShot(w, "main_camera_calibration_wizard_print.png");
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            page = w->page;
            // A timeout is not checked here; starts then stays 0 and the expectation after the
            // wizard has closed reports it.
            QTest::qWaitFor([&] { return backend.starts(kCamera) > startsBefore; }, kShownMs);
            starts = backend.starts(kCamera) - startsBefore;
            testsupport::keepWidgetShot(w, "main_camera_calibration_wizard_capture.png");
            QTest::mouseClick(ui->pbCancel, Qt::LeftButton);
        },
        window->ui->menuSetupGlowmarkPro));
    EXPECT_EQ(page, CameraCalibrationWizard::kCapturePage);
    EXPECT_GE(starts, 1) << "the wizard streams the chosen camera";
    // The device is new in this test and nothing was saved to it, so the key could come only from
    // the wizard.
    EXPECT_FALSE(device.Settings.contains(QStringLiteral("cameraMatrix"))) << "Cancel writes nothing";
}

TEST_F(MainWindowCameraDialogsXvfb, CameraAlignmentAsksTheMountingThenAlignsFromTheBurnedTarget)
{
    selectCamera();
    struct Run
    {
        const char *what;
        int scale; // per cent
        double k1; // the lens's radial distortion
        const char *shots;
    };
    // The three runs share one window and one camera. 137 % brings out any place where the scale
    // is left out or applied twice, and the last run adds a lens whose bend must be removed before
    // the marks form a plane picture.
    const Run runs[] = {{"100 %", 100, 0.0, "main_alignment_100"},
                        {"137 %", 137, 0.0, "main_alignment_137"},
                        {"137 % through a distorting lens", 137, -0.15, "main_alignment_137_distorted"}};
    for (const Run &run : runs) {
        SCOPED_TRACE(run.what);
        CameraCalibration lens;
        lens.calibrationSize = QSize(2592, 1944);
        // Focal length 1800 pixels on both axes with the optical centre in the middle of the
        // picture, 2592 / 2 = 1296 and 1944 / 2 = 972.
        lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 1800, 0, 1296, 0, 1800, 972, 0, 0, 1);
        lens.distortion = (cv::Mat_<double>(5, 1) << run.k1, 0, 0, 0, 0);
        lens.calibrated = true;
        // Drops what the previous run stored, so its perspective and map scale cannot satisfy this
        // run's checks. The lens is saved after that, or it would be wiped as well.
        device.Settings = QJsonObject();
        lens.save(&device);
        window->jobs.clear();
        AppPrefs *prefs = appGlobals.prefs;
        ASSERT_NE(prefs, nullptr);
        // These are set to the opposite of what Start must force, so both the forcing and the
        // putting back show up as a change.
        prefs->Optimize_CutPriority = true;
        prefs->ShowLaserPosition = true;
        window->ui->cbCutSelected->setChecked(true);
        const float scale = float(run.scale) / 100.0f;
        std::vector<cv::Point2f> truth;
        const QImage picture = renderedTarget(QSizeF(device.Width, device.Height), scale, lens, truth);

        bool wizardWorked = false;
        QImage captured;
        QList<QPointF> clicked;
        // A second poll, for the wizard that follows the type chooser. It has to be running before
        // the menu is clicked, because the wizard may open and close before chooseAndWork returns.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *w = qobject_cast<CameraAlignmentWizard *>(QApplication::activeModalWidget());
            if (!w || wizardWorked || !w->isVisible())
                return;
            wizardWorked = true;
            Ui_CameraAlignmentWizard *ui = w->ui();
            EXPECT_EQ(w->page(), CameraAlignmentWizard::kTargetPage);
            ui->sbScale->setValue(run.scale);
            testsupport::keepWidgetShot(w, (QByteArray(run.shots) + "_page2.png").constData());
            window->ui->cbCutSelected->setChecked(true);
            const bool optimizeBefore = prefs->Optimize_OptimizeCuts;
            // 2.0 is read back from the spin box on the next line, so the later comparison uses
            // the value as the box itself rounds or limits it.
            window->ui->sbSupportHeight->setValue(2.0);
            const double supportBefore = window->ui->sbSupportHeight->value();
            ui->sbMatThickness->setValue(4.0);
            // Copied by value, because the document current now is replaced by the target's
            // project when Frame is pressed.
            const UIPrefs optionsBefore = appGlobals.document ? appGlobals.document->uiPrefs : UIPrefs();
            // Frame comes first and Start second, which fixes their places in window->jobs as 0
            // and 1 for the checks on them.
            QTest::mouseClick(ui->pbFrame, Qt::LeftButton);
            QTest::mouseClick(ui->pbStart, Qt::LeftButton);
            // The failed run left nothing forced behind.
            EXPECT_EQ(window->ui->sbSupportHeight->value(), supportBefore);
            // value(1) gives a default record if Start was not recorded, whose height of -1 fails
            // here instead of reading past the end of the list.
            EXPECT_FLOAT_EQ(window->jobs.value(1).materialHeight, 4.0f) << "the wizard's thickness, in mm";
            EXPECT_TRUE(window->ui->cbCutSelected->isChecked());
            EXPECT_TRUE(prefs->Optimize_CutPriority);
            EXPECT_TRUE(prefs->ShowLaserPosition);
            EXPECT_EQ(prefs->Optimize_OptimizeCuts, optimizeBefore);
            ASSERT_NE(appGlobals.document, nullptr);
            EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, 0.0f) << "the target's own height is back";
            const UIPrefs &after = appGlobals.document->uiPrefs;
            EXPECT_EQ(after.Optimize_ByLayer, optionsBefore.Optimize_ByLayer);
            EXPECT_EQ(after.Optimize_ByGroup, optionsBefore.Optimize_ByGroup);
            EXPECT_EQ(after.Optimize_ByPriority, optionsBefore.Optimize_ByPriority);
            EXPECT_EQ(after.Optimize_ReduceDirChanges, optionsBefore.Optimize_ReduceDirChanges);
            EXPECT_EQ(after.Optimize_OptimalEntryPoint, optionsBefore.Optimize_OptimalEntryPoint);
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            EXPECT_EQ(w->page(), CameraAlignmentWizard::kCapturePage);
            QTest::qWaitFor([&] { return ui->pbCapture->isEnabled(); }, kShownMs);
            QTest::mouseClick(ui->pbCapture, Qt::LeftButton);
            const RTCaptureBackend::ArrivedFrame frame = frameOf(picture);
            int polls = 0;
            QTest::qWaitFor(
                [&] {
                    // The condition is called over and over while waiting, and on calls 0, 5, 10
                    // and so on it delivers the picture again. A single frame could arrive before
                    // the wizard is ready to take it; the loop ends when the instruction for the
                    // captured picture shows.
                    if (polls++ % 5 == 0)
                        backend.deliver(kCamera, frame);
                    return ui->lblUndistortInstruction->isVisible();
                },
                kShownMs);
            testsupport::keepWidgetShot(w, (QByteArray(run.shots) + "_page3.png").constData());
            QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            captured = w->capturedImage;
            BitmapInteractionWidget *view = ui->bmPreview;
            for (const cv::Point2f &b : darkBlobs(captured)) {
                // The view's y axis points up, so image row 500 is at y = -500 there; the
                // transform then gives the widget position. Rounding to a whole widget pixel moves
                // the click slightly off the centroid, which the 3 pixel tolerance below allows
                // for.
                const QPointF at = view->viewTransform.map(QPointF(b.x, -b.y));
                QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at.toPoint());
            }
            // Taken while the view exists. The markers are in the view's coordinates, so their y
            // is negative for points in the picture.
            clicked = view->markers;
            testsupport::keepWidgetShot(w, (QByteArray(run.shots) + "_page5.png").constData());
            if (ui->pbNext->isEnabled())
                QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            // If the wizard did not reach its last page it is rejected, so that it closes and the
            // run fails on the checks below instead of waiting out the limit.
            if (ui->pbNext->text() == QLatin1String("Finish"))
                QTest::mouseClick(ui->pbNext, Qt::LeftButton);
            else
                w->reject();
        });
        poll.start();
        int kind = -1;
        ASSERT_TRUE(chooseAndWork<CameraTypeChooser>(window->ui->menuLaser_Tools,
                                                     window->ui->actionCamera_Calibrate_Alignment,
                                                     [&](CameraTypeChooser *d) {
                                                         testsupport::keepWidgetShot(d, "main_camera_type_chooser.png");
                                                         QTest::mouseClick(d->pbOverhead, Qt::LeftButton);
                                                         // Read after the click but still inside the
                                                         // callback, while the chooser is sure to exist.
                                                         kind = d->mountKind;
                                                     }));
        poll.stop();
        EXPECT_EQ(kind, CameraTypeChooser::kOverhead);
        // chooseAndWork reports on the type chooser alone; this shows that the wizard came up
        // after it and was worked.
        ASSERT_TRUE(wizardWorked);

        // Frame and Start ran on the target with the job options forced, and every one is back.
        ASSERT_EQ(window->jobs.size(), 2);
        for (const JobSeen &j : window->jobs) {
            SCOPED_TRACE(j.command.toStdString());
            EXPECT_GT(j.shapes, 0);
            EXPECT_EQ(j.startFrom, 2);
            EXPECT_FALSE(j.cutSelected);
        }
        // Frame is held just to the checks in the loop above; the cutting options are checked for
        // Start.
        const JobSeen &start = window->jobs[1];
        EXPECT_TRUE(start.optimizeCuts);
        EXPECT_FALSE(start.cutPriority);
        EXPECT_FALSE(start.showPosition);
        EXPECT_FALSE(start.simple);
        EXPECT_TRUE(start.innerToOuter && start.reduceTravel && start.allowReverse && start.optimalEntry);
        EXPECT_FALSE(start.reduceDirChanges);
        EXPECT_EQ(start.byLayer, -1);
        EXPECT_EQ(start.byGroup, -1);
        EXPECT_EQ(start.byPriority, 0);
        ASSERT_NE(appGlobals.document, nullptr);
        EXPECT_EQ(appGlobals.document->shapeCount(), 0) << "the target project is replaced by a new one";

        // The stored perspective puts the clicked marks on a square centred in the view.
        ASSERT_EQ(clicked.size(), 4);
        ASSERT_EQ(captured.size(), QSize(2592, 1944));
        const std::vector<cv::Point2f> blobs = darkBlobs(captured);
        ASSERT_EQ(blobs.size(), 4u);
        CameraCalibration stored;
        stored.load(&device);
        // Asked for at the size of the captured picture, since the pixel positions it maps are in
        // that picture.
        const cv::Mat h = stored.perspectiveFor(captured.size());
        ASSERT_FALSE(h.empty());
        std::vector<cv::Point2f> src, mapped;
        for (int k = 0; k < 4; ++k) {
            // Turns y back from the view's upward axis to image rows, so a marker at y = -500
            // becomes row 500 and can be compared with the blobs.
            src.emplace_back(float(clicked[k].x()), float(-clicked[k].y()));
            EXPECT_LT(cv::norm(src[size_t(k)] - blobs[size_t(k)]), 3.0) << "clicked on mark " << k + 1;
        }
        cv::perspectiveTransform(src, mapped, h);
        float mapScale = 0;
        ASSERT_TRUE(device.getFloat(QStringLiteral("mapScale"), mapScale));
        // P is in output pixels per mm; the width ratio is 1 because capture and calibration are
        // equally wide.
        const double p = mapScale * (2592.0 / 2592.0 * 5800.0) / 1000.0;
        // Half the side of the square the marks must land on: scale x 90 mm x P. If P were 4, a
        // scale of 1.37 would give 493.2 pixels on each side of the centre (1296, 972).
        const double j = scale * 180.0 * 0.5 * p;
        const cv::Point2f corner[4] = {{float(1296 - j), float(972 - j)}, {float(1296 + j), float(972 - j)},
                                       {float(1296 + j), float(972 + j)}, {float(1296 - j), float(972 + j)}};
        // Works by index because the marks were clicked in darkBlobs' order, the same clockwise
        // order as the corners.
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(cv::norm(mapped[size_t(k)] - corner[k]), 1.0) << "mark " << k + 1;
        EXPECT_NEAR(cv::norm(mapped[1] - mapped[0]), 2 * j, 1.0) << "side 2 J = s x 180 x P";
        // OpenCV's own solvers on the same pairs (the solver's own square, in single precision).
        const CameraAlignmentSolution solved =
            solveCameraAlignment(clicked, captured.size(), QSizeF(device.Width, device.Height), scale, false);
        // The reference solvers get the square that the solver itself reports, so the comparison
        // tests the homography alone and not a small difference in the side.
        const float sj = solved.halfSide;
        const std::vector<cv::Point2f> square = {{1296 - sj, 972 - sj}, {1296 + sj, 972 - sj}, {1296 + sj, 972 + sj},
                                                 {1296 - sj, 972 + sj}};
        const cv::Mat viaFind = cv::findHomography(src, square);
        const cv::Mat viaGet = cv::getPerspectiveTransform(src, square);
        // findHomography refines its answer iteratively: it agrees to 1e-6 of each element.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Four point pairs fix a homography exactly, so all three results must agree
                // element by element.
                const double v = solved.homography.at<double>(r, c);
                EXPECT_NEAR(v, viaGet.at<double>(r, c), 1e-6);
                // The tolerance grows with the element: about 0.0013 for one near 1300, and 1e-6
                // for those of size 1 or less.
                EXPECT_NEAR(v, viaFind.at<double>(r, c), 1e-6 * std::max(1.0, std::abs(v)));
            }
        // Starts as the wrong answer, so the last check passes only if the value was really read
        // as false. The overhead choice must be stored as not being a head camera.
        bool head = true;
        EXPECT_TRUE(device.getBool(QStringLiteral("isHeadCamera"), head));
        EXPECT_FALSE(head);
    }
}

TEST_F(MainWindowCameraDialogsXvfb, FrameAndStartDoNothingWhenTheProjectStaysOrRotaryCannotBeTurnedOff)
{
    CameraCalibration lens;
    lens.calibrationSize = QSize(2592, 1944);
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 1800, 0, 1296, 0, 1800, 972, 0, 0, 1);
    // A lens without distortion; this test needs one only so that the device counts as calibrated.
    lens.distortion = cv::Mat::zeros(5, 1, CV_64F);
    lens.calibrated = true;
    lens.save(&device);
    AppPrefs *prefs = appGlobals.prefs;
    ASSERT_NE(prefs, nullptr);

    // A modified project whose "Save Project?" is cancelled stays; nothing runs.
    window->openProject(QStringLiteral(KF_TEST_DATA_DIR "/project/fixture.kfpj"), false, false, true);
    ASSERT_NE(appGlobals.document, nullptr);
    LaserDocument *mine = appGlobals.document;
    const int shapes = mine->shapeCount();
    ASSERT_GT(shapes, 0);
    // Without this flag there would be no reason to ask about saving, and the project could be
    // replaced at once.
    mine->modified = true;
    {
        // Built directly on the stack, so the test must hand it the device, driver and window
        // itself, and the closing brace destroys it; the check after the block then covers what
        // its destructor does to the project.
        CameraAlignmentWizard wizard(window.get());
        wizard.device = &device;
        wizard.protocol = &protocol;
        wizard.mainWindow = window.get();
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, kShownMs));
        // One answer is queued before every press, so Frame and Start each have to ask for
        // themselves.
        boxes.choiceAnswers = {2};
        QTest::mouseClick(wizard.ui()->pbFrame, Qt::LeftButton);
        boxes.choiceAnswers = {2};
        QTest::mouseClick(wizard.ui()->pbStart, Qt::LeftButton);
        EXPECT_TRUE(window->jobs.isEmpty());
        // Compares the pointer: it must still be the same document object, not a reloaded copy.
        EXPECT_EQ(appGlobals.document, mine);
        EXPECT_EQ(mine->shapeCount(), shapes);
        EXPECT_FALSE(wizard.targetLoaded);
        int asked = 0;
        // Each match adds 1. Other boxes may have been shown as well, so only those with this
        // title are counted.
        for (const auto &b : boxes.shown)
            asked += b.title == QLatin1String("Save Project?");
        EXPECT_EQ(asked, 2);
    }
    EXPECT_EQ(appGlobals.document, mine) << "the wizard leaves a project it never replaced";

    // Rotary on, the operator agrees to switch it off, and the driver refuses: nothing runs and
    // nothing is changed.
    mine->modified = false;
    protocol.rotaryEnabled = true;
    // Makes the scripted driver report failure for this call, which leaves rotary mode on.
    protocol.results.insert(QStringLiteral("SetRotaryEnabled"), false);
    prefs->Optimize_CutPriority = true;
    prefs->ShowLaserPosition = true;
    const bool optimize = prefs->Optimize_OptimizeCuts;
    // Drops the boxes of the first half, so the indices 0 and 1 below belong to this press.
    boxes.shown.clear();
    boxes.yesNoAnswers = {true};
    {
        CameraAlignmentWizard wizard(window.get());
        wizard.device = &device;
        wizard.protocol = &protocol;
        wizard.mainWindow = window.get();
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, kShownMs));
        window->ui->cbCutSelected->setChecked(true);
        // Copied before the press, which replaces the document, so the check compares the target
        // project's options with those of the project before it.
        const UIPrefs options = appGlobals.document->uiPrefs;
        QTest::mouseClick(wizard.ui()->pbStart, Qt::LeftButton);
        EXPECT_TRUE(window->jobs.isEmpty());
        ASSERT_GE(boxes.shown.size(), 2);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Rotary mode enabled"));
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("You have rotary mode enabled. Would you like me to disable it?"));
        EXPECT_EQ(boxes.shown[1].icon, QStringLiteral("critical"));
        EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Disabling of rotary mode did not work"));
        EXPECT_TRUE(prefs->Optimize_CutPriority);
        EXPECT_TRUE(prefs->ShowLaserPosition);
        EXPECT_EQ(prefs->Optimize_OptimizeCuts, optimize);
        EXPECT_TRUE(window->ui->cbCutSelected->isChecked());
        EXPECT_EQ(appGlobals.document->uiPrefs.Optimize_ByLayer, options.Optimize_ByLayer);
        EXPECT_EQ(appGlobals.document->uiPrefs.Optimize_ReduceDirChanges, options.Optimize_ReduceDirChanges);
        // The target was loaded before the rotary question stopped the run, so the refusal cancels
        // the job and not the loading.
        EXPECT_TRUE(wizard.targetLoaded);
        // Exactly one attempt: the driver is asked once and a refusal is not retried.
        EXPECT_EQ(protocol.calls.filter(QStringLiteral("SetRotaryEnabled")).size(), 1);

        // Answering No runs with rotary on.
        boxes.yesNoAnswers = {false};
        QTest::mouseClick(wizard.ui()->pbStart, Qt::LeftButton);
        EXPECT_EQ(window->jobs.size(), 1);
    }
    ASSERT_NE(appGlobals.document, nullptr);
    // Checked after the wizard's destructor has run. The document in place is empty and
    // unmodified, so closing the window later raises no save question.
    EXPECT_EQ(appGlobals.document->shapeCount(), 0) << "the target project goes when the wizard does";
    EXPECT_FALSE(appGlobals.document->modified);
}

TEST_F(MainWindowCameraDialogsXvfb, TheBedButtonsMoveTheHeadToTheEdgesAndTheArrowsJog20mm)
{
    selectCamera();
    CameraCalibration lens;
    lens.calibrationSize = QSize(2592, 1944);
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 1800, 0, 1296, 0, 1800, 972, 0, 0, 1);
    lens.distortion = cv::Mat::zeros(5, 1, CV_64F);
    lens.calibrated = true;
    lens.save(&device);
    // The workspace keeps its own machine size, separate from the device's, so it is set to the
    // same bed before the head is moved.
    appGlobals.workspace.setMachineSize(Point2(device.Width, device.Height));
    const Point2 bed = appGlobals.workspace.machineSize;

    // The wizard as the main window opens it: Laser Tools, camera alignment, overhead camera.
    bool wizardWorked = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *wizard = qobject_cast<CameraAlignmentWizard *>(QApplication::activeModalWidget());
        if (!wizard || wizardWorked || !wizard->isVisible())
            return;
        wizardWorked = true;
        Ui_CameraAlignmentWizard *ui = wizard->ui();
        struct Case
        {
            QPushButton *button;
            float fx, fy; // the target as a fraction of the bed
        };
        // The F row stands at y = 0 and the B row at the full depth. On the 600 x 400 bed pbBM,
        // with 0.5 and 1, must send JogXY(300, 400, and pbMR must send JogXY(600, 200,.
        const Case cases[] = {{ui->pbBL, 0, 1},    {ui->pbBM, 0.5f, 1}, {ui->pbBR, 1, 1},   {ui->pbML, 0, 0.5f},
                              {ui->pbMR, 1, 0.5f}, {ui->pbFL, 0, 0},    {ui->pbFM, 0.5f, 0}, {ui->pbFR, 1, 0}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button->toolTip().toStdString());
            // Cleared before every click, so the count of one operation below belongs to this
            // button alone.
            protocol.log.clear();
            QTest::mouseClick(c.button, Qt::LeftButton);
            // The text ends with the comma after y, so a y of 40 cannot match 400. What follows it
            // is left unchecked.
            const QString at = QStringLiteral("JogXY(%1, %2,")
                                   .arg(testsupport::FakeProtocol::num(c.fx * bed.x),
                                        testsupport::FakeProtocol::num(c.fy * bed.y));
            const QStringList ops = protocol.operations();
            ASSERT_EQ(ops.size(), 1) << ops.join(' ').toStdString();
            EXPECT_TRUE(ops[0].startsWith(at)) << ops[0].toStdString() << " not " << at.toStdString();
        }
        // The head is reported at the origin: the positive arrows jog 20 mm, the negative ones
        // are kept on the bed by the machine control.
        const struct
        {
            QPushButton *arrow;
            const char *jog;
        } arrows[] = {{ui->pb_YPos, "JogXY(0, 20,"}, {ui->pb_XPos, "JogXY(20, 0,"}, {ui->pb_XNeg, "JogXY(0, 0,"},
                      {ui->pb_YNeg, "JogXY(0, 0,"}};
        for (const auto &a : arrows) {
            SCOPED_TRACE(a.arrow->objectName().toStdString());
            protocol.log.clear();
            QTest::mouseClick(a.arrow, Qt::LeftButton);
            const QStringList ops = protocol.operations();
            ASSERT_EQ(ops.size(), 1);
            EXPECT_TRUE(ops[0].startsWith(QLatin1String(a.jog))) << ops[0].toStdString();
        }
        // Closes the wizard, without which the wait in chooseAndWork would never see the last
        // modal window go.
        wizard->reject();
    });
    poll.start();
    ASSERT_TRUE(chooseAndWork<CameraTypeChooser>(window->ui->menuLaser_Tools,
                                                 window->ui->actionCamera_Calibrate_Alignment,
                                                 [&](CameraTypeChooser *d) { QTest::mouseClick(d->pbOverhead, Qt::LeftButton); }));
    // Stopped before the locals its handler refers to go out of scope.
    poll.stop();
    ASSERT_TRUE(wizardWorked);
}

TEST(MainWindowCameraDialogsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter names the fixture's suite and not this one, so the second process runs only the
    // tests that need the X server. The check at the top also stops it from starting a further
    // one.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowCameraDialogsXvfb.*"));
}

} // namespace
