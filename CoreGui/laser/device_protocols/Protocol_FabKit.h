#pragma once
// The driver of the FabKit: a G-code controller with Smoothieware replies on USB serial, whose
// focus command homes the Z axis and whose air assist is the fan ("M106"/"M107").

#include "laser/gcode/Protocol_GCode.h"

class Protocol_FabKit : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_FabKit(DeviceDefinition *device = nullptr);
    ~Protocol_FabKit() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;
    // Ends the text with a line feed; an empty text goes out as a bare line feed.
    bool SendCommand(const QByteArray &text, bool wait) override;

    bool SupportsAutoPort() override;
    bool SupportsAutoFocus() override;
    bool LacksFastPausing() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray ZProbeCommand() override;
    bool ReportsInInches() override;

protected:
    void setUpSerialPort(Connection_Serial &serial) override;
};
