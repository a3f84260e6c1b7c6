// The TopWisdom job transfer: the file's name on the controller, its packets and their pace,
// and the start packet.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/ConnectionKind.h"
#include "laser/TransferFailedNotice.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspTransferPacer.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
constexpr int kNameField = 8; // bytes 8-15 of the file head
constexpr int kNameLength = 8;
constexpr int kShowAfterMs = 200;
constexpr int kValueEvery = 32;
constexpr double kNetworkRate = 600.0;
constexpr double kStreamRate = 300.0;

QString trText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}
} // namespace

int Protocol_Topwisdom::SendJob(const QByteArray &job, const QString &, int flags)
{
    // The lease is a local, so it lasts through the whole transfer and ends only after the
    // progress dialog has been closed.
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    const int result = sendFile(job, (flags & kAlreadyScrambled) != 0, false);
    closeProgressDialog();
    return result;
}

// Sends the file through the same sendFile as SendJob but without the start packet, then reports
// the outcome. A cancelled name prompt gives neither message.
int Protocol_Topwisdom::UploadFile(const QByteArray &data, const QString &, int flags)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    const int result = sendFile(data, (flags & kAlreadyScrambled) != 0, true);
    closeProgressDialog();
    if (result == kJobRefused)
        notifyTransferFailed();
    else if (result == kJobSent)
        tellUser(trText("TopwisdomProtocol", "File upload succeeded"),
                 ProtocolMsgCallback::kLevelInfo);
    return result;
}

int Protocol_Topwisdom::sendFile(const QByteArray &data, bool alreadyScrambled, bool uploadOnly)
{
    qDebug().noquote() << "sending" << data.size() << "bytes";
    Connection *link = connection();
    if (!link)
        return kJobRefused;
    // Works on a copy, so the caller's bytes stay as they are. XOR with the same key undoes
    // itself, which turns already scrambled data back to plain: the name has to go into plain
    // bytes, and each packet is scrambled again below.
    QByteArray plain = data;
    if (alreadyScrambled)
        xorDspBytes(keyByte, plain.data(), plain.size());
    if (plain.size() < kHeadLength)
        return kJobRefused;
    QByteArray name;
    bool overwrite = true;
    if (!askTargetName(name, kNameLength, false, "<untitled>", "KERFORAB", overwrite))
        return kJobCancelled;
    // The field takes exactly eight bytes: a name of five bytes gets three zeros after it. The
    // replacement therefore keeps the file's length and the offsets behind the name.
    QByteArray field = name.left(kNameLength);
    field.append(QByteArray(kNameLength - field.size(), '\0'));
    plain.replace(kNameField, kNameLength, field);

    openProgress(kProgressRange, sendingLabel(plain.size()), false, kShowAfterMs);
    jobProgress = 0.0f;
    // From here on each return goes through finish, directly or by way of failed, so that longAck
    // and jobProgress do not carry their transfer values into the next command.
    longAck = true;
    const auto finish = [this](int result) {
        longAck = false;
        jobProgress = -1.0f;
        return result;
    };
    const auto failed = [&]() {
        tellUser(trText("RuidaProtocol", "File send failed"), ProtocolMsgCallback::kLevelInfo);
        return finish(kJobRefused);
    };
    DspTransferPacer pacer(plain.size(),
                           link->GetType() == ConnectionKindId::UDP ? kNetworkRate : kStreamRate,
                           kValueEvery);
    const qsizetype room = kTransferPacketSize - kDspPacketHeadSize;
    QByteArray packet;
    QByteArray answer;
    // The step is count and not room, because a packet can be one byte short. With room + 1 bytes
    // left, a full packet would leave 1; sending room - 1 leaves 2 for the last one.
    for (qsizetype at = 0; at < plain.size();) {
        qsizetype count = std::min(room, plain.size() - at);
        // The acknowledgement answers a packet's bytes 2 and 3, so a last packet of a single
        // file byte could never be acknowledged: it takes one byte of the one before.
        if (plain.size() - at - count == 1)
            --count;
        packet = QByteArray(kDspPacketHeadSize, '\0');
        packet.append(plain.constData() + at, count);
        xorTopWisdomPacket(*this, packet);
        if (!transact(packet, answer, 0))
            return failed();
        pacer.sent(count, *this);
        at += count;
    }
    // Answered packets are not enough for success: the link must still be open with nothing left
    // in its write queue.
    link->WaitForWritesDone(networkTimeout);
    if (!link->IsOpen() || link->BytesToWrite() > 0)
        return failed();
    tellUser(pacer.successText(), ProtocolMsgCallback::kLevelInfo);
    closeProgressDialog();
    if (uploadOnly)
        return finish(kJobSent);
    // Reached only from SendJob. If this start packet fails, the result is kJobRefused although
    // the whole file has already gone out.
    packet = QByteArray(kDspPacketHeadSize, '\0');
    packet.append(QByteArray::fromHex("e104d100"));
    xorTopWisdomPacket(*this, packet);
    if (!transact(packet, answer, 0)) {
        qDebug().noquote() << "Job failed to start after sending";
        return finish(kJobRefused);
    }
    return finish(kJobSent);
}
