// The TopWisdom connection and homing. The controller queries are in Protocol_Topwisdom_Queries.cpp,
// jogs and framing in Protocol_Topwisdom_Motion.cpp, job transfer and stored files in
// Protocol_Topwisdom_Transfer.cpp and Protocol_Topwisdom_Files.cpp.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/Connection_Serial.h"

#include <QDebug>

namespace {
constexpr int32_t kTopWisdomBaudRate = 19200;
constexpr char kTopWisdomSerialIds[] = "24577:1027";      // FTDI 0x0403:0x6001
constexpr char kTopWisdomUsbIds[] = "8222:8137";          // 0x1FC9:0x201E
constexpr uint8_t kTopWisdomOutEndpoint = 0x02;
constexpr uint8_t kTopWisdomInEndpoint = 0x82;
} // namespace

void Protocol_Topwisdom::SetConnection(Connection *connection)
{
    // Configures the link only; the lease opens it when a command runs.
    Protocol::SetConnection(connection);
    if (!connection)
        return;
    switch (connection->GetType()) {
    case ConnectionKindId::Serial:
        if (auto *serial = qobject_cast<Connection_Serial *>(connection)) {
            serial->baudRate = kTopWisdomBaudRate;
            serial->useHardwareFlow = true;
            serial->enableDTR = true;
            if (serial->targetPort.isEmpty())
                serial->setTargetPort(QString::fromLatin1(kTopWisdomSerialIds));
        }
        keySearch = true;
        break;
    case ConnectionKindId::LibUSB:
        if (auto *usb = qobject_cast<Connection_LibUSB *>(connection)) {
            usb->setDeviceSpec(QString::fromLatin1(kTopWisdomUsbIds));
            usb->outEndpoint = kTopWisdomOutEndpoint;
            usb->inEndpoint = kTopWisdomInEndpoint;
        }
        keySearch = true;
        break;
    default:
        break;
    }
}

bool Protocol_Topwisdom::Home()
{
    return false;
}

