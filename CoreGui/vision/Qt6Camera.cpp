#include "vision/Qt6Camera.h"

#include "vision/VisionImageConversion.h"

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace {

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
    explicit RealCamera(const QCameraDevice &device) : m_device(device), m_camera(device)
    {
        connect(&m_camera, &QCamera::errorOccurred, this,
                [this](QCamera::Error, const QString &message) { emit errorOccurred(message); });
    }
    ~RealCamera() override
    {
        // The sink, then the session, then the camera.
        m_sink.reset();
        m_session.reset();
    }

    int currentFormat() const override { return m_device.videoFormats().indexOf(m_camera.cameraFormat()); }
    void setFormat(int index) override
    {
        const QList<QCameraFormat> formats = m_device.videoFormats();
        if (index >= 0 && index < formats.size())
            m_camera.setCameraFormat(formats[index]);
    }
    void attachSink() override
    {
        if (!m_session) {
            m_session = std::make_unique<QMediaCaptureSession>();
            m_session->setCamera(&m_camera);
        }
        if (!m_sink) {
            m_sink = std::make_unique<QVideoSink>();
            m_session->setVideoSink(m_sink.get());
            connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &Qt6Camera::videoFrame);
        }
    }
    void setActive(bool active) override { m_camera.setActive(active); }
    bool isActive() const override { return m_camera.isActive(); }

    Qt6CameraControls controls() const override
    {
        Qt6CameraControls c;
        c.features = m_camera.supportedFeatures();
        c.whiteBalanceManualSupported = m_camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual);
        c.whiteBalanceAutoSupported = m_camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto);
        c.exposureManualSupported = m_camera.isExposureModeSupported(QCamera::ExposureManual);
        c.exposureAutoSupported = m_camera.isExposureModeSupported(QCamera::ExposureAuto);
        c.focusAutoSupported = m_camera.isFocusModeSupported(QCamera::FocusModeAuto);
        c.whiteBalanceMode = m_camera.whiteBalanceMode();
        c.colorTemperature = m_camera.colorTemperature();
        c.exposureMode = m_camera.exposureMode();
        c.manualExposureTime = m_camera.manualExposureTime();
        c.exposureTime = m_camera.exposureTime();
        c.minimumExposureTime = m_camera.minimumExposureTime();
        c.maximumExposureTime = m_camera.maximumExposureTime();
        c.isoSensitivity = m_camera.isoSensitivity();
        c.minimumIsoSensitivity = m_camera.minimumIsoSensitivity();
        c.maximumIsoSensitivity = m_camera.maximumIsoSensitivity();
        c.focusMode = m_camera.focusMode();
        c.focusDistance = m_camera.focusDistance();
        return c;
    }
    void setWhiteBalanceMode(QCamera::WhiteBalanceMode mode) override { m_camera.setWhiteBalanceMode(mode); }
    void setColorTemperature(int kelvin) override { m_camera.setColorTemperature(kelvin); }
    void setExposureMode(QCamera::ExposureMode mode) override { m_camera.setExposureMode(mode); }
    void setManualExposureTime(float seconds) override { m_camera.setManualExposureTime(seconds); }
    void setFocusMode(QCamera::FocusMode mode) override { m_camera.setFocusMode(mode); }
    void setFocusDistance(float distance) override { m_camera.setFocusDistance(distance); }

private:
    QCameraDevice m_device;
    QCamera m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
};

} // namespace

Qt6CameraInputs::~Qt6CameraInputs() = default;

QList<Qt6CameraInput> Qt6CameraInputs::videoInputs() const
{
    QList<Qt6CameraInput> inputs;
    for (const QCameraDevice &d : QMediaDevices::videoInputs()) {
        Qt6CameraInput input{QString::fromUtf8(d.id()), d.description(), {}};
        for (const QCameraFormat &f : d.videoFormats())
            input.formats.append({f.resolution(), pixelFormatName(f.pixelFormat()), f.maxFrameRate()});
        inputs.append(input);
    }
    return inputs;
}

std::unique_ptr<Qt6Camera> Qt6CameraInputs::openCamera(const Qt6CameraInput &input) const
{
    return std::make_unique<RealCamera>(findDevice(input.id));
}
