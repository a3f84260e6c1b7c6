#include "laser/gcode/Protocol_Glowmark.h"

#include "laser/connections/Connection_Serial.h"

namespace {
constexpr int32_t kGlowmarkBufferSize = 127;
constexpr int kRotaryAxis = 1;
} // namespace

Protocol_Glowmark::Protocol_Glowmark(DeviceDefinition *device)
    : Protocol_GRBL(device)
{
    targetBufferSize = kGlowmarkBufferSize;
    homeOnStartup = true;
    emptyProbeLine = true;
    // Never read from the settings: the worker must not ask these boards for "$$".
    allowSettingsFetch = false;
    userFinishX = 0.0f;
    userFinishY = 0.0f;
}

Protocol_Glowmark::~Protocol_Glowmark()
{
    stopWorker();
}

void Protocol_Glowmark::readConnectionSettings()
{
}

void Protocol_Glowmark::setUpSerialPort(Connection_Serial &serial)
{
    if (!serial.targetPort.isEmpty())
        return;
    serial.setTargetPort(QString::fromLatin1(kUsbIds));
    serial.setTextBased(true);
}

bool Protocol_Glowmark::SupportsGCodeClustering()
{
    return false;
}

bool Protocol_Glowmark::SupportsConstantPower()
{
    return false;
}

bool Protocol_Glowmark::SupportsRotaryAxis(int axis)
{
    return axis == kRotaryAxis;
}

bool Protocol_Glowmark::SupportsGrblJog()
{
    return false;
}

QString Protocol_Glowmark1A3::GetName()
{
    return QStringLiteral("Glowmark 1 A3");
}

QString Protocol_Glowmark1A4::GetName()
{
    return QStringLiteral("Glowmark 1 A4");
}
