// The Ruida job transfer: the checks before a file goes (state, memory, file table, the name
// on the controller), the packets it is cut into, their pace, and the start of an uploaded file.

#include "laser/dsp/Protocol_Ruida.h"

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolPrompts.h"
#include "laser/TransferFailedNotice.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspTransferPacer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {
constexpr uint16_t kFileCountRegister = 0x0405;
constexpr uint16_t kFreeMemoryRegister = 0x0407;
constexpr uint16_t kTransferRegister = 0x0B12;
constexpr int kDeleteFileCode = 0xE800;
constexpr int kUploadPacket = 1024;
constexpr int kModel7Packet = 1012;
constexpr int kSerialPacket = 997;
constexpr int kNetworkPacket = 1002;
constexpr int kPreviewModel = 7;
constexpr double kNetworkRate = 600.0; // bytes per millisecond
constexpr double kStreamRate = 300.0;
constexpr int kValueEvery = 16;
constexpr int kFileTableLimit = 99;
constexpr int kLongFileTableLimit = 1000;
constexpr int kNameLength = 8;
constexpr int kLongNameLength = 16;
constexpr int kRetestAttempts = 8;
constexpr unsigned long kRetestWaitMs = 250;
constexpr int kUploadDrainMs = 1000;
constexpr double kBytesPerKb = 1024.0;
constexpr char kOverwriteKey[] = "overwriteFileByDefault";
const QByteArray kCloseFile = QByteArray::fromHex("e700d7");

QString trText(const char *text)
{
    return QCoreApplication::translate("RuidaProtocol", text);
}

// Reads the type through the pointer, so the link must not be null; sendFile calls this only after
// its own check of m_connection.
bool isNetworkLink(Connection *link)
{
    const int32_t kind = link->GetType();
    return kind == ConnectionKindId::UDP || kind == ConnectionKindId::TCP_R;
}
} // namespace

// Sends without storing: no name is asked for and no file record goes out. The abort path of
// sendFile returns with the progress dialog still open, so it is closed here whatever the result.
int Protocol_Ruida::SendJob(const QByteArray &job, const QString &, int flags)
{
    const int result = sendFile(job, (flags & kAlreadyScrambled) != 0, false, false);
    closeProgressDialog();
    return result;
}

// Stores the data under a name through sendFile, then closes the file on the controller. Returns
// kJobSent only if that closing command went out as well.
int Protocol_Ruida::UploadFile(const QByteArray &data, const QString &, int flags)
{
    if (!m_connection)
        return kJobRefused;
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    const bool run = (flags & kRunAfterUpload) != 0;
    const int result = sendFile(data, (flags & kAlreadyScrambled) != 0, true, run);
    closeProgressDialog();
    if (result != kJobSent) {
        // A cancelled transfer skips this notice, but the message below appears for both outcomes.
        if (result == kJobRefused)
            notifyTransferFailed();
        tellUser(trText("File upload failed"), ProtocolMsgCallback::kLevelInfo);
        return result;
    }
    // With the run flag, sendFile has already sent kCloseFile itself, because the file had to be
    // closed before it could be found and started.
    if (run)
        return kJobSent;
    m_connection->WaitForWritesDone(kUploadDrainMs);
    if (sendPlainBytes(kCloseFile))
        return kJobSent;
    tellUser(trText("File upload failed"), ProtocolMsgCallback::kLevelInfo);
    return kJobRefused;
}

// Gives the size of a whole packet, head included; sendFile takes kDspPacketHeadSize off to get
// the room for data. The upload case is tested first, so it wins over the model and the link type.
int Protocol_Ruida::transferPacketSize(bool upload)
{
    int size = kNetworkPacket;
    if (upload)
        size = kUploadPacket;
    else if (modelIndex() == kPreviewModel)
        size = kModel7Packet;
    else if (m_connection && (m_connection->GetType() == ConnectionKindId::Serial
                              || m_connection->GetType() == ConnectionKindId::CDM))
        size = kSerialPacket;
    // A datagram limit can only shrink the packet: with a limit of 800 an upload goes from 1024 to
    // 800, while a limit of 1500, zero or a negative one changes nothing.
    if (m_connection && m_connection->GetType() == ConnectionKindId::UDP) {
        const int32_t limit = m_connection->MaxDatagramSize();
        if (limit > 0 && limit < size) {
            size = limit;
            qDebug().noquote() << "MTU changed:" << size;
        }
    }
    return size;
}

// Returns the index just past the bytes for the next packet, starting at from. With room 5 and the
// bytes 88 01 02 89 03 04 it returns 3, since the second command would end at 6. With room 2 the
// first command does not fit either, so it is cut at 2. room must be above zero, or the result
// equals from and the caller's loop makes no progress.
qsizetype Protocol_Ruida::nextPayloadEnd(const QByteArray &plain, qsizetype from, qsizetype room,
                                         bool wholeCommands)
{
    const qsizetype size = plain.size();
    const qsizetype limit = std::min(size, from + room);
    if (!wholeCommands)
        return limit;
    const auto *bytes = reinterpret_cast<const uint8_t *>(plain.constData());
    qsizetype end = from;
    while (end < size) {
        // A command runs from its opcode byte (bit 7 set) up to the next one; the bytes after a
        // piece of a command cut earlier run to the next opcode the same way.
        qsizetype next = end + 1;
        while (next < size && !(bytes[next] & 0x80))
            ++next;
        if (next > limit) {
            // A command that does not fit even an empty packet goes in pieces.
            if (end == from)
                end = limit;
            break;
        }
        end = next;
    }
    return end;
}

// Runs the checks, names the file for an upload, then sends the data packet by packet.
// kJobCancelled stands for a choice of the user or a full file table, kJobRefused for a failed
// exchange or a running controller. The upload flag also decides whether packets may cut through
// commands.
int Protocol_Ruida::sendFile(const QByteArray &data, bool alreadyScrambled, bool upload,
                             bool runAfterUpload)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    QByteArray plain = data;
    // Plain bytes are needed from here on: nextPayloadEnd finds commands by their opcode bytes,
    // and each packet is scrambled afresh before it goes.
    if (alreadyScrambled)
        descrambleRuidaAnswer(keyState.key, plain);
    if (!m_connection || !detectController())
        return kJobRefused;
    int32_t status = 0;
    // An unreadable status counts like a running job, so nothing is sent to a controller whose
    // state is unknown.
    if (!readStatusWord(status) || (status & kStatusRunning))
        return kJobRefused;

    int32_t freeBytes = 0;
    if (!readMemoryValue(kFreeMemoryRegister, freeBytes))
        return kJobRefused;
    // Only a warning, since an overwritten file gives its space back later. A job of 153600 bytes
    // against 102400 free reads as 150.0 Kb and 100.0 Kb.
    if (freeBytes < plain.size()) {
        notifyTransferFailed();
        const QString text = trText("Your file is %1 Kb, but your controller has only %2 Kb "
                                    "free.  Continue?\n\n(If you are overwriting a file of the "
                                    "same size it is likely safe to ignore this)")
                                 .arg(double(plain.size()) / kBytesPerKb, 0, 'f', 1)
                                 .arg(double(freeBytes) / kBytesPerKb, 0, 'f', 1);
        if (!protocolMessageBox(trText("Possible low controller memory"), text, true, true))
            return kJobCancelled;
    }
    int32_t fileCount = 0;
    int32_t unused = 0;
    // Only the file count is used, and only for uploads. The other two reads matter by their
    // success alone; their values are dropped.
    if (!readMemoryValue(kFileCountRegister, fileCount) || !readMemoryValue(kHardwareRegister, unused)
        || !readMemoryValue(kTransferRegister, unused) || !detectController())
        return kJobRefused;

    QByteArray name;
    QString deletedNote; // set once an earlier file of this name is gone from the controller
    // Captures by reference, so it sees deletedNote as it stands when called: a failure after the
    // deletion tells the user that the earlier file is gone.
    const auto failed = [&]() {
        tellUser(deletedNote.isEmpty() ? trText("File send failed") : deletedNote,
                 ProtocolMsgCallback::kLevelInfo);
        return kJobRefused;
    };
    if (upload) {
        // This model takes names of up to 16 characters and 1000 files; the others take 8 and 99.
        const bool longNames = modelIndex() == kFileMemoryModel;
        bool overwrite = true;
        if (DeviceDefinition *dev = device())
            dev->getBool(QString::fromLatin1(kOverwriteKey), overwrite);
        if (!askTargetName(name, longNames ? kLongNameLength : kNameLength, true, "<UNTITLED>",
                           "KERFORAB", overwrite))
            return kJobCancelled;
        if (overwrite && device())
            device()->setBool(QString::fromLatin1(kOverwriteKey), true);
        int index = -1;
        // The return value tells whether the search worked, the index whether the name was found.
        // An index still below zero after a good search means a new file.
        const bool searched = findFileIndex(name, index);
        closeProgressDialog();
        if (!searched || !Initialize())
            return kJobRefused;
        // The limit matters for new names only, because overwriting deletes a file first. With a
        // limit of 99, a new name passes at 98 stored files and is turned away at 99.
        if (index < 0) {
            const int limit = longNames ? kLongFileTableLimit : kFileTableLimit;
            if (fileCount >= limit) {
                notifyTransferFailed();
                protocolMessageBox(trText("Too many files"),
                                   trText("Your controller has %1 files stored, and will "
                                          "reject new files unless some are deleted.")
                                       .arg(limit),
                                   false, false);
                // Cancelled rather than refused: notifyTransferFailed has already run here, and
                // UploadFile would call it again for a refusal.
                return kJobCancelled;
            }
        } else {
            if (!overwrite
                && !protocolMessageBox(trText("Overwrite?"),
                                       trText("File exists already - overwrite it?"), true, false))
                return kJobCancelled;
            QByteArray remove;
            appendWord(kDeleteFileCode, remove);
            // Indexes count from 0 in this code and from 1 in the command, so index 4 is sent as
            // 5, in both fields.
            appendShort(index + 1, remove);
            appendShort(index + 1, remove);
            if (!sendPlainBytes(remove))
                return kJobRefused;
            // Set as soon as the delete command is out, so that each later failure reported
            // through failed() carries it.
            deletedNote = trText("File send failed - the earlier file \"%1\" was deleted from "
                                 "the controller")
                              .arg(QString::fromLocal8Bit(name));
            bool back = false;
            // Waits before each test, the first included, so the pauses alone add up to 2 seconds
            // at most. No data goes out until the controller answers again.
            for (int attempt = 1; attempt <= kRetestAttempts && !back; ++attempt) {
                QThread::msleep(kRetestWaitMs);
                qDebug().noquote() << "Ruida: connection test after the deletion, attempt" << attempt;
                back = detectController();
            }
            if (!back)
                return failed();
        }
        // The name record goes in a packet of its own ahead of the data: "JOB1" becomes e8 02 e7
        // 01 4a 4f 42 31 00.
        QByteArray record = QByteArray::fromHex("e802e701");
        record.append(name);
        record.append('\0');
        if (!sendPlainBytes(record))
            return failed();
    }

    const int packetSize = transferPacketSize(upload);
    const qsizetype room = packetSize - kDspPacketHeadSize;
    openProgress(kProgressRange, sendingLabel(plain.size()));
    jobProgress = 0.0f;
    // Stays set only while the data packets go out. Both ways out, abort and the end of the loop,
    // must clear it and put jobProgress back to -1.
    longAck = true;
    DspTransferPacer pacer(plain.size(), isNetworkLink(m_connection) ? kNetworkRate : kStreamRate,
                           kValueEvery);
    // Resets the transfer state, tells the user, then still sends the close command for the file.
    // The result of that last packet is ignored, as the transfer has failed either way.
    const auto abort = [&]() {
        longAck = false;
        jobProgress = -1.0f;
        failed();
        QByteArray packet(kDspPacketHeadSize, '\0');
        packet.append(kCloseFile);
        scrambleRuidaPacket(*this, packet);
        sendPacket(packet);
        return kJobRefused;
    };
    QByteArray packet;
    for (qsizetype at = 0; at < plain.size();) {
        // Direct jobs are cut between commands where possible; uploads fill each packet to the
        // end.
        const qsizetype end = nextPayloadEnd(plain, at, room, !upload);
        // Drops the previous payload but keeps space for the head in front, which the data must
        // follow.
        packet.resize(kDspPacketHeadSize);
        packet.append(plain.constData() + at, end - at);
        scrambleRuidaPacket(*this, packet);
        if (!sendPacket(packet))
            return abort();
        pacer.sent(end - at, *this);
        at = end;
    }
    // Every byte must have left: a link that still holds some at the end did not deliver them.
    m_connection->WaitForWritesDone(networkTimeout);
    if (!m_connection->IsOpen() || m_connection->BytesToWrite() > 0)
        return abort();
    tellUser(pacer.successText(), ProtocolMsgCallback::kLevelInfo);
    closeProgressDialog();
    longAck = false;
    jobProgress = -1.0f;
    // The order is fixed: close the file, look up its index by name, then run it. The data is
    // already stored by then, so a refusal here can also mean that only the start failed.
    if (upload && runAfterUpload) {
        if (!sendPlainBytes(kCloseFile))
            return kJobRefused;
        int index = -1;
        const bool found = findFileIndex(name, index);
        closeProgressDialog();
        return found && index >= 0 && RunFile(index) ? kJobSent : kJobRefused;
    }
    return kJobSent;
}
