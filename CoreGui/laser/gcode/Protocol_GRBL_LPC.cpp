#include "laser/gcode/Protocol_GRBL_LPC.h"

namespace {
constexpr int32_t kLpcBufferSize = 512;
}

Protocol_GRBL_LPC::Protocol_GRBL_LPC(DeviceDefinition *device)
    : Protocol_GRBL(device)
{
    targetBufferSize = kLpcBufferSize;
    stripLeadingZero = true;
    omitRepeatedMotion = true;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_GRBL_LPC::~Protocol_GRBL_LPC()
{
    stopWorker();
}

QString Protocol_GRBL_LPC::GetName()
{
    return QStringLiteral("GRBL-LPC");
}

bool Protocol_GRBL_LPC::SupportsBaudRate()
{
    return false;
}

bool Protocol_GRBL_LPC::SupportsAutoPort()
{
    return true;
}

bool Protocol_GRBL_LPC::SupportsGCodeClustering()
{
    return false;
}

bool Protocol_GRBL_LPC::SupportsConstantPower()
{
    return false;
}
