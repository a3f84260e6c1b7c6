/*
 * Keeps the set of known cameras in step with what the capture platform lists. An explicit request
 * or a device group change starts a listing on the queue, and its result goes to reconcile, which
 * adds new cameras, updates the present flags and may emit deviceList. Workers and devices stay
 * until the destructor, so their pointers remain valid while a camera is away. Teardown runs in a
 * fixed order: observers, listings, worker thread, then the objects.
 */
#include "vision/RTVisionDeviceSource.h"

#include "platform/RTVisionAPI.h"
#include "vision/RTVisionWorker.h"
#include "vision/TaskQueue.h"
#include "vision/ThreadEndFence.h"
#include "vision/VisionDevice.h"

#include <QDebug>
#include <QSet>
#include <QThread>

RTVisionDeviceSource::RTVisionDeviceSource(QObject *parent)
    : VisionDeviceSource(parent), m_listings(std::make_unique<TaskQueue>())
{
    thread = new QThread;
    m_threadEnd = std::make_unique<ThreadEndFence>(thread);
    thread->start(QThread::InheritPriority);
    // Posting by name makes groupChanged run on this object's thread, whichever thread reports the
    // change.
    RTVisionAPI::RT_startDeviceObservers([this](QString id, bool active) {
        QMetaObject::invokeMethod(this, "groupChanged", Qt::QueuedConnection, Q_ARG(QString, id), Q_ARG(bool, active));
    });
}

RTVisionDeviceSource::~RTVisionDeviceSource()
{
    // Observers go before the queue, because a group change leads to new_devices, which
    // dereferences m_listings.
    RTVisionAPI::RT_stopDeviceObservers();
    // A listing under way reads the capture platform on the queue's thread: it ends here, while
    // the platform and this source still stand, and its result is dropped.
    m_closing = true;
    m_listings.reset();
    if (thread) {
        thread->quit();
        thread->wait();
        m_threadEnd->passed();
    }
    // The devices first: they hold their workers.
    qDeleteAll(devices);
    devices.clear();
    // Their thread has ended, so no slot can be running in a worker while it is deleted from here.
    qDeleteAll(workers);
    workers.clear();
    delete thread;
    names.clear();
}

QString RTVisionDeviceSource::typeName() const { return QStringLiteral("WinRT"); }

// An explicit request is answered with deviceList even if nothing changed; a group change
// publishes only a difference.
void RTVisionDeviceSource::enumerateDevices() { new_devices(false, true); }

bool RTVisionDeviceSource::listingsIdle() const { return !m_listings || m_listings->isIdle(); }

void RTVisionDeviceSource::groupChanged(QString id, bool active)
{
    qDebug().noquote() << "VISION_WINRT: source group change" << id << active;
    new_devices(true, false);
}

void RTVisionDeviceSource::new_devices(bool notifyOnChange, bool alwaysNotify)
{
    // The queue is this source's own and goes before it, so its completions find it whole.
    RTVisionAPI::RT_enumerateDevices(*m_listings,
                                     [this, notifyOnChange, alwaysNotify](QList<QVariantMap> descriptions) {
                                         if (!m_closing)
                                             reconcile(descriptions, notifyOnChange, alwaysNotify);
                                     });
}

void RTVisionDeviceSource::reconcile(const QList<QVariantMap> &descriptions, bool notifyOnChange, bool alwaysNotify)
{
    bool changed = false;
    // Starts with every known id and loses each one listed; what remains has gone. With A and B
    // known and B and C listed, A becomes absent, B stays as it is and C is created. An id listed
    // twice finds its worker the second time and changes nothing.
    QSet<QString> missing(workers.keyBegin(), workers.keyEnd());
    for (const QVariantMap &description : descriptions) {
        const QString id = description.value(QStringLiteral("id")).toString();
        RTVisionWorker *worker = workers.value(id, nullptr);
        if (!worker) {
            worker = new RTVisionWorker(description);
            workers.insert(id, worker);
            auto *device = new VisionDevice(this);
            device->thread = thread;
            device->worker = worker;
            device->id = id;
            device->name = description.value(QStringLiteral("name")).toString();
            devices.append(device);
            changed = true;
        } else if (!worker->present) {
            // A returning camera keeps the worker, the VisionDevice and the description from its
            // first listing.
            worker->present = true;
            changed = true;
        }
        missing.remove(id);
    }
    for (const QString &id : std::as_const(missing)) {
        RTVisionWorker *worker = workers.value(id);
        if (worker->present) {
            // A stream on it is left running: it resumes if the camera returns under this id.
            worker->present = false;
            changed = true;
        }
    }
    if ((changed && notifyOnChange) || alwaysNotify) {
        // Absent cameras are left out, so a position in names need not match one in devices: with
        // B of A, B, C absent, C is at 1 in names but at 2 in devices.
        names.clear();
        for (VisionDevice *device : std::as_const(devices)) {
            auto *worker = static_cast<RTVisionWorker *>(device->worker);
            if (worker->present)
                names.append(worker->device.value(QStringLiteral("name")).toString());
        }
        emit deviceList(this, names, -1);
    }
}
