#pragma once
// The one camera service of the program: makes the camera sources, keeps the camera list for
// the camera panel, selects a camera and its capture mode, previews into a caller's stacked
// widget (decoding and scaling on a task queue), takes photos, opens wizard streams and relays
// camera controls. One global instance lives for the whole run; GUI thread only.
#include "core/NetworkCameras.h"
#include "vision/Cancellable.h"
#include "vision/TaskQueue.h"
#include "vision/VisionCameraSettings.h"
#include "vision/VisionFrame.h"
#include "vision/VisionSourceList.h"
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class HTTPVisionDeviceSource;
class QComboBox;
class QLabel;
class QStackedWidget;
class VisionDevice;
class VisionStreamer;

class CameraCap : public QObject, public NetworkCameras
{
    Q_OBJECT

public:
    CameraCap();
    ~CameraCap() override;

    void SetUseWinRT(bool use) { useWinRT = use; }
    void InitSources();
    void ClearSources();
    int RefreshCameraList();
    void LogDiagnostics() const;

    bool SelectCamera(const QString &id);
    bool SelectCamera(VisionDevice *device);
    QString CurrentCameraId() const;
    bool HasCamera() const { return currentDevice != nullptr; }
    bool GetFrameSize(int &width, int &height) const;

    void StartPreview(QStackedWidget *stack, TaskQueue *queue, Cancellable cancel,
                      std::function<void(std::shared_ptr<VisionStreamer>)> onStream);
    bool StartPreview(QStackedWidget *stack, Cancellable &cancel);
    std::shared_ptr<VisionStreamer> Preview(QStackedWidget *stack, TaskQueue *queue, Cancellable cancel);
    static QLabel *PreviewLabel(QStackedWidget *stack);
    void StopPreview();
    void StopCapture();

    bool TakePhoto(int skipFrames);
    std::shared_ptr<VisionStreamer> Stream(int skipFrames, int frameCount, float maxFps,
                                           std::function<void(VisionFrame)> onFrame,
                                           std::function<void()> onStopped);
    void StopCamera(std::function<void()> onStopped);
    bool CloseCamera();

    void RequestSettings();
    void UpdateSettings(const QString &cameraId, const VisionCameraSettings &settings);
    void FillFpsCombo(QComboBox *box) const;
    void FillModeFpsCombo(QComboBox *box) const;

    // The drivers' network cameras (the order of the arguments is the drivers' interface's).
    void AddNetworkCamera(const QString &name, const QString &host) override;
    void RemoveNetworkCamera(const QString &host) override;
    // The fixed camera's two addresses (the preferences "FixedCameraMachineAddress" and
    // "FixedCameraLocalAddress"); the next check of the network source uses them.
    void SetFixedCameraAddresses(const QString &machineAddress, const QString &localAddress);

    bool event(QEvent *e) override;

    static constexpr int kSwallowedEventType = 1022;
    static constexpr float kFallbackModeFps = 1.0f;
    static constexpr int kCheckIntervalMs = 1000;
    // A previewed camera that sends no frame for this long (or for three of its frame
    // intervals, when that is longer) is named in the preview as not answering.
    static constexpr int kFrameWatchMs = 5000;

    bool useWinRT = true;
    int frameWidth = 400;
    int frameHeight = 300;
    int photoRequestId = 1;
    QString cameraId;
    QList<QPair<QString, QString>> cameras;
    VisionSourceList sourceList;
    VisionDevice *currentDevice = nullptr;
    std::shared_ptr<VisionStreamer> previewStreamer;
    std::shared_ptr<VisionStreamer> captureStreamer;
    int modeIndex = -1;
    float modeRate = 0;
    std::unique_ptr<TaskQueue> taskQueue;
    HTTPVisionDeviceSource *networkSource = nullptr;
    int frameWatchMs = kFrameWatchMs;

signals:
    void readyForCapture(bool ready);
    void processCapturedImage(int requestId, QImage img);
    void imageSaved(int id, QString filename);
    void displayCaptureError(QString errorString);
    void settingsUpdate(QString cameraId, VisionCameraSettings settings);

private slots:
    void devicesChanged();

private:
    void chooseMode(VisionDevice *device);
    void previewFrame(QStackedWidget *stack, TaskQueue *queue, const Cancellable &cancel, VisionFrame frame);
    void showCaptureError(QStackedWidget *stack);
    void watchOpenFailure(VisionDevice *device);
    // Restarts the wait for the preview's next frame.
    void watchFrames();
    // The previewed camera has gone from its source or stopped sending: says so in the preview
    // until a frame arrives again.
    void showNotAnswering();

    QString m_captureError;
    QPointer<QStackedWidget> m_previewStack;
    QMetaObject::Connection m_openFailedConnection;
    QTimer m_frameWatch;
};

// A copy of the image in a buffer of its own (a frame's image may be the camera's buffer).
QImage ownedImageCopy(const QImage &image);

// The program's camera service.
extern CameraCap cameraCap;
bool hasSelectedCamera();
