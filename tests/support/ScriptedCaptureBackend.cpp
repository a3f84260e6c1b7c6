/*
 * Plays a capture platform from tables that the test fills. openCapture() hands out a
 * ScriptedCapture, which enters its frame callback in the backend's stream list on start() and
 * takes it out on stop(); deliver() calls the callbacks registered for a camera id. The captures
 * keep a plain pointer to the backend and share its mutex, so the backend must outlive them.
 * Device events reach the watcher's callbacks only between startWatcher() and stopWatcher().
 */
#include "support/ScriptedCaptureBackend.h"

#include <QMutexLocker>

#include <stdexcept>

class ScriptedCapture : public RTCaptureBackend::Capture
{
public:
    ScriptedCapture(ScriptedCaptureBackend *backend, QString id) : m_backend(backend), m_id(std::move(id)) {}
    // Destroying a started capture takes its callback off the list, so deliver() finds no entry
    // for a capture that is gone.
    ~ScriptedCapture() override { stop(); }

    void start(std::function<void(const RTCaptureBackend::ArrivedFrame &)> onFrame) override
    {
        // Throws before anything is registered or counted, so starts() does not rise and the later
        // stop() has nothing to erase.
        if (m_backend->cameras[m_id].failStart)
            throw std::runtime_error("the scripted stream does not start");
        QMutexLocker lock(&m_backend->m_mutex);
        // A multimap lets several captures of one camera run side by side. Its iterators stay
        // valid while other entries come and go, so m_entry can be kept until stop().
        m_entry = m_backend->m_streams.emplace(m_id, std::move(onFrame));
        ++m_backend->m_starts[m_id];
        m_started = true;
    }
    void stop() override
    {
        QMutexLocker lock(&m_backend->m_mutex);
        // The flag makes a repeated stop() harmless, as when the destructor follows an explicit
        // one; erasing the same iterator twice would be undefined behaviour. Erasing by iterator
        // leaves other streams of the same id alone.
        if (m_started)
            m_backend->m_streams.erase(m_entry);
        m_started = false;
    }
    RTCaptureBackend::Capabilities capabilities(RTCaptureBackend::Control control) override
    {
        const auto &controls = m_backend->cameras[m_id].controls;
        const auto it = controls.find(control);
        return it == controls.end() ? RTCaptureBackend::Capabilities{} : it->second;
    }
    // A control that was never set reads as 0 here, and as false in autoMode().
    double value(RTCaptureBackend::Control control) override { return m_backend->values[control]; }
    bool autoMode(RTCaptureBackend::Control control) override { return m_backend->autoModes[control]; }
    void setValue(RTCaptureBackend::Control control, double value) override
    {
        QMutexLocker lock(&m_backend->m_mutex);
        m_backend->values[control] = value;
        // The control is recorded as its enum number: setting control 2 to 0.5 adds "value 2 0.5".
        m_backend->controlCalls << QStringLiteral("value %1 %2").arg(int(control)).arg(value);
    }
    void setAutoMode(RTCaptureBackend::Control control, bool on) override
    {
        QMutexLocker lock(&m_backend->m_mutex);
        m_backend->autoModes[control] = on;
        m_backend->controlCalls << QStringLiteral("auto %1 %2").arg(int(control)).arg(int(on));
    }

private:
    ScriptedCaptureBackend *m_backend;
    QString m_id;
    bool m_started = false;
    std::multimap<QString, std::function<void(const RTCaptureBackend::ArrivedFrame &)>>::iterator m_entry;
};

void ScriptedCaptureBackend::addCamera(const Camera &camera)
{
    cameras[camera.id] = camera;
    // Camera "cam" gets source id "cam#0" and device id "cam"; lookups go by the device id. Adding
    // the same id again replaces the table entry but appends a second group.
    groups.append(SourceGroup{SourceInfo{camera.id + QStringLiteral("#0"), camera.id, camera.name}});
}

void ScriptedCaptureBackend::removeCamera(const QString &id)
{
    // Only the listing loses the camera. Its entry in cameras stays, so a source obtained earlier
    // can still be opened and running streams go on.
    groups.removeIf([&](const SourceGroup &g) { return !g.isEmpty() && g.first().deviceId == id; });
}

bool ScriptedCaptureBackend::deliver(const QString &id, const ArrivedFrame &frame)
{
    // The callbacks are copied under the lock and called after it is released. QMutex is not
    // recursive by default, so a callback that stops its own stream or asks openStreams() would
    // otherwise deadlock.
    std::vector<std::function<void(const ArrivedFrame &)>> targets;
    {
        QMutexLocker lock(&m_mutex);
        const auto range = m_streams.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
            targets.push_back(it->second);
    }
    for (const auto &target : targets)
        target(frame);
    return !targets.empty();
}

int ScriptedCaptureBackend::openStreams(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    return int(m_streams.count(id));
}

int ScriptedCaptureBackend::starts(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_starts.find(id);
    // The count is not lowered by stop(): a stream started, stopped and started again gives 2.
    return it == m_starts.end() ? 0 : it->second;
}

void ScriptedCaptureBackend::fireDeviceEvent(const QString &id, bool active)
{
    // Without a watcher the callback is empty, and calling an empty std::function would throw; the
    // event is dropped instead.
    if (m_onEvent)
        m_onEvent(id, active);
}

void ScriptedCaptureBackend::completeEnumeration()
{
    if (m_onCompleted)
        m_onCompleted();
}

QList<RTCaptureBackend::SourceGroup> ScriptedCaptureBackend::sourceGroups() { return groups; }

QList<RTCaptureBackend::Format> ScriptedCaptureBackend::formats(const SourceGroup &, const SourceInfo &source)
{
    const auto it = cameras.find(source.deviceId);
    if (it == cameras.end())
        throw std::runtime_error("no such scripted camera");
    return it->second.formats;
}

std::unique_ptr<RTCaptureBackend::Capture> ScriptedCaptureBackend::openCapture(const SourceGroup &,
                                                                               const SourceInfo &source,
                                                                               int formatIndex)
{
    const auto it = cameras.find(source.deviceId);
    if (it == cameras.end() || it->second.refuseOpen)
        throw std::runtime_error("the scripted camera refuses to open");
    // With two formats, indexes 0 and 1 pass while -1 and 2 throw. Opening registers no stream;
    // frames arrive only after the capture's start().
    if (formatIndex < 0 || formatIndex >= it->second.formats.size())
        throw std::runtime_error("format index out of range");
    return std::make_unique<ScriptedCapture>(this, source.deviceId);
}

void ScriptedCaptureBackend::startWatcher(std::function<void(QString, bool)> onEvent,
                                          std::function<void()> onEnumerationCompleted)
{
    m_onEvent = std::move(onEvent);
    m_onCompleted = std::move(onEnumerationCompleted);
    watching = true;
}

void ScriptedCaptureBackend::stopWatcher()
{
    watching = false;
    // Clearing the callbacks also releases whatever they captured.
    m_onEvent = nullptr;
    m_onCompleted = nullptr;
}
