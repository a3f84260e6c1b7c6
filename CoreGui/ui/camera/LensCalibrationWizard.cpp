/*
 * Runs the lens wizard from the setup page through either captures or a preset to the finish page,
 * and stores the result when the dialog is accepted. The stacked widget's page and
 * calibration.wizardStep are the state: Next and Back change them, then call updateStep, which
 * redraws the widgets to match. A captured frame goes through lensCalibrationStep, and
 * lensCaptureStatus turns its score into the status line and the verdict that opens Next. The
 * camera's answers arrive through callbacks and signals, so the callbacks made here test a shared
 * cancel flag before they touch the wizard.
 */
#include "ui/camera/LensCalibrationWizard.h"

#include "core/AppGlobals.h"
#include "core/DeviceTables.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "laser/Protocol.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_LensCalibrationWizard.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/VisionFrame.h"
#include "vision/VisionStreamer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {

// Height in pixels of the picture that shows where to place the pattern; updateStep derives the
// width from it.
constexpr int kTicTacHeight = 120;
// Size of the result picture on the capture page; processCapturedImage swaps the two when the
// camera is rotated by 90 degrees.
constexpr int kResultWidth = 400, kResultHeight = 300;
// OpenCV's fisheye model takes exactly four distortion coefficients, so a fisheye preset gets four
// rows however many its file lists.
constexpr int kFisheyeCoefficients = 4;
constexpr int kMaxCoefficients = 5;
// Skip is offered from this step on, once the average error is this low.
constexpr int kSkipFromStep = 5;
// Inclusive: an average error of exactly 0.3 still offers Skip.
constexpr float kSkipMaxAverageError = 0.3f;
// Past this step a capture without the pattern leaves Next as it was.
constexpr int kLastStrictStep = 4;
// Scores are errors, so lower is better. A score of exactly 10 still passes; only a higher one
// asks for another try.
constexpr float kTryAgainAbove = 10.0f;
constexpr float kGreatBelow = 0.5f;

// These names are compared in full and case-sensitively with Protocol::GetName(), so they must
// match the drivers' names to the letter.
const char *const kGlowmark2Name = "Glowmark 2 / Core";
const char *const kGlowmarkProName = "Glowmark Pro";
const char *const kKelvoName = "Kelvo";

// One source row for fillLensPresets. Width and height are the unrotated frame size that the
// camera must deliver for the preset to be listed, and file is a Qt resource path.
struct CameraPreset
{
    const char *name;
    int width;
    int height;
    const char *file;
};

// The program's own cameras and lenses, with their calibration files among the resources.
const CameraPreset kCameraPresets[] = {
    {"Kerfora Camera 4:3, 55°", 2592, 1944, ":/res/camera/4x3-55_2592x1944.kfcm"},
    {"Kerfora Camera 4:3, 70°", 2592, 1944, ":/res/camera/4x3-70_2592x1944.kfcm"},
    {"Kerfora Camera 4:3, 74°", 2592, 1944, ":/res/camera/4x3-74_2592x1944.kfcm"},
    {"Kerfora Camera 4:3, 84°", 2592, 1944, ":/res/camera/4x3-84_2592x1944.kfcm"},
    {"Kerfora Camera 4:3, 100° (fisheye lens)", 2592, 1944, ":/res/camera/4x3-100_2592x1944.kfcm"},
    {"Kerfora Camera 4:3, 45°", 2592, 1944, ":/res/camera/4x3-45_2592x1944.kfcm"},
    {"Kerfora Camera 16:9, 74°", 3840, 2160, ":/res/camera/16x9-74_3840x2160.kfcm"},
    {"Kerfora Camera 16:9, 74° (fisheye lens)", 3840, 2160, ":/res/camera/16x9-74-fisheye_3840x2160.kfcm"},
    {"Kerfora Camera 16:9, 100°", 3840, 2160, ":/res/camera/16x9-100_3840x2160.kfcm"},
    {"Kerfora Camera 16:9, 100° (fisheye lens)", 3840, 2160, ":/res/camera/16x9-100-fisheye_3840x2160.kfcm"},
    {"Kerfora Camera 4:3, 62°", 3264, 2448, ":/res/camera/4x3-62_3264x2448.kfcm"},
    {"Kerfora Camera 4:3, 93°", 3264, 2448, ":/res/camera/4x3-93_3264x2448.kfcm"},
};
// Must equal the number of kPreset codes in the header. The assertion below stops the build when a
// camera is added without raising kLensPresetCount, which would otherwise let fillLensPresets
// write past the table.
constexpr int kSpecialPresets = 4;
static_assert(kSpecialPresets + int(std::size(kCameraPresets)) == kLensPresetCount);

// Read from the preferences at each call, so a change takes effect at the next use. Without
// preferences the camera counts as not rotated.
bool rotate90()
{
    return appGlobals.prefs && appGlobals.prefs->CameraRotate90;
}

} // namespace

bool keepsLensData(const QString &protocolName)
{
    return protocolName == QLatin1String(kGlowmark2Name) || protocolName == QLatin1String(kGlowmarkProName)
        || protocolName == QLatin1String(kKelvoName);
}

// Fills the table again for each wizard, so the translated names follow the language in force at
// that moment.
void fillLensPresets()
{
    // The order matters: a row's position becomes its code, so entry 2 must be the one
    // kPresetResetResolution names.
    const char *const special[kSpecialPresets] = {
        QT_TRANSLATE_NOOP("LensCalibrationWizard", "(None - do full calibration)"),
        QT_TRANSLATE_NOOP("LensCalibrationWizard", "(None - precalibrated camera)"),
        QT_TRANSLATE_NOOP("LensCalibrationWizard", "(Current calibration - reset resolution)"),
        QT_TRANSLATE_NOOP("LensCalibrationWizard", "(Current calibration - rotate back 90 degrees)"),
    };
    // Special rows have width 0 and carry their code in the height field, which is how applyPreset
    // and fillPresetList tell them from cameras.
    for (int i = 0; i < kSpecialPresets; ++i)
        LensPresets[i] = {LensCalibrationWizard::tr(special[i]), 0, i, QString(), false};
    // Cameras follow directly, so the first one is row 4.
    int i = kSpecialPresets;
    for (const CameraPreset &p : kCameraPresets)
        LensPresets[i++] = {QString::fromUtf8(p.name), p.width, p.height, QLatin1String(p.file), false};
}

LensCalibrationWizard::LensCalibrationWizard(QWidget *parent)
    : QDialog(parent), form(new Ui_LensCalibrationWizard)
{
    form->setupUi(this);
    form->stackedWidget->setCurrentIndex(kSetupPage);
    fillLensPresets();
    connect(&cameraCap, &CameraCap::readyForCapture, this, &LensCalibrationWizard::readyForCapture);
    connect(&cameraCap, &CameraCap::processCapturedImage, this, &LensCalibrationWizard::processCapturedImage);
    connect(&cameraCap, &CameraCap::imageSaved, this, &LensCalibrationWizard::imageSaved);
    // The pattern help link opens by itself (label_10); label_8 is no widget of this form, so
    // its slot is left unconnected.
    connect(form->pbNext, &QPushButton::clicked, this, &LensCalibrationWizard::on_pbNext_clicked);
    connect(form->pbBack, &QPushButton::clicked, this, &LensCalibrationWizard::on_pbBack_clicked);
    connect(form->pbCancel, &QPushButton::clicked, this, &LensCalibrationWizard::on_pbCancel_clicked);
    connect(form->pbCapture, &QPushButton::clicked, this, &LensCalibrationWizard::on_pbCapture_clicked);
    connect(form->pbAlignCamera, &QPushButton::clicked, this, &LensCalibrationWizard::on_pbAlignCamera_clicked);
    connect(this, &QDialog::accepted, this, &LensCalibrationWizard::on_LensCalibrationWizard_accepted);
    connect(form->cbHoneycombCheck, &QCheckBox::stateChanged, this,
            &LensCalibrationWizard::on_cbHoneycombCheck_stateChanged);
}

// The order matters: the stream stops first, then the flag is cancelled, and only then does the
// form go, because the callbacks use its widgets.
LensCalibrationWizard::~LensCalibrationWizard()
{
    if (previewStreamer) {
        previewStreamer->Stop();
        previewStreamer.reset();
    }
    // Callbacks still on their way test the flag first and do nothing.
    cancellable.cancel();
    delete form;
    form = nullptr;
}

// The stacked widget holds the only record of the current page; no separate field can fall out of
// step with it.
int LensCalibrationWizard::page() const
{
    return form->stackedWidget->currentIndex();
}

// The setup runs on the first show only; Qt sends further show events, for instance after the
// window was hidden. The protocol is read here and not in the constructor because the opener sets
// it after construction.
void LensCalibrationWizard::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    if (shown)
        return;
    isGlowmark2 = protocol && protocol->GetName() == QLatin1String(kGlowmark2Name);
    shown = true;
    updateStep();
    StartPreview();
}

// The streamer is handed over by callback, possibly after the wizard has gone, hence the test
// before any member is touched. It is kept so that the destructor can stop it.
void LensCalibrationWizard::StartPreview()
{
    Cancellable cancel = cancellable;
    cameraCap.StartPreview(form->swPreview, &taskQueue, cancel,
                           [this, cancel](std::shared_ptr<VisionStreamer> streamer) {
                               if (cancel.isCancelled())
                                   return;
                               previewStreamer = std::move(streamer);
                               readyForCapture(true);
                           });
}

// Reached from the camera's signal and from the preview callback. On the setup page it also
// rebuilds the preset list, since the frame size that filters it may only be known now.
void LensCalibrationWizard::readyForCapture(bool ready)
{
    switch (page()) {
    case kSetupPage:
        form->pbNext->setEnabled(ready);
        fillPresetList();
        break;
    case kCapturePage:
        form->pbCapture->setEnabled(ready);
        break;
    default:
        break;
    }
}

// Lists the presets that suit the connected camera and the stored calibration. Rebuilding drops
// the operator's selection. It also sets calibration.calibrationSize, which the preset and capture
// roads rely on later.
void LensCalibrationWizard::fillPresetList()
{
    form->cbCameraPreset->clear();
    int w = 0, h = 0;
    const bool hasCamera = cameraCap.HasCamera();
    if (hasCamera) {
        cameraCap.GetFrameSize(w, h);
        // A rotated 2592 x 1944 camera is calibrated as 1944 x 2592.
        calibration.calibrationSize = rotate90() ? QSize(h, w) : QSize(w, h);
    }
    // Camera files describe unrotated frames, so a rotated camera gets no presets; the hidden box
    // then makes on_pbNext_clicked go on to the captures.
    const bool visible = hasCamera && !rotate90();
    form->lblUsePreset->setVisible(visible);
    form->cbCameraPreset->setVisible(visible);
    form->lblUsePresetDesc->setVisible(visible);
    if (!visible)
        return;
    CameraCalibration stored;
    if (device)
        stored.load(device);
    const int cw = stored.calibrationSize.width();
    const int ch = stored.calibrationSize.height();
    for (int i = 0; i < kLensPresetCount; ++i) {
        const LensPreset &p = LensPresets[i];
        // Special rows have no size of their own and pass here. If the camera reports a width of
        // 0, every camera row passes too.
        const bool sizeMatches = p.imageWidth == 0 || w == 0 || (p.imageWidth == w && p.imageHeight == h);
        if (!sizeMatches)
            continue;
        // Resetting the resolution makes sense only when a calibration is stored for another size,
        // such as 2592 x 1944 with a camera that now delivers 1920 x 1080.
        if (p.imageWidth == 0 && p.imageHeight == kPresetResetResolution
            && !(stored.calibrated && QSize(cw, ch) != QSize(w, h)))
            continue;
        // Rotating back needs a stored size that is exactly the camera's with its sides swapped:
        // 1944 x 2592 stored, 2592 x 1944 delivered.
        if (p.imageWidth == 0 && p.imageHeight == kPresetRotateBack && !(stored.calibrated && cw == h && ch == w))
            continue;
        // Rows may be skipped, so the table row travels as item data. Row 0 passes every filter
        // and therefore stays at list index 0, which on_pbNext_clicked takes to mean full
        // calibration.
        form->cbCameraPreset->addItem(p.name, i);
    }
}

// Returns true when the calibration was filled from the chosen row. For row 0, an empty list or a
// file that cannot be opened it returns false, and the caller goes on to the captures instead.
bool LensCalibrationWizard::applyPreset()
{
    const int i = form->cbCameraPreset->currentData().toInt();
    if (i < 1 || i >= kLensPresetCount)
        return false;
    const LensPreset &p = LensPresets[i];
    if (p.imageWidth != 0) {
        QFile file(p.calibrationPath);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << p.calibrationPath << "could not be opened";
            return false;
        }
        calibration.cameraMatrix = cv::Mat::zeros(3, 3, CV_64F);
        calibration.distortion = cv::Mat::zeros(kMaxCoefficients, 1, CV_64F);
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        // Read before the coefficients, because the lens type decides how many of them are kept.
        if (doc.contains(QStringLiteral("cameraIsFisheye")))
            calibration.isFisheye = doc.value(QStringLiteral("cameraIsFisheye")).toBool();
        if (doc.contains(QStringLiteral("cameraMatrix"))) {
            const QJsonArray m = doc.value(QStringLiteral("cameraMatrix")).toArray();
            // Column by column: element k is row k mod 3, column k div 3.
            for (int k = 0; k < 9 && k < m.size(); ++k)
                calibration.cameraMatrix.at<double>(k % 3, k / 3) = m.at(k).toDouble();
        }
        if (doc.contains(QStringLiteral("distortionMatrix"))) {
            const QJsonArray d = doc.value(QStringLiteral("distortionMatrix")).toArray();
            // An ordinary lens keeps as many as the file has, up to five: eight listed give five.
            // A fisheye file with fewer than four leaves the rest at zero.
            const int n = calibration.isFisheye ? kFisheyeCoefficients : std::min<int>(int(d.size()), kMaxCoefficients);
            calibration.distortion = cv::Mat::zeros(n, 1, CV_64F);
            for (int k = 0; k < n && k < d.size(); ++k)
                calibration.distortion.at<double>(k, 0) = d.at(k).toDouble();
        }
        calibration.mapsDirty = true;
        return true;
    }
    // Width 0 means a special row, so the height field holds its code.
    switch (p.imageHeight) {
    case kPresetPrecalibrated:
        calibration.cameraMatrix = cv::Mat::zeros(3, 3, CV_64F);
        calibration.distortion = cv::Mat::zeros(kMaxCoefficients, 1, CV_64F);
        calibration.isFisheye = false;
        calibration.calibrated = true;
        break;
    // Takes over the stored lens values unchanged. The new resolution comes from calibrationSize,
    // which fillPresetList has already set to the camera's present frame.
    case kPresetResetResolution:
        if (device) {
            CameraCalibration stored;
            stored.load(device);
            calibration.cameraMatrix = stored.cameraMatrix.clone();
            calibration.distortion = stored.distortion.clone();
            calibration.isFisheye = stored.isFisheye;
            calibration.calibrated = stored.calibrated;
        }
        break;
    // Undoes a 90 degree turn: the focal lengths change places and the centre moves along. With a
    // stored centre of (1000, 1300) and a frame now 1944 high, the new centre is (1300, 1944 -
    // 1000) = (1300, 944).
    case kPresetRotateBack:
        if (device) {
            CameraCalibration stored;
            stored.load(device);
            cv::Mat m = stored.cameraMatrix.clone();
            // Reading elements of an empty matrix would be invalid, so any other shape is passed
            // on as it is. All four values are read before the first is overwritten.
            if (m.rows == 3 && m.cols == 3) {
                const double fx = m.at<double>(0, 0), fy = m.at<double>(1, 1);
                const double cx = m.at<double>(0, 2), cy = m.at<double>(1, 2);
                m.at<double>(0, 0) = fy;
                m.at<double>(1, 1) = fx;
                m.at<double>(0, 2) = cy;
                m.at<double>(1, 2) = calibration.calibrationSize.height() - cx;
            }
            calibration.cameraMatrix = m;
            calibration.distortion = stored.distortion.clone();
            calibration.isFisheye = stored.isFisheye;
            calibration.calibrated = stored.calibrated;
        }
        break;
    default:
        break;
    }
    calibration.mapsDirty = true;
    return true;
}

// Moves one page or one capture step forward. The button is then closed until a capture earns it,
// except where Skip applies or updateStep opens it again on the finish page.
void LensCalibrationWizard::on_pbNext_clicked()
{
    switch (page()) {
    case kSetupPage:
        // applyPreset comes last in the condition because it changes the calibration; it must not
        // run for a hidden list or for the full calibration entry.
        if (form->cbCameraPreset->isVisible() && form->cbCameraPreset->currentIndex() != 0 && applyPreset()) {
            form->stackedWidget->setCurrentIndex(kFinishPage);
            form->pbNext->setText(tr("Finish", "Finish the calibration / close the window"));
        } else {
            calibration.patternKind = form->cbCalibrationPattern->currentIndex();
            form->cbHoneycombCheck->setVisible(calibration.patternKind == CameraCalibration::kPatternCircleGrid);
            calibration.isFisheye = form->rbFisheyeLens->isChecked();
            form->stackedWidget->setCurrentIndex(kCapturePage);
        }
        break;
    case kCapturePage:
        calibration.commitSamples();
        // Steps run from 0 to 8, so the ninth capture leads to the finish page. The step stays at
        // 8 there, and Back returns to that last capture.
        if (calibration.wizardStep >= kLastStep) {
            form->stackedWidget->setCurrentIndex(kFinishPage);
            form->pbNext->setText(tr("Finish", "Finish the calibration / close the window"));
        } else {
            calibration.wizardStep += 1;
        }
        qDebug() << "Next:" << calibration.wizardStep;
        break;
    case kFinishPage:
        accept();
        return;
    default:
        break;
    }
    // Tested after the step has advanced: leaving step 4 with an average error of 0.3 or less
    // already offers Skip on step 5.
    if (page() == kCapturePage && calibration.wizardStep >= kSkipFromStep
        && calibration.averageError <= kSkipMaxAverageError) {
        form->pbNext->setText(tr("Skip", "Skip this calibration step"));
        form->pbNext->setEnabled(true);
    } else {
        form->pbNext->setEnabled(false);
    }
    updateStep();
}

// From step 0 it returns to the setup page without lowering the step, which so never becomes
// negative. From the finish page the step is kept, as Next did not raise it.
void LensCalibrationWizard::on_pbBack_clicked()
{
    if (page() == kCapturePage) {
        calibration.rollbackSamples(true);
        if (calibration.wizardStep < 1)
            form->stackedWidget->setCurrentIndex(kSetupPage);
        else
            calibration.wizardStep -= 1;
    } else if (page() == kFinishPage) {
        calibration.rollbackSamples(false);
        form->stackedWidget->setCurrentIndex(kCapturePage);
        form->pbNext->setText(tr("Next"));
    }
    form->pbNext->setEnabled(false);
    updateStep();
}

// Must run after every change of page or step, and after the callers disable Next, because the
// setup and finish branches enable it again.
void LensCalibrationWizard::updateStep()
{
    switch (page()) {
    case kSetupPage:
        fillPresetList();
        form->pbNext->setEnabled(true);
        form->pbBack->setEnabled(false);
        form->lblTicTac->clear();
        form->lblCaptureAngle->hide();
        break;
    case kCapturePage: {
        // Picture files count from 1, so step 0 shows picture 1 and step 8 picture 9.
        const QString path = (isGlowmark2 ? QStringLiteral(":/res/glowmark/g2_tictac_%1.jpg")
                                          : QStringLiteral(":/res/graphics/tictac_%1.jpg"))
                                 .arg(calibration.wizardStep + 1);
        const QPixmap target(path);
        if (target.isNull()) {
            qDebug().noquote() << path + QStringLiteral(" not found");
        } else {
            // Keeps the proportions: a 300 x 200 picture becomes 180 x 120. The conversion to
            // double prevents an integer division, which would give 120 x 120.
            const int width = int(double(target.width()) / target.height() * kTicTacHeight);
            form->lblTicTac->setPixmap(
                target.scaled(width, kTicTacHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        form->lblCapResult->clear();
        if (!isGlowmark2) {
            // The first capture is taken from straight overhead; for later ones the pattern's
            // posture depends on the lens type chosen on the setup page.
            const char *angle = calibration.wizardStep == 0 ? ":/res/graphics/capture_angle_overhead.png"
                              : calibration.isFisheye       ? ":/res/graphics/capture_angle_overhead_facing.png"
                                                            : ":/res/graphics/capture_angle_overhead_flat.png";
            form->lblCaptureAngle->setPixmap(QPixmap(QLatin1String(angle)));
        }
        form->lblCaptureAngle->show();
        form->lblCaptureStatus->clear();
        form->pbBack->setEnabled(true);
        break;
    }
    // Back is left as it was: enabled after captures, still disabled when a preset led here
    // straight from the setup page.
    case kFinishPage:
        form->lblTicTac->clear();
        form->lblCaptureAngle->hide();
        form->pbNext->setEnabled(true);
        break;
    default:
        break;
    }
}

// Starts by reverting the samples that Next has not committed, so a repeated try replaces the
// earlier one.
void LensCalibrationWizard::on_pbCapture_clicked()
{
    calibration.revertSamples();
    form->pbCapture->setText(tr("Capturing image..."));
    form->pbCapture->setEnabled(false);
    Cancellable onFrame = cancellable;
    Cancellable onEnd = cancellable;
    // Both callbacks hold this, so each carries its own copy of the cancel flag for the case that
    // the wizard closes first.
    cameraCap.Stream(
        0, 1, 0,
        [this, onFrame](VisionFrame frame) {
            if (onFrame.isCancelled() || !frame.data)
                return;
            const QImage image = frame.data->getImage();
            processCapturedImage(0, image);
        },
        [this, onEnd] {
            if (onEnd.isCancelled())
                return;
            form->pbCapture->setEnabled(true);
        });
}

// Builds the verdict from its arguments alone, without touching a widget. Image 3 at 2592 x 1944
// with 24 markers and a score of 0.42 reads, untranslated, "Image 3 (2592 x 1944) 24 Markers found
// - Score: 0.42 - Great! Click Next".
LensCaptureVerdict lensCaptureStatus(int imageCount, QSize size, int patternKind, bool found, int markers,
                                     float score)
{
    LensCaptureVerdict v;
    QString status;
    if (patternKind == CameraCalibration::kPatternCircleGrid) {
        status = found ? LensCalibrationWizard::tr("Pattern found", "circle pattern detected")
                       : LensCalibrationWizard::tr("Pattern NOT found", "circle pattern not detected");
        // This score is a marker value and not an error, hence the exact comparison; it replaces
        // either text chosen above.
        if (score == CameraCalibration::kNoisyImage)
            status = LensCalibrationWizard::tr("Noisy image (honeycomb visible?)");
    } else {
        status = found ? LensCalibrationWizard::tr("%1 Markers found", "calibration pattern detected").arg(markers)
                       : LensCalibrationWizard::tr("Pattern NOT found", "calibration pattern not detected");
    }
    // The status goes in last, so that a percent sign in it cannot be taken for a placeholder by a
    // later arg call.
    v.line = LensCalibrationWizard::tr("Image %1 (%2 x %3) %4",
                                       "Calibration feedback - capture index, width x height, pattern status)")
                 .arg(imageCount)
                 .arg(size.width())
                 .arg(size.height())
                 .arg(status);
    if (found) {
        v.line += QString::asprintf(" - Score: %1.2f", double(score));
        if (score > kTryAgainAbove) {
            v.line += LensCalibrationWizard::tr(" - try again");
        } else {
            // Exactly 0.5 is still "Not bad"; both texts count as good.
            v.line += score < kGreatBelow ? LensCalibrationWizard::tr(" - Great! Click Next")
                                          : LensCalibrationWizard::tr(" - Not bad! Click Next");
            v.good = true;
        }
    } else {
        v.line += LensCalibrationWizard::tr(" - try again");
    }
    return v;
}

void LensCalibrationWizard::processCapturedImage(int requestId, QImage img)
{
    Q_UNUSED(requestId);
    form->pbCapture->setText(tr("Processing image..."));
    // The work below runs on this thread: show the text before it starts.
    form->pbCapture->repaint();
    // Step 0 begins afresh at each capture, so nothing from an earlier run through the steps
    // remains.
    if (calibration.wizardStep == 0)
        calibration.clearSamples();
    QImage result;
    bool found = false;
    int markers = 0;
    const bool turned = rotate90();
    const float score = lensCalibrationStep(calibration, img, result, found, markers, turned, honeycombCheck);
    // The image itself is not turned here, only the flag is passed on, so the reported size is
    // swapped by hand to match.
    const QSize size = turned ? QSize(img.height(), img.width()) : img.size();
    const LensCaptureVerdict v =
        lensCaptureStatus(calibration.captureCount, size, calibration.patternKind, found, markers, score);
    // A good capture also turns a Skip label back into Next. From step 5 on, a capture without the
    // pattern leaves an offered Skip usable.
    if (v.good) {
        form->pbNext->setText(tr("Next", "advance to the next capture"));
        form->pbNext->setEnabled(true);
    } else if (!found && calibration.wizardStep <= kLastStrictStep) {
        form->pbNext->setEnabled(false);
    }
    form->lblCaptureStatus->setText(v.line);
    qDebug().noquote() << v.line;
    // There is no corrected picture to show until the calibration has a solution, so early
    // captures may leave the label empty.
    if (calibration.calibrated && !result.isNull()) {
        const QSize shown = turned ? QSize(kResultHeight, kResultWidth) : QSize(kResultWidth, kResultHeight);
        form->lblCapResult->setPixmap(
            QPixmap::fromImage(result.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    form->pbCapture->setText(tr("Capture", "Capture calibration image button"));
    form->pbCapture->setEnabled(true);
}

// Captures are evaluated in memory, so a file the camera has saved is not needed and is deleted.
// The test skips empty names and directories.
void LensCalibrationWizard::imageSaved(int id, QString filename)
{
    Q_UNUSED(id);
    if (QFileInfo(filename).isFile())
        QFile::remove(filename);
}

void LensCalibrationWizard::on_pbCancel_clicked()
{
    reject();
}

// Leaves through accept(), so the calibration is stored just as with Finish.
void LensCalibrationWizard::on_pbAlignCamera_clicked()
{
    alignRequested = true;
    accept();
}

// Runs on acceptance only; cancelling stores nothing. Without a protocol, or with one that keeps
// no lens data, machineCopyMade stays true.
void LensCalibrationWizard::on_LensCalibrationWizard_accepted()
{
    if (device) {
        calibration.save(device);
        if (protocol && keepsLensData(protocol->GetName())) {
            machineCopyMade = protocol->WriteLensData();
            // The camera dock restores the lens data from the machine on the events below; the
            // operator must know that the machine still holds the old calibration.
            if (!machineCopyMade)
                MessageBoxes::installed().showWarningMessage(
                    tr("Lens Calibration Wizard"),
                    tr("The calibration is stored in the device settings but could not be copied to the "
                       "machine."),
                    false, false);
        }
    }
    // Sent last, after both copies have been attempted, so that receivers read the new
    // calibration; they go out even when no device was set.
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::CameraSettingsChanged);
}

void LensCalibrationWizard::on_label_8_linkActivated(QString link)
{
    QDesktopServices::openUrl(QUrl(link));
}

// Any state but unchecked turns the check on. The value is used from the next capture onwards.
void LensCalibrationWizard::on_cbHoneycombCheck_stateChanged(int state)
{
    honeycombCheck = state != 0;
}
