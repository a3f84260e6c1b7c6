#include "laser/device_protocols/Protocol_FabKit.h"

#include "laser/connections/Connection_Serial.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

namespace {
constexpr float kFabKitSScale = 1.0f;
constexpr int32_t kFabKitSDecimals = 3;
constexpr int32_t kFabKitBufferSize = 248;
// product:vendor, decimal (0x6015:0x1D50): the board's Smoothieware USB id.
const char *const kFabKitUsbIds = "24597:7504";
const char kSoftReset = '\x18';
} // namespace

Protocol_FabKit::Protocol_FabKit(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    sScale = kFabKitSScale;
    sDecimals = kFabKitSDecimals;
    targetBufferSize = kFabKitBufferSize;
    stripLeadingZero = false;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_FabKit::~Protocol_FabKit()
{
    stopWorker();
}

QString Protocol_FabKit::GetName()
{
    return QStringLiteral("FabKit");
}

Protocol_GCode_Thread *Protocol_FabKit::CreateThread()
{
    return new Protocol_GCode_Thread_Smoothie(this);
}

bool Protocol_FabKit::SendCommand(const QByteArray &text, bool wait)
{
    return Protocol_GCode_Base::SendCommand(text + '\n', wait);
}

// The baud rate stays as the connection has it: the board is a USB device.
void Protocol_FabKit::setUpSerialPort(Connection_Serial &serial)
{
    serial.useHardwareFlow = true;
    serial.enableDTR = true;
    serial.setTextBased(true);
    serial.setTargetPort(QString::fromLatin1(kFabKitUsbIds));
}

bool Protocol_FabKit::SupportsAutoPort()
{
    return true;
}

bool Protocol_FabKit::SupportsAutoFocus()
{
    return true;
}

bool Protocol_FabKit::LacksFastPausing()
{
    return false;
}

// Clears a halt first, then homes X and Y.
QByteArray Protocol_FabKit::HomeCommand()
{
    return QByteArrayLiteral("$X\nG28.2 XY\n");
}

QByteArray Protocol_FabKit::AbortCommand()
{
    return QByteArray(1, kSoftReset);
}

QByteArray Protocol_FabKit::LaserOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

QByteArray Protocol_FabKit::AirAssistCommand(bool on, const CutSetting *)
{
    return on ? QByteArrayLiteral("M106\n") : QByteArrayLiteral("M107\n");
}

// Homes Z, then takes the homed height as Z 0.
QByteArray Protocol_FabKit::ZProbeCommand()
{
    return QByteArrayLiteral("G28.2Z\nG92 Z0\n");
}

bool Protocol_FabKit::ReportsInInches()
{
    return false;
}
