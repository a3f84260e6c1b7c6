#include "vision/VisionSourceList.h"

#include "vision/VisionDevice.h"
#include "vision/VisionDeviceSource.h"
#include "vision/VisionMetaTypes.h"

#include <QDebug>

VisionSourceList::VisionSourceList(QObject *parent) : QObject(parent)
{
    registerVisionMetaTypes();
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::CoarseTimer);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &VisionSourceList::deviceChange);
}

VisionSourceList::~VisionSourceList()
{
    clear();
}

void VisionSourceList::startDebounce()
{
    // A running timer is not restarted, so a steady stream of changes still reports.
    if (!m_debounce.isActive())
        m_debounce.start();
}

void VisionSourceList::addSource(VisionDeviceSource *source)
{
    sources.append(source);
    connect(source, &VisionDeviceSource::deviceList, this, [this] { startDebounce(); });
    startDebounce();
}

void VisionSourceList::clear()
{
    for (VisionDeviceSource *source : sources)
        delete source;
    sources.clear();
}

VisionDevice *VisionSourceList::findDevice(const std::function<VisionDevice *(VisionDevice *)> &predicate) const
{
    for (VisionDeviceSource *source : sources) {
        for (VisionDevice *device : source->devices) {
            if (VisionDevice *found = predicate(device))
                return found;
        }
    }
    return nullptr;
}

VisionDevice *VisionSourceList::FindDeviceId(const QString &id, bool retryCaseInsensitive) const
{
    VisionDevice *exact = findDevice([&id](VisionDevice *d) { return d->id == id ? d : nullptr; });
    if (exact || !retryCaseInsensitive)
        return exact;
    return findDevice([&id](VisionDevice *d) {
        return d->id.compare(id, Qt::CaseInsensitive) == 0 ? d : nullptr;
    });
}

void VisionSourceList::logDiagnostics() const
{
    qDebug().noquote() << "Camera Diagnostics:";
    bool anyDevice = false;
    for (VisionDeviceSource *source : sources) {
        for (VisionDevice *device : source->devices) {
            anyDevice = true;
            device->logDiagnostics();
        }
    }
    if (!anyDevice)
        qDebug().noquote() << "  no camera devices";
}
