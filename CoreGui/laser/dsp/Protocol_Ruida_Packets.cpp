// The Ruida packet exchange: sending with or without the acknowledgement the link has, the
// register read and write packets, and collecting answers within their time limits.

#include "laser/dsp/Protocol_Ruida.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/dsp/DspPacket.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Commands are composed as plain bytes behind a zero-filled head, scrambled as the last step, and
// handed to sendPacket or probePacket. UDP and TCP_R links carry the whole packet and normally
// wait for a one-byte acknowledgement, while other links get the bytes after the head and count as
// successful once they are written. A register read takes two steps: the request goes out first,
// then gatherAnswer or readStringAnswer polls for the reply and descrambles it. The
// acknowledgement byte and the scrambling key both come from keyState, and longAck selects the
// longer waits.
constexpr uint8_t kRegisterCommand = 0xDA;
constexpr uint8_t kRegisterRead = 0x00;
constexpr uint8_t kRegisterWrite = 0x01;
constexpr qsizetype kTextEchoSize = 4;
constexpr unsigned long kPollMs = 1;

// Dereferences its argument, so callers need a link already known to exist. TCP_R counts as a
// datagram link here, because it is handled with the same head and acknowledgement as UDP.
bool isDatagramLink(Connection *connection)
{
    const int32_t kind = connection->GetType();
    return kind == ConnectionKindId::UDP || kind == ConnectionKindId::TCP_R;
}

// Takes every datagram already waiting, so an answer that came too late for an earlier packet
// is not taken for this one's.
void discardPending(Connection *connection)
{
    QByteArray stale;
    // The limit ends the loop even if a peer keeps sending. The array is emptied each turn because
    // Read adds to what it is given, which the stream loops below depend on.
    for (int n = 0; n < kDspStaleDatagramLimit && connection->Read(stale); ++n)
        stale.clear();
}

// Returns the packet unscrambled, so writeMemory can still append its values behind the address.
QByteArray registerPacket(uint8_t sub, uint16_t address)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(char(kRegisterCommand));
    packet.append(char(sub));
    appendWord(address, packet);
    return packet;
}

} // namespace

// True means different things by link: acknowledged on UDP, all bytes taken on a stream, and for a
// large TCP_R packet only that the link is still open.
bool Protocol_Ruida::sendPacket(const QByteArray &packet)
{
    Connection *link = connection();
    if (!link || !link->IsOpen() || packet.size() < kDspPacketHeadSize)
        return false;
    if (!isDatagramLink(link)) {
        // No acknowledgement exists here: the packet is sent when every byte was taken and
        // the link is still there once the writes drained.
        const qsizetype payload = packet.size() - kDspPacketHeadSize;
        // The head is left out on this kind of link, so a packet of head plus four bytes writes
        // four, and the count is checked against four.
        link->WaitForSpace(int32_t(payload));
        const int32_t written = link->Write(packet.constData() + kDspPacketHeadSize, int32_t(payload));
        link->WaitForWritesDone(kDrainWaitMs);
        if (written != payload || !link->IsOpen()) {
            qWarning().noquote() << "Ruida: the link took" << written << "of" << payload << "bytes";
            return false;
        }
        return true;
    }
    // Has to come before the write; afterwards it could swallow the acknowledgement being waited
    // for.
    discardPending(link);
    const int waitMs = longAck ? networkTimeout : kAckWaitMs;
    if (link->Write(packet.constData(), int32_t(packet.size())) != packet.size())
        return false;
    // Relay packets above this size, head included, get no wait for an acknowledgement.
    if (link->GetType() == ConnectionKindId::TCP_R && packet.size() > kRelayUnackedSize)
        return link->IsOpen();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QByteArray datagram;
        if (link->Read(datagram)) {
            // Only a single byte equal to keyState.ack ends the wait. Anything else is logged and
            // polling goes on, so a stray datagram does not fail the packet while time remains.
            if (datagram.size() == 1 && uint8_t(datagram[0]) == keyState.ack)
                return true;
            qWarning().noquote() << "Comm received a non-ack - bad";
        }
        if (clock.elapsed() >= waitMs)
            break;
        QThread::msleep(kPollMs);
    }
    qDebug().noquote() << "Ruida: no acknowledgement within" << waitMs << "ms";
    return false;
}

// Differs from sendPacket in that the first non-empty datagram decides the result, and its first
// byte is handed back even on failure. An answer of 0 together with false can mean that nothing
// came.
bool Protocol_Ruida::probePacket(const QByteArray &packet, uint8_t &answer)
{
    answer = 0;
    Connection *link = connection();
    if (!link || !link->IsOpen() || packet.size() < kDspPacketHeadSize)
        return false;
    // There is no acknowledgement byte to report on a stream, so answer stays 0 even when this
    // succeeds.
    if (!isDatagramLink(link))
        return sendPacket(packet);
    discardPending(link);
    if (link->Write(packet.constData(), int32_t(packet.size())) != packet.size())
        return false;
    if (link->GetType() == ConnectionKindId::TCP_R && packet.size() > kRelayUnackedSize) {
        // No byte was received; the expected one is filled in so that the caller sees the same
        // result as for an acknowledged packet.
        answer = keyState.ack;
        return link->IsOpen();
    }
    const int waitMs = longAck ? kProbeLongWaitMs : kAckWaitMs;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QByteArray datagram;
        // Empty datagrams are passed over, which also keeps the index below within bounds.
        if (link->Read(datagram) && !datagram.isEmpty()) {
            answer = uint8_t(datagram[0]);
            if (datagram.size() == 1 && answer == keyState.ack)
                return true;
            qWarning().noquote() << "Comm received a non-ack - bad";
            return false;
        }
        if (clock.elapsed() >= waitMs)
            break;
        QThread::msleep(kPollMs);
    }
    qDebug().noquote() << "Ruida: no answer to the probe within" << waitMs << "ms";
    return false;
}

bool Protocol_Ruida::probeMemory(uint16_t address, QByteArray &reply, qsizetype replyLength,
                                 uint8_t &answer)
{
    reply.clear();
    QByteArray packet = registerPacket(kRegisterRead, address);
    scrambleRuidaPacket(*this, packet);
    if (!probePacket(packet, answer))
        return false;
    // connection() is used without a null test because probePacket has just succeeded on it.
    const bool datagrams = isDatagramLink(connection());
    if (!gatherAnswer(reply, replyLength, datagrams ? kProbeAnswerWaitMs : kProbeStreamWaitMs))
        return false;
    // A datagram may carry more than the record; a stream answer is exactly as long.
    if (datagrams ? reply.size() < replyLength : reply.size() != replyLength)
        return false;
    // The decoded number is dropped; only the verdict of takeRegisterAnswer matters, and the
    // caller gets the reply bytes.
    int32_t value = 0;
    return takeRegisterAnswer(reply, address, value);
}

// Sends the question only. The caller must collect the answer before sending the next packet,
// since on datagram links sendPacket first discards whatever is waiting.
bool Protocol_Ruida::requestMemory(uint16_t address)
{
    QByteArray packet = registerPacket(kRegisterRead, address);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

bool Protocol_Ruida::writeMemory(uint16_t address, int32_t value)
{
    QByteArray packet = registerPacket(kRegisterWrite, address);
    // The value goes into the packet twice, one copy directly behind the other.
    appendAbs(value, packet);
    appendAbs(value, packet);
    // Comes after the last append; bytes added later would go out unscrambled.
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

// True promises only that something arrived, not that it has the expected length, so callers check
// the size themselves.
bool Protocol_Ruida::gatherAnswer(QByteArray &answer, qsizetype expected, int waitMs)
{
    answer.clear();
    Connection *link = connection();
    if (!link || !link->IsOpen())
        return false;
    const bool datagrams = isDatagramLink(link);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // One datagram is taken as the whole answer. A stream may deliver in pieces: with 9 bytes
        // expected, reads of 4 and then 5 end the loop at 9.
        if (link->Read(answer) && datagrams)
            break;
        if ((!datagrams && answer.size() >= expected) || clock.elapsed() >= waitMs)
            break;
        QThread::msleep(kPollMs);
    }
    if (answer.isEmpty())
        return false;
    descrambleAnswer(answer);
    return true;
}

bool Protocol_Ruida::readAnswer(QByteArray &answer, qsizetype expected)
{
    if (!gatherAnswer(answer, expected, kAnswerWaitMs))
        return false;
    // A stream answer that is too short or too long is refused, while a datagram of any length
    // above zero passes.
    return isDatagramLink(connection()) || answer.size() == expected;
}

bool Protocol_Ruida::readStringAnswer(QByteArray &answer)
{
    answer.clear();
    Connection *link = connection();
    if (!link || !link->IsOpen())
        return false;
    const bool datagrams = isDatagramLink(link);
    // The loop looks at bytes that are still scrambled, so the end of the text is recognised by
    // the scrambled form of zero.
    const auto scrambledZero = char(scrambleRuidaByte(keyState.key, 0));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (link->Read(answer) && datagrams)
            break;
        if (answer.size() > kTextEchoSize - 1 && answer.back() == scrambledZero)
            break;
        if (clock.elapsed() >= kAnswerWaitMs)
            break;
        QThread::msleep(kPollMs);
    }
    // Also reached after a timeout, perhaps with nothing received. The size test below therefore
    // comes before back(), which must not be called on an empty array.
    descrambleAnswer(answer);
    // The echo, then a text that ends in its zero byte.
    return answer.size() > kTextEchoSize && answer.back() == '\0';
}

namespace {

constexpr uint8_t kAxisMoveCommand = 0xD9;

// Puts the axis command byte ahead of the code, unlike codePacket, where the code itself opens the
// command.
QByteArray axisMovePacket(int code)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(char(kAxisMoveCommand));
    appendWord(code, packet);
    return packet;
}

} // namespace

namespace {

QByteArray codePacket(int code)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    appendWord(code, packet);
    return packet;
}

} // namespace

bool Protocol_Ruida::sendShortCommand(int code)
{
    QByteArray packet = codePacket(code);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

// Differs from sendCommandAbs only in how the operand is encoded.
bool Protocol_Ruida::sendCommandRel(int code, int value)
{
    QByteArray packet = codePacket(code);
    appendRel(value, packet);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

bool Protocol_Ruida::sendCommandAbs(int code, int value)
{
    QByteArray packet = codePacket(code);
    appendAbs(value, packet);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

bool Protocol_Ruida::sendAxisMove(int code, int value)
{
    QByteArray packet = axisMovePacket(code);
    appendAbs(value, packet);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

// Both coordinates travel in one packet, X first, so they succeed or fail together.
bool Protocol_Ruida::sendAxisMoveXY(int code, int x, int y)
{
    QByteArray packet = axisMovePacket(code);
    appendAbs(x, packet);
    appendAbs(y, packet);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

bool Protocol_Ruida::sendCommandShort(int code, int value)
{
    QByteArray packet = codePacket(code);
    appendShort(value, packet);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}

// Takes a complete command without head or scrambling; both are added here, so passing scrambled
// bytes would scramble them twice.
bool Protocol_Ruida::sendPlainBytes(const QByteArray &plain)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(plain);
    scrambleRuidaPacket(*this, packet);
    return sendPacket(packet);
}
