#pragma once
// The Glowmark 1 drivers: GRBL controllers on a USB serial link, found by their USB id when no
// port is chosen. Protocol_Glowmark holds what the A3 and A4 share; the two differ only in
// their names. Created by their device types' factories; each owns its worker like any GRBL
// driver.

#include "laser/gcode/Protocol_GRBL.h"

class Protocol_Glowmark : public Protocol_GRBL
{
    Q_OBJECT
public:
    explicit Protocol_Glowmark(DeviceDefinition *device = nullptr);
    ~Protocol_Glowmark() override;

    bool SupportsGCodeClustering() override;
    bool SupportsConstantPower() override;
    bool SupportsRotaryAxis(int axis) override;
    bool SupportsGrblJog() override;

    // product:vendor, decimal: 0x0043:0x2341, the board's own USB id.
    static constexpr const char *kUsbIds = "67:9025";

protected:
    // The link is left as it is: no baud rate, DTR or "AllowSettingsFetch" is read.
    void readConnectionSettings() override;
    // Without a chosen port the link looks for the board's USB id.
    void setUpSerialPort(Connection_Serial &serial) override;
};

class Protocol_Glowmark1A3 : public Protocol_Glowmark
{
    Q_OBJECT
public:
    using Protocol_Glowmark::Protocol_Glowmark;
    QString GetName() override;
};

class Protocol_Glowmark1A4 : public Protocol_Glowmark
{
    Q_OBJECT
public:
    using Protocol_Glowmark::Protocol_Glowmark;
    QString GetName() override;
};
