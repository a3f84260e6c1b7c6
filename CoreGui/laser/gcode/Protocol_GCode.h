#pragma once
// The generic G-code driver: the family state of Protocol_GCode_Base plus the job writer's
// operations and line writers that the firmware subclasses share or vary. Which worker
// thread talks to the controller is each firmware's choice (CreateThread).

#include "core/geometry/Point2.h"
#include "laser/gcode/Protocol_GCode_Base.h"

class Protocol_GCode : public Protocol_GCode_Base
{
    Q_OBJECT
public:
    using Protocol_GCode_Base::Protocol_GCode_Base;

    bool Initialize() override;
    bool UsesSScale() override;
    bool SupportsLaserFire() override;

    // The job writer's operations: a job file of type "GCode".
    QString GetJobFileType() override;
    QString GetJobFileFilter() override;
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;

    virtual bool EndsProgramWithM2();
    virtual bool DwellIsMilliseconds();
    // A new worker for this firmware's dialect, owned by the caller; null when the firmware has
    // none.
    virtual Protocol_GCode_Thread *CreateThread() = 0;
    virtual void JobStartCommands(CutBuilder *cutBuilder, int startFromMode, QByteArray &out);
    virtual void AppendJobEnd(CutBuilder *cutBuilder, int startFromMode, QByteArray &out);
    QByteArray JobEndCommands(int startFromMode) override;
    // The moves of the plan, shape by shape, between the job start and end commands.
    void writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &out);
    // The line writers. kind 0 travels (or scans white), 1 cuts (or burns); targets are design
    // millimetres; every writer appends to `out` and keeps the output state.
    void CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                        bool force) override;
    virtual void ZMoveCommand(float z, QByteArray &out);
    void ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0) override;
    virtual void DwellFireCommand(float powerPercent, float delayMs, QByteArray &out);
    virtual void LaserOnCommand(int kind, QByteArray &out, bool force);

    // Step and absolute jogs (Protocol_GCode_Motion.cpp), sent as small jobs; the GRBL family
    // uses its "$J=" form when the device enables it.
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    bool JogA(float a, float speed, float power, int jogOriginType) override;
    bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                int jogOriginType) override;
    // Blocks in 50 ms polls until the reported position (mm) is within `tolerance` of
    // `target` on both axes while idle; false when the link drops or after `timeoutMs`.
    bool waitForPosition(Point2 target, float tolerance, int timeoutMs);
    // Runs the head once around `outline` (design mm; a repeated last point is dropped),
    // from the outline point nearest the head and back (Protocol_GCode_Frame.cpp). `power` 0
    // keeps the laser off; `keepLaserOn` leaves it as it is at the end; `wait` blocks until
    // the frame has run. True when the program was queued.
    using Protocol::ShowTightFrame;
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed, float power,
                        bool keepLaserOn, bool wait) override;
};
