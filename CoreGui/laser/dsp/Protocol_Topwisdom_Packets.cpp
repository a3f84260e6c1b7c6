// The TopWisdom packet exchange.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/dsp/DspPacket.h"

namespace {

constexpr int kLongAckAttempts = 2;

} // namespace

bool Protocol_Topwisdom::readAnswer(QByteArray &answer, qsizetype expected, int waitMs)
{
    return collectAnswer(answer, expected, waitMs);
}

bool Protocol_Topwisdom::transact(const QByteArray &packet, QByteArray &answer, qsizetype expected)
{
    Connection *link = connection();
    if (!link || !link->IsOpen() || packet.size() < 2)
        return false;
    if (link->GetType() == ConnectionKindId::UDP) {
        const int waitMs = longAck ? kLongAckWaitMs : kExchangeWaitMs;
        return exchangeDatagram(packet, answer, expected, waitMs, longAck ? kLongAckAttempts : 1,
                                keyWord, 0);
    }
    if (!writeWithoutHeader(packet))
        return false;
    if (expected <= 0)
        return true;
    const int waitMs = longAck ? kLongAckWaitMs * kLongAckAttempts : kExchangeWaitMs;
    return readAnswer(answer, expected, waitMs);
}

namespace {

constexpr char kMoveToCommand = char(0x85);

} // namespace

bool Protocol_Topwisdom::sendMoveTo(int x, int y)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(kMoveToCommand);
    appendAbs7(x, packet);
    appendAbs7(y, packet);
    xorTopWisdomPacket(*this, packet);
    const bool wasLong = longAck;
    longAck = true;
    QByteArray reply;
    const bool ok = transact(packet, reply, kMoveReplySize);
    longAck = wasLong;
    return ok;
}

bool Protocol_Topwisdom::sendByteCommand(int code)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(char(code));
    xorTopWisdomPacket(*this, packet);
    QByteArray reply;
    return transact(packet, reply, 0);
}

bool Protocol_Topwisdom::sendShortCommand(int code)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    appendWord(code, packet);
    xorTopWisdomPacket(*this, packet);
    QByteArray reply;
    return transact(packet, reply, 0);
}
