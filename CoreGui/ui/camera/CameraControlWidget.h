#pragma once
// The "Camera Control" dock: chooses the bed camera (remembered in the current device), shows
// its live preview while that is worth it, sets the camera's own image controls, takes the
// photo for the overlay and keeps the device's camera data (the lens calibration, the bed
// alignment, the overlay's fine adjustment and the head-camera values), exported and imported
// as a camera data file. The main window creates one and owns it. GUI thread only.

#include "core/geometry/Matrix2x3.h"
#include "vision/CameraCalibration.h"
#include "vision/Cancellable.h"
#include "vision/VisionCameraSettings.h"

#include <QDockWidget>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QProgressDialog;
class QLabel;
class QSlider;
class QWidget;
class Ui_CameraControlWidget;

// One camera of the dock's list: the name it shows and the id the camera service knows it by.
struct KFCamInfo
{
    QString name;
    QString id;
};
Q_DECLARE_METATYPE(KFCamInfo)

// The page of one camera control: a slider over the camera's range and its "Auto" box.
// Owned by the dock; the widgets are the dock's children.
struct CameraSettingControl
{
    QWidget *page = nullptr;
    QLabel *titleLabel = nullptr;
    QSlider *slider = nullptr;
    QCheckBox *autoBox = nullptr;
    double minimum = 0.0;
    double maximum = 1.0;
    bool hasValue = true;
    bool hasAuto = true;
};

class CameraControlWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit CameraControlWidget(QWidget *parent = nullptr);
    ~CameraControlWidget() override;

    // The keys of a device's settings that make up its camera data, in their file order.
    static const QStringList &cameraDataKeys();
    // The calibration keys whose value must have its stored form to be imported; false with the
    // reason when `value` is not fit for `key`. Keys without a form of their own are always fit.
    static bool cameraDataValueFits(const QString &key, const QJsonValue &value, QString *why = nullptr);
    // A combo entry's data as a camera: a stored KFCamInfo as itself, anything else as two
    // empty texts.
    static KFCamInfo camInfoFromData(const QVariant &data);

    // What the main window asks of the dock.
    void SelectCamera(const QString &id);
    QString SelectedCameraId() const;
    void RefreshCameraList();
    void UpdateOverlay();
    void CameraPreferencesChanged();
    void LoadDeviceCameraData();
    void ReloadCameraData();
    // index 0: the camera is ready, 1: the dock is shown, 2: the display is awake, 3: a grid
    // capture runs. The preview runs while 0 and (3 or (1 and 2)).
    void SetPreviewCondition(int index, bool value);
    void Retranslate();

    // The state the main window and the tests read.
    bool previewRunning = false;
    bool cameraReady = false;
    bool dockVisible = false;
    bool monitorAwake = true;
    bool gridCaptureBusy = false;
    bool capturePending = false;
    bool tracePending = false;
    int lastRequestId = kNoRequest;
    QString preferredCameraId;
    bool isHeadCamera = false;
    float cameraScale = 1.0f;
    float cameraResolutionX = kHeadResolutionX;
    float cameraResolutionY = kHeadResolutionY;
    float cameraOffsetX = 0.0f;
    float cameraOffsetY = 0.0f;
    CameraCalibration calibration;
    // The last photo after lens correction: 4 bytes a pixel for a colour view or a head camera,
    // 1 otherwise. The overlay is built from it.
    cv::Mat frame;
    QSize frameSize;
    // The overlay's placement before the fine adjustment of the Adjust page.
    Matrix2x3 overlayBase;

    // Where an overlay of a frame of `frame` pixels lands on a device of devW x devH mm.
    struct OverlayPlan
    {
        double pixelsPerMetre = 0.0;
        int workspaceWidth = 0;
        int workspaceHeight = 0;
        int workspaceX = 0;
        int workspaceY = 0;
        int left = 0;
        int top = 0;
        int outWidth = 0;
        int outHeight = 0;
        // The output's centre from the workspace's centre, mm, in the design view's axes.
        float dx = 0.0f;
        float dy = 0.0f;
        // Frame pixels to output pixels; empty without an alignment.
        cv::Mat homography;
    };
    static OverlayPlan planOverlay(QSize frame, float devW, float devH, double mapScale,
                                   const cv::Mat &perspective, bool mirrorX, bool mirrorY);
    // The pixels to take off an image `pixels` wide at `dotsPerMetre` so that it spans at most
    // `deviceMm`: even, 0 when it is less than two pixels too wide.
    static int overlayCrop(int pixels, int dotsPerMetre, float deviceMm);
    // The output of a plan: the frame warped (border grey 72 when dark, else 248) or copied,
    // as RGB32 when colour else Grayscale8, at the plan's dots per metre and cropped to the
    // device.
    static QImage renderOverlay(const cv::Mat &frame, const OverlayPlan &plan, bool colour, bool dark,
                                float devW, float devH);
    void BuildOverlay(QSize size);
    void ApplyOverlayAdjustment();

    // One head position of a grid capture, in capture order; column is the loop counter.
    struct GridCapturePoint
    {
        float x = 0.0f;
        float y = 0.0f;
        int column = 0;
        int row = 0;
    };
    // The head camera's grid capture: drives the head over the machine area (or the selection's
    // bounds), takes a photo at each position and composes them into the overlay. Synchronous;
    // the interface stays alive while it waits.
    void CaptureGrid();
    void MoveHeadTo(const GridCapturePoint &point);
    void PlaceOverlayImage(const QImage &image, Point2 centre, bool intermediate);
    // The clock and the pause of the grid capture's waits; tests set their own.
    std::function<qint64()> gridClockMs;
    std::function<void(int)> gridPause;
    // The positions and the composite of the last grid capture.
    QList<GridCapturePoint> gridPoints;
    QImage gridComposite;
    // During a grid capture, the last corrected frame before it is composed.
    QImage gridFrame;
    bool enableZ = false;
    bool relativeZOnly = false;
    int progressMax = 0;
    QProgressDialog *progressDialog = nullptr;
    static constexpr int kFirstArrivalMs = 15000;
    static constexpr int kArrivalMs = 5000;
    static constexpr int kPollMs = 30;
    static constexpr float kArrivalToleranceMm = 0.25f;
    static constexpr int kSkippedFrames = 2;

    Ui_CameraControlWidget *form() const { return ui.get(); }
    const std::map<QString, std::unique_ptr<CameraSettingControl>> &settingControls() const { return controls; }

    static constexpr int kNoRequest = 2147483647;
    static constexpr int kSettingsPollMs = 500;
    static constexpr int kHideDelayMs = 5000;
    static constexpr float kHeadResolutionX = 640.0f;
    static constexpr float kHeadResolutionY = 480.0f;
    static constexpr float kHeadOffsetX = 320.0f;
    static constexpr float kHeadOffsetY = 240.0f;

private slots:
    void dockVisibilityTimeout();
    void dockVisibilityChanged(bool visible);
    void on_cbCamera_currentIndexChanged(int index);
    void on_cbCameraFPS_currentIndexChanged(int index);
    void devicesChanged();
    void readyForCapture(bool ready);
    void processCapturedImage(int requestId, QImage img);
    void settingsUpdated(QString cameraId, VisionCameraSettings settings);
    void settingsReload();
    void settingsClear();
    void on_pbUpdateOverlay_clicked();
    void on_cbCamera_popupShown();
    void on_cbFade_stateChanged(int state);
    void on_pbTrace_clicked();
    void on_sbWidth_valueChanged(double value);
    void on_sbHeight_valueChanged(double value);
    void on_sbXShift_valueChanged(double value);
    void on_sbYShift_valueChanged(double value);
    void on_cbShowBackground_stateChanged(int state);
    void on_pbSave_clicked();
    void DisplayCameraError();
    void DisplayCaptureError(QString errorString);
    void on_CameraControlWidget_customContextMenuRequested(QPoint pos);
    void on_actionExport_Camera_Settings_triggered();
    void on_actionImport_Camera_Settings_triggered();
    void on_twCameraOptions_currentChanged(int index);

private:
    bool OpenCamera(const KFCamInfo &info);
    void CloseCamera();
    void StopPreview();
    void UpdateStatusToolTip();
    void ShowStatusMessage(const QString &text);
    void RepaintDesignView();
    void ShowOptionTab(QWidget *page, bool visible, bool makeCurrent);
    bool exportEnabled() const;

    // The camera controls' pages.
    static QMap<QString, QVariantMap> BuildSettingDescriptors();
    void AddSettingControl(const QString &name);
    void SetSettingValue(const QString &name, int position);
    void SetSettingAuto(const QString &name, bool on);
    void ApplyCameraSetting(const VisionCameraSettings &settings, const QString &name);
    void hideSettingTab(QWidget *page);

    QTimer settingsPollTimer;
    std::map<QString, std::unique_ptr<CameraSettingControl>> controls;
    QMap<QString, QVariantMap> descriptors;
    bool settingChangedByUser = false;
    // A head camera's photo arrived since the grid capture asked for it.
    bool gridPhotoArrived = false;
    std::unique_ptr<Ui_CameraControlWidget> ui;
    QTimer hideTimer;
    Cancellable restartToken;
    Cancellable previewToken;
};
