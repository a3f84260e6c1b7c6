#pragma once
// The driver of SnapMaker machines: Marlin with the laser as a spindle, a file header with a
// preview, focus height, and the rotary module on axis 4.

#include "laser/gcode/Protocol_Marlin.h"

class Protocol_SnapMaker : public Protocol_Marlin
{
    Q_OBJECT
public:
    explicit Protocol_SnapMaker(DeviceDefinition *device = nullptr);
    ~Protocol_SnapMaker() override;

    QString GetName() override;
    bool SupportsFocusHeight() override;
    bool SupportsToolIndex() override;
    bool SupportsRotaryAxis(int axis) override;
    int RotaryAxisMode(int axis) override;

    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
};
