#pragma once
// One camera on the GUI thread: a four-state machine around its worker (start, stop, restart),
// the subscriptions per device mode, and the hand-out of each arriving frame to them with
// their skip, count and rate limits. A frame goes back to the worker only when its last copy
// is released. Made and owned by its source; the worker is not owned.

#include "vision/ModeList.h"
#include "vision/VisionCameraSettings.h"
#include "vision/VisionFrame.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class MillisecondClock;
class QThread;
class VisionStreamer;
class VisionWorker;

class VisionDevice : public QObject
{
    Q_OBJECT
public:
    enum State { Stopped = 0, Stopping = 1, Starting = 2, Running = 3 };

    // Rate limits are timed on `clock` (not owned; the device's own monotonic clock when null),
    // so a wall-clock change never holds a stream back.
    explicit VisionDevice(QObject *parent = nullptr, const MillisecondClock *clock = nullptr);
    ~VisionDevice() override;

    void Start(std::function<void(ModeList *)> onStarted);
    void Stop(std::function<void()> onStopped);
    std::shared_ptr<VisionStreamer> Stream(int deviceMode, int skipFrames, int frameCount, float maxFps,
                                           std::function<void(VisionFrame)> onFrame,
                                           std::function<void()> onStopped);
    // The same by index into `modes` and a wanted rate; an inert streamer for a bad index.
    std::shared_ptr<VisionStreamer> StreamMode(int modeIndex, float rate, int skipFrames, int frameCount,
                                               float maxFps, std::function<void(VisionFrame)> onFrame,
                                               std::function<void()> onStopped);
    void logDiagnostics() const;

    QThread *thread = nullptr; // the source's thread; null for the network source
    VisionWorker *worker = nullptr;
    int state = Stopped;
    std::vector<std::function<void(ModeList *)>> pendingStart;
    std::vector<std::function<void(VisionCameraSettings)>> settingsCallbacks;
    std::vector<std::function<void()>> pendingStop;
    std::map<int, QList<std::shared_ptr<VisionStreamer>>> streams; // a mode only while not empty
    ModeList *modes = nullptr;
    QString id;
    QString name;

    // Rates at or below this get no interval limit. Compared as a float, so that a rate of
    // 0.1 given as a float (0.100000001 as a double) is no limit either.
    static constexpr float kNoLimitFps = 0.1f;

public slots:
    // The worker's started: the list is read back from the worker under its hand-over lock.
    void workerStartedQueued();
    void workerStarted(ModeList *modes);
    void workerCameraSettings(VisionCameraSettings settings);
    // The worker's frameReady: takes the frame out of the worker's mailbox and hands it out.
    void workerFrameQueued();
    void workerFrameReady(int device_mode, VisionFrame frame);
    void workerFinished();
    void threadFinished();

private:
    void connectWorker();
    void detach(int mode, const std::shared_ptr<VisionStreamer> &streamer);
    void queueAccepted(void *ref);
    int64_t nowMs() const;

    std::unique_ptr<MillisecondClock> m_ownClock;
    const MillisecondClock *m_clock = nullptr;
    QList<QMetaObject::Connection> m_workerConnections;
};
