#pragma once
// The cameras of the runtime capture calls: keeps one worker and one VisionDevice for every
// camera ever listed, marks them present or absent, and publishes the present names. Built
// on the GUI thread; its workers run on its own thread. It owns its workers and devices.

#include "vision/VisionDeviceSource.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

class QThread;
class RTVisionWorker;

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

    QThread *thread = nullptr;
    QMap<QString, RTVisionWorker *> workers;

public slots:
    void groupChanged(QString id, bool active);
};
