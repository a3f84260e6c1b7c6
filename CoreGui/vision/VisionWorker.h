#pragma once
// Talks to one camera on its source's thread (the network source keeps its workers on the GUI
// thread). Its device reaches the slots by queued invocation by name, so calls run on the
// worker's thread in the order made. Never more than maxFramesInFlight frames are out at once.

#include "vision/ModeList.h"
#include "vision/VisionCameraSettings.h"
#include "vision/VisionFrame.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <mutex>

class VisionWorker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isPresent() const = 0;

    // Written on the worker's thread; the device's diagnostics read it on the GUI thread.
    std::atomic<int> framesInFlight{0};
    const int maxFramesInFlight = 2;

    // For the one receiver of frameReady (the device), on its own thread: the oldest frame
    // offered and not yet taken, false when there is none.
    bool takeFrame(int &mode, VisionFrame &frame);
    // For the receiver of started that takes no argument: the list the last start reported.
    ModeList *startedModes();

public slots:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void startMode(int index) = 0;
    virtual void stopMode(int index) = 0;
    virtual void accepted(void *ref) = 0;
    virtual void requestSettings() = 0;
    virtual void updateSettings(VisionCameraSettings settings) = 0;

signals:
    // Emitted through announceStarted().
    void started(ModeList *modes);
    void cameraSettings(VisionCameraSettings settings);
    // One frame waits in the worker's mailbox, once per frame and in the order offered; the
    // receiver takes it out with takeFrame(). The frame itself never rides in Qt's queued
    // call: the mailbox's lock orders the hand-over, whichever thread the receiver is on.
    void frameReady();
    void finished();
    // The camera could not be opened or its stream did not start; once per start, with the
    // device's name. The worker still ends its start as usual.
    void openFailed(QString deviceName);

protected:
    // For workers: emits started, recording the list for startedModes() first.
    void announceStarted(ModeList *modes);
    // For workers: raises framesInFlight, puts the frame in the mailbox and emits frameReady
    // when there is room; otherwise the frame is dropped and false returned.
    bool offerFrame(int mode, const VisionFrame &frame);
    // For accepted(): lowers framesInFlight when above 0.
    void frameReturned();

private:
    struct PostedFrame
    {
        int mode = 0;
        VisionFrame frame;
    };
    // Guards the mailbox and the started list. Off the GUI thread an emit is made under it, so
    // that the call Qt posts is ordered with the receiver's taking too; recursive for a receiver
    // that a worker off the GUI thread calls directly.
    std::recursive_mutex m_handOverLock;
    std::deque<PostedFrame> m_mailbox;
    ModeList *m_startedModes = nullptr;
};
