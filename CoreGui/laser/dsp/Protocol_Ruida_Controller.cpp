// The Ruida operations that talk to the controller. Register reads go through the packet
// layer; the detection proves the current key only, and the operations that need more of the
// controller refuse without sending anything.

#include "laser/dsp/Protocol_Ruida.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/dsp/DspPacket.h"

#include <QDebug>

namespace {
constexpr int32_t kSerialBaudRate = 115200;
// FTDI 0x0403:0x6001 and 0x0525:0xA4A7, as decimal product:vendor pairs.
constexpr char kRuidaUsbIds[] = "24577:1027,42151:1317";
} // namespace

void Protocol_Ruida::descrambleAnswer(QByteArray &answer) const
{
    descrambleRuidaAnswer(keyState.key, answer);
}

void Protocol_Ruida::SetConnection(Connection *connection)
{
    // Configures the link only; the lease opens it when a command runs. A new serial or FTDI
    // link may reach another controller, so its key is searched again; a network link keeps
    // the search state it had.
    Protocol::SetConnection(connection);
    if (!connection)
        return;
    switch (connection->GetType()) {
    case ConnectionKindId::Serial:
        if (auto *serial = qobject_cast<Connection_Serial *>(connection)) {
            serial->baudRate = kSerialBaudRate;
            serial->useHardwareFlow = true;
            serial->enableDTR = true;
            if (serial->targetPort.isEmpty())
                serial->setTargetPort(QString::fromLatin1(kRuidaUsbIds));
        }
        keySearch = true;
        break;
    case ConnectionKindId::CDM:
        if (auto *ftdi = qobject_cast<Connection_CDM *>(connection)) {
            if (ftdi->deviceName.isEmpty())
                ftdi->setDeviceSpec(QString::fromLatin1(kRuidaUsbIds));
        }
        keySearch = true;
        break;
    default:
        break;
    }
}

bool Protocol_Ruida::Initialize()
{
    LoadSettings();
    return detectController();
}

bool Protocol_Ruida::detectController()
{
    // The current key is proved by reading the hardware word under it; searching the other
    // keys and telling the model by the word are not part of the program yet.
    QByteArray reply;
    uint8_t answer = 0;
    ready = probeMemory(kHardwareRegister, reply, kRegisterAnswerSize, answer);
    if (!ready)
        qDebug().noquote() << "Ruida: the controller did not answer under key" << Qt::hex
                           << keyState.key;
    return ready;
}

bool Protocol_Ruida::readMemoryValue(uint16_t address, int32_t &value)
{
    QByteArray answer;
    if (!requestMemory(address) || !readAnswer(answer, kRegisterAnswerSize))
        return false;
    return takeRegisterAnswer(answer, address, value);
}

bool Protocol_Ruida::takeRegisterAnswer(const QByteArray &answer, uint16_t address, int32_t &value)
{
    // DA 01, the address, the value: a shorter or garbled datagram, or the late answer to an
    // earlier read of another register, is not this register's value. Bytes after the record
    // are allowed, as a datagram may carry them.
    int echoed = -1;
    if (answer.size() < kRegisterAnswerSize || uint8_t(answer[0]) != 0xDA || answer[1] != 0x01
        || !readWord(answer, 2, echoed) || echoed != address) {
        qWarning().noquote() << "Ruida: register" << Qt::hex << address << "answered"
                             << answer.toHex(' ');
        return false;
    }
    return readAbs(answer, 4, value);
}

bool Protocol_Ruida::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                 OptionalFloat &u)
{
    (void)x;
    (void)y;
    (void)z;
    (void)u;
    return false;
}

bool Protocol_Ruida::JogXY(float x, float y, float speed, float power, int jogOriginType)
{
    (void)x;
    (void)y;
    (void)speed;
    (void)power;
    (void)jogOriginType;
    return false;
}

bool Protocol_Ruida::JogZ(float z, float speed, float power, int jogOriginType)
{
    (void)z;
    (void)speed;
    (void)power;
    (void)jogOriginType;
    return false;
}

bool Protocol_Ruida::Home()
{
    return false;
}

int Protocol_Ruida::SendJob(const QByteArray &job, const QString &name, int flags)
{
    (void)job;
    (void)name;
    (void)flags;
    return kJobRefused;
}
