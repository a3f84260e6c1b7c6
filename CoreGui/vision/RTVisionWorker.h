#pragma once
// One camera of the runtime capture source: opens and closes its stream through the capture
// calls and turns captured frames into VisionFrames. Made and owned by RTVisionDeviceSource;
// lives on the source's thread, where every slot runs.

#include "vision/ModeList.h"
#include "vision/VisionWorker.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

class RTVisionWorker : public VisionWorker
{
    Q_OBJECT
public:
    enum State { Idle = 0, Stopping = 1, Starting = 2, Running = 3, Finishing = 4 };

    // `device` is a device description ("id", "name").
    explicit RTVisionWorker(const QVariantMap &device, QObject *parent = nullptr);
    // Closes a stream still open, so that no frame is posted to a worker that is gone.
    ~RTVisionWorker() override;

    bool isPresent() const override { return present; }
    void emit_modes(QList<QVariantMap> modeDescriptions);

    int mode = -1;  // the stream's format index; -1 when none is open or asked for
    int state = Idle;
    ModeList modes;
    QString id;
    QString name;
    QVariantMap device;
    bool present = true; // written by the source's reconciliation on the GUI thread

public slots:
    void frameChanged(int mode, uint frame_id, QString format, QSize size, VisionPlaneList planes, void *ref);
    void startMode(int device_mode) override;
    void stopStream(bool finish);
    void stopStream();
    void stopMode(int device_mode) override;
    void requestSettings() override;
    void updateSettings(VisionCameraSettings settings) override;
    void start() override;
    void stop() override;
    void accepted(void *ref) override;

private:
    void stopCapture(int stoppedMode);
};
