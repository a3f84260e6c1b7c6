// The Ruida operations that talk to the controller. Register reads go through the packet
// layer; the detection proves the current key only, and the operations that need more of the
// controller refuse without sending anything.

#include "laser/dsp/Protocol_Ruida.h"

#include "laser/dsp/DspPacket.h"

#include <QDebug>

void Protocol_Ruida::descrambleAnswer(QByteArray &answer) const
{
    descrambleRuidaAnswer(keyState.key, answer);
}

void Protocol_Ruida::SetConnection(Connection *connection)
{
    Protocol::SetConnection(connection);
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
