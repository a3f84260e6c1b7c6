#pragma once
// The cameras of the runtime capture calls: keeps one worker and one VisionDevice for every
// camera ever listed, marks them present or absent, and publishes the present names. Built
// on the GUI thread; its workers run on its own thread. It owns its workers and devices, and
// the queue its listings run on: none of them outlives it.

#include "vision/VisionDeviceSource.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>

class QThread;
class RTVisionWorker;
class TaskQueue;
class ThreadEndFence;

class RTVisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT
public:
    explicit RTVisionDeviceSource(QObject *parent = nullptr);
    ~RTVisionDeviceSource() override;

    QString typeName() const override;
    void enumerateDevices() override;
    void new_devices(bool notifyOnChange, bool alwaysNotify);
    // The reconciliation of a listing (device descriptions), on the GUI thread.
    void reconcile(const QList<QVariantMap> &descriptions, bool notifyOnChange, bool alwaysNotify);

    // Whether no listing is queued or running (tests wait on it).
    bool listingsIdle() const;

    QThread *thread = nullptr;
    QMap<QString, RTVisionWorker *> workers;

public slots:
    void groupChanged(QString id, bool active);

private:
    std::unique_ptr<ThreadEndFence> m_threadEnd; // sees the workers' thread out
    std::unique_ptr<TaskQueue> m_listings;
    bool m_closing = false; // set while the destructor waits for a listing under way
};
