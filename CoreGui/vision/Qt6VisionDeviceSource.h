#pragma once
// The cameras that Qt Multimedia lists: one worker and one VisionDevice for every camera ever
// seen, marked present or absent as cameras come and go; publishes the present names. Built
// on the GUI thread; its workers run on its own camera thread. It owns its workers.

#include "vision/Qt6Camera.h"
#include "vision/VisionDeviceSource.h"

#include <QMap>
#include <QMediaDevices>

#include <memory>

class QThread;
class Qt6VisionWorker;
class ThreadEndFence;

class Qt6VisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT
public:
    // `inputs` lists and opens the cameras (Qt Multimedia's when null).
    explicit Qt6VisionDeviceSource(std::unique_ptr<Qt6CameraInputs> inputs = nullptr, QObject *parent = nullptr);
    ~Qt6VisionDeviceSource() override;

    QString typeName() const override;
    void enumerateDevices() override;
    void refreshDevices(bool notify, bool force);

    QMediaDevices mediaDevices;
    QMap<QString, Qt6VisionWorker *> workers;
    QThread *thread = nullptr;

public slots:
    void inputsChanged();

private:
    std::unique_ptr<ThreadEndFence> m_threadEnd; // sees the workers' thread out
    std::unique_ptr<Qt6CameraInputs> m_inputs;
};
