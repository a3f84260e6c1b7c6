/*
 * Drives one camera's stream as a state machine over asynchronous capture calls. A start is taken
 * only in Idle; a stop passes through Stopping or Finishing, and its completion returns the state
 * to Idle. Frames come in on capture threads and are queued to frameChanged, which refuses them or
 * offers them on. Each frame's ref must be released once: at the refusal, or in accepted when the
 * consumer is done. mode falls back to -1 as soon as a stop begins, which also turns the settings
 * calls off.
 */
#include "vision/RTVisionWorker.h"

#include "platform/RTVisionAPI.h"
#include "vision/RTPixelDecode.h"

#include <QDebug>

#include <algorithm>
#include <memory>

RTVisionWorker::RTVisionWorker(const QVariantMap &deviceDescription, QObject *parent)
    : VisionWorker(parent),
      id(deviceDescription.value(QStringLiteral("id")).toString()),
      name(deviceDescription.value(QStringLiteral("name")).toString()),
      device(deviceDescription)
{
}

RTVisionWorker::~RTVisionWorker()
{
    // mode is already -1 when a stop is under way, so the stream is not closed twice. No
    // completion is passed, since it would run against a destroyed worker.
    if (mode != -1)
        RTVisionAPI::RT_stopCapture(id, mode, nullptr);
}

void RTVisionWorker::start()
{
    qDebug().noquote() << "VISION_WINRT: starting camera device";
    // Apartment state belongs to a thread, so it is set up here, on the thread the slots run on,
    // ahead of the listing call.
    RTVisionAPI::RT_initApartment();
    RTVisionAPI::RT_enumerateModes(id, [this](QList<QVariantMap> list) { emit_modes(list); });
}

void RTVisionWorker::emit_modes(QList<QVariantMap> modeDescriptions)
{
    // Cleared first, so that another listing replaces the modes instead of adding to them.
    modes.clear();
    for (const QVariantMap &m : modeDescriptions)
        modes.addMode(m.value(QStringLiteral("index")).toInt(), m.value(QStringLiteral("frameSize")).toSize(),
                      m.value(QStringLiteral("mediaType")).toString(), m.value(QStringLiteral("fps")).toFloat(),
                      false);
    // Largest area first, multiplied in 64 bits: 1920x1080 (2073600) comes before 1280x720
    // (921600). The stable sort keeps the platform's order among modes of equal area.
    std::stable_sort(modes.modes.begin(), modes.modes.end(), [](const CameraMode *a, const CameraMode *b) {
        return qint64(a->size.width()) * a->size.height() > qint64(b->size.width()) * b->size.height();
    });
    modes.publish();
    announceStarted(&modes);
}

void RTVisionWorker::startMode(int device_mode)
{
    const char *kLine = "VISION_WINRT: starting camera stream";
    switch (state) {
    case Idle:
        break;
    // A start that arrives during a stop is dropped, not remembered; the caller has to ask again
    // once the state is Idle.
    case Stopping:
        qDebug().noquote() << kLine << device_mode << " - already stopping";
        return;
    case Starting:
    case Running:
        qDebug().noquote() << kLine << device_mode << " - already started";
        return;
    default:
        qDebug().noquote() << kLine << device_mode << " - already finishing";
        return;
    }
    qDebug().noquote() << kLine << device_mode;
    // Both are set before the capture call, so a frame that arrives before the completion is
    // already accepted in Starting.
    mode = device_mode;
    state = Starting;
    // Runs on capture threads: it only posts a queued call carrying copies of its arguments.
    RTVisionAPI::FrameCallback onFrame = [this, device_mode](uint frame_id, QString format, QSize size,
                                                             std::vector<VisionPlane> planes, void *ref) {
        QMetaObject::invokeMethod(this, "frameChanged", Qt::QueuedConnection, Q_ARG(int, device_mode),
                                  Q_ARG(uint, frame_id), Q_ARG(QString, format), Q_ARG(QSize, size),
                                  Q_ARG(VisionPlaneList, planes), Q_ARG(void *, ref));
    };
    RTVisionAPI::RT_startCapture(id, device_mode, onFrame, [this](bool ok) {
        state = Running;
        if (!ok)
            emit openFailed(name);
    });
}

void RTVisionWorker::stopCapture(int stoppedMode)
{
    RTVisionAPI::RT_stopCapture(id, stoppedMode, [this, stoppedMode] {
        // The state is read when the stop completes, not when it was asked for, so a finish
        // requested in between still emits finished().
        if (state == Finishing) {
            qDebug().noquote() << "VISION_WINRT: finished camera stream" << stoppedMode;
            emit finished();
        } else {
            qDebug().noquote() << "VISION_WINRT: stopped camera stream" << stoppedMode;
        }
        state = Idle;
    });
}

void RTVisionWorker::stopMode(int device_mode)
{
    // A late stop for an earlier mode must not close the current stream: stopMode(2) is ignored
    // while mode 5 runs.
    if ((state != Starting && state != Running) || device_mode != mode)
        return;
    mode = -1;
    state = Stopping;
    stopCapture(device_mode);
}

void RTVisionWorker::stop()
{
    qDebug().noquote() << "VISION_WINRT: stopping camera device";
    stopStream(true);
}

void RTVisionWorker::stopStream() { stopStream(false); }

void RTVisionWorker::stopStream(bool finish)
{
    switch (state) {
    case Idle:
        if (finish)
            emit finished();
        return;
    case Stopping:
        // The stop under way completes the finish.
        if (finish)
            state = Finishing;
        return;
    case Starting:
    case Running: {
        // The capture call still needs the index after mode has been reset.
        const int old = mode;
        mode = -1;
        state = finish ? Finishing : Stopping;
        stopCapture(old);
        return;
    }
    // Finishing already ends in finished(), so a repeated stop does not emit it twice.
    default:
        return;
    }
}

void RTVisionWorker::frameChanged(int frameMode, uint, QString format, QSize size, VisionPlaneList planes, void *ref)
{
    // Frames queued before a stop can still arrive after it, and a slow consumer can reach the
    // in-flight limit. Either way the frame is dropped and its buffer goes back at once.
    if ((state != Starting && state != Running) || framesInFlight.load() >= maxFramesInFlight) {
        RTVisionAPI::RT_releaseFrame(ref);
        return;
    }
    const uint32_t code = rtPixelCode(format);
    auto data = std::make_shared<VisionFrameData>();
    data->size = size;
    data->planes = planes;
    data->ref = ref;
    // Decoding waits until a consumer asks for it. The captured planes still point into the
    // capture buffer, so it has to happen before accepted releases the ref.
    data->toImage = [code, planes, size](VisionFrameData *) { return rtDecodeImage(code, planes, size); };
    data->toMat = [code, planes, size](VisionFrameData *) { return rtDecodeMat(code, planes, size); };
    // Passes the mode the frame was captured under, which can differ from the current one after a
    // quick restart.
    offerFrame(frameMode, VisionFrame(std::move(data)));
}

void RTVisionWorker::accepted(void *ref)
{
    // The frame is accounted for even when it has no ref; only the release needs one.
    frameReturned();
    if (ref)
        RTVisionAPI::RT_releaseFrame(ref);
}

void RTVisionWorker::requestSettings()
{
    // Without an open stream no cameraSettings signal follows, so a caller must not wait for one.
    if (mode == -1)
        return;
    RTVisionAPI::RT_getSettings(id, mode, [this](VisionCameraSettings settings) { emit cameraSettings(settings); });
}

void RTVisionWorker::updateSettings(VisionCameraSettings settings)
{
    // Values sent while no stream is open are dropped, not kept for the next start.
    if (mode == -1)
        return;
    // The empty completion reports nothing back; requestSettings reads the values again.
    RTVisionAPI::RT_setSettings(id, mode, settings, [] {});
}
