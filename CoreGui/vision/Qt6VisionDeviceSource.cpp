/*
 * Keeps the list of Qt Multimedia cameras up to date and owns the thread for their workers.
 * refreshDevices compares the listed inputs with the known workers, adds new ones, flips the
 * present flags and publishes the names. Workers and devices are kept until destruction, so a
 * returning camera gets its old ones back.
 */
#include "vision/Qt6VisionDeviceSource.h"

#include "vision/Qt6VisionWorker.h"
#include "vision/ThreadEndFence.h"
#include "vision/VisionDevice.h"

#include <QSet>
#include <QThread>

Qt6VisionDeviceSource::Qt6VisionDeviceSource(std::unique_ptr<Qt6CameraInputs> inputs, QObject *parent)
    : VisionDeviceSource(parent), m_inputs(inputs ? std::move(inputs) : std::make_unique<Qt6CameraInputs>())
{
    thread = new QThread;
    m_threadEnd = std::make_unique<ThreadEndFence>(thread);
    thread->start(QThread::InheritPriority);
    refreshDevices(false, false);
    connect(&mediaDevices, &QMediaDevices::videoInputsChanged, this, &Qt6VisionDeviceSource::inputsChanged);
}

Qt6VisionDeviceSource::~Qt6VisionDeviceSource()
{
    // The thread has to end before the workers are deleted, or one could still be running. They
    // hold a plain pointer to m_inputs, which as a member outlives them.
    thread->quit();
    thread->wait();
    m_threadEnd->passed();
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(workers);
    workers.clear();
    delete thread;
}

QString Qt6VisionDeviceSource::typeName() const { return QStringLiteral("Qt6"); }

void Qt6VisionDeviceSource::enumerateDevices() { refreshDevices(false, true); }

void Qt6VisionDeviceSource::inputsChanged() { refreshDevices(true, false); }

void Qt6VisionDeviceSource::refreshDevices(bool notify, bool force)
{
    // Starts with every known id and loses those still listed. With A and B known and B and C
    // listed, C is added and A is left over, to be marked absent.
    QSet<QString> unseen(workers.keyBegin(), workers.keyEnd());
    bool changed = false;
    for (const Qt6CameraInput &input : m_inputs->videoInputs()) {
        Qt6VisionWorker *worker = workers.value(input.id, nullptr);
        if (!worker) {
            worker = new Qt6VisionWorker(input, m_inputs.get());
            workers.insert(input.id, worker);
            auto *device = new VisionDevice(this);
            device->worker = worker;
            device->thread = thread;
            device->id = input.id;
            device->name = input.description;
            devices.append(device);
            changed = true;
        } else if (!worker->present) {
            worker->present = true;
            changed = true;
        }
        unseen.remove(input.id);
    }
    for (const QString &id : std::as_const(unseen)) {
        Qt6VisionWorker *worker = workers.value(id);
        if (worker->present) {
            // A stream on it is left running: it resumes if the camera returns under this id.
            worker->present = false;
            changed = true;
        }
    }
    if ((changed && notify) || force) {
        // Absent cameras are left out, so a position in names can differ from the one in devices.
        names.clear();
        for (VisionDevice *device : std::as_const(devices))
            if (device->worker->isPresent())
                names.append(device->name);
        emit deviceList(this, names, -1);
    }
}
