#include "laser/gcode/Protocol_SnapMaker.h"

namespace {
// Rotary output on axis 1 or axis 4; axis 4 runs in rotary mode 1.
constexpr int kRollerAxis = 1;
constexpr int kRotaryModuleAxis = 4;
constexpr int kRotaryModuleMode = 1;
} // namespace

Protocol_SnapMaker::Protocol_SnapMaker(DeviceDefinition *device)
    : Protocol_Marlin(device)
{
    marlinUseM3 = true;
    snapMakerHeader = true;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_SnapMaker::~Protocol_SnapMaker()
{
    stopWorker();
}

QString Protocol_SnapMaker::GetName()
{
    return QStringLiteral("SnapMaker");
}

bool Protocol_SnapMaker::SupportsFocusHeight()
{
    return true;
}

bool Protocol_SnapMaker::SupportsToolIndex()
{
    return false;
}

bool Protocol_SnapMaker::SupportsRotaryAxis(int axis)
{
    return axis == kRollerAxis || axis == kRotaryModuleAxis;
}

int Protocol_SnapMaker::RotaryAxisMode(int axis)
{
    return axis == kRotaryModuleAxis ? kRotaryModuleMode : 0;
}

// Air assist on fan output 0.
QByteArray Protocol_SnapMaker::AirAssistCommand(bool on, const CutSetting *)
{
    return on ? QByteArrayLiteral("M106 P0 S255\n") : QByteArrayLiteral("M107\n");
}
