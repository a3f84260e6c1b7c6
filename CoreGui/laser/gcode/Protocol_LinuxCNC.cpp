#include "laser/gcode/Protocol_LinuxCNC.h"

namespace {
constexpr float kLinuxCncSScale = 1.0f;
constexpr int kPowerPlaces = 1;
constexpr float kPercent = 100.0f;
} // namespace

Protocol_LinuxCNC::Protocol_LinuxCNC(DeviceDefinition *device)
    : Protocol_Marlin(device)
{
    sScale = kLinuxCncSScale;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_LinuxCNC::~Protocol_LinuxCNC()
{
    stopWorker();
}

QString Protocol_LinuxCNC::GetName()
{
    return QStringLiteral("LinuxCNC");
}

bool Protocol_LinuxCNC::AllowsComms()
{
    return false;
}

bool Protocol_LinuxCNC::SupportsGoToOrigin()
{
    return false;
}

bool Protocol_LinuxCNC::SupportsToolIndex()
{
    return false;
}

bool Protocol_LinuxCNC::SupportsM3Option()
{
    return false;
}

bool Protocol_LinuxCNC::SupportsInlinePower()
{
    return false;
}

QByteArray Protocol_LinuxCNC::FireOnCommand(float powerPercent)
{
    QByteArray text = QByteArrayLiteral("M67 E0 Q");
    appendNumber(powerPercent * sScale / kPercent, kPowerPlaces, text);
    text.append('\n');
    return text;
}

QByteArray Protocol_LinuxCNC::LaserOffCommand(bool on, bool)
{
    return on ? QByteArray() : QByteArrayLiteral("M67 E0 Q0\n");
}
