#pragma once
// The driver of Gerbil boards on STM32: GRBL at a fixed 230400 baud with DTR, a 250-byte
// receive buffer and dwell times in milliseconds; without a chosen port it looks for the
// board's own USB id.

#include "laser/gcode/Protocol_GRBL.h"

class Protocol_Gerbil_STM : public Protocol_GRBL
{
    Q_OBJECT
public:
    explicit Protocol_Gerbil_STM(DeviceDefinition *device = nullptr);
    ~Protocol_Gerbil_STM() override;

    QString GetName() override;
    bool SupportsDTR() override;
    bool SupportsBaudRate() override;
    bool SupportsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsConstantPower() override;
    bool Capability218() override;
    bool DwellIsMilliseconds() override;

protected:
    void readConnectionSettings() override;
    void setUpSerialPort(Connection_Serial &serial) override;
};
