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
    // The line writers. kind 0 travels (or scans white), 1 cuts (or burns); targets are design
    // millimetres; every writer appends to `out` and keeps the output state.
    virtual void CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                                bool force);
    virtual void ZMoveCommand(float z, QByteArray &out);
    virtual void ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0);
    virtual void DwellFireCommand(float powerPercent, float delayMs, QByteArray &out);
    virtual void LaserOnCommand(int kind, QByteArray &out, bool force);
};
