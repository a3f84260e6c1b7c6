#include "laser/gcode/Protocol_GRBL_M3.h"

namespace {
constexpr float kM3SScale = 255.0f;
}

Protocol_GRBL_M3::Protocol_GRBL_M3(DeviceDefinition *device)
    : Protocol_GRBL(device)
{
    sScale = kM3SScale;
    laserMode = 0;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_GRBL_M3::~Protocol_GRBL_M3()
{
    stopWorker();
}

QString Protocol_GRBL_M3::GetName()
{
    return QStringLiteral("GRBL-M3 (1.1e or earlier)");
}

bool Protocol_GRBL_M3::SupportsGCodeClustering()
{
    return false;
}

bool Protocol_GRBL_M3::SupportsConstantPower()
{
    return false;
}

bool Protocol_GRBL_M3::SupportsContinuousJogXY()
{
    return false;
}

bool Protocol_GRBL_M3::SupportsGrblJog()
{
    return false;
}
