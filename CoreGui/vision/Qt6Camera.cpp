/*
 * Wraps Qt Multimedia so that the rest of the vision code deals with plain input descriptions and
 * a Qt6Camera interface. videoInputs lists the devices with their formats, and openCamera finds
 * the chosen one again by its id and wraps it in a RealCamera. That object passes on errors from
 * its construction and frames once attachSink has run. A format is named by its position in the
 * device's videoFormats() throughout, so the listing and the opened camera must keep the same
 * order.
 */
#include "vision/Qt6Camera.h"

#include "vision/VisionImageConversion.h"

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace {

// The devices are listed afresh, because an input carries only the id as text. A camera unplugged
// since then gives a null QCameraDevice.
QCameraDevice findDevice(const QString &id)
{
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        if (QString::fromUtf8(d.id()) == id)
            return d;
    return QCameraDevice();
}

class RealCamera : public Qt6Camera
{
public:
    explicit RealCamera(const QCameraDevice &input) : device(input), camera(input)
    {
        connect(&camera, &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString &message) { emit errorOccurred(message); });
    }
    ~RealCamera() override
    {
        // The sink, then the session, then the camera.
        sink.reset();
        captureSession.reset();
    }

    int currentFormat() const override { return device.videoFormats().indexOf(camera.cameraFormat()); }
    void setFormat(int index) override
    {
        // An index outside the list leaves the current format as it is, which covers the -1 that
        // currentFormat() gives when nothing matches.
        const QList<QCameraFormat> formats = device.videoFormats();
        if (index >= 0 && index < formats.size())
            camera.setCameraFormat(formats[index]);
    }
    void attachSink() override
    {
        // Session and sink are each made once, so a repeated call changes nothing and adds no
        // second connection that would deliver frames twice. The session keeps plain pointers to
        // camera and sink, which this object owns.
        if (!captureSession) {
            captureSession = std::make_unique<QMediaCaptureSession>();
            captureSession->setCamera(&camera);
        }
        if (!sink) {
            sink = std::make_unique<QVideoSink>();
            captureSession->setVideoSink(sink.get());
            connect(sink.get(), &QVideoSink::videoFrameChanged, this, &Qt6Camera::videoFrame);
        }
    }
    void setActive(bool active) override { camera.setActive(active); }
    bool isActive() const override { return camera.isActive(); }

    Qt6CameraControls controls() const override
    {
        Qt6CameraControls c;
        // The features tell which controls exist, and the mode checks tell whether manual or
        // automatic operation can be chosen; requestSettings combines both into its entries.
        c.features = camera.supportedFeatures();
        c.whiteBalanceManualSupported = camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual);
        c.whiteBalanceAutoSupported = camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto);
        c.exposureManualSupported = camera.isExposureModeSupported(QCamera::ExposureManual);
        c.exposureAutoSupported = camera.isExposureModeSupported(QCamera::ExposureAuto);
        c.focusAutoSupported = camera.isFocusModeSupported(QCamera::FocusModeAuto);
        c.whiteBalanceMode = camera.whiteBalanceMode();
        c.colorTemperature = camera.colorTemperature();
        c.exposureMode = camera.exposureMode();
        c.manualExposureTime = camera.manualExposureTime();
        c.exposureTime = camera.exposureTime();
        c.minimumExposureTime = camera.minimumExposureTime();
        c.maximumExposureTime = camera.maximumExposureTime();
        c.isoSensitivity = camera.isoSensitivity();
        c.minimumIsoSensitivity = camera.minimumIsoSensitivity();
        c.maximumIsoSensitivity = camera.maximumIsoSensitivity();
        c.focusMode = camera.focusMode();
        c.focusDistance = camera.focusDistance();
        return c;
    }
    void setWhiteBalanceMode(QCamera::WhiteBalanceMode mode) override { camera.setWhiteBalanceMode(mode); }
    void setColorTemperature(int kelvin) override { camera.setColorTemperature(kelvin); }
    void setExposureMode(QCamera::ExposureMode mode) override { camera.setExposureMode(mode); }
    void setManualExposureTime(float seconds) override { camera.setManualExposureTime(seconds); }
    void setFocusMode(QCamera::FocusMode mode) override { camera.setFocusMode(mode); }
    void setFocusDistance(float distance) override { camera.setFocusDistance(distance); }

private:
    // Members are destroyed in reverse order, so camera has to stay declared before the session
    // and sink that depend on it.
    QCameraDevice device;
    QCamera camera;
    std::unique_ptr<QMediaCaptureSession> captureSession;
    std::unique_ptr<QVideoSink> sink;
};

} // namespace

Qt6CameraInputs::~Qt6CameraInputs() = default;

QList<Qt6CameraInput> Qt6CameraInputs::videoInputs() const
{
    QList<Qt6CameraInput> inputs;
    for (const QCameraDevice &d : QMediaDevices::videoInputs()) {
        // The id must be converted just as findDevice does it, or openCamera would not find the
        // device again.
        Qt6CameraInput input{QString::fromUtf8(d.id()), d.description(), {}};
        // No format is skipped or reordered, since a position in this list is later passed to
        // setFormat.
        for (const QCameraFormat &f : d.videoFormats())
            input.formats.append({f.resolution(), pixelFormatName(f.pixelFormat()), f.maxFrameRate()});
        inputs.append(input);
    }
    return inputs;
}

// An object is returned even when the id is no longer listed. It belongs to the calling thread, so
// the call has to come from the thread that will use the camera.
std::unique_ptr<Qt6Camera> Qt6CameraInputs::openCamera(const Qt6CameraInput &input) const
{
    return std::make_unique<RealCamera>(findDevice(input.id));
}
