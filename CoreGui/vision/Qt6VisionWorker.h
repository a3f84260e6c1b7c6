#pragma once
// One camera of the Qt Multimedia source: opens it, offers its formats as modes, turns the
// sink's frames into VisionFrames and reports and changes its controls. Made and owned by
// Qt6VisionDeviceSource; lives on the source's camera thread, where every slot runs.

#include "vision/ModeList.h"
#include "vision/Qt6Camera.h"
#include "vision/VisionWorker.h"

#include <QVideoFrame>

#include <memory>

class QTimer;

class Qt6VisionWorker : public VisionWorker
{
    Q_OBJECT
public:
    // `inputs` (not owned) opens the camera; it outlives the worker.
    Qt6VisionWorker(const Qt6CameraInput &device, const Qt6CameraInputs *inputs, QObject *parent = nullptr);
    ~Qt6VisionWorker() override;

    bool isPresent() const override { return present; }

    Qt6CameraInput device;
    std::unique_ptr<Qt6Camera> camera;
    int dropped = 0;
    ModeList modes;
    int mode = -1;
    bool present = true; // written by the source's scan on the GUI thread
    // A started stream whose camera is not active by then is reported as failed to open.
    int activateTimeoutMs = 5000;

public slots:
    void startMode(int device_mode) override;
    void stopMode(int device_mode) override;
    void requestSettings() override;
    void updateSettings(VisionCameraSettings settings) override;
    void start() override;
    void stop() override;
    void accepted(void *ref) override;

private slots:
    void frameChanged(const QVideoFrame &qframe);

private:
    void reportFailure(const QString &why);

    const Qt6CameraInputs *m_inputs;
    bool m_sinkAttached = false;
    bool m_failureReported = false; // once per start
    QTimer *m_activateTimer = nullptr;
};
