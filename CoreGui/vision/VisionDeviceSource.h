#pragma once
// One camera technology: discovers cameras and makes one VisionDevice per camera. The source
// list owns the sources; a source's devices are its children and live as long as it does.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class VisionDevice;

class VisionDeviceSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString typeName() const = 0;
    virtual void enumerateDevices() = 0;

    // The device whose id equals `id` exactly, or null.
    VisionDevice *deviceById(const QString &id) const;

    QList<VisionDevice *> devices; // in the order made
    QStringList names;             // the names last published

signals:
    void deviceChange();
    // Every source publishes its whole list with index -1.
    void deviceList(VisionDeviceSource *source, QStringList names, int index);
};

Q_DECLARE_METATYPE(VisionDeviceSource *)
