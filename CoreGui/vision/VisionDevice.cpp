#include "vision/VisionDevice.h"

#include "core/MillisecondClock.h"
#include "vision/VisionMetaTypes.h"
#include "vision/VisionStreamer.h"
#include "vision/VisionWorker.h"

#include <QDebug>
#include <QPointer>
#include <QThread>

VisionDevice::VisionDevice(QObject *parent, const MillisecondClock *clock) : QObject(parent), m_clock(clock)
{
    registerVisionMetaTypes();
    if (!m_clock) {
        m_ownClock = std::make_unique<MillisecondClock>();
        m_clock = m_ownClock.get();
    }
}

VisionDevice::~VisionDevice()
{
    // Each binding holds its own streamer; a subscription still open when the device goes
    // would otherwise keep its streamer alive for good.
    for (auto &entry : streams) {
        for (const std::shared_ptr<VisionStreamer> &streamer : entry.second)
            streamer->stopFn = nullptr;
    }
}

int64_t VisionDevice::nowMs() const
{
    return m_clock->nowMs();
}

void VisionDevice::connectWorker()
{
    if (!m_workerConnections.isEmpty())
        return;
    m_workerConnections = {
        connect(worker, &VisionWorker::started, this, &VisionDevice::workerStartedQueued),
        connect(worker, &VisionWorker::finished, this, &VisionDevice::workerFinished),
        connect(worker, &VisionWorker::frameReady, this, &VisionDevice::workerFrameQueued),
        connect(worker, &VisionWorker::cameraSettings, this, &VisionDevice::workerCameraSettings),
    };
}

void VisionDevice::Start(std::function<void(ModeList *)> onStarted)
{
    switch (state) {
    case Stopped:
        state = Starting;
        if (onStarted)
            pendingStart.push_back(std::move(onStarted));
        if (thread)
            worker->moveToThread(thread);
        connectWorker();
        QMetaObject::invokeMethod(worker, "start", Qt::QueuedConnection);
        break;
    case Stopping:
    case Starting:
        if (onStarted)
            pendingStart.push_back(std::move(onStarted));
        break;
    case Running:
        if (onStarted)
            onStarted(modes);
        break;
    }
}

void VisionDevice::Stop(std::function<void()> onStopped)
{
    switch (state) {
    case Stopped:
        if (onStopped)
            onStopped();
        break;
    case Stopping:
    case Starting:
        if (onStopped)
            pendingStop.push_back(std::move(onStopped));
        break;
    case Running: {
        qDebug().noquote() << "VISION: full stop";
        std::vector<int> keys;
        for (const auto &entry : streams)
            keys.push_back(entry.first);
        for (int key : keys) {
            const auto it = streams.find(key);
            if (it == streams.end())
                continue;
            const QList<std::shared_ptr<VisionStreamer>> copy = it->second;
            for (const std::shared_ptr<VisionStreamer> &streamer : copy)
                streamer->Stop();
        }
        if (!streams.empty())
            qDebug().noquote() << "VISION: streams are still active after Stop";
        state = Stopping;
        if (onStopped)
            pendingStop.push_back(std::move(onStopped));
        QMetaObject::invokeMethod(worker, "stop", Qt::QueuedConnection);
        break;
    }
    }
}

void VisionDevice::workerStartedQueued()
{
    workerStarted(worker ? worker->startedModes() : nullptr);
}

void VisionDevice::workerStarted(ModeList *startedModes)
{
    if (startedModes)
        startedModes->takeUp();
    modes = startedModes;
    state = Running;
    std::vector<std::function<void(ModeList *)>> callbacks;
    callbacks.swap(pendingStart);
    for (const auto &callback : callbacks)
        callback(modes);
    // A stop asked for while starting becomes a full stop now.
    if (!pendingStop.empty())
        Stop(nullptr);
}

void VisionDevice::workerFinished()
{
    qDebug().noquote() << "VISION: worker finished" << state << QThread::currentThreadId();
    state = Stopped;
    // The worker refills its mode list on its own thread at the next start.
    modes = nullptr;
    for (const QMetaObject::Connection &connection : m_workerConnections)
        disconnect(connection);
    m_workerConnections.clear();
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(pendingStop);
    for (const auto &callback : callbacks)
        callback();
    // A start asked for while stopping restarts the camera; its callbacks wait for started.
    if (!pendingStart.empty())
        Start(nullptr);
}

void VisionDevice::workerCameraSettings(VisionCameraSettings settings)
{
    std::vector<std::function<void(VisionCameraSettings)>> callbacks;
    callbacks.swap(settingsCallbacks);
    for (const auto &callback : callbacks)
        callback(settings);
}

void VisionDevice::threadFinished()
{
    qDebug().noquote() << "VISION: thread finished" << QThread::currentThreadId();
}

std::shared_ptr<VisionStreamer> VisionDevice::Stream(int deviceMode, int skipFrames, int frameCount, float maxFps,
                                                     std::function<void(VisionFrame)> onFrame,
                                                     std::function<void()> onStopped)
{
    auto streamer = std::make_shared<VisionStreamer>();
    streamer->onFrame = std::move(onFrame);
    streamer->onStopped = std::move(onStopped);
    streamer->skipFrames = skipFrames;
    streamer->framesLeft = frameCount;
    streamer->mode = deviceMode;
    if (maxFps > kNoLimitFps) {
        streamer->minIntervalMs = static_cast<int64_t>(1000.0 / double(maxFps));
        streamer->nextDueMs = nowMs();
    }

    if (state == Stopped || state == Stopping) {
        try {
            if (streamer->onStopped)
                streamer->onStopped();
        } catch (...) {
        }
        return streamer;
    }

    auto it = streams.find(deviceMode);
    if (it == streams.end()) {
        streams[deviceMode].append(streamer);
        QMetaObject::invokeMethod(worker, "startMode", Qt::QueuedConnection, Q_ARG(int, deviceMode));
        qDebug().noquote() << "VISION: stream start";
    } else {
        it->second.append(streamer);
    }
    // The binding keeps the streamer alive until its Stop() has run.
    QPointer<VisionDevice> self(this);
    streamer->stopFn = [self, deviceMode, streamer] {
        if (self)
            self->detach(deviceMode, streamer);
    };
    return streamer;
}

std::shared_ptr<VisionStreamer> VisionDevice::StreamMode(int modeIndex, float rate, int skipFrames, int frameCount,
                                                         float maxFps, std::function<void(VisionFrame)> onFrame,
                                                         std::function<void()> onStopped)
{
    if (modeIndex < 0 || !modes || size_t(modeIndex) >= modes->modes.size())
        return std::make_shared<VisionStreamer>();
    const int deviceMode = modes->modes[size_t(modeIndex)]->nearestRate(rate);
    return Stream(deviceMode, skipFrames, frameCount, maxFps, std::move(onFrame), std::move(onStopped));
}

void VisionDevice::detach(int mode, const std::shared_ptr<VisionStreamer> &streamer)
{
    auto it = streams.find(mode);
    if (it == streams.end())
        return;
    std::function<void()> kept;
    const qsizetype index = it->second.indexOf(streamer);
    if (index >= 0) {
        it->second.removeAt(index);
        kept = streamer->onStopped;
    }
    if (it->second.isEmpty()) {
        streams.erase(it);
        if (state == Starting || state == Running) {
            QMetaObject::invokeMethod(worker, "stopMode", Qt::QueuedConnection, Q_ARG(int, mode));
            qDebug().noquote() << "VISION: stream stop";
        } else {
            qDebug().noquote() << "VISION: stream unexpected state" << state;
        }
    }
    try {
        if (kept)
            kept();
        kept = nullptr;
    } catch (...) {
        qDebug().noquote() << "VISION: exception in stream stop";
    }
}

void VisionDevice::queueAccepted(void *ref)
{
    QMetaObject::invokeMethod(worker, "accepted", Qt::QueuedConnection, Q_ARG(void *, ref));
}

void VisionDevice::workerFrameQueued()
{
    int mode = 0;
    VisionFrame frame;
    if (worker && worker->takeFrame(mode, frame))
        workerFrameReady(mode, std::move(frame));
}

void VisionDevice::workerFrameReady(int device_mode, VisionFrame frame)
{
    const int64_t now = nowMs();
    const auto it = streams.find(device_mode);
    if (it == streams.end() || !frame.data) {
        if (frame.data)
            queueAccepted(frame.data->ref);
        return;
    }

    // The accept callback may run on any thread: it only posts the queued call. A copy can
    // outlive the worker (the camera library closed while a preview frame was still queued):
    // its buffer then went with the worker, and there is nobody left to give it back to.
    const QPointer<VisionWorker> target(worker);
    frame.data->onRelease = [target](VisionFrameData *data) {
        if (data->ref) {
            if (VisionWorker *alive = target.data())
                QMetaObject::invokeMethod(alive, "accepted", Qt::QueuedConnection, Q_ARG(void *, data->ref));
            data->ref = nullptr;
        } else {
            qDebug().noquote() << "  workerFrameReady accept_fn: already accepted";
        }
    };

    // A streamer stopped during the passes (by a callback or by its count) is passed over
    // from then on; the snapshot keeps every entry alive meanwhile.
    const QList<std::shared_ptr<VisionStreamer>> snapshot = it->second;
    for (const std::shared_ptr<VisionStreamer> &streamer : snapshot) {
        if (!streamer || !streamer->stopFn || streamer->skipFrames > 0)
            continue;
        if (streamer->minIntervalMs > 0 && streamer->nextDueMs >= now)
            continue;
        if (streamer->onFrame)
            streamer->onFrame(frame);
        if (streamer->minIntervalMs > 0)
            streamer->nextDueMs = now + streamer->minIntervalMs;
    }
    for (const std::shared_ptr<VisionStreamer> &streamer : snapshot) {
        if (!streamer || !streamer->stopFn)
            continue;
        if (streamer->skipFrames != 0) {
            --streamer->skipFrames;
        } else if (streamer->framesLeft > 0) {
            if (--streamer->framesLeft == 0)
                streamer->Stop();
        }
    }
}

void VisionDevice::logDiagnostics() const
{
    const int inFlight = worker ? worker->framesInFlight.load() : 0;
    if (streams.empty() && inFlight == 0)
        return;
    QString line = QStringLiteral("  ") + id;
    line += (worker && worker->isPresent()) ? QStringLiteral(" on") : QStringLiteral(" off");
    line += QStringLiteral(" cart:%1").arg(inFlight);
    if (!pendingStart.empty())
        line += QStringLiteral(" starts:%1").arg(pendingStart.size());
    if (!pendingStop.empty())
        line += QStringLiteral(" stops:%1").arg(pendingStop.size());
    line += QStringLiteral(" listen:");
    for (const auto &entry : streams)
        line += QStringLiteral(" %1(%2)").arg(entry.first).arg(entry.second.size());
    qDebug().noquote() << line;
}
