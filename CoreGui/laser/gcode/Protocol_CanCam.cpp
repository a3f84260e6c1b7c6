/*
 * Adapts the generic G-code driver to CanCam by presetting its output state in the constructor and
 * overriding the port setup, feature answers and machine commands.
 */
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"

#include "laser/connections/Connection_Serial.h"

namespace {
constexpr float kCanCamSScale = 1.0f;
constexpr int32_t kCanCamBufferSize = 127;
} // namespace

Protocol_CanCam::Protocol_CanCam(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    // A starting value only: LoadSettings() reads the device's S_Scale into the same field.
    sScale = kCanCamSScale;
    // Mode 0 also makes LaserModeOff() answer false whatever the controller reports.
    laserMode = 0;
    targetBufferSize = kCanCamBufferSize;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_CanCam::~Protocol_CanCam()
{
    stopWorker();
}

QString Protocol_CanCam::GetName()
{
    return QStringLiteral("CanCam");
}

Protocol_GCode_Thread *Protocol_CanCam::CreateThread()
{
    return new Protocol_GCode_Thread_Grbl(this);
}

// SetConnection() calls this before setUpSerialPort(), which copies the rate into the port.
void Protocol_CanCam::readConnectionSettings()
{
    readBaudRateSetting();
}

void Protocol_CanCam::setUpSerialPort(Connection_Serial &serial)
{
    serial.baudRate = baudRate;
    serial.setTextBased(true);
}

bool Protocol_CanCam::SupportsDTR()
{
    return true;
}

bool Protocol_CanCam::SupportsBaudRate()
{
    return true;
}

bool Protocol_CanCam::SupportsAutoPort()
{
    return false;
}

bool Protocol_CanCam::SupportsAutoFocus()
{
    return false;
}

bool Protocol_CanCam::SupportsLaserFire()
{
    return false;
}

QByteArray Protocol_CanCam::HomeCommand()
{
    return {};
}

// Empty, so Stop() sends nothing when it gets as far as this command; pending and running requests
// are aborted through the worker before that.
QByteArray Protocol_CanCam::AbortCommand()
{
    return {};
}

// The newline lets the line writers put the switch directly before a motion word.
QByteArray Protocol_CanCam::LaserOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M03\n") : QByteArrayLiteral("M05\n");
}

bool Protocol_CanCam::ReportsInInches()
{
    return false;
}
