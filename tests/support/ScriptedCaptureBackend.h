#pragma once
// The test camera: a capture platform whose cameras, formats, frames and controls come from
// tables. Install it with RTVisionAPI::setBackend (ScopedCaptureBackend does and undoes it).
// Frames are pushed by the test with deliver(), on whatever thread calls it.

#include "platform/RTVisionAPI.h"

#include <QMutex>
#include <QStringList>

#include <map>

class ScriptedCaptureBackend : public RTCaptureBackend
{
public:
    struct Camera
    {
        QString id;
        QString name;
        QList<Format> formats;
        std::map<Control, Capabilities> controls; // a control not listed is unsupported
        bool refuseOpen = false;  // openCapture throws
        bool failStart = false;   // the stream's start throws
    };

    // Each group's sources; by default one group of one source per camera.
    QList<SourceGroup> groups;
    void addCamera(const Camera &camera);
    void removeCamera(const QString &id);
    std::map<QString, Camera> cameras;

    // Pushes a frame to every started stream of camera `id`; false when none is open.
    bool deliver(const QString &id, const ArrivedFrame &frame);
    int openStreams(const QString &id) const;
    // How many streams of camera `id` have been started since the backend was made.
    int starts(const QString &id) const;

    // The control calls made, in order: "auto <control> <0|1>", "value <control> <value>".
    QStringList controlCalls;
    std::map<Control, double> values;
    std::map<Control, bool> autoModes;

    // The watcher's callbacks, as given to startWatcher.
    void fireDeviceEvent(const QString &id, bool active);
    void completeEnumeration();
    bool watching = false;

    QList<SourceGroup> sourceGroups() override;
    QList<Format> formats(const SourceGroup &group, const SourceInfo &source) override;
    std::unique_ptr<Capture> openCapture(const SourceGroup &group, const SourceInfo &source, int formatIndex) override;
    void startWatcher(std::function<void(QString, bool)> onEvent, std::function<void()> onEnumerationCompleted) override;
    void stopWatcher() override;

private:
    friend class ScriptedCapture;
    mutable QMutex m_mutex; // guards the stream list and the recorded calls
    std::multimap<QString, std::function<void(const ArrivedFrame &)>> m_streams;
    std::map<QString, int> m_starts;
    std::function<void(QString, bool)> m_onEvent;
    std::function<void()> m_onCompleted;
};

// Installs a backend for a scope, restoring the previous one.
class ScopedCaptureBackend
{
public:
    explicit ScopedCaptureBackend(RTCaptureBackend *backend) : m_previous(RTVisionAPI::setBackend(backend)) {}
    ~ScopedCaptureBackend() { RTVisionAPI::setBackend(m_previous); }

private:
    RTCaptureBackend *m_previous;
};
