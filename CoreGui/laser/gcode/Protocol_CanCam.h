#pragma once
// The driver of CanCam controllers: GRBL-style replies, the laser switched on and off around
// every cut (M03/M05), no test fire, no homing command and no real-time abort.

#include "laser/gcode/Protocol_GCode.h"

class Protocol_CanCam : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_CanCam(DeviceDefinition *device = nullptr);
    ~Protocol_CanCam() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;

    bool SupportsDTR() override;
    bool SupportsBaudRate() override;
    bool SupportsAutoPort() override;
    bool SupportsAutoFocus() override;
    bool SupportsLaserFire() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    bool ReportsInInches() override;

    // The laser is only switched (M03/M05), motion words carry no blank, no Z and no S word.
    void CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                        bool force) override;
    void ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0) override;

protected:
    void readConnectionSettings() override;
    void setUpSerialPort(Connection_Serial &serial) override;
};
