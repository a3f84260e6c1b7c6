/*
 * Runs the camera dock: it picks and opens a camera, shows its preview, takes overlay photos, and
 * loads, saves, exports and imports the camera data stored in the current device. A choice in the
 * camera list leads to OpenCamera, which loads the device's data, connects the capture signals and
 * selects the camera; readyForCapture then enables the buttons and feeds the preview conditions.
 * Camera controls work as a loop: a timer asks for the settings, the report comes back to
 * settingsUpdated, and the operator's changes go out through UpdateSettings. The camera object,
 * the current device and its protocol are shared with the rest of the program, and device,
 * protocol and main window may be null.
 */
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "core/JsonFile.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "document/CameraSize.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "vision/VisionDevice.h"

#include <QCheckBox>
#include <QCursor>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

// Compared with Protocol::GetName as exact, case-sensitive text, so a protocol whose name is
// changed loses its lens data handling without any message.
constexpr const char *kGlowmark2Name = "Glowmark 2 / Core";
constexpr const char *kGlowmarkProName = "Glowmark Pro";
constexpr const char *kKelvoName = "Kelvo";
constexpr const char *kPreferredFpsKey = "preferredCameraFPS";
constexpr const char *kBackgroundAdjustKey = "backgroundAdjust";
// Stored in the order width, height, X shift, Y shift. LoadDeviceCameraData and on_pbSave_clicked
// both rely on that order.
constexpr int kBackgroundAdjustValues = 4;
// A frame rate this close to zero is the "-" entry: no preferred rate.
constexpr double kNoFpsBelow = 0.01;
// The value of Qt::Checked, since QCheckBox::stateChanged passes the state as an int.
constexpr int kCheckedState = 2;
// The sliders run from 0 to 100 whatever the camera's own range is; SetSettingValue and
// ApplyCameraSetting convert between the two scales.
constexpr int kSliderSteps = 100;
constexpr int kTooltipDigits = 6;
// The Export action is offered once the lens and alignment data are mostly there.
constexpr int kExportEnabledKeys = 3;
// The first keys of the camera data: the lens model and the alignment.
constexpr int kCalibrationKeys = 5;
constexpr int kMatrixValues = 9;
constexpr int kMinDistortionValues = 4;
constexpr int kStartFromAbsolute = 2;
// The tab to fall back on when the page being shown is about to be hidden.
constexpr int kCaptureTab = 0;

// The machines that keep a copy of the lens data on their own storage.
bool restoresLensData(const QString &protocolName)
{
    return protocolName == QLatin1String(kGlowmark2Name) || protocolName == QLatin1String(kGlowmarkProName)
        || protocolName == QLatin1String(kKelvoName);
}

// The machines to which Save writes the lens data back: the two Glowmarks' card file.
bool savesLensDataToCard(const QString &protocolName)
{
    return protocolName == QLatin1String(kGlowmark2Name) || protocolName == QLatin1String(kGlowmarkProName);
}

// Gives null when the global window is unset or is not a MainWindow, which is why the callers test
// the result before using it.
MainWindow *mainWindow()
{
    return qobject_cast<MainWindow *>(theMainWindow);
}

MessageBoxes &boxes()
{
    return MessageBoxes::installed();
}

// Tells the "None" entry from a camera: RefreshCameraList adds "None" with an invalid QVariant and
// each camera with a KFCamInfo.
bool isNullEntry(const QVariant &data)
{
    return !data.isValid() || data.isNull();
}

// The camera controls' pages, in the order of the tabs.
struct TranslatedText
{
    // The two fields match the braces that QT_TRANSLATE_NOOP3 expands to, so the table holds
    // untranslated text. It is translated later with tr(source, comment), which finds it only
    // while the macro's context stays the class name.
    const char *source;
    const char *comment;
};
struct SettingRow
{
    // This name is the key shared by the descriptors, the controls map and the camera's settings
    // reports, so a change here must match the names the camera reports.
    const char *name;
    TranslatedText title;
    const char *icon;
};
const SettingRow kSettingRows[] = {
    {"exposure", QT_TRANSLATE_NOOP3("CameraControlWidget", "Exposure", "Camera setting"),
     ":/res/icons/Icons_Camera_Exposure_128.png"},
    {"brightness", QT_TRANSLATE_NOOP3("CameraControlWidget", "Brightness", "Camera setting"),
     ":/res/icons/Icons_Camera_Brightness_128.png"},
    {"contrast", QT_TRANSLATE_NOOP3("CameraControlWidget", "Contrast", "Camera setting"),
     ":/res/icons/Icons_Camera_Contrast_128.png"},
    {"whitebalance", QT_TRANSLATE_NOOP3("CameraControlWidget", "White Balance", "Camera setting"),
     ":/res/icons/Icons_Camera_WhiteBalance_128.png"},
    {"hue", QT_TRANSLATE_NOOP3("CameraControlWidget", "Hue", "Camera setting"), ":/res/icons/Icons_Camera_Hue_128.png"},
    {"focus", QT_TRANSLATE_NOOP3("CameraControlWidget", "Focus", "Camera setting"),
     ":/res/icons/Icons_Camera_Focus_128.png"},
    {"zoom", QT_TRANSLATE_NOOP3("CameraControlWidget", "Zoom", "Camera setting"), ":/res/icons/Icons_Camera_Zoom_128.png"},
    {"pan", QT_TRANSLATE_NOOP3("CameraControlWidget", "Pan", "Camera setting"), ":/res/icons/Icons_Camera_Pan_128.png"},
    {"tilt", QT_TRANSLATE_NOOP3("CameraControlWidget", "Tilt", "Camera setting"), ":/res/icons/Icons_Camera_Tilt_128.png"},
    {"roll", QT_TRANSLATE_NOOP3("CameraControlWidget", "Roll", "Camera setting"), ":/res/icons/Icons_Camera_Roll_128.png"},
};

const QString kTitleKey = QStringLiteral("title");
const QString kIconKey = QStringLiteral("icon");
const QString kSymbolKey = QStringLiteral("symbol");

// Writes count only on success. An empty array passes with a count of 0, so callers that need a
// certain length must test it themselves, after the result.
bool isNumberArray(const QJsonValue &value, int *count)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &v : array) {
        if (!v.isDouble())
            return false;
    }
    *count = int(array.size());
    return true;
}

} // namespace

// The keys that export writes and import accepts; other keys in an imported file are ignored. The
// order matters: exportEnabled counts the first kCalibrationKeys entries, so a new key belongs
// after those five.
const QStringList &CameraControlWidget::cameraDataKeys()
{
    static const QStringList keys = {
        QStringLiteral("cameraIsFisheye"),   QStringLiteral("cameraMatrix"),      QStringLiteral("distortionMatrix"),
        QStringLiteral("inversePerspective"), QStringLiteral("mapScale"),         QStringLiteral("cameraSizeX"),
        QStringLiteral("cameraSizeY"),       QStringLiteral("isHeadCamera"),      QStringLiteral("cameraScale"),
        QStringLiteral("cameraOffsetX"),     QStringLiteral("cameraOffsetY"),     QStringLiteral("cameraHeadZStart"),
        QStringLiteral("cameraResolutionX"), QStringLiteral("cameraResolutionY"), QStringLiteral("backgroundAdjust"),
    };
    return keys;
}

// Checks one imported value before it enters the device's settings. A key without a branch here,
// such as cameraOffsetX, fits with any value. The reason is written only when the value is refused
// and why is not null.
bool CameraControlWidget::cameraDataValueFits(const QString &key, const QJsonValue &value, QString *why)
{
    auto refuse = [why](const char *text) {
        if (why)
            *why = QString::fromLatin1(text);
        return false;
    };
    int count = 0;
    if (key == QLatin1String("cameraMatrix") || key == QLatin1String("inversePerspective")) {
        if (!isNumberArray(value, &count) || count != kMatrixValues)
            return refuse("not an array of 9 numbers");
    } else if (key == QLatin1String("distortionMatrix")) {
        // Four numbers or more fit, so the list may be longer than the minimum; three are refused.
        if (!isNumberArray(value, &count) || count < kMinDistortionValues)
            return refuse("not an array of more than 3 numbers");
    } else if (key == QLatin1String("cameraIsFisheye")) {
        if (!value.isBool())
            return refuse("not true or false");
    } else if (key == QLatin1String("cameraSizeX") || key == QLatin1String("cameraSizeY")) {
        int side = 0;
        if (!value.isDouble() || !cameraSizeSide(value, side))
            return refuse("not a number of pixels from 0 to 65535");
    } else if (key == QLatin1String("mapScale") || key == QLatin1String("cameraScale")) {
        // Zero is refused along with negative values, so an imported scale is always above zero.
        if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() <= 0.0)
            return refuse("not a positive number");
    }
    return true;
}

// Data of another type gives an empty KFCamInfo, so its id is an empty string and not a conversion
// of whatever was stored.
KFCamInfo CameraControlWidget::camInfoFromData(const QVariant &data)
{
    if (data.metaType() == QMetaType::fromType<KFCamInfo>())
        return data.value<KFCamInfo>();
    return KFCamInfo{};
}

CameraControlWidget::CameraControlWidget(QWidget *parent) : QDockWidget(parent), ui(std::make_unique<Ui_CameraControlWidget>())
{
    qRegisterMetaType<KFCamInfo>("KFCamInfo");
    ui->setupUi(this);
    ui->pbSave->setEnabled(true);
    ui->pbTrace->setEnabled(false);
    ui->pbUpdateOverlay->setEnabled(false);
    lastRequestId = kNoRequest;
    isHeadCamera = false;
    cameraScale = 1.0f;
    cameraOffsetX = 0.0f;
    cameraOffsetY = 0.0f;
    // The descriptors must exist before the loop below, because AddSettingControl returns without
    // adding anything for a name it does not find there.
    descriptors = BuildSettingDescriptors();
    for (const SettingRow &row : kSettingRows)
        AddSettingControl(QString::fromLatin1(row.name));
    // Set after the pages have been added, so the dock opens on the capture tab.
    ui->twCameraOptions->setCurrentIndex(kCaptureTab);
    preferredCameraId.clear();
    connect(&cameraCap.sourceList, &VisionSourceList::deviceChange, this, &CameraControlWidget::devicesChanged);
    connect(&cameraCap, &CameraCap::settingsUpdate, this, &CameraControlWidget::settingsUpdated);
    if (MainWindow *window = mainWindow())
        window->setCameraCaptureEnabled(false);
    ShowStatusMessage(QString());
    settingsPollTimer.setTimerType(Qt::CoarseTimer);
    // Each tick only asks; the answer arrives through settingsUpdate. This is how a change made by
    // the camera itself, such as an automatic exposure, reaches the sliders.
    connect(&settingsPollTimer, &QTimer::timeout, this, [] { cameraCap.RequestSettings(); });
    settingsPollTimer.start(kSettingsPollMs);
    hideTimer.setTimerType(Qt::CoarseTimer);
    // Single shot: dockVisibilityChanged starts it when the dock is hidden and stops it when the
    // dock returns in time.
    hideTimer.setSingleShot(true);
    connect(&hideTimer, &QTimer::timeout, this, &CameraControlWidget::dockVisibilityTimeout);
    connect(this, &QDockWidget::visibilityChanged, this, &CameraControlWidget::dockVisibilityChanged);
}

CameraControlWidget::~CameraControlWidget()
{
    // Comes first because it still uses the form's widgets, and it disconnects the capture signals
    // from this object.
    CloseCamera();
    for (auto &entry : controls) {
        CameraSettingControl *control = entry.second.get();
        // The children go before their page. Deleting a child takes it out of its parent, so
        // nothing is deleted twice; with the page first, these three pointers would already be
        // dangling.
        delete control->titleLabel;
        delete control->slider;
        delete control->autoBox;
        delete control->page;
    }
    controls.clear();
    // The restart callback of CameraPreferencesChanged holds a copy of this token and a pointer to
    // this widget. Cancelling makes a late callback return before it touches the widget.
    restartToken.cancel();
    previewToken.cancel();
}

// --- Choosing the camera ---

void CameraControlWidget::SelectCamera(const QString &id)
{
    // Kept even when the camera is not found, so that devicesChanged can try again once the camera
    // is plugged in.
    preferredCameraId = id;
    QComboBox *box = ui->cbCamera;
    if (id.isEmpty()) {
        // The index signal fires only if another entry was selected. With "None" already current
        // nothing would run, so the data load and the clearing below are done here explicitly.
        box->setCurrentIndex(0);
        LoadDeviceCameraData();
        settingsClear();
        cameraCap.FillFpsCombo(ui->cbCameraFPS);
        return;
    }
    // The camera is already selected, so it is not reopened. Only the data is read again, as the
    // device may have changed, and the collected samples are dropped.
    if (id == SelectedCameraId()) {
        LoadDeviceCameraData();
        calibration.clearSamples();
        return;
    }
    RefreshCameraList();
    if (VisionDevice *device = cameraCap.sourceList.FindDeviceId(id, true)) {
        for (int i = 0; i < box->count(); ++i) {
            const QVariant data = box->itemData(i);
            if (!isNullEntry(data) && camInfoFromData(data).id == device->id) {
                // Changing the index emits the signal that runs on_cbCamera_currentIndexChanged,
                // and that slot opens the camera; nothing more is needed here.
                box->setCurrentIndex(i);
                return;
            }
        }
    }
    CloseCamera();
    {
        // Blocked on purpose: the slot for "None" would clear LastCamera in the device, and a
        // camera that is merely unplugged would then be forgotten.
        const QSignalBlocker block(box);
        box->setCurrentIndex(0);
    }
    LoadDeviceCameraData();
}

QString CameraControlWidget::SelectedCameraId() const
{
    const QVariant data = ui->cbCamera->currentData();
    return isNullEntry(data) ? QString() : camInfoFromData(data).id;
}

// Opens the chosen camera and records it in the device as the last one used. Choosing "None"
// closes the camera and erases that record, so code that resets the list without meaning this must
// block the combo's signals.
void CameraControlWidget::on_cbCamera_currentIndexChanged(int)
{
    const QVariant data = ui->cbCamera->currentData();
    DeviceDefinition *device = appGlobals.device;
    if (isNullEntry(data)) {
        CloseCamera();
        settingsClear();
        cameraCap.FillFpsCombo(ui->cbCameraFPS);
        if (device) {
            device->LastCamera.clear();
            device->LastCameraName.clear();
        }
        return;
    }
    const KFCamInfo info = camInfoFromData(data);
    OpenCamera(info);
    if (device) {
        device->LastCamera = info.id;
        device->LastCameraName = info.name;
    }
}

// Closing first resets the buttons and drops the earlier connections, so a switch always starts
// from the same state. The signals are connected before SelectCamera, so one emitted while the
// camera opens is not missed.
bool CameraControlWidget::OpenCamera(const KFCamInfo &info)
{
    CloseCamera();
    lastRequestId = -1;
    LoadDeviceCameraData();
    calibration.clearSamples();
    connect(&cameraCap, &CameraCap::readyForCapture, this, &CameraControlWidget::readyForCapture, Qt::UniqueConnection);
    connect(&cameraCap, &CameraCap::processCapturedImage, this, &CameraControlWidget::processCapturedImage,
            Qt::UniqueConnection);
    connect(&cameraCap, &CameraCap::displayCaptureError, this, &CameraControlWidget::DisplayCaptureError,
            Qt::UniqueConnection);
    return cameraCap.SelectCamera(info.id);
}

// Can be called with no camera open. It also forgets a pending trace, so the next photo of another
// camera is not taken for it.
void CameraControlWidget::CloseCamera()
{
    StopPreview();
    cameraCap.CloseCamera();
    tracePending = false;
    UpdateStatusToolTip();
    ui->pbSave->setEnabled(false);
    ui->pbTrace->setEnabled(false);
    ui->pbUpdateOverlay->setEnabled(false);
    if (MainWindow *window = mainWindow())
        window->setCameraCaptureEnabled(false);
    // With these gone, a signal emitted after the close can't enable the buttons again. OpenCamera
    // makes the connections anew.
    disconnect(&cameraCap, &CameraCap::readyForCapture, this, &CameraControlWidget::readyForCapture);
    disconnect(&cameraCap, &CameraCap::processCapturedImage, this, &CameraControlWidget::processCapturedImage);
    disconnect(&cameraCap, &CameraCap::displayCaptureError, this, &CameraControlWidget::DisplayCaptureError);
}

// Rebuilds the list and keeps the selection on the same camera. With None, A, B and B selected at
// 2, a new list of None, C, A, B puts A at 2, so keep becomes -1 and target, now 3, is chosen.
// With None, B the old position 2 no longer exists and target 1 is used.
void CameraControlWidget::RefreshCameraList()
{
    QComboBox *box = ui->cbCamera;
    // Clearing and refilling would otherwise emit index changes, and each would close or reopen
    // the camera and rewrite the device's last camera.
    const QSignalBlocker block(box);
    // An empty combo has index -1; it is treated as position 0, "None".
    int keep = std::max(box->currentIndex(), 0);
    int target = keep;
    const QVariant current = box->currentData();
    const bool remembered = !isNullEntry(current);
    const QString rememberedId = remembered ? camInfoFromData(current).id : QString();

    box->clear();
    box->addItem(tr("None"), QVariant());
    cameraCap.RefreshCameraList();
    for (const QPair<QString, QString> &camera : std::as_const(cameraCap.cameras)) {
        const int k = box->count();
        const bool same = remembered && camera.second == rememberedId;
        if (same)
            target = k;
        if (k == keep && !same)
            keep = -1;
        box->addItem(camera.first, QVariant::fromValue(KFCamInfo{camera.first, camera.second}));
    }
    int chosen = keep >= 0 ? keep : target;
    // A position the shorter list no longer has: the remembered camera where it went now, or
    // "None" when it is gone.
    if (chosen >= box->count())
        chosen = target < box->count() ? target : 0;
    box->setCurrentIndex(chosen);
}

void CameraControlWidget::on_cbCamera_popupShown()
{
    RefreshCameraList();
}

void CameraControlWidget::devicesChanged()
{
    qDebug().noquote() << "CAMERA_CONTROL: devices changed";
    // A working camera is left alone when some other device comes or goes; only without one is the
    // preferred camera tried again.
    if (!cameraCap.HasCamera())
        SelectCamera(preferredCameraId);
}

// --- The preview ---

void CameraControlWidget::SetPreviewCondition(int index, bool value)
{
    // The one place that decides whether the preview runs. Each index sets one condition, and the
    // preview is started or stopped only when the combined result changes, so setting the same
    // condition twice does nothing.
    switch (index) {
    case 0: cameraReady = value; break;
    case 1: dockVisible = value; break;
    case 2: monitorAwake = value; break;
    case 3: gridCaptureBusy = value; break;
    default: return;
    }
    // A ready camera is always required. A running grid capture then keeps the preview going even
    // with the dock hidden or the monitor asleep; otherwise the dock must be visible and the
    // monitor awake.
    const bool wanted = cameraReady && (gridCaptureBusy || (dockVisible && monitorAwake));
    if (wanted == previewRunning)
        return;
    if (!wanted) {
        StopPreview();
        previewRunning = false;
        return;
    }
    // The old token is cancelled and replaced, as the new run needs one that is not cancelled
    // while holders of the old one must still see it as cancelled.
    previewToken.cancel();
    previewToken = Cancellable();
    cameraCap.StartPreview(ui->swPreviewStack, previewToken);
    previewRunning = true;
}

void CameraControlWidget::StopPreview()
{
    // The token is cancelled before the stop, and the label is emptied last so that no old frame
    // stays on screen.
    previewToken.cancel();
    cameraCap.StopPreview();
    ui->swPreviewStack->setToolTip(QString());
    if (QLabel *label = CameraCap::PreviewLabel(ui->swPreviewStack))
        label->setPixmap(QPixmap());
}

void CameraControlWidget::dockVisibilityTimeout()
{
    SetPreviewCondition(1, false);
}

void CameraControlWidget::dockVisibilityChanged(bool visible)
{
    if (visible) {
        hideTimer.stop();
        SetPreviewCondition(1, true);
    } else {
        // Hiding is reported only after a delay. A dock that is hidden and shown again within it,
        // for example while docks are rearranged, keeps its preview without a restart.
        hideTimer.start(kHideDelayMs);
    }
}

// Called by the camera's signal and also directly after an import. It sets the buttons and the
// main window's capture action together, then refreshes what depends on the open camera, and
// passes the state on as preview condition 0.
void CameraControlWidget::readyForCapture(bool ready)
{
    ui->pbUpdateOverlay->setEnabled(ready);
    ui->pbTrace->setEnabled(ready);
    ui->pbSave->setEnabled(ready);
    if (MainWindow *window = mainWindow())
        window->setCameraCaptureEnabled(ready);
    UpdateStatusToolTip();
    cameraCap.FillModeFpsCombo(ui->cbCameraFPS);
    cameraCap.RequestSettings();
    SetPreviewCondition(0, ready);
}

void CameraControlWidget::on_cbCameraFPS_currentIndexChanged(int)
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    const QVariant data = ui->cbCameraFPS->currentData();
    // An entry without data counts as rate 0 and so removes the stored preference instead of
    // storing a zero.
    const float rate = data.isValid() ? data.toFloat() : 0.0f;
    if (std::fabs(rate) < kNoFpsBelow)
        device->removeSetting(QLatin1String(kPreferredFpsKey));
    else
        device->setFloat(QLatin1String(kPreferredFpsKey), rate);
    sendLaserEvent(LaserEventType::CameraPrefsChanged);
}

void CameraControlWidget::CameraPreferencesChanged()
{
    if (!cameraCap.HasCamera())
        return;
    qDebug().noquote() << "CAMERA_CONTROL: prefs changed, restarting camera";
    StopPreview();
    // Copied into the callback, since StopCamera may finish after this widget is gone; the copy
    // can be tested without reaching through this.
    const Cancellable token = restartToken;
    cameraCap.StopCamera([this, token] {
        if (token.isCancelled())
            return;
        // Read when the stop has finished, not before it, so a camera chosen in the meantime is
        // the one opened, and "None" opens nothing.
        const QVariant data = ui->cbCamera->currentData();
        if (!isNullEntry(data))
            OpenCamera(camInfoFromData(data));
    });
}

// --- Capture ---

void CameraControlWidget::UpdateOverlay()
{
    // A head camera photographs the bed as a grid and takes another path. A fixed camera needs the
    // alignment to place its photo on the bed, except for a trace, which is allowed without it.
    if (isHeadCamera) {
        CaptureGrid();
        return;
    }
    if (calibration.hasInversePerspective || tracePending) {
        ShowStatusMessage(QString());
        // The flag is set only when the photo was accepted, so a refused request leaves nothing
        // pending. DisplayCaptureError clears it when a capture fails.
        if (cameraCap.TakePhoto(0))
            capturePending = true;
        if (MainWindow *window = mainWindow())
            window->setStartFromMode(kStartFromAbsolute, false);
        return;
    }
    ShowStatusMessage(tr("Use the 'Camera Alignment Wizard' to compute the projection first"));
}

void CameraControlWidget::on_pbUpdateOverlay_clicked()
{
    UpdateOverlay();
}

void CameraControlWidget::on_pbTrace_clicked()
{
    // Set before the call, because UpdateOverlay looks at this flag to let the photo through
    // without an alignment.
    tracePending = true;
    UpdateOverlay();
}

void CameraControlWidget::DisplayCameraError() {}

void CameraControlWidget::DisplayCaptureError(QString errorString)
{
    qDebug().noquote() << "Capture error:" << errorString;
    capturePending = false;
}

// --- Status ---

void CameraControlWidget::UpdateStatusToolTip()
{
    // Compares the frame size with the size the lens was calibrated at. At 1920x1080 with a
    // matching calibration the text reads "Calibrated, Aligned"; with a 1280x720 calibration it
    // names that size on its own line, so the operator sees the difference. With no camera it
    // tells only what the stored data holds.
    int w = 0, h = 0;
    cameraCap.GetFrameSize(w, h);
    const int cw = calibration.calibrationSize.width();
    const int ch = calibration.calibrationSize.height();
    const QString size = (cw != 0 || ch != 0) ? QStringLiteral("%1x%2").arg(cw).arg(ch) : tr("unknown resolution");
    const bool calibrated = calibration.calibrated;
    const bool aligned = calibration.hasInversePerspective;
    QString tip;
    if (cameraCap.HasCamera()) {
        tip = tr("Resolution") + QStringLiteral(": ") + QStringLiteral("%1x%2").arg(w).arg(h) + QStringLiteral("\n");
        if (!calibrated)
            tip += tr("Not Calibrated,") + QStringLiteral(" ");
        else if (cw == w && ch == h)
            tip += tr("Calibrated,") + QStringLiteral(" ");
        else
            tip += tr("Calibrated") + QStringLiteral(": ") + size + QStringLiteral("\n");
        tip += aligned ? tr("Aligned") : tr("Not Aligned");
    } else if (calibrated) {
        tip = tr("Calibrated") + QStringLiteral(": ") + size;
        if (aligned)
            tip += QStringLiteral("\n") + tr("Aligned");
    } else if (aligned) {
        tip = tr("Aligned");
    }
    ui->cbCamera->setToolTip(tip);
}

void CameraControlWidget::ShowStatusMessage(const QString &text)
{
    ui->lblStatus->setText(text);
    // An empty text hides the status tab; any other text shows it and brings it to the front.
    ShowOptionTab(ui->tbStatus, !text.isEmpty(), true);
}

void CameraControlWidget::ShowOptionTab(QWidget *page, bool visible, bool makeCurrent)
{
    QTabWidget *tabs = ui->twCameraOptions;
    const int i = tabs->indexOf(page);
    if (i < 0)
        return;
    // The simple case: a page being shown, or hidden while another one is current. Hiding the
    // current page goes on below, where the capture tab is selected first so that the choice of
    // the next page is not left to the tab widget.
    if (visible || i != tabs->currentIndex()) {
        tabs->setTabVisible(i, visible);
        if (visible && makeCurrent)
            tabs->setCurrentIndex(i);
        return;
    }
    tabs->setCurrentIndex(kCaptureTab);
    tabs->setTabVisible(i, false);
}

bool CameraControlWidget::exportEnabled() const
{
    const DeviceDefinition *device = appGlobals.device;
    if (!device)
        return false;
    // Counts how many of the first five keys the device has; any three enable the action. The
    // export itself is stricter and asks for three particular keys, so it can still end with a
    // message.
    int present = 0;
    for (int i = 0; i < kCalibrationKeys; ++i)
        present += device->Settings.contains(cameraDataKeys().at(i)) ? 1 : 0;
    return present >= kExportEnabledKeys;
}

void CameraControlWidget::on_CameraControlWidget_customContextMenuRequested(QPoint)
{
    MainWindow *window = mainWindow();
    auto *menu = new QMenu(this);
    if (window)
        menu->addAction(window->ui->actionCamera_Chooser);
    if (appGlobals.device) {
        menu->addSeparator();
        ui->actionExport_Camera_Settings->setEnabled(exportEnabled());
        menu->addAction(ui->actionExport_Camera_Settings);
        menu->addAction(ui->actionImport_Camera_Settings);
        menu->addSeparator();
        if (window)
            menu->addActions({window->ui->actionCamera_Calibrate_Lens, window->ui->actionCamera_Calibrate,
                              window->ui->actionCamera_Calibrate_Alignment});
    }
    // Blocks until the menu closes, so the menu can be deleted right after. The actions belong to
    // the forms, not to the menu, and outlive it.
    menu->exec(QCursor::pos());
    delete menu;
}

void CameraControlWidget::on_twCameraOptions_currentChanged(int)
{
    cameraCap.RequestSettings();
}

void CameraControlWidget::Retranslate()
{
    // Covers the texts of the form. The setting pages are built in code, so the loop below renews
    // their title, check box and tooltip, and the title in the descriptors as well.
    ui->retranslateUi(this);
    for (const auto &entry : controls) {
        const SettingRow *row = std::find_if(std::begin(kSettingRows), std::end(kSettingRows), [&](const SettingRow &r) {
            return entry.first == QLatin1String(r.name);
        });
        if (row == std::end(kSettingRows))
            continue;
        const QString title = tr(row->title.source, row->title.comment);
        descriptors[entry.first].insert(kTitleKey, title);
        entry.second->titleLabel->setText(title);
        entry.second->autoBox->setText(tr("Auto", "Automatically set value"));
        const int i = ui->twCameraOptions->indexOf(entry.second->page);
        ui->twCameraOptions->setTabToolTip(i, title);
    }
    UpdateStatusToolTip();
}

// --- The camera controls ---

QMap<QString, QVariantMap> CameraControlWidget::BuildSettingDescriptors()
{
    QMap<QString, QVariantMap> map;
    for (const SettingRow &row : kSettingRows) {
        QVariantMap descriptor;
        descriptor.insert(kTitleKey, tr(row.title.source, row.title.comment));
        descriptor.insert(kIconKey, QString::fromLatin1(row.icon));
        map.insert(QString::fromLatin1(row.name), descriptor);
    }
    return map;
}

// Builds one hidden page with a title, a slider and an "Auto" box. The page appears when
// ApplyCameraSetting sees that the camera offers the setting.
void CameraControlWidget::AddSettingControl(const QString &name)
{
    if (!descriptors.contains(name))
        return;
    const QVariantMap descriptor = descriptors.value(name);
    const QString title = descriptor.value(kTitleKey).toString();
    const QString icon = descriptor.value(kIconKey).toString();
    const QString symbol = descriptor.value(kSymbolKey).toString();
    QString label = symbol.isEmpty() ? title : symbol;
    // With an icon the tab carries no text and the title goes into its tooltip.
    // BuildSettingDescriptors gives an icon to each setting, so the text is a fallback for a
    // descriptor without one.
    if (!icon.isEmpty())
        label.clear();

    auto control = std::make_unique<CameraSettingControl>();
    control->page = new QWidget(this);
    control->page->setObjectName(QStringLiteral("tbSetting_") + name);
    auto *grid = new QGridLayout(control->page);
    control->titleLabel = new QLabel(title, control->page);
    grid->addWidget(control->titleLabel, 0, 0, 1, 2);
    control->slider = new QSlider(Qt::Horizontal, control->page);
    control->slider->setObjectName(QStringLiteral("slider_") + name);
    control->slider->setTracking(false);
    control->slider->setRange(0, kSliderSteps);
    grid->addWidget(control->slider, 1, 0);
    control->autoBox = new QCheckBox(tr("Auto", "Automatically set value"), control->page);
    control->autoBox->setObjectName(QStringLiteral("auto_") + name);
    grid->addWidget(control->autoBox, 1, 1);

    QTabWidget *tabs = ui->twCameraOptions;
    const int i = tabs->addTab(control->page, label);
    if (!icon.isEmpty())
        tabs->setTabIcon(i, QIcon(icon));
    tabs->setTabVisible(i, false);
    tabs->setTabToolTip(i, title);

    // sliderMoved comes from a drag and not from setValue, so showing a report does not send the
    // value back. The check box's stateChanged does fire on setChecked, which is why
    // ApplyCameraSetting blocks it.
    connect(control->slider, &QSlider::sliderMoved, this, [this, name](int position) { SetSettingValue(name, position); });
    connect(control->autoBox, &QCheckBox::stateChanged, this,
            [this, name](int state) { SetSettingAuto(name, state == kCheckedState); });
    controls[name] = std::move(control);
}

void CameraControlWidget::SetSettingValue(const QString &name, int position)
{
    const auto it = controls.find(name);
    if (it == controls.end())
        return;
    const CameraSettingControl &control = *it->second;
    // Maps the position onto the range last reported. From -64 to 64, position 75 gives 128 * 0.75
    // - 64 = 32.
    const double value = (control.maximum - control.minimum) * (double(position) / double(kSliderSteps)) + control.minimum;
    VisionCameraSettings settings;
    // Only the changed entry is sent; the automatic mode is not part of this request.
    settings[name].insert(QLatin1String(VisionCameraSettingKey::kValue), value);
    cameraCap.UpdateSettings(cameraCap.CurrentCameraId(), settings);
    settingChangedByUser = true;
}

void CameraControlWidget::SetSettingAuto(const QString &name, bool on)
{
    VisionCameraSettings settings;
    settings[name].insert(QLatin1String(VisionCameraSettingKey::kAuto), on);
    cameraCap.UpdateSettings(cameraCap.CurrentCameraId(), settings);
    settingChangedByUser = true;
}

void CameraControlWidget::settingsUpdated(QString, VisionCameraSettings settings)
{
    // The camera may not have applied the operator's change yet: this report could undo it on
    // screen.
    if (settingChangedByUser) {
        settingChangedByUser = false;
        return;
    }
    for (const auto &entry : controls)
        ApplyCameraSetting(settings, entry.first);
}

void CameraControlWidget::settingsReload()
{
    cameraCap.RequestSettings();
}

void CameraControlWidget::settingsClear()
{
    // An empty report makes ApplyCameraSetting hide each setting page, as no camera offers the
    // settings any more.
    const VisionCameraSettings none;
    for (const auto &entry : controls)
        ApplyCameraSetting(none, entry.first);
}

void CameraControlWidget::hideSettingTab(QWidget *page)
{
    QTabWidget *tabs = ui->twCameraOptions;
    const int i = tabs->indexOf(page);
    // The capture tab is selected before the page disappears, so the dock does not land on a
    // neighbouring page.
    if (i == tabs->currentIndex())
        tabs->setCurrentIndex(kCaptureTab);
    tabs->setTabVisible(i, false);
}

void CameraControlWidget::ApplyCameraSetting(const VisionCameraSettings &settings, const QString &name)
{
    using namespace VisionCameraSettingKey;
    const auto it = controls.find(name);
    if (it == controls.end())
        return;
    CameraSettingControl &control = *it->second;
    QTabWidget *tabs = ui->twCameraOptions;
    // Changing pages would run on_twCameraOptions_currentChanged, which asks for the settings
    // again and would answer one report with another request.
    const QSignalBlocker tabsBlocked(tabs);
    if (!settings.contains(name)) {
        hideSettingTab(control.page);
        return;
    }
    const QVariantMap s = settings.value(name);
    const bool hasValue = s.value(QLatin1String(kHasValue), false).toBool();
    const bool hasAuto = s.value(QLatin1String(kHasAuto), false).toBool();
    control.hasValue = hasValue;
    control.hasAuto = hasAuto;
    if (hasValue || hasAuto)
        tabs->setTabVisible(tabs->indexOf(control.page), true);
    else
        hideSettingTab(control.page);

    {
        const QSignalBlocker sliderBlocked(control.slider);
        if (!hasValue) {
            // While the operator holds the slider neither its position nor the range is touched,
            // so a polled report can't pull the handle away in mid-drag.
            control.slider->setEnabled(false);
        } else if (!control.slider->isSliderDown()) {
            control.slider->setEnabled(true);
            if (s.contains(QLatin1String(kValue))) {
                const double x = s.value(QLatin1String(kValue)).toDouble();
                // A report without a minimum or maximum keeps the range from an earlier one.
                if (s.contains(QLatin1String(kMin)))
                    control.minimum = s.value(QLatin1String(kMin)).toDouble();
                if (s.contains(QLatin1String(kMax)))
                    control.maximum = s.value(QLatin1String(kMax)).toDouble();
                control.slider->setRange(0, kSliderSteps);
                // A camera whose range is one value has no position on it: the slider's start.
                const double ratio = (x - control.minimum) / (control.maximum - control.minimum) * kSliderSteps;
                // The reverse of SetSettingValue: 32 in a range of -64 to 64 gives 96 / 128 * 100
                // = 75. Clamping keeps the conversion to int defined for far-off values, and the
                // slider's own range turns -1 into 0 and 101 into 100. NaN is caught by isfinite,
                // as clamp would pass it on.
                const double clamped = std::isfinite(ratio) ? std::clamp(ratio, -1.0, double(kSliderSteps) + 1.0) : 0.0;
                control.slider->setValue(int(clamped));
                control.slider->setToolTip(QString::number(x, 'g', kTooltipDigits));
            }
        }
    }
    {
        const QSignalBlocker autoBlocked(control.autoBox);
        const bool reportsAuto = hasAuto && s.contains(QLatin1String(kAuto));
        // A camera that has the automatic mode but does not report its state gets an unchecked,
        // disabled box, not a guessed one.
        control.autoBox->setChecked(reportsAuto && s.value(QLatin1String(kAuto)).toBool());
        control.autoBox->setEnabled(reportsAuto);
    }
}

// --- The device's camera data ---

void CameraControlWidget::LoadDeviceCameraData()
{
    // Brings the dock in line with the current device: calibration, overlay adjustment and head
    // camera values. It opens no camera and leaves the samples alone; callers that need them
    // dropped do so themselves.
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    if (Protocol *protocol = appGlobals.protocol) {
        // A failed read is only logged, and loading goes on with what the device holds.
        if (restoresLensData(protocol->GetName()) && !protocol->ReadLensData())
            qDebug().noquote() << "CAMERA_CONTROL: the machine's lens data could not be read";
    }
    calibration.load(device);
    UpdateStatusToolTip();

    float adjust[kBackgroundAdjustValues] = {0.0f, 0.0f, 0.0f, 0.0f};
    int count = 0;
    const QJsonValue stored = device->Settings.value(QLatin1String(kBackgroundAdjustKey));
    // Taken whole or not at all: with a wrong length or an entry that is not a number, all four
    // boxes show 0.
    if (isNumberArray(stored, &count) && count == kBackgroundAdjustValues) {
        const QJsonArray values = stored.toArray();
        for (int i = 0; i < kBackgroundAdjustValues; ++i)
            adjust[i] = float(values.at(i).toDouble());
    }
    ui->sbWidth->setValue(double(adjust[0]));
    ui->sbHeight->setValue(double(adjust[1]));
    ui->sbXShift->setValue(double(adjust[2]));
    ui->sbYShift->setValue(double(adjust[3]));

    // Reset before the lookups, so that a key this device lacks does not leave the value of the
    // device loaded before.
    isHeadCamera = false;
    cameraScale = 1.0f;
    cameraOffsetX = kHeadOffsetX;
    cameraOffsetY = kHeadOffsetY;
    cameraResolutionX = kHeadResolutionX;
    cameraResolutionY = kHeadResolutionY;
    device->getBool(QStringLiteral("isHeadCamera"), isHeadCamera);
    device->getFloat(QStringLiteral("cameraScale"), cameraScale);
    device->getFloat(QStringLiteral("cameraOffsetX"), cameraOffsetX);
    device->getFloat(QStringLiteral("cameraOffsetY"), cameraOffsetY);
    device->getFloat(QStringLiteral("cameraResolutionX"), cameraResolutionX);
    device->getFloat(QStringLiteral("cameraResolutionY"), cameraResolutionY);
}

void CameraControlWidget::ReloadCameraData()
{
    LoadDeviceCameraData();
    calibration.clearSamples();
}

void CameraControlWidget::on_pbSave_clicked()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    // The values pass through float, the precision LoadDeviceCameraData reads them back with, and
    // their order must match the one used there.
    device->setFloatArray(QLatin1String(kBackgroundAdjustKey),
                          {double(float(ui->sbWidth->value())), double(float(ui->sbHeight->value())),
                           double(float(ui->sbXShift->value())), double(float(ui->sbYShift->value()))});
    sendLaserEvent(LaserEventType::SettingsChanged);
    if (Protocol *protocol = appGlobals.protocol) {
        // The device's own settings are already stored at this point, so a failed write to the
        // machine is only logged.
        if (savesLensDataToCard(protocol->GetName()) && !protocol->WriteLensData())
            qDebug().noquote() << "CAMERA_CONTROL: the lens data could not be written to the machine";
    }
}

void CameraControlWidget::on_actionExport_Camera_Settings_triggered()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    QJsonObject data;
    for (const QString &key : cameraDataKeys()) {
        // Keys the device lacks are left out, so a later import of the file does not overwrite
        // them.
        if (device->Settings.contains(key))
            data.insert(key, device->Settings.value(key));
    }
    // The lens model is the minimum for a file worth saving; alignment, sizes and offsets are
    // optional.
    if (!data.contains(QLatin1String("cameraIsFisheye")) || !data.contains(QLatin1String("cameraMatrix"))
        || !data.contains(QLatin1String("distortionMatrix"))) {
        boxes().showCriticalMessage(
            tr("Camera data is incomplete"),
            tr("You likely haven't finished the camera calibration process - there is not enough data to save"));
        return;
    }
    AppPrefs *prefs = appGlobals.prefs;
    const QStringList chosen =
        boxes().getFileNames(this, tr("Export Camera Data"), tr("Camera Calibration Files (*.kfcm)"),
                             prefs ? prefs->LastExportPath : QString(), MessageBoxes::SaveFile, QString(),
                             QStringLiteral("kfcm"));
    // Covers a cancelled dialog: nothing is written and the remembered folder stays as it was.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    if (prefs)
        prefs->LastExportPath = QFileInfo(chosen.first()).absolutePath();
    // Through the safe write: a full disk or a refused folder leaves the earlier file whole.
    JsonFile file = JsonFile::fromVariant(jsonObjectToVariant(data).toMap());
    if (!file.save(chosen.first())) {
        qDebug().noquote() << "CAMERA_CONTROL: camera data export failed:" << file.error;
        boxes().showCriticalMessage(tr("Error opening file"),
                                    tr("An error occurred opening the file to write") + QStringLiteral("\n")
                                        + file.error);
    }
}

void CameraControlWidget::on_actionImport_Camera_Settings_triggered()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    const AppPrefs *prefs = appGlobals.prefs;
    const QStringList chosen =
        boxes().getFileNames(this, tr("Import Camera Data"), tr("Camera Calibration Files (*.kfcm)"),
                             prefs ? prefs->LastImportPath : QString(), MessageBoxes::OpenOneFile, QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    // A FIFO or a device chosen here never blocks the window or floods memory.
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    QJsonParseError parseError{};
    QJsonDocument document;
    if (read.ok())
        document = QJsonDocument::fromJson(bytes, &parseError);
    // The read is tested first. After a failed read nothing was parsed, so parseError still says
    // NoError and could not explain the problem; the choice of why below keeps the same order.
    if (!read.ok() || parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString why = !read.ok() ? read.reason
                            : parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                           : tr("it holds no camera data");
        qDebug().noquote() << "CAMERA_CONTROL: camera data file" << path << "not read:" << why;
        boxes().showCriticalMessage(tr("File open failed"),
                                    tr("An error occurred opening the camera data file") + QStringLiteral("\n")
                                        + QStringLiteral("'%1': %2").arg(path, why));
        return;
    }
    const QJsonObject data = document.object();
    QStringList unused;
    // Each key is judged on its own. A refused or absent one leaves the device's present value in
    // place while the others are taken, so an import may be partial; the refused ones are
    // collected for the warning.
    for (const QString &key : cameraDataKeys()) {
        if (!data.contains(key))
            continue;
        QString why;
        if (!cameraDataValueFits(key, data.value(key), &why)) {
            qDebug().noquote() << "CAMERA_CONTROL: camera data" << key << "skipped," << why;
            unused.append(QStringLiteral("%1 (%2)").arg(key, why));
            continue;
        }
        device->Settings.insert(key, data.value(key));
    }
    if (!unused.isEmpty())
        boxes().showWarningMessage(tr("Camera data not all used"),
                                   tr("%n value(s) of '%1' were not used: %2", nullptr, int(unused.size()))
                                       .arg(path, unused.join(QStringLiteral(", "))),
                                   false, true);
    // Reached even when values were refused. The data is loaded again from the device so the dock
    // shows what was accepted, and samples taken under the earlier calibration are dropped.
    LoadDeviceCameraData();
    calibration.clearSamples();
    // Refreshes buttons, frame rates and preview as if the camera had just reported; without a
    // camera it disables them.
    readyForCapture(cameraCap.HasCamera());
}
