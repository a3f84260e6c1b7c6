/*
 * Leads the user through engraving a four-mark target, photographing it and clicking the marks,
 * then turns the clicks into a homography and a scale for the device. The stacked widget's current
 * page is the wizard's state: Next and Back change the index and then call SetupPage, which
 * prepares the page just entered. The target becomes the main window's document, so framing and
 * starting go through the window's own handlers. A photo passes through processCapturedImage,
 * which corrects the lens and keeps the result for the marker page. The device is written to when
 * the dialog is accepted, not before.
 */
#include "ui/camera/CameraAlignmentWizard.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/LensCalibrationWizard.h"
#include "ui/camera/Ui_CameraAlignmentWizard.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/VisionFrame.h"
#include "vision/VisionStreamer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Compared with the protocol's GetName() in showEvent; a match switches the wizard to parking the
// head and taking the photo by itself.
const char *const kGlowmark2Name = "Glowmark 2 / Core";
const char *const kTargetResource = ":/res/misc/alignmenttargets.kfpj";
// The X and Y here must agree with kParkX and kParkY below: AutoGlowmarkCapture sends this text
// and then waits for exactly those coordinates to be reported.
const char *const kParkCommand = "G21\nG0 X500 Y100 Z50 F3000";
constexpr float kParkX = 500.0f, kParkY = 100.0f;
// The side of the square the four marks form at 100% target scale; solveCameraAlignment gets its
// millimetres per pixel from it.
constexpr float kMarkSpacingMm = 180.0f;
// The bed side that corresponds to a target scale of 100%, see fittedTargetScale.
constexpr float kFitSideMm = 220.0f;
constexpr float kBedMargin = 1.1f;
constexpr float kAutoCaptureWiden = 1.14f;
// These two belong together: a picture this wide is given this many dots per metre, and other
// widths in proportion. processCapturedImage and solveCameraAlignment both rely on the pair, so a
// change affects the stored mapScale as well as the image.
constexpr float kReferenceWidth = 2592.0f;
constexpr float kReferenceDotsPerMetre = 5800.0f;
constexpr int kMaxMarkers = 4;
// A double click closer to a mark than the image width divided by this moves that mark instead of
// adding one.
constexpr int kMoveRadiusDivisor = 32;
constexpr float kJogStepMm = 20.0f;
constexpr int kCapViewWidth = 400, kCapViewHeight = 300;
// Failed reads and reads that show no movement draw on this one budget in AutoGlowmarkCapture.
constexpr int kMaxPollAttempts = 5;
constexpr float kZoomInFactor = 1.25f, kZoomOutFactor = 0.6666667f;
constexpr int kAbsoluteCoords = 2;
constexpr int kAutoCaptureDelayMs = 50;
constexpr int kFillLayer = 0, kLineLayer = 1;

// The Glowmark 2's camera, used until the device's own record is loaded over it.
constexpr double kDefaultFx = 1483.8502589088248, kDefaultFy = 1484.0865846660035;
constexpr double kDefaultCx = 1415.4422848922031, kDefaultCy = 1034.6199453259687;
constexpr double kDefaultDistortion[8] = {-0.40652154361315296, 0.2044621542752187, 0.0001595361769587702,
                                          0.00025960475794754834, -0.0566932939336911, 0, 0, 0};

bool rotate90()
{
    return appGlobals.prefs && appGlobals.prefs->CameraRotate90;
}

// Mirrors a point or a pair of signs the way the preferences' view does; without preferences it
// comes back unchanged.
Point2 flip(Point2 p)
{
    return appGlobals.prefs ? appGlobals.prefs->flipForView(p) : p;
}

// Display units per internal length unit. Falling back to 1 for a factor of zero or less matters
// because callers divide by it as well as multiply.
float lengthFactor()
{
    return appGlobals.deviceUnits.lengthFactor > 0 ? appGlobals.deviceUnits.lengthFactor : 1.0f;
}

// The same fallback for speeds, which showEvent multiplies by the factor and applyTargetSettings
// divides by it.
float speedFactor()
{
    return appGlobals.deviceUnits.speedFactor > 0 ? appGlobals.deviceUnits.speedFactor : 1.0f;
}

float distance(QPointF a, QPointF b)
{
    const float dx = float(a.x()) - float(b.x());
    const float dy = float(a.y()) - float(b.y());
    return std::sqrt(dx * dx + dy * dy);
}

// Round to the nearest integer, halves away from zero.
float roundHalfAway(float v)
{
    return std::round(v);
}

} // namespace

// Both are static, so the scale survives the dialog: a wizard opened later starts from the last
// scale used, and the automatic fit is not repeated over a value the user chose.
float CameraAlignmentWizard::targetScale = 1.0f;
bool CameraAlignmentWizard::targetScaleFitted = false;

// Scales to the shorter bed side and rounds to whole percents, so that the percent spin box can
// show the value exactly. A 400 x 300 bed gives 300 / 220 = 1.3636, hence 1.36.
float fittedTargetScale(float w, float h)
{
    return roundHalfAway(std::min(w, h) / kFitSideMm * 100.0f) / 100.0f;
}

// Accepts four marks when the outline through them turns the same way at each corner, whichever
// way round that is. Marks at (0,0), (10,0), (10,10), (0,10) turn the same way four times and
// pass; with the last two swapped the outline crosses itself, the turns have mixed signs and the
// order is refused.
bool alignmentMarkOrderAccepted(const QList<QPointF> &marks)
{
    if (marks.size() != kMaxMarkers)
        return false;
    auto unit = [](QPointF a, QPointF b) {
        const float dx = float(b.x()) - float(a.x());
        const float dy = float(b.y()) - float(a.y());
        const float len = std::sqrt(dx * dx + dy * dy);
        // Two marks on the same spot have no direction; the zero vector avoids a division by zero
        // and makes the turn 0, which counts as non-negative.
        return len > 0.0f ? std::pair<float, float>{dx / len, dy / len} : std::pair<float, float>{0.0f, 0.0f};
    };
    int nonNegative = 0, negative = 0;
    for (int i = 0; i < kMaxMarkers; ++i) {
        // The index wraps round, so the closing edge from the fourth mark to the first is tested
        // like the others.
        const auto a = unit(marks[i], marks[(i + 1) % kMaxMarkers]);
        const auto b = unit(marks[(i + 1) % kMaxMarkers], marks[(i + 2) % kMaxMarkers]);
        // The cross product of two unit directions: its sign tells the side the outline turns to,
        // and the edge lengths do not affect it.
        const float turn = a.first * b.second - a.second * b.first;
        if (turn >= 0.0f)
            ++nonNegative;
        else
            ++negative;
    }
    return nonNegative == kMaxMarkers || negative == kMaxMarkers;
}

// Finds the mapping that turns the clicked marks into an upright square centred in an image of the
// same size, and the scale of that result. Marks must be in numbered order, since they are paired
// with the target corners by index. When the input cannot be used the homography stays empty,
// which is what the caller tests.
CameraAlignmentSolution solveCameraAlignment(const QList<QPointF> &marks, QSize image, QSizeF bed, float scale,
                                             bool autoCapture)
{
    CameraAlignmentSolution out;
    if (marks.size() != kMaxMarkers || scale <= 0.0f)
        return out;
    const float wi = float(image.width()), hi = float(image.height());
    const float wd = float(bed.width()), hd = float(bed.height());
    cv::Point2f src[kMaxMarkers];
    // The marks' y has the opposite sign to image rows, so a mark at (100, -50) is pixel (100,
    // 50).
    for (int k = 0; k < kMaxMarkers; ++k)
        src[k] = cv::Point2f(float(marks[k].x()), float(-marks[k].y()));
    // The shortest of the four sides in pixels, brought back to 100% target scale: sides of 450
    // pixels at scale 0.5 count as 900.
    float e = 0.0f;
    for (int k = 0; k < kMaxMarkers; ++k) {
        const cv::Point2f d = src[k] - src[(k + 1) % kMaxMarkers];
        const float side = std::sqrt(d.x * d.x + d.y * d.y) / scale;
        e = k == 0 ? side : std::min(e, side);
    }
    qDebug() << "scale:" << scale * 100.0f << "diff:" << e;
    out.edge = e;
    // Coinciding neighbours give a zero side, which would divide by zero in the next step.
    if (e <= 0.0f)
        return out;
    // Millimetres per pixel. With e = 900 it is 180 / 900 = 0.2, so a 2592 x 1944 image covers
    // 518.4 x 388.8 mm.
    float c = kMarkSpacingMm / e;
    float dw = wi * c, dh = hi * c;
    qDebug() << "I2W" << c << "W" << dw << "H" << dh;
    // From here dw and dh are no longer millimetres but the ratio of the covered area to the bed
    // plus 10%. On a 400 x 400 bed the example gives 518.4 / 440 = 1.18 and 388.8 / 440 = 0.88.
    dw = dw / (wd * kBedMargin);
    dh = dh / (hd * kBedMargin);
    if (autoCapture)
        c *= kAutoCaptureWiden;
    // If the picture covers more than the enlarged bed in both directions, the scale is tightened
    // until the closer direction just fits. The example's smaller ratio is 0.88, so c stays 0.2;
    // on a 300 x 300 bed it is 388.8 / 330 = 1.18 and c drops to about 0.17.
    if (std::min(dw, dh) > 1.0f)
        c = c / std::min(dw, dh);
    qDebug() << "xs" << dw << "ys" << dh << "nI2W" << c;
    const float p = 1.0f / c;
    qDebug() << "imgScale" << p;
    const float i = float(image.width() / 2), kk = float(image.height() / 2);
    // Half the side of the engraved square in output pixels, with the target scale applied again.
    // For c = 0.2, p is 5 and a target at 100% gives 180 * 0.5 * 5 = 450.
    const float j = scale * kMarkSpacingMm * 0.5f * p;
    // The corners run round the square from smallest x and y, in the order the marks were clicked;
    // this order decides how the result is oriented.
    const cv::Point2f dst[kMaxMarkers] = {{i - j, kk - j}, {i + j, kk - j}, {i + j, kk + j}, {i - j, kk + j}};
    out.homography = cv::getPerspectiveTransform(src, dst, cv::DECOMP_LU);
    qDebug() << "DPM:" << p * 1000.0f;
    out.mmPerPixel = c;
    out.pixelsPerMm = p;
    out.halfSide = j;
    // Output resolution relative to the dots per metre an image of this width is given. For p = 5
    // and a width of 2592 it is 5000 / 5800, about 0.86.
    out.mapScale = p * 1000.0f / (wi / kReferenceWidth * kReferenceDotsPerMetre);
    return out;
}

CameraAlignmentWizard::CameraAlignmentWizard(QWidget *parent)
    : QDialog(parent), form(new Ui_CameraAlignmentWizard)
{
    form->setupUi(this);
    connect(&cameraCap, &CameraCap::readyForCapture, this, &CameraAlignmentWizard::readyForCapture);
    connect(&cameraCap, &CameraCap::processCapturedImage, this, &CameraAlignmentWizard::processCapturedImage);
    connect(&cameraCap, &CameraCap::imageSaved, this, &CameraAlignmentWizard::imageSaved);

    connect(form->pbNext, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbNext_clicked);
    connect(form->pbBack, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbBack_clicked);
    connect(form->pbCancel, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbCancel_clicked);
    connect(form->sbScale, &QSpinBox::valueChanged, this, &CameraAlignmentWizard::on_sbScale_valueChanged);
    connect(form->pbScale100, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbScale100_clicked);
    connect(form->pbScaleFill, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbScaleFill_clicked);
    connect(form->pbFrame, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbFrame_clicked);
    connect(form->pbStart, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbStart_clicked);
    connect(form->pbStop, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbStop_clicked);
    connect(form->pbCapture, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbCapture_clicked);
    connect(form->pbZoomIn, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbZoomIn_clicked);
    connect(form->pbZoomOut, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbZoomOut_clicked);
    connect(form->pbUndoLast, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbUndoLast_clicked);
    connect(this, &QDialog::accepted, this, &CameraAlignmentWizard::on_CameraAlignmentWizard_accepted);

    connect(form->pbBL, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbBL_clicked);
    connect(form->pbBM, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbBM_clicked);
    connect(form->pbBR, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbBR_clicked);
    connect(form->pbML, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbML_clicked);
    connect(form->pbMR, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbMR_clicked);
    connect(form->pbFL, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbFL_clicked);
    connect(form->pbFM, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbFM_clicked);
    connect(form->pbFR, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pbFR_clicked);
    connect(form->pb_YPos, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pb_YPos_clicked);
    connect(form->pb_XNeg, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pb_XNeg_clicked);
    connect(form->pb_YNeg, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pb_YNeg_clicked);
    connect(form->pb_XPos, &QPushButton::clicked, this, &CameraAlignmentWizard::on_pb_XPos_clicked);

    // The lambda holds its own copy of the flag, so it can test for cancellation before it touches
    // the dialog, which may be gone when the streamer arrives.
    Cancellable cancel = cancellable;
    cameraCap.StartPreview(form->swPreview, &taskQueue, cancel,
                           [this, cancel](std::shared_ptr<VisionStreamer> streamer) {
                               if (cancel.isCancelled())
                                   return;
                               previewStreamer = std::move(streamer);
                               readyForCapture(true);
                           });
}

CameraAlignmentWizard::~CameraAlignmentWizard()
{
    // The target replaced the user's project in the main window, so it is closed and an empty
    // project put in its place. The modified flag is cleared first because the target holds
    // nothing to save.
    if (targetLoaded) {
        if (appGlobals.document)
            appGlobals.document->modified = false;
        if (MainWindow *w = window()) {
            w->closeProject();
            w->newProject();
        }
    }
    // The preview is stopped while the form still exists, since it was started with the form's
    // preview widget.
    if (previewStreamer) {
        previewStreamer->Stop();
        previewStreamer.reset();
    }
    // Callbacks still on their way test the flag first and do nothing.
    cancellable.cancel();
    delete form;
    form = nullptr;
}

// An explicitly set window takes precedence over the global one. The result is null when neither
// is a MainWindow, so callers have to test it.
MainWindow *CameraAlignmentWizard::window() const
{
    return mainWindow ? mainWindow : qobject_cast<MainWindow *>(theMainWindow);
}

int CameraAlignmentWizard::page() const
{
    return form->stackedWidget->currentIndex();
}

void CameraAlignmentWizard::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    // Everything below happens once; showing the dialog again must not reset the page or the
    // values entered. It waits for the first show because protocol and device are not constructor
    // arguments and have to be set by then.
    if (firstShowDone)
        return;
    firstShowDone = true;
    appGlobals.deviceUnits.setupLengthSpinBox(form->sbSupportHeight, 0.0f, 60.0f, 1.0f, 1);
    appGlobals.deviceUnits.setupLengthSpinBox(form->sbMatThickness, 0.0f, 300.0f, 1.0f, 1);
    const bool galvo = protocol && protocol->IsGalvo();
    const float limit = galvo ? 5000.0f : 500.0f;
    const float speed = galvo ? 500.0f : 50.0f;
    for (QDoubleSpinBox *box : {form->sbFillSpeed, form->sbLineSpeed}) {
        appGlobals.deviceUnits.setupSpeedSpinBox(box, 0.1f, limit, 5.0f, 1);
        box->setValue(double(speed * speedFactor()));
    }
    autoCapture = protocol && protocol->GetName() == QLatin1String(kGlowmark2Name);

    QList<double> values;
    // Both matrices must be there. The numbers read into values are not used, only whether the
    // reads succeed; calibration.load takes the actual data below.
    const bool hasLens = device && device->floatArray(QStringLiteral("distortionMatrix"), values)
                      && device->floatArray(QStringLiteral("cameraMatrix"), values);
    int start = kMissingLensPage;
    if (hasLens) {
        start = kTargetPage;
    } else if (autoCapture) {
        qDebug() << "setting camera defaults";
        calibration.cameraMatrix =
            (cv::Mat_<double>(3, 3) << kDefaultFx, 0, kDefaultCx, 0, kDefaultFy, kDefaultCy, 0, 0, 1);
        // The Mat constructor only wraps the constant array; clone() gives the calibration storage
        // of its own, so nothing can write through the const_cast.
        calibration.distortion = cv::Mat(8, 1, CV_64F, const_cast<double *>(kDefaultDistortion)).clone();
        calibration.calibrated = true;
        calibration.mapsDirty = true;
        start = kTargetPage;
    }
    // SetupPage reads the current index, so the page has to be chosen before it is called at the
    // end.
    form->stackedWidget->setCurrentIndex(start);
    // The device's record goes over the default lens: without matrices it is uncalibrated again.
    calibration.load(device);
    calibration.clearSamples();
    SetupPage();
}

// The number only marks the calling place in the log, so that each change of the Next button can
// be traced; give a new caller a number of its own.
void CameraAlignmentWizard::setNextEnabled(bool on, int site)
{
    form->pbNext->setEnabled(on);
    qDebug().noquote() << (on ? "NEXT: Enabled" : "NEXT: Disabled") << site;
}

// Pages without a case, the missing lens page among them, ignore the click and skip SetupPage.
void CameraAlignmentWizard::on_pbNext_clicked()
{
    switch (page()) {
    case kCameraPage:
        form->stackedWidget->setCurrentIndex(kTargetPage);
        break;
    case kTargetPage:
        form->stackedWidget->setCurrentIndex(autoCapture ? kAutoCapturePage : kCapturePage);
        break;
    case kCapturePage:
    case kAutoCapturePage:
        form->stackedWidget->setCurrentIndex(kMarkersPage);
        break;
    case kMarkersPage:
        form->stackedWidget->setCurrentIndex(kDonePage);
        break;
    case kDonePage:
        // accept() emits accepted, so the solution is computed and stored before this call
        // returns.
        accept();
        break;
    default:
        return;
    }
    SetupPage();
}

void CameraAlignmentWizard::on_pbBack_clicked()
{
    switch (page()) {
    case kCameraPage:
        form->stackedWidget->setCurrentIndex(kMissingLensPage);
        break;
    case kTargetPage:
        form->stackedWidget->setCurrentIndex(kCameraPage);
        break;
    case kCapturePage:
        form->stackedWidget->setCurrentIndex(kTargetPage);
        break;
    case kAutoCapturePage:
    case kMarkersPage:
        // In automatic mode Back from the marks skips the capture page, because entering that page
        // starts a new capture that would lead straight forward again.
        form->stackedWidget->setCurrentIndex(autoCapture ? kTargetPage : kCapturePage);
        break;
    case kDonePage:
        form->stackedWidget->setCurrentIndex(kMarkersPage);
        break;
    default:
        return;
    }
    SetupPage();
}

void CameraAlignmentWizard::on_pbCancel_clicked()
{
    reject();
}

// Prepares the page that is current now, so it must run after each change of the index. Pages are
// entered repeatedly through Back, and each case has to undo what another page left behind.
void CameraAlignmentWizard::SetupPage()
{
    const int p = page();
    qDebug() << "CameraAlignmentWizard::SetupPage" << p;
    updateMarkerPrompt();
    form->wPreviewColumn->setVisible(p != kMarkersPage);
    const bool zoom = p == kMarkersPage;
    form->pbZoomIn->setVisible(zoom);
    form->pbZoomOut->setVisible(zoom);
    switch (p) {
    case kMissingLensPage:
        form->pbNext->hide();
        form->pbBack->hide();
        break;
    case kTargetPage: {
        form->pbBack->setEnabled(false);
        setNextEnabled(true, 1);
        // The fit needs a device and is made once for all wizards; after that the user's own scale
        // is kept. In automatic mode the scale is left as it is.
        if (!targetScaleFitted && !autoCapture && device) {
            targetScale = fittedTargetScale(device->Width, device->Height);
            targetScaleFitted = true;
        }
        form->sbScale->setValue(int(roundHalfAway(targetScale * 100.0f)));
        // The document keeps the height in internal units; the box shows display units, and
        // on_pbStart_clicked divides the factor out again.
        if (appGlobals.document)
            form->sbMatThickness->setValue(double(appGlobals.document->materialHeight * lengthFactor()));
        if (autoCapture) {
            form->sbSupportHeight->setValue(double(10.0f * lengthFactor()));
        } else {
            form->sbSupportHeight->setValue(0.0);
            form->sbSupportHeight->hide();
            form->lblSupportHeight->hide();
        }
        break;
    }
    case kCapturePage:
        form->pbBack->setEnabled(true);
        // Next stays off until processCapturedImage has a picture, even when an earlier capture
        // exists.
        setNextEnabled(false, 2);
        form->lblUndistortInstruction->hide();
        form->lblCapView->clear();
        break;
    case kAutoCapturePage:
        // The delay lets the event loop show the page first, because AutoGlowmarkCapture then
        // sleeps on this thread.
        if (autoCapture)
            QTimer::singleShot(kAutoCaptureDelayMs, this, &CameraAlignmentWizard::AutoGlowmarkCapture);
        break;
    case kMarkersPage:
        form->bmPreview->drawPolyline = false;
        // The page can be entered several times; a second connection would run the slot twice for
        // each double click.
        if (!markersConnected) {
            markersConnected = true;
            connect(form->bmPreview, &BitmapInteractionWidget::imageDoubleClicked, this,
                    &CameraAlignmentWizard::on_image_doubleClicked);
        }
        form->bmPreview->setImage(capturedImage);
        // Returning from the last page with four marks still set leaves Next available at once.
        setNextEnabled(form->bmPreview->markers.size() == kMaxMarkers, 3);
        // The last page renames this button to Finish, so coming back has to restore the text.
        form->pbNext->setText(tr("Next"));
        updateMarkerPrompt();
        break;
    case kDonePage:
        form->pbNext->setText(tr("Finish"));
        break;
    default:
        break;
    }
}

// Shows the number of the mark to click next, so 3 when two are set, and hides the prompt on other
// pages and once all four are there. It has to be called after each change to the marks.
void CameraAlignmentWizard::updateMarkerPrompt()
{
    const int count = int(form->bmPreview->markers.size());
    const bool show = page() == kMarkersPage && count != kMaxMarkers;
    form->lblPleaseClick->setVisible(show);
    form->lblNextMarker->setVisible(show);
    if (show)
        form->lblNextMarker->setText(
            QStringLiteral("<html><head/><body><p><span style=\" font-size:28pt; font-weight:600;\">%1</span></p>"
                           "</body></html>")
                .arg(std::min(count + 1, kMaxMarkers)));
}

void CameraAlignmentWizard::on_sbScale_valueChanged(int value)
{
    targetScale = float(value) / 100.0f;
}

void CameraAlignmentWizard::on_pbScale100_clicked()
{
    targetScale = 1.0f;
    form->sbScale->setValue(100);
}

void CameraAlignmentWizard::on_pbScaleFill_clicked()
{
    if (!device)
        return;
    // The scale is stored directly as well as through the spin box, because the box sends no
    // signal when its value stays the same.
    targetScale = fittedTargetScale(device->Width, device->Height);
    form->sbScale->setValue(int(roundHalfAway(targetScale * 100.0f)));
}

// Puts the target into the main window on the first successful call; later calls only place it
// again with the current scale. Any failure returns false and callers then do nothing further.
bool CameraAlignmentWizard::loadTargetJob()
{
    MainWindow *w = window();
    if (!w || !device)
        return false;
    if (!targetLoaded) {
        // The window may decline to close the project; nothing has been changed at that point.
        if (!w->closeProject())
            return false;
        QFile file(QString::fromLatin1(kTargetResource));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qDebug().noquote() << "Camera alignment: the target" << kTargetResource << "could not be opened";
            // The old project is already closed here, so both failure paths open a new one instead
            // of leaving the window without a document.
            w->newProject();
            return false;
        }
        auto *doc = new LaserDocument;
        if (!doc->loadProject(&file)) {
            // Until installDocument is called the document belongs to this function and has to be
            // deleted here.
            delete doc;
            w->newProject();
            return false;
        }
        w->installDocument(doc);
        doc->modified = false;
        sendLaserEvent(LaserEventType::DocumentLoaded);
        sendLaserEvent(LaserEventType::ViewChanged);
    }
    LaserDocument *doc = appGlobals.document;
    Shape *group = doc ? doc->firstShape() : nullptr;
    // The transform below is set on a single shape, so the target must be exactly one group with
    // nothing after it.
    if (!group || group->kind() != ShapeKind::Group || group->nextShape()) {
        qDebug() << "Camera alignment: the target is not one group";
        return false;
    }
    w->setStartFromMode(kAbsoluteCoords, true);
    // Built from the identity on each call and set rather than multiplied in, so pressing Frame
    // and Start repeatedly or changing the scale does not accumulate.
    Matrix2x3 m = Matrix2x3::identity();
    // Flipping (1, 1) yields just the signs of the view's orientation, which mirrors the target to
    // match it.
    const Point2 flipped = flip(Point2(1.0f, 1.0f));
    m.scaleByPoint(Point2(flipped.x * targetScale, flipped.y * targetScale));
    m.translate(Point2(device->Width * 0.5f, device->Height * 0.5f));
    group->setTransform(m);
    sendLaserEvent(LaserEventType::ViewChanged);
    targetLoaded = true;
    return true;
}

// Loads or repositions the target, then copies the page's power, speed and air settings to the
// fill and line layers. A layer without a cut setting is skipped and does not count as a failure.
bool CameraAlignmentWizard::applyTargetSettings()
{
    if (!loadTargetJob())
        return false;
    const struct
    {
        int layer;
        QDoubleSpinBox *power, *speed;
    } layers[] = {{kFillLayer, form->sbFillPower, form->sbFillSpeed}, {kLineLayer, form->sbLinePower, form->sbLineSpeed}};
    for (const auto &l : layers) {
        CutSetting *cut = cutSettingAt(l.layer, false);
        if (!cut)
            continue;
        SubLayer &s = cut->mainSubLayer();
        // Equal minimum and maximum keep the power constant whatever the speed.
        s.minPower = s.maxPower = float(l.power->value());
        s.speed = float(l.speed->value()) / speedFactor();
        s.runBlower = form->cbAirAssist->isChecked();
    }
    return true;
}

void CameraAlignmentWizard::on_pbFrame_clicked()
{
    MainWindow *w = window();
    if (!w || !applyTargetSettings())
        return;
    const int origin = appGlobals.prefs ? appGlobals.prefs->cutOrigin() : kAbsoluteCoords;
    // With this option on, only selected shapes would be framed. The call returns the former
    // value, which is put back after framing.
    const bool selected = w->setCutSelectedGraphics(false);
    w->setStartFromMode(kAbsoluteCoords, true);
    w->on_pbFrame_clicked();
    w->setCutSelectedGraphics(selected);
    w->setStartFromMode(origin, true);
}

// Runs the target with fixed optimisation settings, which are in force only while the window's
// start handler runs. Each value is read before it is overridden, and a new override needs both a
// saved copy and a line after the call.
void CameraAlignmentWizard::on_pbStart_clicked()
{
    MainWindow *w = window();
    if (!w || !applyTargetSettings())
        return;
    bool rotaryOn = false;
    // The question is asked only when the protocol supports rotary mode, can report it and says it
    // is on. Declining goes on with the run; a failed attempt to switch it off ends it.
    if (protocol && protocol->SupportsRotary() && protocol->GetRotaryEnabled(rotaryOn) && rotaryOn) {
        const QString title = tr("Rotary mode enabled");
        if (MessageBoxes::installed().showWarningMessage(
                title, tr("You have rotary mode enabled. Would you like me to disable it?"), true, true)) {
            if (!protocol->SetRotaryEnabled(false)) {
                MessageBoxes::installed().showCriticalMessage(title, tr("Disabling of rotary mode did not work"));
                return;
            }
        }
    }
    AppPrefs *prefs = appGlobals.prefs;
    LaserDocument *doc = appGlobals.document;
    if (!prefs || !doc)
        return;
    const int origin = prefs->cutOrigin();
    const bool cutPriority = prefs->Optimize_CutPriority;
    const bool showPosition = prefs->ShowLaserPosition;
    const bool simple = prefs->SimpleMode;
    // A copy, not a reference: the document's own structure is overwritten below.
    const UIPrefs options = doc->uiPrefs;
    const double support = w->ui->sbSupportHeight->value();
    const float material = doc->materialHeight;

    const bool optimize = w->setOptimizeCuts(true);
    prefs->Optimize_CutPriority = false;
    prefs->ShowLaserPosition = false;
    prefs->SimpleMode = false;
    UIPrefs &o = doc->uiPrefs;
    o.Optimize_InnerToOuter = true;
    o.Optimize_ReduceTravel = true;
    o.Optimize_ReduceDirChanges = false;
    o.Optimize_AllowReverse = true;
    o.Optimize_OptimalEntryPoint = true;
    o.Optimize_ByLayer = -1;
    o.Optimize_ByGroup = -1;
    o.Optimize_ByPriority = 0;
    w->setStartFromMode(kAbsoluteCoords, true);
    w->ui->sbSupportHeight->setValue(form->sbSupportHeight->value());
    // The box holds display units, the document internal ones.
    doc->materialHeight = float(form->sbMatThickness->value()) / lengthFactor();
    const bool selected = w->setCutSelectedGraphics(false);

    w->on_pbStart_clicked();

    // The run may have replaced nothing of this, but a failed one leaves it all to put back.
    w->ui->sbSupportHeight->setValue(support);
    // Starting may have replaced the document. The old pointer is then only compared, never
    // followed, and there is nothing to restore in the new one.
    if (LaserDocument *now = appGlobals.document; now == doc) {
        doc->materialHeight = material;
        UIPrefs &r = doc->uiPrefs;
        // Only the members changed above are put back, so anything else the run changed in uiPrefs
        // is kept.
        r.Optimize_InnerToOuter = options.Optimize_InnerToOuter;
        r.Optimize_ReduceTravel = options.Optimize_ReduceTravel;
        r.Optimize_ReduceDirChanges = options.Optimize_ReduceDirChanges;
        r.Optimize_AllowReverse = options.Optimize_AllowReverse;
        r.Optimize_OptimalEntryPoint = options.Optimize_OptimalEntryPoint;
        r.Optimize_ByLayer = options.Optimize_ByLayer;
        r.Optimize_ByGroup = options.Optimize_ByGroup;
        r.Optimize_ByPriority = options.Optimize_ByPriority;
    }
    prefs->Optimize_CutPriority = cutPriority;
    prefs->ShowLaserPosition = showPosition;
    prefs->SimpleMode = simple;
    w->setStartFromMode(origin, true);
    w->setCutSelectedGraphics(selected);
    w->setOptimizeCuts(optimize);
}

void CameraAlignmentWizard::on_pbStop_clicked()
{
    if (MainWindow *w = window())
        w->on_pbStop_clicked();
}

// Takes a direction of -1, 0 or 1 on each axis and maps it to an edge or the middle of the machine
// area. Without flipping, (-1, 1) on a 400 x 300 machine goes to (0, 300) and (0, -1) to (200, 0).
void CameraAlignmentWizard::moveToBedPosition(int dx, int dy)
{
    Core_MachineControl *control = Core_MachineControl::instance();
    if (!control)
        return;
    const Point2 s = flip(Point2(float(dx), float(dy)));
    const Point2 m = appGlobals.workspace.machineSize;
    control->SetLaserPosition(Point2(s.x * m.x / 2 + m.x / 2, s.y * m.y / 2 + m.y / 2));
}

void CameraAlignmentWizard::on_pbBL_clicked() { moveToBedPosition(-1, 1); }
void CameraAlignmentWizard::on_pbBM_clicked() { moveToBedPosition(0, 1); }
void CameraAlignmentWizard::on_pbBR_clicked() { moveToBedPosition(1, 1); }
void CameraAlignmentWizard::on_pbML_clicked() { moveToBedPosition(-1, 0); }
void CameraAlignmentWizard::on_pbMR_clicked() { moveToBedPosition(1, 0); }
void CameraAlignmentWizard::on_pbFL_clicked() { moveToBedPosition(-1, -1); }
void CameraAlignmentWizard::on_pbFM_clicked() { moveToBedPosition(0, -1); }
void CameraAlignmentWizard::on_pbFR_clicked() { moveToBedPosition(1, -1); }

void CameraAlignmentWizard::on_pb_YPos_clicked() { jog(0.0f, kJogStepMm); }
void CameraAlignmentWizard::on_pb_XNeg_clicked() { jog(-kJogStepMm, 0.0f); }
void CameraAlignmentWizard::on_pb_YNeg_clicked() { jog(0.0f, -kJogStepMm); }
void CameraAlignmentWizard::on_pb_XPos_clicked() { jog(kJogStepMm, 0.0f); }

// Sends the step as it is, without the view flip that moveToBedPosition applies, and does nothing
// when there is no machine control.
void CameraAlignmentWizard::jog(float dx, float dy)
{
    if (Core_MachineControl *control = Core_MachineControl::instance())
        control->JogRelative(dx, dy, 0.0f);
}

// Tracks whether the camera can take a picture, and starts the automatic capture when
// AutoGlowmarkCapture had to leave it pending.
void CameraAlignmentWizard::readyForCapture(bool ready)
{
    form->pbCapture->setEnabled(ready);
    cameraReady = ready;
    if (autoCaptureArmed && ready && capturePending) {
        // Cleared before the capture starts, so that a further ready signal does not start another
        // one.
        capturePending = false;
        on_pbCapture_clicked();
    }
}

void CameraAlignmentWizard::on_pbCapture_clicked()
{
    // One capture at a time; processCapturedImage clears the flag when the picture is in.
    if (captureBusy)
        return;
    captureBusy = true;
    Cancellable onFrame = cancellable;
    captureStreamer = cameraCap.Stream(
        0, 1, 0,
        [this, onFrame](VisionFrame frame) {
            if (onFrame.isCancelled() || !frame.data)
                return;
            // The frame's pixels may be the camera's own buffer, which goes back when this
            // callback returns: the capture keeps a copy of its own.
            const QImage image = ownedImageCopy(frame.data->getImage());
            processCapturedImage(0, image);
        },
        [] {});
}

// Both capture routes end here. The picture is corrected for the lens, given its resolution and
// shown, and capturedImage becomes the one that is marked and solved, so the marks refer to the
// corrected pixels.
void CameraAlignmentWizard::processCapturedImage(int requestId, QImage img)
{
    Q_UNUSED(requestId);
    captureBusy = false;
    qDebug() << "w:" << img.width() << "h:" << img.height();
    QImage corrected;
    calibration.UndistortImage(img, corrected, false, rotate90());
    // Uncalibrated, the result is img itself: both of its sources hand over images of their own
    // (the capture's frame callback and the service's TakePhoto copy the frame first).
    capturedImage = corrected;
    // In proportion to the width: 2592 pixels give 5800 dots per metre, 1296 give 2900.
    const int dpm = int(std::floor(float(img.width()) / kReferenceWidth * kReferenceDotsPerMetre));
    capturedImage.setDotsPerMeterX(dpm);
    capturedImage.setDotsPerMeterY(dpm);
    // The thumbnail is forced to 400 x 300 whatever the picture's proportions; the full picture is
    // left untouched.
    form->lblCapView->setPixmap(QPixmap::fromImage(
        capturedImage.scaled(kCapViewWidth, kCapViewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    form->lblUndistortInstruction->show();
    setNextEnabled(true, 4);
    // The automatic route moves on by itself. The timer lets the capture callback return before
    // the page changes.
    if (page() == kAutoCapturePage)
        QTimer::singleShot(0, this, &CameraAlignmentWizard::on_pbNext_clicked);
}

// The wizard works from the picture in memory, so the saved file is removed; the test leaves
// missing paths and folders alone.
void CameraAlignmentWizard::imageSaved(int id, QString filename)
{
    Q_UNUSED(id);
    if (QFileInfo(filename).isFile())
        QFile::remove(filename);
}

// Parks the head, waits for it to arrive and takes the photo. The wait blocks this thread and is
// bounded by the attempts, the elapsed time and the connection; the capture follows even if the
// head was never seen to arrive.
void CameraAlignmentWizard::AutoGlowmarkCapture()
{
    capturePending = true;
    if (protocol) {
        protocol->SendCommand(QByteArray(kParkCommand), false);
        QThread::msleep(ulong(firstPollDelayMs));
        OptionalFloat x, y;
        // Exact comparison works because 500 and 100 have exact float values; a position reported
        // slightly off does not count as arrived.
        bool arrived = protocol->GetPositionXY(x, y) && x.value == kParkX && y.value == kParkY;
        int attempts = 0;
        // Starts at a position the head will not report, so the first read in the loop is not
        // taken for standing still.
        float px = -10000.0f, py = -10000.0f;
        QElapsedTimer timer;
        timer.start();
        while (protocol->IsConnected() && !arrived && attempts < kMaxPollAttempts && timer.elapsed() < maxWaitMs) {
            QThread::msleep(ulong(pollIntervalMs));
            if (protocol->GetPositionXY(x, y)) {
                arrived = x.value == kParkX && y.value == kParkY;
                qDebug() << "pos:" << x.value << y.value << "arrived:" << arrived;
            } else {
                ++attempts;
                qDebug() << "getPos failed, attempt" << attempts;
            }
            if (x.value == px && y.value == py) {
                // The count is never reset, so five such reads end the wait even if the head moved
                // in between.
                ++attempts;
                qDebug() << "position static, attempt" << attempts;
            }
            px = x.value;
            py = y.value;
            if (!protocol->IsConnected())
                break;
        }
        qDebug() << "capturing - attempts:" << attempts << "arrived:" << arrived;
    }
    // Set after the move, since readyForCapture needs it to fire the pending capture. If the
    // camera is not ready yet, capturePending stays set and that method takes the picture later.
    autoCaptureArmed = true;
    if (cameraReady && capturePending) {
        // A ready signal handled in here can start the capture itself; captureBusy then turns away
        // the call below while that one is running.
        QCoreApplication::processEvents();
        capturePending = false;
        on_pbCapture_clicked();
    }
}

// Adds a mark, or moves the first one near the click, and checks the order as soon as there are
// four. With four marks set, a click away from all of them changes nothing in the list.
void CameraAlignmentWizard::on_image_doubleClicked(QPointF &pt)
{
    BitmapInteractionWidget *view = form->bmPreview;
    QList<QPointF> &marks = view->markers;
    // In image pixels: a picture 2592 wide gives a radius of 81.
    const int radius = capturedImage.width() / kMoveRadiusDivisor;
    bool moved = false;
    for (QPointF &m : marks) {
        if (distance(pt, m) < float(radius)) {
            m = pt;
            moved = true;
            break;
        }
    }
    if (!moved && marks.size() < kMaxMarkers)
        marks.append(pt);
    view->update();
    if (marks.size() == kMaxMarkers) {
        view->drawPolyline = true;
        // Tested after moves too, since dragging one of four marks can also spoil the order.
        if (!alignmentMarkOrderAccepted(marks)) {
            MessageBoxes::installed().showWarningMessage(
                tr("Marker order incorrect?"),
                tr("It appears you have clicked the markers out of order.\nYou will need to redo this and click "
                   "them in numbered order."),
                false, false);
            // All four go, because the test cannot tell which of them was misplaced.
            marks.clear();
            view->update();
        }
    }
    setNextEnabled(marks.size() == kMaxMarkers, 5);
    form->pbUndoLast->setEnabled(true);
    updateMarkerPrompt();
}

// Removes the mark added last, which need not be the one moved last, and brings Next, the prompt
// and this button into line with the remaining count.
void CameraAlignmentWizard::on_pbUndoLast_clicked()
{
    QList<QPointF> &marks = form->bmPreview->markers;
    if (!marks.isEmpty()) {
        marks.removeLast();
        form->bmPreview->update();
    }
    form->pbUndoLast->setEnabled(!marks.isEmpty());
    setNextEnabled(marks.size() == kMaxMarkers, 6);
    updateMarkerPrompt();
}

void CameraAlignmentWizard::on_pbZoomIn_clicked()
{
    form->bmPreview->zoomBy(kZoomInFactor);
}

void CameraAlignmentWizard::on_pbZoomOut_clicked()
{
    form->bmPreview->zoomBy(kZoomOutFactor);
}

// Solves from the marks and writes the result to the device. Without a device or a usable solution
// nothing is stored and no event is sent.
void CameraAlignmentWizard::on_CameraAlignmentWizard_accepted()
{
    if (!device)
        return;
    const QSize image = capturedImage.size();
    // targetScale must still be the scale the target was engraved at, since the side lengths are
    // divided by it.
    const CameraAlignmentSolution s = solveCameraAlignment(
        form->bmPreview->markers, image, QSizeF(device->Width, device->Height), targetScale, autoCapture);
    if (s.homography.empty())
        return;
    calibration.saveInversePerspective(device, s.homography, image);
    device->setBool(QStringLiteral("isHeadCamera"), false);
    device->setFloat(QStringLiteral("mapScale"), s.mapScale);
    if (protocol && machineKeepsLensData(protocol->GetName())) {
        machineCopyMade = protocol->WriteLensData();
        // The camera dock restores the camera data from the machine on the events below; the
        // operator must know that the machine still holds the old alignment.
        if (!machineCopyMade)
            MessageBoxes::installed().showWarningMessage(
                tr("Camera Alignment Wizard"),
                tr("The calibration is stored in the device settings but could not be copied to the machine."),
                false, false);
    }
    // Sent last, so that listeners find the device, and the machine's copy where there is one,
    // already written.
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::CameraSettingsChanged);
}
