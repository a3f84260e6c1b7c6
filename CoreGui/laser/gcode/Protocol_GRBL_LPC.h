#pragma once
// The driver of grbl-LPC boards: GRBL with a 512-byte receive buffer and compact output
// (no leading zeros, no repeated motion words).

#include "laser/gcode/Protocol_GRBL.h"

class Protocol_GRBL_LPC : public Protocol_GRBL
{
    Q_OBJECT
public:
    explicit Protocol_GRBL_LPC(DeviceDefinition *device = nullptr);
    ~Protocol_GRBL_LPC() override;

    QString GetName() override;
    bool SupportsBaudRate() override;
    bool SupportsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsConstantPower() override;
};
