// The packet exchange TopWisdom and Trocen controllers share: UDP answers acknowledge a packet
// by their head, the other links carry the packet without its header.

#include "laser/dsp/Protocol_DSP.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/dsp/DspPacket.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr qsizetype kAnswerHeadSize = 4;
constexpr unsigned long kPollMs = 1;

} // namespace

bool Protocol_DSP::answerHeadMatches(const QByteArray &sent, const QByteArray &answer,
                                     uint16_t keyWord)
{
    // A one-byte command (the pause toggle) has no fourth byte; it counts as zero.
    if (sent.size() <= kDspPacketHeadSize || answer.size() < kAnswerHeadSize)
        return false;
    const int command = uint8_t(sent[2]) << 8 | (sent.size() > 3 ? uint8_t(sent[3]) : 0);
    int echoed = 0;
    readWord(answer, 2, echoed);
    const auto expected = uint16_t((uint16_t(command) ^ keyWord) + 1);
    return answer[0] == 0 && answer[1] == 0 && echoed == expected;
}

void Protocol_DSP::discardPendingAnswers()
{
    QByteArray stale;
    for (int n = 0; n < kDspStaleDatagramLimit && connection()->Read(stale); ++n)
        stale.clear();
}

bool Protocol_DSP::collectAnswer(QByteArray &answer, qsizetype expected, int waitMs)
{
    answer.clear();
    Connection *link = connection();
    const bool datagrams = link->GetType() == ConnectionKindId::UDP;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (link->Read(answer) && datagrams)
            return true;
        // A datagram link always answers with at least the acknowledgement head, even when no
        // reply bytes are expected: only the datagram or the time ends the wait there.
        if ((!datagrams && answer.size() >= expected) || clock.elapsed() >= waitMs)
            break;
        QThread::msleep(kPollMs);
    }
    return !answer.isEmpty() && (expected > kTakeAllAbove || answer.size() == expected);
}

bool Protocol_DSP::writeWithoutHeader(const QByteArray &packet)
{
    Connection *link = connection();
    // An answer that came after its wait would otherwise be read as the next packet's.
    discardPendingAnswers();
    const qsizetype size = packet.size() - kDspPacketHeadSize;
    link->WaitForSpace(int32_t(size));
    const int32_t written = link->Write(packet.constData() + kDspPacketHeadSize, int32_t(size));
    link->WaitForWritesDone(kExchangeWaitMs);
    if (written != size || !link->IsOpen()) {
        qWarning().noquote() << GetName() << ": the link took" << written << "of" << size << "bytes";
        return false;
    }
    return true;
}

bool Protocol_DSP::exchangeDatagram(const QByteArray &packet, QByteArray &answer,
                                    qsizetype expected, int waitMs, int attempts,
                                    uint16_t keyWord, uint8_t unkey)
{
    Connection *link = connection();
    discardPendingAnswers();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (link->Write(packet.constData(), int32_t(packet.size())) != packet.size())
            return false;
        if (!collectAnswer(answer, expected, waitMs))
            continue;
        if (unkey)
            xorDspBytes(unkey, answer.data(), answer.size());
        if (answerHeadMatches(packet, answer, keyWord))
            return true;
        qWarning().noquote() << "Comm received a non-ack - bad";
    }
    return false;
}
