// The TopWisdom packet exchange.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"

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
                                keyPair, 0);
    }
    if (!writeWithoutHeader(packet))
        return false;
    if (expected <= 0)
        return true;
    const int waitMs = longAck ? kLongAckWaitMs * kLongAckAttempts : kExchangeWaitMs;
    return readAnswer(answer, expected, waitMs);
}
