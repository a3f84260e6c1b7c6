/*
 * Plays a camera from tables. The overridden worker slots log each call with the thread it ran on,
 * and emitFrames builds numbered frames and passes them to offerFrame, whose answer decides
 * whether one counts as dropped. releaseStart, produce and sync only post queued calls, so one
 * test thread's requests run on the worker in the order they were made. The log and the counters
 * are shared by both threads under m_mutex.
 */
#include "vision/ScriptedWorker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTest>

#include <algorithm>
#include <memory>

namespace testsupport {

ScriptedWorker::ScriptedWorker(std::vector<Mode> modes, std::vector<QImage> frames)
    : m_modeTable(std::move(modes)), m_frames(std::move(frames))
{
    // emitFrames picks an image modulo the size of this table, so an empty one would divide by
    // zero.
    if (m_frames.empty()) {
        QImage grey(8, 6, QImage::Format_RGB32);
        grey.fill(Qt::gray);
        m_frames.push_back(grey);
    }
}

ScriptedWorker::~ScriptedWorker()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
    m_accepted.clear();
}

void ScriptedWorker::holdStart(bool hold)
{
    QMutexLocker lock(&m_mutex);
    m_holdStart = hold;
}

void ScriptedWorker::releaseStart()
{
    QMetaObject::invokeMethod(this, "emitStarted", Qt::QueuedConnection);
}

void ScriptedWorker::produce(int mode, int count)
{
    QMetaObject::invokeMethod(this, "emitFrames", Qt::QueuedConnection, Q_ARG(int, mode), Q_ARG(int, count));
}

bool ScriptedWorker::sync(int timeoutMs)
{
    // The ping queues behind whatever this thread posted earlier, so once its serial shows up,
    // those calls have run too. On a timeout the result is false and the ping may still run later.
    const int serial = ++m_pingsSent;
    QMetaObject::invokeMethod(this, "ping", Qt::QueuedConnection, Q_ARG(int, serial));
    // Then the device's answers to what ran before the ping, queued back to this thread.
    const bool ran = QTest::qWaitFor(
        [&] {
            QMutexLocker lock(&m_mutex);
            return m_pings >= serial;
        },
        timeoutMs);
    QCoreApplication::processEvents();
    return ran;
}

void ScriptedWorker::ping(int serial)
{
    QMutexLocker lock(&m_mutex);
    m_pings = serial;
}

void ScriptedWorker::record(const QString &slot, int arg)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({slot, arg, QThread::currentThread()});
}

QList<ScriptedWorker::Call> ScriptedWorker::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QStringList ScriptedWorker::slotNames() const
{
    QStringList names;
    // {"startMode", 0} becomes "startMode 0" and {"stop", -1} just "stop". An accepted call loses
    // its frame number here; acceptedFrames() has it.
    for (const Call &call : calls())
        names.append(call.arg < 0 || call.slot == QLatin1String("accepted") ? call.slot
                                                                           : QStringLiteral("%1 %2").arg(call.slot).arg(call.arg));
    return names;
}

int ScriptedWorker::offered() const
{
    QMutexLocker lock(&m_mutex);
    return m_offered;
}

int ScriptedWorker::dropped() const
{
    QMutexLocker lock(&m_mutex);
    return m_dropped;
}

int ScriptedWorker::mostInFlight() const
{
    QMutexLocker lock(&m_mutex);
    return m_mostInFlight;
}

QList<int> ScriptedWorker::acceptedFrames() const
{
    QMutexLocker lock(&m_mutex);
    return m_accepted;
}

void ScriptedWorker::start()
{
    record(QStringLiteral("start"), -1);
    // Start can run again after a stop, and without the clear a restart would list the modes
    // twice.
    m_modes.clear();
    for (const Mode &mode : m_modeTable)
        m_modes.addMode(mode.deviceMode, mode.size, mode.format, mode.rate, false);
    bool hold = false;
    {
        QMutexLocker lock(&m_mutex);
        hold = m_holdStart;
    }
    // The mutex is free again by now, so a receiver of the announcement may call the locking
    // getters.
    if (!hold)
        emitStarted();
}

void ScriptedWorker::emitStarted()
{
    announceStarted(&m_modes);
}

void ScriptedWorker::stop()
{
    record(QStringLiteral("stop"), -1);
    emit finished();
}

void ScriptedWorker::startMode(int index)
{
    record(QStringLiteral("startMode"), index);
}

void ScriptedWorker::stopMode(int index)
{
    record(QStringLiteral("stopMode"), index);
}

void ScriptedWorker::accepted(void *ref)
{
    record(QStringLiteral("accepted"), frameNumber(ref));
    {
        QMutexLocker lock(&m_mutex);
        m_accepted.append(frameNumber(ref));
    }
    // Comes after the number is stored, so whatever frameReturned sets off finds the frame in
    // acceptedFrames().
    frameReturned();
}

void ScriptedWorker::requestSettings()
{
    record(QStringLiteral("requestSettings"), -1);
    VisionCameraSettings settings;
    settings[QStringLiteral("exposure")][QStringLiteral("value")] = 10;
    emit cameraSettings(settings);
}

void ScriptedWorker::updateSettings(VisionCameraSettings)
{
    record(QStringLiteral("updateSettings"), -1);
}

void ScriptedWorker::emitFrames(int mode, int count)
{
    for (int i = 0; i < count; ++i) {
        int number = 0;
        {
            QMutexLocker lock(&m_mutex);
            number = m_nextFrame++;
            ++m_offered;
        }
        auto data = std::make_shared<VisionFrameData>();
        // Numbers start at 1, so with three images frame 5 takes image (5 - 1) % 3 = 1.
        const QImage image = m_frames[size_t(number - 1) % m_frames.size()];
        data->size = image.size();
        data->ref = reinterpret_cast<void *>(quintptr(number));
        data->toImage = [image](VisionFrameData *) { return image; };
        const bool sent = offerFrame(mode, VisionFrame(data));
        // Locked only after offerFrame has returned, so that call never runs under the mutex.
        QMutexLocker lock(&m_mutex);
        if (!sent)
            ++m_dropped;
        m_mostInFlight = std::max(m_mostInFlight, framesInFlight.load());
    }
}

} // namespace testsupport
