// The Trocen connection and homing. The controller queries are in Protocol_Trocen_Queries.cpp,
// jogs and framing in Protocol_Trocen_Motion.cpp, job transfer and stored files in
// Protocol_Trocen_Transfer.cpp and Protocol_Trocen_Files.cpp.

#include "laser/dsp/Protocol_Trocen.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/Connection_Serial.h"

#include <QDebug>

namespace {
constexpr char kTrocenSerialIds[] = "24577:1027";    // FTDI 0x0403:0x6001
constexpr char kTrocenUsbIds[] = "133:8137,131:8137"; // 0x1FC9:0x0085 and 0x1FC9:0x0083
// Answers over links without the network head start at their first byte.
constexpr int kStreamAnswerOffset = 0;
} // namespace

void Protocol_Trocen::SetConnection(Connection *connection)
{
    // Configures the link only; the lease opens it when a command runs. The baud rate is the
    // one the device set.
    Protocol::SetConnection(connection);
    if (!connection)
        return;
    switch (connection->GetType()) {
    case ConnectionKindId::Serial:
        if (auto *serial = qobject_cast<Connection_Serial *>(connection)) {
            serial->useHardwareFlow = true;
            serial->enableDTR = true;
            if (serial->targetPort.isEmpty())
                serial->setTargetPort(QString::fromLatin1(kTrocenSerialIds));
        }
        keySearch = true;
        answerOffset = kStreamAnswerOffset;
        break;
    case ConnectionKindId::CDM:
        if (auto *ftdi = qobject_cast<Connection_CDM *>(connection)) {
            ftdi->setDeviceSpec(QString::fromLatin1(kTrocenSerialIds));
        }
        keySearch = true;
        answerOffset = kStreamAnswerOffset;
        break;
    case ConnectionKindId::LibUSB:
        if (auto *usb = qobject_cast<Connection_LibUSB *>(connection)) {
            usb->setDeviceSpec(QString::fromLatin1(kTrocenUsbIds));
        }
        keySearch = true;
        answerOffset = kStreamAnswerOffset;
        break;
    default:
        answerOffset = kNetworkAnswerOffset;
        break;
    }
}

bool Protocol_Trocen::Home()
{
    return false;
}

