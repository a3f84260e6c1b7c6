/*
 * Runs camera streams over a replaceable capture backend. RT_startCapture opens a capture,
 * registers its stream under device id and mode and starts it; the settings calls and
 * RT_stopCapture find it again by the same pair. Frames pass from the backend through deliverFrame
 * to the caller's callback, with a reference that must go back through RT_releaseFrame.
 * RT_enumerateDevices works through a TaskQueue; the mode, capture and settings calls do their
 * work and call back before they return. Standard exceptions from the backend are logged and not
 * passed on by these calls.
 */
#include "platform/RTVisionAPI.h"

#include "vision/TaskQueue.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <exception>

RTCaptureBackend::~RTCaptureBackend() = default;
RTCaptureBackend::Capture::~Capture() = default;

namespace RTVisionAPI {
namespace {

// One open stream, created by a capture's start and destroyed by its stop.
struct RTStream
{
    // Owned by the stream, so deleting the stream destroys the capture too.
    std::unique_ptr<RTCaptureBackend::Capture> capture;
    FrameCallback onFrame;
    uint frames = 0; // advanced by the stream's own frame handler only
};

// What keeps one frame's pixels alive until RT_releaseFrame.
struct RTFrameRef
{
    // Untyped shared ownership: whatever object holds the pixel memory stays alive while this copy
    // exists.
    std::shared_ptr<void> keepAlive;
};

// Ties a key of the settings map to its display name and the backend's control.
struct ControlRow
{
    const char *key;
    const char *displayName;
    RTCaptureBackend::Control control;
};
// RT_getSettings and RT_setSettings both walk this table, so a new row is read and written alike.
// Controls are written in table order, and keys not listed here are ignored.
const ControlRow kControlTable[] = {
    {"contrast", "Contrast", RTCaptureBackend::Contrast},
    {"brightness", "Brightness", RTCaptureBackend::Brightness},
    {"exposure", "Exposure", RTCaptureBackend::Exposure},
    {"whitebalance", "White Balance", RTCaptureBackend::WhiteBalance},
    {"focus", "Focus", RTCaptureBackend::Focus},
    {"pan", "Pan", RTCaptureBackend::Pan},
    {"tilt", "Tilt", RTCaptureBackend::Tilt},
    {"roll", "Roll", RTCaptureBackend::Roll},
    {"zoom", "Zoom", RTCaptureBackend::Zoom},
    {"hue", "Hue", RTCaptureBackend::Hue},
};

const QString kMjpg = QStringLiteral("MJPG");

// Null selects the default Qt backend. The pointer is not owned.
std::atomic<RTCaptureBackend *> g_backend{nullptr};
// Set while the watcher lists the devices already present: their events are not reported.
std::atomic<bool> initialEnumeration{false};
// Set from the start of the observers until the first stop, so that a second stop is recognised.
std::atomic<bool> g_watching{false};

QMutex g_registryMutex;
QMap<QString, QMap<int, RTStream *>> g_registry; // an id only while it has a mode entry
// Streams registered over: still open and delivering, but no stop reaches them any more.
// Never destroyed, so that they stay reachable to the end.
std::vector<RTStream *> *const g_lostStreams = new std::vector<RTStream *>;

RTCaptureBackend &backend()
{
    // Loaded once, so the pointer tested is the pointer used even if setBackend runs in between.
    RTCaptureBackend *b = g_backend.load();
    return b ? *b : *rtQtCaptureBackend();
}

RTStream *RT_getStream(const QString &id, int mode)
{
    // The lock covers the look-up only. The returned stream lives until RT_stopCapture deletes it,
    // not until the caller is done with it.
    QMutexLocker lock(&g_registryMutex);
    const auto it = g_registry.constFind(id);
    return it == g_registry.constEnd() ? nullptr : it->value(mode, nullptr);
}

// Registers a stream, or removes the entry when `stream` is null. Removal does not delete the
// stream; that stays with the caller.
void RT_setStream(const QString &id, int mode, RTStream *stream)
{
    QMutexLocker lock(&g_registryMutex);
    if (stream) {
        QMap<int, RTStream *> &modes = g_registry[id];
        if (modes.contains(mode)) {
            qWarning().noquote() << "VISION: RT_setStream entry already existed STREAM LOST";
            g_lostStreams->push_back(modes.value(mode));
        }
        modes.insert(mode, stream);
        return;
    }
    auto it = g_registry.find(id);
    if (it == g_registry.end())
        return;
    it->remove(mode);
    // An id without modes goes too, which keeps the rule stated at the registry.
    if (it->isEmpty())
        g_registry.erase(it);
}

struct FoundSource
{
    RTCaptureBackend::SourceGroup group;
    RTCaptureBackend::SourceInfo source;
    bool found = false;
};

// The group whose first source belongs to device `id` (exact match).
FoundSource RT_findSourceGroup(const QString &id)
{
    // RT_enumerateDevices also goes by the first source of a group, so the ids it reports are the
    // ones matched here. If several groups share a device, the first one wins.
    for (const RTCaptureBackend::SourceGroup &group : backend().sourceGroups()) {
        if (group.isEmpty())
            continue;
        if (group.first().deviceId == id)
            return {group, group.first(), true};
    }
    return {};
}

QVariantMap RT_deviceInfo(const RTCaptureBackend::SourceInfo &source)
{
    return {{QStringLiteral("id"), source.deviceId}, {QStringLiteral("name"), source.deviceName}};
}

QVariantMap RT_controlInfo(const QString &name, RTCaptureBackend::Capture &capture, RTCaptureBackend::Control control)
{
    using namespace VisionCameraSettingKey;
    const RTCaptureBackend::Capabilities caps = capture.capabilities(control);
    QVariantMap info;
    info.insert(kName, name);
    info.insert(kHasValue, caps.supported);
    info.insert(kHasAuto, caps.autoModeSupported);
    info.insert(kDefault, caps.defaultValue);
    info.insert(kMin, caps.min);
    info.insert(kMax, caps.max);
    info.insert(kStep, caps.step);
    // The value and the automatic state are read only from a control that has them. Readers must
    // check kHasValue and kHasAuto, since kValue and kAuto may be missing.
    if (caps.supported)
        info.insert(kValue, capture.value(control));
    if (caps.autoModeSupported)
        info.insert(kAuto, capture.autoMode(control));
    return info;
}

void RT_applyControl(const VisionCameraSettings &settings, const QString &key, RTCaptureBackend::Capture &capture,
                     RTCaptureBackend::Control control)
{
    using namespace VisionCameraSettingKey;
    // A control missing from the settings is left as it is, and so is a missing half of one: an
    // entry with only kValue does not touch the automatic mode.
    const auto it = settings.constFind(key);
    if (it == settings.constEnd())
        return;
    // Automatic mode first: a camera ignores a value while it still runs the control itself.
    if (it->contains(kAuto))
        capture.setAutoMode(control, it->value(kAuto).toBool());
    if (it->contains(kValue))
        capture.setValue(control, it->value(kValue).toDouble());
}

void deliverFrame(RTStream *stream, const RTCaptureBackend::ArrivedFrame &frame)
{
    // The counter moves only on delivery, so frames without bytes keep being logged until one has
    // been delivered.
    const bool first = stream->frames == 0;
    if (first)
        qDebug().noquote() << "VISION_WINRT: frame: " << frame.size.width() << frame.size.height() << frame.subtype;
    if (!frame.bytes)
        return; // no CPU image: skipped, and the counter stays
    const size_t count = frame.planes.size();
    std::vector<VisionPlane> planes;
    planes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const RTCaptureBackend::PlaneDescription &d = frame.planes[i];
        // A lone plane takes the whole buffer's capacity; otherwise the length is worked out per
        // plane. A 640x480 picture in two planes, both with stride 640 and with heights 480 and
        // 240, gives 307200 and 153600 bytes.
        const int length = count == 1 ? frame.capacity : d.height * d.stride;
        if (first)
            qDebug().noquote() << "VISION_WINRT: plane: " << i << d.width << d.height << d.stride << length;
        VisionPlane plane;
        plane.size = QSize(d.width, d.height);
        // The plane points into the frame's own memory and nothing is copied, so it may be used
        // only until the reference made below is released.
        plane.data = frame.bytes + d.startIndex;
        plane.bytesPerLine = d.stride;
        plane.byteCount = length;
        planes.push_back(plane);
    }
    // Each delivered frame gets its own reference, and the callback's receiver takes it over.
    auto *ref = new RTFrameRef{frame.keepAlive};
    stream->onFrame(stream->frames, frame.subtype, frame.size, std::move(planes), ref);
    // Counted after the callback, so the first delivered frame has number 0.
    ++stream->frames;
}

} // namespace

// Returns the backend set before, null for the default, so that a caller can put it back.
RTCaptureBackend *setBackend(RTCaptureBackend *b) { return g_backend.exchange(b); }

// Runs `work` and then `done` on the calling thread. An exception from `work` is logged and `done`
// still runs, with a null result and the error flag set; an exception from `done` itself passes to
// the caller.
void RT_runJob(std::function<void *()> work, std::function<void(void *, bool, unsigned long)> done)
{
    QElapsedTimer timer;
    timer.start();
    void *result = nullptr;
    bool error = false;
    try {
        result = work();
    } catch (const std::exception &e) {
        qWarning().noquote() << "VISION_WINRT: job failed:" << e.what();
        error = true;
    } catch (...) {
        qWarning().noquote() << "VISION_WINRT: job failed";
        error = true;
    }
    const unsigned long elapsed = static_cast<unsigned long>(timer.elapsed());
    if (done)
        done(result, error, elapsed);
}

void RT_initApartment() {}

void RT_startDeviceObservers(std::function<void(QString, bool)> onChange)
{
    // Set before the watcher starts, because devices already present may be reported while
    // startWatcher is still running.
    initialEnumeration = true;
    g_watching = true;
    try {
        backend().startWatcher(
            [onChange](QString id, bool active) {
                if (!initialEnumeration && onChange)
                    onChange(id, active);
            },
            [] { initialEnumeration = false; });
    } catch (const std::exception &e) {
        qWarning().noquote() << "VISION_WINRT: device observers failed:" << e.what();
    }
}

void RT_stopDeviceObservers()
{
    // Testing and clearing in one step lets only one of two simultaneous stops reach the backend.
    if (!g_watching.exchange(false)) {
        qWarning().noquote() << "VISION_WINRT: double stop of device observers";
        return;
    }
    backend().stopWatcher();
}

void RT_enumerateDevices(TaskQueue &queue, std::function<void(QList<QVariantMap>)> onDevices)
{
    queue.enqueue(
        []() -> void * {
            // Travels through the queue as an untyped pointer, and the completion below takes it
            // back and frees it. Exceptions are caught inside the job so that the pointer is still
            // returned.
            auto *list = new QList<QVariantMap>;
            try {
                RT_initApartment();
                // Several groups can belong to one device; it is listed once, from the first of
                // them.
                QSet<QString> seen;
                for (const RTCaptureBackend::SourceGroup &group : backend().sourceGroups()) {
                    if (group.isEmpty())
                        continue;
                    const RTCaptureBackend::SourceInfo &first = group.first();
                    if (seen.contains(first.deviceId))
                        continue;
                    seen.insert(first.deviceId);
                    list->append(RT_deviceInfo(first));
                }
            } catch (const std::exception &e) {
                // The devices listed so far are reported.
                qWarning().noquote() << "VISION_WINRT: device enumeration failed:" << e.what();
            }
            return list;
        },
        [onDevices](void *result, bool, unsigned long) {
            // Owned before the callback runs, so the list is freed even if the callback throws. A
            // null result is reported as an empty list.
            std::unique_ptr<QList<QVariantMap>> list(static_cast<QList<QVariantMap> *>(result));
            if (onDevices)
                onDevices(list ? *list : QList<QVariantMap>());
        });
}

void RT_enumerateModes(QString id, std::function<void(QList<QVariantMap>)> onModes)
{
    // Shared by both steps instead of returned as the result, so modes collected before an
    // exception are still reported.
    auto list = std::make_shared<QList<QVariantMap>>();
    RT_runJob(
        [id, list]() -> void * {
            const FoundSource found = RT_findSourceGroup(id);
            if (!found.found)
                return nullptr;
            int index = 0; // over all formats, so that "index" addresses the platform's list
            for (const RTCaptureBackend::Format &f : backend().formats(found.group, found.source)) {
                // Counted before the MJPG test: for YUY2, MJPG, NV12 the listed positions are 0
                // and 2.
                const int position = index++;
                if (f.subtype == kMjpg)
                    continue;
                list->append({{QStringLiteral("index"), position},
                              {QStringLiteral("frameSize"), f.size},
                              {QStringLiteral("mediaType"), f.subtype},
                              {QStringLiteral("fps"), f.numerator / f.denominator}});
            }
            return nullptr;
        },
        [onModes, list](void *, bool, unsigned long) {
            if (onModes)
                onModes(*list);
        });
}

void RT_startCapture(QString id, int mode, FrameCallback onFrame, std::function<void(bool)> onStarted)
{
    // Both steps below hold this by reference, which works only because RT_runJob finishes them
    // before it returns. Handing them to a queue would leave the reference dangling.
    bool registered = false;
    RT_runJob(
        [id, mode, onFrame, &registered]() -> void * {
            const FoundSource found = RT_findSourceGroup(id);
            if (!found.found) {
                qWarning().noquote() << "VISION_WINRT: no camera for" << id;
                return nullptr;
            }
            std::unique_ptr<RTCaptureBackend::Capture> capture =
                backend().openCapture(found.group, found.source, mode);
            qDebug().noquote() << "VISION_WINRT: selected frame source:" << found.source.deviceId;
            // Allocated on the heap because the frame handler keeps its bare address, which must
            // stay the same until the capture has stopped.
            auto *stream = new RTStream{std::move(capture), onFrame, 0};
            RT_setStream(id, mode, stream);
            registered = true;
            try {
                stream->capture->start([stream](const RTCaptureBackend::ArrivedFrame &frame) {
                    // Keeps a failing frame callback from throwing into the backend's delivery
                    // code; the stream goes on with the next frame.
                    try {
                        deliverFrame(stream, frame);
                    } catch (const std::exception &e) {
                        qWarning().noquote() << "VISION_WINRT: frame handler failed:" << e.what();
                    }
                });
            } catch (...) {
                // A reader that does not start leaves nothing registered.
                RT_setStream(id, mode, nullptr);
                // Deleted only after the registry has let go of it, so no look-up can return a
                // dead stream.
                delete stream;
                registered = false;
                // Passed on so that RT_runJob logs the reason; onStarted then gets false.
                throw;
            }
            return nullptr;
        },
        [onStarted, &registered](void *, bool, unsigned long elapsed) {
            qDebug().noquote() << "VISION_WINRT: stream start took " << elapsed << "ms";
            // Reports `registered` rather than the error flag, because a camera that was not found
            // raises no exception.
            if (onStarted)
                onStarted(registered);
        });
}

void RT_stopCapture(QString id, int mode, std::function<void()> onStopped)
{
    RTStream *stream = RT_getStream(id, mode);
    // Stopping an unknown stream still calls back, so a caller waiting for onStopped is not left
    // hanging.
    if (!stream) {
        qDebug().noquote() << "VISION_WINRT: could not find stop stream " << id << mode;
        if (onStopped)
            onStopped();
        return;
    }
    RT_runJob(
        [stream]() -> void * {
            // Must come before the delete, since the frame handler uses the stream. If stop
            // throws, the step below still removes and deletes it.
            stream->capture->stop();
            return nullptr;
        },
        [id, mode, stream, onStopped](void *, bool, unsigned long elapsed) {
            RT_setStream(id, mode, nullptr);
            delete stream;
            qDebug().noquote() << "VISION_WINRT: stream stop took " << elapsed << "ms";
            if (onStopped)
                onStopped();
        });
}

void RT_getSettings(QString id, int mode, std::function<void(VisionCameraSettings)> onSettings)
{
    VisionCameraSettings settings;
    if (RTStream *stream = RT_getStream(id, mode)) {
        try {
            for (const ControlRow &row : kControlTable)
                settings.insert(QString::fromLatin1(row.key),
                                RT_controlInfo(QString::fromLatin1(row.displayName), *stream->capture, row.control));
        } catch (const std::exception &e) {
            qWarning().noquote() << "VISION_WINRT: reading camera controls failed:" << e.what();
            // Discards a half-read table: the caller gets all the controls or none. An empty map
            // also stands for a stream that is not open.
            settings.clear();
        }
    }
    if (onSettings)
        onSettings(settings);
}

void RT_setSettings(QString id, int mode, VisionCameraSettings settings, std::function<void()> onDone)
{
    // Without an open stream nothing is written. A standard exception skips the remaining controls
    // while those already set stay changed; onDone runs in both cases and carries no result.
    if (RTStream *stream = RT_getStream(id, mode)) {
        try {
            for (const ControlRow &row : kControlTable)
                RT_applyControl(settings, QString::fromLatin1(row.key), *stream->capture, row.control);
        } catch (const std::exception &e) {
            qWarning().noquote() << "VISION_WINRT: writing camera controls failed:" << e.what();
        }
    }
    if (onDone)
        onDone();
}

// Gives up one frame's hold on its pixels, so pointers from that frame must not be used
// afterwards. Null does nothing; the same reference must not be released twice.
void RT_releaseFrame(void *ref)
{
    delete static_cast<RTFrameRef *>(ref);
}

int RT_streamCount()
{
    QMutexLocker lock(&g_registryMutex);
    int count = 0;
    // Counts pairs of id and mode, so one device open in two modes counts as 2. Streams that were
    // registered over are not included.
    for (const QMap<int, RTStream *> &modes : std::as_const(g_registry))
        count += int(modes.size());
    return count;
}

} // namespace RTVisionAPI
