// The files a Trocen controller keeps in its memory: the list in batches of name queries,
// running and deleting by index. The controller has no by-name operations.

#include "laser/dsp/Protocol_Trocen.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
constexpr qsizetype kRecordHeadSize = 4; // E7 01 and the position
// 4 network head bytes, a 4-byte tag and a 5-byte value.
constexpr qsizetype kCountAnswerSize = 13;
constexpr qsizetype kTagSize = 4;
// An expected length above the exchange's limit takes whatever the controller sends (also
// after the four head bytes a stream answer leaves out).
constexpr qsizetype kTakeAll = Protocol_DSP::kTakeAllAbove + 1 + Protocol_Trocen::kNetworkAnswerOffset;

// Zeroed room for the packet head with the commands behind it, still plain; the caller XORs it or
// leaves that to sendCommand.
QByteArray commandPacket(const char *hex)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(QByteArray::fromHex(hex));
    return packet;
}
} // namespace

bool Protocol_Trocen::readNameBatch(const QByteArray &answer, int first, int last,
                                    QStringList &files) const
{
    qsizetype at = answerOffset;
    const qsizetype size = answer.size();
    for (int p = first; p <= last; ++p) {
        // The position goes high byte first: file 300 must be answered by E7 01 01 2C. A record
        // for another position ends the walk.
        const QByteArray head = QByteArray::fromHex("e701") + char(p >> 8) + char(p & 0xFF);
        if (at + kRecordHeadSize > size || answer.mid(at, kRecordHeadSize) != head) {
            qWarning().noquote() << "Trocen: no name record for file" << p;
            return false;
        }
        at += kRecordHeadSize;
        // The name: up to twelve bytes, ending at its zero byte, which must have come.
        const qsizetype zero = answer.indexOf('\0', at);
        if (zero < 0) {
            qWarning().noquote() << "Trocen: the name of file" << p << "runs past the answer";
            return false;
        }
        // A longer name is cut to twelve bytes, but the walk goes on from its zero byte, not from
        // the cut.
        files.append(QString::fromLatin1(answer.mid(at, std::min<qsizetype>(zero - at, kNameLength)))
                     + QLatin1Char('\t'));
        at = zero;
        // Skips however many zeros pad the name; the next record starts with E7, so none of it is
        // lost.
        while (at < size && answer[at] == '\0')
            ++at;
    }
    return true;
}

// Asks for the number of files first and then for their names in batches. When a later batch
// fails, the names already read stay in the list although the result is false.
bool Protocol_Trocen::ListFiles(QStringList &files, bool)
{
    Connection *link = connection();
    if (!link)
        return false;
    ConnectionLease lease(link, networkTimeout, ConnectionLease::kSettleMs);
    openProgress(kProgressRange, QCoreApplication::translate("RuidaProtocol", "Getting file list..."));
    const auto done = [this](bool ok) {
        closeProgressDialog();
        return ok;
    };
    if (!link->IsOpen())
        return done(false);
    QByteArray packet = commandPacket("0001d7000405");
    xorTrocenPacket(*this, packet);
    QByteArray answer;
    int32_t count = 0;
    if (!transact(packet, answer, kCountAnswerSize) || !readAbs(answer, answerOffset + kTagSize, count))
        return done(false);
    qDebug().noquote() << "FileCount:" << count;
    // An empty memory is a success with no names added.
    if (count <= 0)
        return done(true);
    // Positions start at 1: 95 files are asked for as 1-40, 41-80 and 81-95.
    for (int m = 0; m < count; m += kNameBatch) {
        const int batch = std::min(kNameBatch, count - m);
        // Multiplied in 64 bits, so a large count cannot overflow before the division.
        setProgressValue(int(int64_t(m) * kProgressRange / count));
        packet = commandPacket("0001");
        for (int p = m + 1; p <= m + batch; ++p)
            packet.append(QByteArray::fromHex("e701") + char(p >> 8) + char(p & 0xFF));
        xorTrocenPacket(*this, packet);
        if (!transact(packet, answer, kTakeAll) || !readNameBatch(answer, m + 1, m + batch, files))
            return done(false);
    }
    return done(true);
}

bool Protocol_Trocen::RunFile(int index)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = commandPacket("0001e703");
    // Callers count from 0, the controller from 1.
    appendShort(index + 1, packet);
    return sendCommand(packet);
}

bool Protocol_Trocen::DeleteFile(int index)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = commandPacket("0001e700");
    // The position is sent twice: index 4 gives 5 and 5.
    appendShort(index + 1, packet);
    appendShort(index + 1, packet);
    return sendCommand(packet);
}

bool Protocol_Trocen::DeleteAllFiles()
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    // DeleteFile's command with zeros in place of both positions. Positions start at 1, so this
    // names no single file.
    QByteArray packet = commandPacket("0001e70000000000");
    return sendCommand(packet);
}

namespace {
// Common refusal for the by-name calls: takes the lease, closes an open progress dialog and
// answers false without sending a command of its own.
bool noByNameOperation(Protocol_Trocen &driver)
{
    ConnectionLease lease(driver.connection(), driver.networkTimeout, ConnectionLease::kSettleMs);
    driver.closeProgressDialog();
    return false;
}
} // namespace

// The index is left as the caller set it.
bool Protocol_Trocen::FindFile(const QString &, int &)
{
    return noByNameOperation(*this);
}

bool Protocol_Trocen::RunFileByName(const QString &)
{
    return noByNameOperation(*this);
}

bool Protocol_Trocen::DeleteFileByName(const QString &)
{
    return noByNameOperation(*this);
}
