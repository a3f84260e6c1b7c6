#pragma once
// Talks to one camera on its source's thread (the network source keeps its workers on the GUI
// thread). Its device reaches the slots by queued invocation by name, so calls run on the
// worker's thread in the order made. Never more than maxFramesInFlight frames are out at once.

#include "vision/ModeList.h"
#include "vision/VisionCameraSettings.h"
#include "vision/VisionFrame.h"

#include <QObject>

#include <atomic>

class VisionWorker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isPresent() const = 0;

    // Written on the worker's thread; the device's diagnostics read it on the GUI thread.
    std::atomic<int> framesInFlight{0};
    const int maxFramesInFlight = 2;

public slots:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void startMode(int index) = 0;
    virtual void stopMode(int index) = 0;
    virtual void accepted(void *ref) = 0;
    virtual void requestSettings() = 0;
    virtual void updateSettings(VisionCameraSettings settings) = 0;

signals:
    void started(ModeList *modes);
    void cameraSettings(VisionCameraSettings settings);
    void frameReady(int mode, VisionFrame frame);
    void finished();
    // The camera could not be opened or its stream did not start; once per start, with the
    // device's name. The worker still ends its start as usual.
    void openFailed(QString deviceName);

protected:
    // For workers: raises framesInFlight and emits frameReady when there is room; otherwise
    // the frame is dropped and false returned.
    bool offerFrame(int mode, const VisionFrame &frame);
    // For accepted(): lowers framesInFlight when above 0.
    void frameReturned();
};
