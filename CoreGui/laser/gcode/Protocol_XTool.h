#pragma once
// The driver of xTool engravers (the D1 family and the S1) on a serial line: G-code through the
// shared worker, in the machine's own dialect of job start and end, move, laser-state and
// pierce lines and M-codes, honouring the job-running state the machine reports. Created by
// the device type's factory and owned like every current driver; it owns its worker.

#include "core/geometry/Point2.h"
#include "laser/gcode/Protocol_GCode_Base.h"

class Protocol_XTool : public Protocol_GCode_Base
{
    Q_OBJECT
public:
    explicit Protocol_XTool(DeviceDefinition *device = nullptr);
    ~Protocol_XTool() override;

    // Set-up.
    void LoadSettings() override;
    bool Initialize() override;
    QString GetName() override;

    // Capabilities that differ from the generic G-code driver's.
    bool IsXTool() override;
    bool UsesSScale() override;
    // The machine's S range is fixed: the device's "S_Scale" is never read.
    float GetSScale() override;
    bool SupportsConstantPower() override;
    bool SupportsLaserFire() override;
    bool SupportsAAxis() override;
    bool SupportsMaterialHeight() override;
    bool SupportsContinuousFrame() override;
    bool ReportsInInches() override;
    QString GetJobFileType() override;
    QString GetJobFileFilter() override;

    // Command texts.
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray ZProbeCommand() override;
    QByteArray StatusQueryCommand() override;
    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;

    // The machine may run a job it is no longer being streamed (device working): the worker
    // counts as busy, and pause and stop still reach it.
    bool IsBusy() override;
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;

    // Positions come from the machine position the worker last read.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    // Always the machine position, whichever space is asked for.
    bool SetUserOrigin() override;
    bool SetUserOrigin(int space) override;
    bool SetFinishPosition() override;

    // Jogs and the frame, each a small program through SendJob; false while busy or not
    // connected. A frame with `wait` waits for the machine at most the worker's stall bound.
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    bool JogA(float a, float speed, float power, int jogOriginType) override;
    using Protocol::ShowTightFrame;
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepLaserOn, bool wait) override;

    // The job (Protocol_XTool_Job.cpp). False, with nothing written and the reason logged,
    // when the Start From mode is unknown, the rotary scale is not a number, or a value could
    // not be written.
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;
    QByteArray JobEndCommands(int startFromMode) override;

    // The output operations, in this order.
    void JobStartCommands(CutBuilder *cutBuilder, int startFromMode, QByteArray &out);
    void AppendJobEnd(CutBuilder *cutBuilder, int startFromMode, QByteArray &out);
    // kind 0 travel, 1 cut; targets are design millimetres.
    void MoveCommand(int kind, Point2 target, QByteArray &out, bool force);
    void ZMoveCommand(float z, QByteArray &out);
    // One relative scan segment: kind 0 blank, 1 burn.
    void ScanMoveCommand(int kind, Point2 target, QByteArray &out, bool useG0);
    void DwellFireCommand(float powerPercent, float dwellMs, QByteArray &out);
    void LaserStateCommand(int kind, QByteArray &out, bool force);
    // Whether the last laser-state line written was "M5 S0": the next burning scan segment
    // switches the laser on again first.
    bool laserSwitchedOff = true;

    // The moves of the plan, shape by shape, between the job start and end.
    void writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &out);

    // The shared shape walk reaches the xTool emitters through these.
    void CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                        bool force) override;
    void ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0) override;

    // The rotary set-up of a job or frame from its JobSetup.
    void setUpRotary(const JobSetup &jobSetup);

protected:
    void readConnectionSettings() override;
    void setUpSerialPort(Connection_Serial &serial) override;

private:
    bool reportedNameEndsWithS1() const;
    // The machine position after a fresh query of `query`; false when the query failed.
    bool queryMachinePosition(const QByteArray &query, float &x, float &y);
};
