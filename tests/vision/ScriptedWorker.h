#pragma once
// A camera worker for tests, run on a real QThread by its device. Its modes and frames come
// from tables; it records every slot call with the thread it ran on, can hold back its answer
// to start until released, and keeps the worker's two-frames-out rule, counting what it drops.
// The test drives it from the GUI thread through the queued helpers below.

#include "vision/VisionWorker.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QThread>

#include <vector>

namespace testsupport {

class ScriptedWorker : public VisionWorker
{
    Q_OBJECT
public:
    struct Mode
    {
        int deviceMode;
        QSize size;
        QString format;
        float rate;
    };
    struct Call
    {
        QString slot;
        int arg; // the mode for startMode/stopMode, the frame number for accepted, else -1
        QThread *thread;
    };

    explicit ScriptedWorker(std::vector<Mode> modes = {{0, QSize(640, 480), QStringLiteral("YUYV"), 30.0f}},
                            std::vector<QImage> frames = {});
    // The records were written on the worker's thread under the mutex; they are let go under
    // it too, so their last writes are ordered before the free by a lock every checker sees
    // (the thread's end is ordered only inside Qt).
    ~ScriptedWorker() override;

    bool isPresent() const override { return present; }
    bool present = true;

    // Answer start only when releaseStart() is called.
    void holdStart(bool hold);
    // Queued to the worker's thread: emit started now (after a held start).
    void releaseStart();
    // Queued to the worker's thread: offer `count` frames of the table for `mode`.
    void produce(int mode, int count);
    // Frame numbers start at 1 and are the frames' refs as integers.
    static int frameNumber(void *ref) { return int(reinterpret_cast<quintptr>(ref)); }

    // Waits (processing events) until every call queued to the worker so far has run.
    bool sync(int timeoutMs = 10000);

    QList<Call> calls() const; // without the sync pings
    QStringList slotNames() const; // "start", "startMode 0", ...
    int offered() const;
    int dropped() const;
    int mostInFlight() const;
    QList<int> acceptedFrames() const;

public slots:
    void start() override;
    void stop() override;
    void startMode(int index) override;
    void stopMode(int index) override;
    void accepted(void *ref) override;
    void requestSettings() override;
    void updateSettings(VisionCameraSettings settings) override;
    void emitStarted();
    void emitFrames(int mode, int count);
    void ping(int serial);

private:
    void record(const QString &slot, int arg);

    std::vector<Mode> m_modeTable;
    std::vector<QImage> m_frames;
    ModeList m_modes;
    bool m_holdStart = false; // set before the worker moves

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QList<int> m_accepted;
    int m_nextFrame = 1;
    int m_offered = 0;
    int m_dropped = 0;
    int m_mostInFlight = 0;
    int m_pings = 0;     // the last ping that ran
    int m_pingsSent = 0; // GUI thread only
};

} // namespace testsupport
