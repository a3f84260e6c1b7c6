#include "laser/gcode/Protocol_Gerbil_STM.h"

#include "laser/connections/Connection_Serial.h"

namespace {
constexpr int32_t kGerbilBufferSize = 250;
constexpr int32_t kGerbilBaudRate = 230400;
// product:vendor, decimal (0x0483:0x5740, the STM32 virtual COM port).
const char *const kGerbilUsbIds = "22336:1155";
} // namespace

Protocol_Gerbil_STM::Protocol_Gerbil_STM(DeviceDefinition *device)
    : Protocol_GRBL(device)
{
    targetBufferSize = kGerbilBufferSize;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_Gerbil_STM::~Protocol_Gerbil_STM()
{
    stopWorker();
}

QString Protocol_Gerbil_STM::GetName()
{
    return QStringLiteral("Gerbil-STM");
}

// The board's settings fix the link; nothing is read from the device.
void Protocol_Gerbil_STM::readConnectionSettings()
{
}

void Protocol_Gerbil_STM::setUpSerialPort(Connection_Serial &serial)
{
    serial.baudRate = kGerbilBaudRate;
    serial.enableDTR = true;
    serial.setTextBased(true);
    if (serial.targetPort.isEmpty())
        serial.setTargetPort(QString::fromLatin1(kGerbilUsbIds));
}

bool Protocol_Gerbil_STM::SupportsDTR()
{
    return false;
}

bool Protocol_Gerbil_STM::SupportsBaudRate()
{
    return false;
}

bool Protocol_Gerbil_STM::SupportsAutoPort()
{
    return true;
}

bool Protocol_Gerbil_STM::SupportsGCodeClustering()
{
    return false;
}

bool Protocol_Gerbil_STM::SupportsConstantPower()
{
    return false;
}

bool Protocol_Gerbil_STM::Capability218()
{
    return false;
}

bool Protocol_Gerbil_STM::DwellIsMilliseconds()
{
    return true;
}
