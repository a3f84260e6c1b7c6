#pragma once
// The driver of LinuxCNC: Marlin's dialect with the laser on analog output 0 (M67), written
// to a file rather than streamed.

#include "laser/gcode/Protocol_Marlin.h"

class Protocol_LinuxCNC : public Protocol_Marlin
{
    Q_OBJECT
public:
    explicit Protocol_LinuxCNC(DeviceDefinition *device = nullptr);
    ~Protocol_LinuxCNC() override;

    QString GetName() override;
    bool AllowsComms() override;
    bool SupportsGoToOrigin() override;
    bool SupportsToolIndex() override;
    bool SupportsM3Option() override;
    bool SupportsInlinePower() override;

    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    // The laser power on analog output 0 (M67), written when it changes.
    void LaserOnCommand(int kind, QByteArray &out, bool force) override;
};
