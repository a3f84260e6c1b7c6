#pragma once
// The runtime capture calls: the only code of the camera layer that talks to the capture
// platform. Free functions with process-wide state (one device watcher, the registry of open
// streams) over an RTCaptureBackend, the platform's own operations. The default backend runs
// on Qt Multimedia; tests install a scripted one with setBackend. Nothing here throws out.

#include "vision/VisionCameraSettings.h"
#include "vision/VisionFrame.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class TaskQueue;

// The platform's operations, by the shape the capture calls rely on. A failing operation
// throws (std::exception); the capture calls catch it. Called on the thread of the capture
// call, except that the callbacks given to a watcher or a stream may run on any thread.
class RTCaptureBackend
{
public:
    virtual ~RTCaptureBackend();

    struct SourceInfo
    {
        QString sourceId; // the frame source's key inside its group
        QString deviceId;
        QString deviceName;
    };
    using SourceGroup = QList<SourceInfo>;

    struct Format
    {
        QString subtype; // "NV12", "YUY2", "MJPG", ...
        QSize size;
        float numerator = 0;
        float denominator = 1;
    };

    struct PlaneDescription
    {
        int startIndex = 0;
        int width = 0;
        int height = 0;
        int stride = 0;
    };

    // One arrived frame. No `bytes` means the frame carries no CPU image. `keepAlive` holds
    // the locked buffer: the pixels stay valid while it lives.
    struct ArrivedFrame
    {
        QSize size;
        QString subtype;
        uchar *bytes = nullptr;
        int capacity = 0;
        std::vector<PlaneDescription> planes;
        std::shared_ptr<void> keepAlive;
    };

    // The video controls, in the order they are read and written.
    enum Control { Contrast, Brightness, Exposure, WhiteBalance, Focus, Pan, Tilt, Roll, Zoom, Hue, ControlCount };
    struct Capabilities
    {
        bool supported = false;
        bool autoModeSupported = false;
        double defaultValue = 0;
        double min = 0;
        double max = 0;
        double step = 0;
    };

    // One opened capture on one format of one camera.
    class Capture
    {
    public:
        virtual ~Capture();
        // Starts delivering frames to `onFrame` (on any thread) until stop().
        virtual void start(std::function<void(const ArrivedFrame &)> onFrame) = 0;
        virtual void stop() = 0;
        virtual Capabilities capabilities(Control control) = 0;
        virtual double value(Control control) = 0;
        virtual bool autoMode(Control control) = 0;
        virtual void setValue(Control control, double value) = 0;
        virtual void setAutoMode(Control control, bool on) = 0;
    };

    // All source groups, in the platform's order.
    virtual QList<SourceGroup> sourceGroups() = 0;
    // The formats of a group's source, in order. Opens the camera shared, read-only.
    virtual QList<Format> formats(const SourceGroup &group, const SourceInfo &source) = 0;
    // Opens the camera exclusively with format number `formatIndex`; throws when it cannot.
    virtual std::unique_ptr<Capture> openCapture(const SourceGroup &group, const SourceInfo &source,
                                                 int formatIndex) = 0;
    // Device events (any thread): id and whether it is active; then, once, the end of the
    // first listing of the devices already present.
    virtual void startWatcher(std::function<void(QString id, bool active)> onEvent,
                              std::function<void()> onEnumerationCompleted) = 0;
    virtual void stopWatcher() = 0;
};

namespace RTVisionAPI {

using FrameCallback =
    std::function<void(uint frame_id, QString format, QSize size, std::vector<VisionPlane> planes, void *ref)>;

// The backend the calls use (not owned; null restores the default). Returns the previous one.
RTCaptureBackend *setBackend(RTCaptureBackend *backend);

void RT_startDeviceObservers(std::function<void(QString id, bool active)> onChange);
void RT_stopDeviceObservers();
// Device descriptions ("id", "name"), one per distinct id, on the GUI thread later. The listing
// runs on `queue`, which the caller owns: it reads the backend off the caller's thread, so the
// caller destroys the queue (dropping a listing not yet begun, waiting for one under way) while
// the backend still stands.
void RT_enumerateDevices(TaskQueue &queue, std::function<void(QList<QVariantMap>)> onDevices);
// Mode descriptions ("index", "frameSize", "mediaType", "fps"), before the call returns.
void RT_enumerateModes(QString id, std::function<void(QList<QVariantMap>)> onModes);
// Opens the stream (id, mode); `onStarted(ok)` runs before the call returns, also when the
// camera is missing or failed (ok false). `onFrame` runs on platform threads.
void RT_startCapture(QString id, int mode, FrameCallback onFrame, std::function<void(bool ok)> onStarted);
void RT_stopCapture(QString id, int mode, std::function<void()> onStopped);
void RT_getSettings(QString id, int mode, std::function<void(VisionCameraSettings)> onSettings);
void RT_setSettings(QString id, int mode, VisionCameraSettings settings, std::function<void()> onDone);
void RT_releaseFrame(void *ref);
// Nothing to do on this platform.
void RT_initApartment();

// Runs a job at once on the calling thread: the work's error is caught and flagged.
void RT_runJob(std::function<void *()> work, std::function<void(void *result, bool error, unsigned long elapsed)> done);

// The number of streams registered now (for tests and diagnostics).
int RT_streamCount();

} // namespace RTVisionAPI

// The Qt Multimedia backend (RTVisionAPI_Qt.cpp), the default.
RTCaptureBackend *rtQtCaptureBackend();
