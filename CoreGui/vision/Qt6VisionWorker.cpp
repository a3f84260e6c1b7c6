/*
 * Runs one Qt Multimedia camera through its capture life. start() opens it, turns its formats into
 * modes and announces them; startMode selects a format, attaches the sink on first use and
 * activates the camera; frames then go from videoFrame to offerFrame until stopMode. A device mode
 * is an index into device.formats, the same number setFormat takes. mode is -1 while nothing
 * streams, and camera exists only between start() and stop().
 */
#include "vision/Qt6VisionWorker.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

Qt6VisionWorker::Qt6VisionWorker(const Qt6CameraInput &cameraInput, const Qt6CameraInputs *inputs, QObject *parent)
    : VisionWorker(parent), device(cameraInput), m_inputs(inputs)
{
}

Qt6VisionWorker::~Qt6VisionWorker() = default;

void Qt6VisionWorker::start()
{
    qDebug().noquote() << "starting camera device";
    // Opened here and not in the constructor, so that the camera is made on the thread that runs
    // start().
    camera = m_inputs->openCamera(device);
    m_sinkAttached = false;
    // Cleared on each start, so a camera that fails again after a restart is reported again.
    m_failureReported = false;
    connect(camera.get(), &Qt6Camera::errorOccurred, this, &Qt6VisionWorker::reportFailure);
    const int current = camera->currentFormat();
    modes.clear();
    for (int i = 0; i < device.formats.size(); ++i) {
        const Qt6CameraFormat &f = device.formats[i];
        modes.addMode(i, f.resolution, f.pixelFormat, f.maxFrameRate, i == current);
    }
    // Largest area first; the stable sort keeps Qt's order among equal areas. Only the vector of
    // pointers is reordered, so current and byName stay valid, and each mode still carries its
    // original format indexes in rateModes. The area is computed in 64 bits, so large sizes cannot
    // overflow an int.
    std::stable_sort(modes.modes.begin(), modes.modes.end(), [](const CameraMode *a, const CameraMode *b) {
        return qint64(a->size.width()) * a->size.height() > qint64(b->size.width()) * b->size.height();
    });
    modes.publish();
    announceStarted(&modes);
}

void Qt6VisionWorker::startMode(int device_mode)
{
    // A second start is ignored until stopMode has run, so a mode change needs a stop first.
    if (mode != -1 || !camera || device_mode < 0 || device_mode >= device.formats.size())
        return;
    const Qt6CameraFormat &f = device.formats[device_mode];
    qDebug().noquote() << "VISION Qt6: mode change" << f.resolution << f.pixelFormat << f.maxFrameRate;
    camera->setFormat(device_mode);
    // Once per opened camera: connecting again on a later startMode would deliver each frame
    // twice.
    if (!m_sinkAttached) {
        camera->attachSink();
        connect(camera.get(), &Qt6Camera::videoFrame, this, &Qt6VisionWorker::frameChanged);
        m_sinkAttached = true;
    }
    // Set before activation, because frameChanged passes mode on with each frame.
    mode = device_mode;
    camera->setActive(true);
    if (!m_activateTimer) {
        m_activateTimer = new QTimer(this);
        m_activateTimer->setSingleShot(true);
        connect(m_activateTimer, &QTimer::timeout, this, [this] {
            // Tested when the timer fires, since a camera may take a while to become active and
            // may report no error when it does not.
            if (camera && mode != -1 && !camera->isActive())
                reportFailure(QStringLiteral("the camera did not become active"));
        });
    }
    m_activateTimer->start(activateTimeoutMs);
}

// Every failure is logged, but openFailed goes out once per start(), so an error followed by the
// activation time-out gives one report.
void Qt6VisionWorker::reportFailure(const QString &why)
{
    qWarning().noquote() << "VISION Qt6: camera" << device.description << "failed:" << why;
    if (m_failureReported)
        return;
    m_failureReported = true;
    emit openFailed(device.description);
}

void Qt6VisionWorker::frameChanged(const QVideoFrame &qframe)
{
    // Checked before anything is allocated; a frame over the limit is counted in dropped and lost,
    // not kept for later.
    if (framesInFlight.load() >= maxFramesInFlight) {
        ++dropped;
        return;
    }
    auto data = std::make_shared<VisionFrameData>();
    data->size = qframe.size();
    // Converted only when a subscriber asks for the picture.
    data->toImage = [qframe](VisionFrameData *) { return qframe.toImage(); };
    // Taken before the move below, which leaves data empty.
    data->ref = data.get();
    offerFrame(mode, VisionFrame(std::move(data)));
}

void Qt6VisionWorker::accepted(void *) { frameReturned(); }

void Qt6VisionWorker::stopMode(int device_mode)
{
    if (mode == -1 || mode != device_mode)
        return;
    // Without this the time-out could fire during a following mode or after a deliberate stop.
    if (m_activateTimer)
        m_activateTimer->stop();
    // No null test is needed: startMode sets a mode only with an open camera, and stop() ends the
    // mode before it releases the camera.
    camera->setActive(false);
    mode = -1;
}

void Qt6VisionWorker::stop()
{
    qDebug().noquote() << "stopping camera device";
    stopMode(mode);
    camera.reset(); // its sink, session and camera, in that order
    m_sinkAttached = false;
    emit finished();
}

void Qt6VisionWorker::requestSettings()
{
    if (!camera)
        return;
    using namespace VisionCameraSettingKey;
    const Qt6CameraControls c = camera->controls();
    // In automatic mode this is the exposure time in use, in any other mode the one set by hand.
    const float exposure = c.exposureMode != QCamera::ExposureAuto ? c.manualExposureTime : c.exposureTime;
    VisionCameraSettings settings;
    auto add = [&](const char *name, QVariantMap entry) {
        entry.insert(kName, QString::fromLatin1(name));
        settings.insert(QString::fromLatin1(name), entry);
    };
    // A control gets an entry only if the camera has the feature, so a missing key means it cannot
    // be adjusted.
    if (c.features.testFlag(QCamera::Feature::ColorTemperature)) {
        const bool manual = c.whiteBalanceMode == QCamera::WhiteBalanceManual;
        // The temperature is given only in manual mode: 5600 set by hand is reported as 5600,
        // while automatic mode reports 0.
        add("whitebalance", {{kHasValue, c.whiteBalanceManualSupported}, {kHasAuto, c.whiteBalanceAutoSupported},
                             {kDefault, 0}, {kMin, 0}, {kMax, 10000}, {kStep, 100},
                             {kValue, manual ? c.colorTemperature : 0}, {kAuto, !manual}});
    }
    if (c.features.testFlag(QCamera::Feature::ExposureCompensation))
        add("exposure compensation", {{kHasValue, c.exposureManualSupported}, {kHasAuto, c.exposureAutoSupported},
                                      {kDefault, 0}, {kMin, -20}, {kMax, 20}, {kStep, 1}, {kValue, exposure},
                                      {kAuto, c.exposureMode == QCamera::ExposureAuto}});
    if (c.features.testFlag(QCamera::Feature::IsoSensitivity))
        add("iso", {{kHasValue, c.exposureManualSupported}, {kHasAuto, c.exposureAutoSupported}, {kDefault, 1000},
                    {kMin, c.minimumIsoSensitivity}, {kMax, c.maximumIsoSensitivity}, {kStep, 1},
                    {kValue, double(c.isoSensitivity)}});
    if (c.features.testFlag(QCamera::Feature::ManualExposureTime))
        add("exposure", {{kHasValue, c.exposureManualSupported}, {kHasAuto, c.exposureAutoSupported}, {kDefault, 0},
                         {kMin, c.minimumExposureTime}, {kMax, c.maximumExposureTime}, {kStep, 0.1},
                         {kValue, exposure}, {kAuto, c.exposureMode == QCamera::ExposureAuto}});
    if (c.features.testFlag(QCamera::Feature::FocusDistance))
        add("focus", {{kHasValue, true}, {kHasAuto, c.focusAutoSupported}, {kDefault, 0.5}, {kMin, 0.0},
                      {kMax, 1.0}, {kStep, 0.001}, {kValue, c.focusDistance},
                      {kAuto, c.focusMode == QCamera::FocusModeAuto}});
    emit cameraSettings(settings);
}

void Qt6VisionWorker::updateSettings(VisionCameraSettings settings)
{
    if (!camera)
        return;
    using namespace VisionCameraSettingKey;
    // Settings may be partial: an absent control or key leaves the camera's state alone. Where an
    // entry has both, the mode is applied before the value.
    auto entry = [&](const char *name) { return settings.value(QString::fromLatin1(name)); };
    if (settings.contains("whitebalance")) {
        const QVariantMap e = entry("whitebalance");
        if (e.contains(kAuto))
            camera->setWhiteBalanceMode(e.value(kAuto).toBool() ? QCamera::WhiteBalanceAuto
                                                                : QCamera::WhiteBalanceManual);
        // The fraction is cut off, not rounded: 5600.7 becomes 5600.
        if (e.contains(kValue))
            camera->setColorTemperature(int(e.value(kValue).toDouble()));
    }
    if (settings.contains("exposure")) {
        const QVariantMap e = entry("exposure");
        if (e.contains(kAuto))
            camera->setExposureMode(e.value(kAuto).toBool() ? QCamera::ExposureAuto : QCamera::ExposureManual);
        if (e.contains(kValue))
            camera->setManualExposureTime(e.value(kValue).toFloat());
    }
    if (settings.contains("focus")) {
        const QVariantMap e = entry("focus");
        if (e.contains(kAuto))
            camera->setFocusMode(e.value(kAuto).toBool() ? QCamera::FocusModeAuto : QCamera::FocusModeManual);
        if (e.contains(kValue))
            camera->setFocusDistance(e.value(kValue).toFloat());
    }
}
