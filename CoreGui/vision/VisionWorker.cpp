#include "vision/VisionWorker.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The device, the one receiver, lives on the GUI thread: an emit there runs it at once, and it
// may run the subscribers' callbacks, so that emit is made outside the hand-over lock.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

void VisionWorker::announceStarted(ModeList *modes)
{
    std::unique_lock<std::recursive_mutex> lock(m_handOverLock);
    m_startedModes = modes;
    if (onGuiThread())
        lock.unlock();
    emit started(modes);
}

ModeList *VisionWorker::startedModes()
{
    const std::lock_guard<std::recursive_mutex> lock(m_handOverLock);
    return m_startedModes;
}

bool VisionWorker::offerFrame(int mode, const VisionFrame &frame)
{
    if (framesInFlight.load() >= maxFramesInFlight)
        return false;
    ++framesInFlight;
    std::unique_lock<std::recursive_mutex> lock(m_handOverLock);
    m_mailbox.push_back({mode, frame});
    if (onGuiThread())
        lock.unlock();
    emit frameReady();
    return true;
}

bool VisionWorker::takeFrame(int &mode, VisionFrame &frame)
{
    const std::lock_guard<std::recursive_mutex> lock(m_handOverLock);
    if (m_mailbox.empty())
        return false;
    mode = m_mailbox.front().mode;
    frame = std::move(m_mailbox.front().frame);
    m_mailbox.pop_front();
    return true;
}

void VisionWorker::frameReturned()
{
    int inFlight = framesInFlight.load();
    while (inFlight > 0 && !framesInFlight.compare_exchange_weak(inFlight, inFlight - 1)) {
    }
}
