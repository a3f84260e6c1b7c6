#pragma once
// The driver of GRBL 1.1e and earlier, in constant power mode: the laser is switched on and
// off around every cut and S values run to 255.

#include "laser/gcode/Protocol_GRBL.h"

class Protocol_GRBL_M3 : public Protocol_GRBL
{
    Q_OBJECT
public:
    explicit Protocol_GRBL_M3(DeviceDefinition *device = nullptr);
    ~Protocol_GRBL_M3() override;

    QString GetName() override;
    bool SupportsGCodeClustering() override;
    bool SupportsConstantPower() override;
    bool SupportsContinuousJogXY() override;
    bool SupportsGrblJog() override;
};
