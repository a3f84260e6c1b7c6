// The Trocen job transfer: the state check, the name record, the numbered packets and the
// start command.

#include "laser/dsp/Protocol_Trocen.h"

#include "laser/ConnectionKind.h"
#include "laser/TransferFailedNotice.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspTransferPacer.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
constexpr int kValueEvery = 16;
constexpr double kNetworkRate = 600.0;
constexpr double kStreamRate = 300.0;
constexpr int kStatusBusy = 0x1;
constexpr int kNameWordBytes = 4;

QString trText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}
} // namespace

int Protocol_Trocen::SendJob(const QByteArray &job, const QString &, int flags)
{
    const int result = sendFile(job, (flags & kAlreadyScrambled) != 0, false);
    // A failed transfer returns from sendFile with the dialog still open, so it is closed here for
    // every result.
    closeProgressDialog();
    return result;
}

int Protocol_Trocen::UploadFile(const QByteArray &data, const QString &, int flags)
{
    const int result = sendFile(data, (flags & kAlreadyScrambled) != 0, true);
    closeProgressDialog();
    // kJobCancelled matches neither branch: a user who backs out of the name prompt gets no
    // message.
    if (result == kJobRefused)
        notifyTransferFailed();
    else if (result == kJobSent)
        tellUser(trText("TrocenProtocol", "File upload succeeded"),
                 ProtocolMsgCallback::kLevelInfo);
    return result;
}

// A step that fails ends the exchange with kJobRefused; nothing is resent here. With upload set
// the user is asked for a name first, and the function returns before the start command.
int Protocol_Trocen::sendFile(const QByteArray &data, bool alreadyScrambled, bool upload)
{
    Connection *link = connection();
    if (!link)
        return kJobRefused;
    // Held to the end of the function, so the start command goes out under the same lease as the
    // data.
    ConnectionLease lease(link, networkTimeout, ConnectionLease::kSettleMs);
    qDebug().noquote() << "sending" << data.size() << "bytes";
    // plain shares its bytes with data until plain.data() detaches it, so the caller's buffer is
    // left as it was.
    QByteArray plain = data;
    if (alreadyScrambled)
        xorDspBytes(keyByte, plain.data(), plain.size());
    int status = 0;
    if (!link->IsOpen() || !readStatusWord(status))
        return kJobRefused;
    if (status & kStatusBusy) {
        qDebug().noquote() << "Controller busy";
        return kJobRefused;
    }
    QByteArray name("KERFORA");
    if (upload) {
        bool overwrite = true;
        if (!askTargetName(name, kNameLength, true, "<UNTITLED>", "KERFORA", overwrite))
            return kJobCancelled;
    }
    QByteArray record(kDspPacketHeadSize, '\0');
    record.append(QByteArray::fromHex("0001e702e801"));
    record.append(name);
    record.append('\0');
    // The record carries the name a second time at fixed length, cut or zero-filled to
    // kNameLength. left() comes first so that the fill count cannot go negative.
    QByteArray padded = name.left(kNameLength);
    padded.append(QByteArray(kNameLength - padded.size(), '\0'));
    for (int word = 0; word < kNameLength / kNameWordBytes; ++word) {
        // Four characters form one big-endian word: "KERF" gives 0x4B455246. The unsigned casts
        // keep a first byte of 0x80 or more from being shifted into the sign of an int.
        const auto *b = reinterpret_cast<const uint8_t *>(padded.constData() + word * kNameWordBytes);
        appendAbs(int(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]), record);
    }
    if (!sendCommand(record))
        return kJobRefused;

    openProgress(kProgressRange, sendingLabel(plain.size()));
    jobProgress = 0.0f;
    longAck = true;
    // Every return after this point goes through finish, so longAck and jobProgress do not stay
    // set for the next exchange.
    const auto finish = [this](int result) {
        longAck = false;
        jobProgress = -1.0f;
        return result;
    };
    const auto failed = [&]() {
        tellUser(trText("RuidaProtocol", "File send failed"), ProtocolMsgCallback::kLevelInfo);
        return finish(kJobRefused);
    };
    const bool datagrams = link->GetType() == ConnectionKindId::UDP;
    DspTransferPacer pacer(plain.size(), datagrams ? kNetworkRate : kStreamRate, kValueEvery);
    QByteArray packet;
    QByteArray answer;
    int number = 1;
    for (qsizetype at = 0; at < plain.size(); at += kTransferPayload, ++number) {
        const qsizetype count = std::min<qsizetype>(kTransferPayload, plain.size() - at);
        packet = QByteArray(kDspPacketHeadSize, '\0');
        // Only UDP packets carry a number, 16 bits wide and counted from 1; packet 65536 goes out
        // as 0.
        if (datagrams)
            appendWord(number & 0xFFFF, packet);
        packet.append(plain.constData() + at, count);
        xorTrocenPacket(*this, packet);
        if (!transact(packet, answer, kAckReplySize))
            return failed();
        pacer.sent(count, *this);
    }
    link->WaitForWritesDone(networkTimeout);
    // The wait's own result is not used: a closed link or bytes still queued mark the transfer as
    // failed.
    if (!link->IsOpen() || link->BytesToWrite() > 0)
        return failed();
    qDebug().noquote() << "Done";
    tellUser(pacer.successText(), ProtocolMsgCallback::kLevelInfo);
    closeProgressDialog();
    finish(kJobSent);
    if (upload)
        return kJobSent;
    QByteArray start(kDspPacketHeadSize, '\0');
    start.append(QByteArray::fromHex("0001d843"));
    // A refused start gives kJobRefused even though the data packets were all answered.
    if (!sendCommand(start)) {
        qDebug().noquote() << "Job failed to start after sending";
        return kJobRefused;
    }
    return kJobSent;
}
