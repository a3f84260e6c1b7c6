// The Trocen packet exchange.

#include "laser/dsp/Protocol_Trocen.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/dsp/DspPacket.h"

namespace {

constexpr int kLongAckAttempts = 2;
// The head a network answer starts with and the other links leave out.
constexpr qsizetype kNetworkHeadSize = 4;
constexpr qsizetype kShortestStreamAnswer = kNetworkHeadSize + 1;

} // namespace

bool Protocol_Trocen::readAnswer(QByteArray &answer, qsizetype expected, int waitMs)
{
    const bool ok = collectAnswer(answer, expected, waitMs);
    xorDspBytes(keyByte, answer.data(), answer.size());
    return ok;
}

bool Protocol_Trocen::transact(const QByteArray &packet, QByteArray &answer, qsizetype expected)
{
    Connection *link = connection();
    if (!link || !link->IsOpen() || packet.size() < 2)
        return false;
    if (link->GetType() == ConnectionKindId::UDP) {
        const int waitMs = longAck ? networkTimeout : kExchangeWaitMs;
        return exchangeDatagram(packet, answer, expected, waitMs, longAck ? kLongAckAttempts : 1,
                                keyWord, keyByte);
    }
    if (!writeWithoutHeader(packet))
        return false;
    if (expected < kShortestStreamAnswer)
        return true;
    return readAnswer(answer, expected - kNetworkHeadSize, kStreamAnswerWaitMs);
}

namespace {

const QByteArray kCommandLead = QByteArray::fromHex("0001");
const QByteArray kMoveTo = QByteArray::fromHex("d872");

QByteArray commandPacket()
{
    return QByteArray(kDspPacketHeadSize, '\0') + kCommandLead;
}

} // namespace

bool Protocol_Trocen::sendCommand(QByteArray &packet)
{
    xorTrocenPacket(*this, packet);
    QByteArray reply;
    return transact(packet, reply, kAckReplySize);
}

bool Protocol_Trocen::sendShortCommand(int code)
{
    QByteArray packet = commandPacket();
    appendWord(code, packet);
    return sendCommand(packet);
}

bool Protocol_Trocen::sendMoveTo(int x, int y)
{
    QByteArray packet = commandPacket() + kMoveTo;
    appendAbs(x, packet);
    appendAbs(y, packet);
    return sendCommand(packet);
}
