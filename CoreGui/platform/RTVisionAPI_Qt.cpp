// The capture platform on Qt Multimedia: each camera is a group of one source, its formats
// are QCameraDevice::videoFormats(), and frames come from a QVideoSink, mapped in place.

#include "platform/RTVisionAPI.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <stdexcept>

namespace {

// A camera that has not come up by then is taken as failed to open.
constexpr int kActivateTimeoutMs = 3000;

// Used both for listing formats and for labelling arrived frames, so the two agree on a name. Qt's
// YUYV and Jpeg become "YUY2" and "MJPG"; a pixel format without a case keeps Qt's own name.
QString subtypeName(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_NV12: return QStringLiteral("NV12");
    case QVideoFrameFormat::Format_YUYV: return QStringLiteral("YUY2");
    case QVideoFrameFormat::Format_UYVY: return QStringLiteral("UYVY");
    case QVideoFrameFormat::Format_Jpeg: return QStringLiteral("MJPG");
    case QVideoFrameFormat::Format_Y8: return QStringLiteral("L8");
    case QVideoFrameFormat::Format_BGRA8888: return QStringLiteral("BGRA");
    default: return QVideoFrameFormat::pixelFormatToString(format);
    }
}

// Looks the camera up afresh on each call, so an id that was listed earlier but has since been
// unplugged ends in the exception rather than in a null device.
QCameraDevice findDevice(const QString &id)
{
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        if (QString::fromUtf8(d.id()) == id)
            return d;
    throw std::runtime_error("camera not found");
}

// One camera wired through a session to a sink. The constructor only connects the parts; the
// camera is switched on in start() and off in stop().
class QtCapture : public RTCaptureBackend::Capture
{
public:
    QtCapture(const QCameraDevice &device, int formatIndex)
    {
        // formatIndex counts in this list, the same order in which formats() reports them, so
        // neither side may sort or filter on its own.
        const QList<QCameraFormat> formats = device.videoFormats();
        if (formatIndex < 0 || formatIndex >= formats.size())
            throw std::runtime_error("format index out of range");
        m_camera.reset(new QCamera(device));
        m_camera->setCameraFormat(formats[formatIndex]);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(&m_sink);
    }

    void start(std::function<void(const RTCaptureBackend::ArrivedFrame &)> onFrame) override
    {
        // Direct: the sink may emit on a media thread; the handler only maps and posts.
        m_connection = QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink,
                                        [onFrame](const QVideoFrame &frame) { onFrame(arrived(frame)); },
                                        Qt::DirectConnection);
        m_camera->setActive(true);
        QDeadlineTimer deadline(kActivateTimeoutMs);
        // Activation can finish through queued events, so the loop keeps processing them for up to
        // 20 ms a round and then sleeps 5 ms. It ends on success, on a camera error or at the
        // deadline. Other handlers of this thread may run inside start() meanwhile.
        while (!m_camera->isActive() && m_camera->error() == QCamera::NoError && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // Tested before the inactive case, so that a camera which reported an error passes on its
        // own message; the check after it is left with the timeout.
        if (m_camera->error() != QCamera::NoError)
            throw std::runtime_error(m_camera->errorString().toStdString());
        if (!m_camera->isActive())
            throw std::runtime_error("camera did not become active");
    }

    void stop() override
    {
        // Disconnecting first keeps frames emitted while the camera shuts down from reaching
        // onFrame.
        QObject::disconnect(m_connection);
        m_camera->setActive(false);
    }

    // Manual and automatic support are asked separately, so a control may offer one without the
    // other. Fields not set here keep their zero defaults: the default value and step for every
    // control, and the range for white balance.
    RTCaptureBackend::Capabilities capabilities(RTCaptureBackend::Control control) override
    {
        RTCaptureBackend::Capabilities caps;
        const QCamera::Features features = m_camera->supportedFeatures();
        switch (control) {
        case RTCaptureBackend::Exposure:
            caps.supported = features.testFlag(QCamera::Feature::ManualExposureTime);
            caps.autoModeSupported = m_camera->isExposureModeSupported(QCamera::ExposureAuto);
            caps.min = m_camera->minimumExposureTime();
            caps.max = m_camera->maximumExposureTime();
            break;
        case RTCaptureBackend::WhiteBalance:
            caps.supported = features.testFlag(QCamera::Feature::ColorTemperature);
            caps.autoModeSupported = m_camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto);
            break;
        case RTCaptureBackend::Focus:
            caps.supported = features.testFlag(QCamera::Feature::FocusDistance);
            caps.autoModeSupported = m_camera->isFocusModeSupported(QCamera::FocusModeAuto);
            // Qt's focus distance runs from 0 to 1, and min is already 0.
            caps.max = 1.0;
            break;
        case RTCaptureBackend::Zoom:
            // Zoom counts as supported only when there is a range to move in: factors 1 to 1 give
            // false, 1 to 4 give true.
            caps.supported = m_camera->maximumZoomFactor() > m_camera->minimumZoomFactor();
            caps.min = m_camera->minimumZoomFactor();
            caps.max = m_camera->maximumZoomFactor();
            break;
        default: // contrast, brightness, pan, tilt, roll and hue: Qt offers none of them
            break;
        }
        return caps;
    }

    // A control without a Qt counterpart reads as 0, which looks the same as a real 0;
    // capabilities() tells them apart.
    double value(RTCaptureBackend::Control control) override
    {
        switch (control) {
        case RTCaptureBackend::Exposure: return m_camera->manualExposureTime();
        case RTCaptureBackend::WhiteBalance: return m_camera->colorTemperature();
        case RTCaptureBackend::Focus: return m_camera->focusDistance();
        case RTCaptureBackend::Zoom: return m_camera->zoomFactor();
        default: return 0;
        }
    }

    bool autoMode(RTCaptureBackend::Control control) override
    {
        switch (control) {
        case RTCaptureBackend::Exposure: return m_camera->exposureMode() == QCamera::ExposureAuto;
        case RTCaptureBackend::WhiteBalance: return m_camera->whiteBalanceMode() == QCamera::WhiteBalanceAuto;
        case RTCaptureBackend::Focus: return m_camera->focusMode() == QCamera::FocusModeAuto;
        default: return false;
        }
    }

    // The double is narrowed to what Qt takes: a colour temperature of 5600.7 is set as 5600.
    // Controls Qt lacks are ignored without an error.
    void setValue(RTCaptureBackend::Control control, double value) override
    {
        switch (control) {
        case RTCaptureBackend::Exposure: m_camera->setManualExposureTime(float(value)); break;
        case RTCaptureBackend::WhiteBalance: m_camera->setColorTemperature(int(value)); break;
        case RTCaptureBackend::Focus: m_camera->setFocusDistance(float(value)); break;
        case RTCaptureBackend::Zoom: m_camera->setZoomFactor(float(value)); break;
        default: break;
        }
    }

    // Zoom has a value but no automatic mode, so it falls to the default here and in autoMode().
    void setAutoMode(RTCaptureBackend::Control control, bool on) override
    {
        switch (control) {
        case RTCaptureBackend::Exposure:
            m_camera->setExposureMode(on ? QCamera::ExposureAuto : QCamera::ExposureManual);
            break;
        case RTCaptureBackend::WhiteBalance:
            m_camera->setWhiteBalanceMode(on ? QCamera::WhiteBalanceAuto : QCamera::WhiteBalanceManual);
            break;
        case RTCaptureBackend::Focus:
            m_camera->setFocusMode(on ? QCamera::FocusModeAuto : QCamera::FocusModeManual);
            break;
        default: break;
        }
    }

private:
    // The frame stays mapped, without a copy, until its keepAlive goes.
    static RTCaptureBackend::ArrivedFrame arrived(const QVideoFrame &frame)
    {
        RTCaptureBackend::ArrivedFrame out;
        out.size = frame.size();
        out.subtype = subtypeName(frame.pixelFormat());
        // A second handle on the same frame buffer: map() needs a non-const frame, and the mapping
        // must outlive the signal's argument.
        auto mapped = std::make_shared<QVideoFrame>(frame);
        // Returning here leaves bytes null, which marks a frame without a CPU image; its size and
        // subtype are still filled in.
        if (!mapped->map(QVideoFrame::ReadOnly))
            return out;
        out.bytes = mapped->bits(0);
        out.capacity = int(mapped->mappedBytes(0));
        for (int i = 0; i < mapped->planeCount(); ++i) {
            RTCaptureBackend::PlaneDescription d;
            // Planes are given as offsets from the first. For NV12 at 640x480 with stride 640 and
            // adjoining planes, the second starts at 307200.
            d.startIndex = int(mapped->bits(i) - mapped->bits(0));
            d.stride = mapped->bytesPerLine(i);
            // Rows follow from the mapped size: 307200 bytes at stride 640 make 480. A stride of 0
            // gives height 0 instead of a division by zero.
            d.height = d.stride > 0 ? int(mapped->mappedBytes(i)) / d.stride : 0;
            // Planes after the first count as half width, rounded up so that an odd column is
            // kept: 641 gives 321.
            d.width = i == 0 ? frame.width() : (frame.width() + 1) / 2;
            out.planes.push_back(d);
        }
        // The deleter owns a reference to the mapped frame, so unmap() runs when the last copy of
        // keepAlive goes, and only then is that reference dropped.
        out.keepAlive = std::shared_ptr<void>(mapped.get(), [mapped](void *) { mapped->unmap(); });
        return out;
    }

    // Declared before the session and so destroyed after it, since the session refers to this
    // camera.
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    // Kept so that stop() breaks exactly the connection start() made; before start() it is empty
    // and disconnecting it does nothing.
    QMetaObject::Connection m_connection;
};

class QtCaptureBackend : public RTCaptureBackend
{
public:
    QList<SourceGroup> sourceGroups() override
    {
        QList<SourceGroup> groups;
        for (const QCameraDevice &d : QMediaDevices::videoInputs()) {
            const QString id = QString::fromUtf8(d.id());
            // With one source per camera, the device id also serves as the source id.
            groups.append(SourceGroup{SourceInfo{id, id, d.description()}});
        }
        return groups;
    }

    // Reads the device description without opening the camera. The position in the result is the
    // formatIndex openCapture() expects, and the rate is written as a fraction over 1, so 30 fps
    // is 30/1.
    QList<Format> formats(const SourceGroup &, const SourceInfo &source) override
    {
        QList<Format> out;
        for (const QCameraFormat &f : findDevice(source.deviceId).videoFormats())
            out.append(Format{subtypeName(f.pixelFormat()), f.resolution(), f.maxFrameRate(), 1.0f});
        return out;
    }

    std::unique_ptr<Capture> openCapture(const SourceGroup &, const SourceInfo &source, int formatIndex) override
    {
        return std::make_unique<QtCapture>(findDevice(source.deviceId), formatIndex);
    }

    // Qt signals only that the list changed, so each event is worked out by comparing the new ids
    // with the last known ones. Going from A, B to B, C reports C active, then A inactive. Cameras
    // present at the start are not reported through onEvent.
    void startWatcher(std::function<void(QString, bool)> onEvent, std::function<void()> onEnumerationCompleted) override
    {
        m_watcher = std::make_unique<QMediaDevices>();
        // Shared, because the handler must update the list from one signal to the next and a plain
        // captured copy would be const.
        auto known = std::make_shared<QStringList>(ids());
        QObject::connect(m_watcher.get(), &QMediaDevices::videoInputsChanged, m_watcher.get(), [known, onEvent] {
            const QStringList now = ids();
            for (const QString &id : now)
                if (!known->contains(id))
                    onEvent(id, true);
            for (const QString &id : std::as_const(*known))
                if (!now.contains(id))
                    onEvent(id, false);
            *known = now;
        });
        // Qt lists the present cameras at once: the first enumeration is complete here.
        onEnumerationCompleted();
    }

    // Destroying the watcher also drops its connection, and with it the handler and the list of
    // known ids.
    void stopWatcher() override { m_watcher.reset(); }

private:
    static QStringList ids()
    {
        QStringList out;
        for (const QCameraDevice &d : QMediaDevices::videoInputs())
            out.append(QString::fromUtf8(d.id()));
        return out;
    }

    std::unique_ptr<QMediaDevices> m_watcher;
};

} // namespace

RTCaptureBackend *rtQtCaptureBackend()
{
    // Never destroyed: the camera service is a global too, and at exit it stops its sources,
    // which stop their device watcher here, after this file's statics would already be gone.
    static QtCaptureBackend *backend = new QtCaptureBackend;
    return backend;
}
