#pragma once
// The cameras as the Qt Multimedia source sees them: what QMediaDevices lists, and one opened
// QCamera with its capture session and sink. Qt6CameraInputs is the seam: its defaults talk
// to Qt Multimedia, and tests give a subclass with scripted cameras.

#include <QCamera>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVideoFrame>

#include <memory>

struct Qt6CameraFormat
{
    QSize resolution;
    QString pixelFormat; // as pixelFormatName gives it
    float maxFrameRate = 0;
};

// The control state of a camera, read in one go.
struct Qt6CameraControls
{
    QCamera::Features features;
    bool whiteBalanceManualSupported = false;
    bool whiteBalanceAutoSupported = false;
    bool exposureManualSupported = false;
    bool exposureAutoSupported = false;
    bool focusAutoSupported = false;
    QCamera::WhiteBalanceMode whiteBalanceMode = QCamera::WhiteBalanceAuto;
    int colorTemperature = 0;
    QCamera::ExposureMode exposureMode = QCamera::ExposureAuto;
    float manualExposureTime = 0;
    float exposureTime = 0;
    float minimumExposureTime = 0;
    float maximumExposureTime = 0;
    int isoSensitivity = 0;
    int minimumIsoSensitivity = 0;
    int maximumIsoSensitivity = 0;
    QCamera::FocusMode focusMode = QCamera::FocusModeAuto;
    float focusDistance = 0;
};

// One opened camera, on the thread that made it.
class Qt6Camera : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int currentFormat() const = 0; // index into the device's formats, -1 when none matches
    virtual void setFormat(int index) = 0;
    // Makes the capture session and the sink once; frames then come as videoFrame.
    virtual void attachSink() = 0;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;

    virtual Qt6CameraControls controls() const = 0;
    virtual void setWhiteBalanceMode(QCamera::WhiteBalanceMode mode) = 0;
    virtual void setColorTemperature(int kelvin) = 0;
    virtual void setExposureMode(QCamera::ExposureMode mode) = 0;
    virtual void setManualExposureTime(float seconds) = 0;
    virtual void setFocusMode(QCamera::FocusMode mode) = 0;
    virtual void setFocusDistance(float distance) = 0;

signals:
    void videoFrame(const QVideoFrame &frame);
    void errorOccurred(QString message);
};

struct Qt6CameraInput
{
    QString id; // QCameraDevice::id() as text
    QString description;
    QList<Qt6CameraFormat> formats; // QCameraDevice::videoFormats(), in Qt's order
};

class Qt6CameraInputs
{
public:
    virtual ~Qt6CameraInputs();
    // QMediaDevices::videoInputs().
    virtual QList<Qt6CameraInput> videoInputs() const;
    // A QCamera for the input, with its session and sink.
    virtual std::unique_ptr<Qt6Camera> openCamera(const Qt6CameraInput &input) const;
};
