// The files a TopWisdom controller keeps in its memory: names and run times, running and
// deleting them by index or by name.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {
constexpr int kNameQueryCode = 0xE101;
constexpr int kRunCode = 0xE103;
constexpr int kDeleteCode = 0xE100;
constexpr int kRunTimeCode = 0xE106;
constexpr qsizetype kEchoSize = 4;
constexpr qsizetype kAnswerHeadSize = 4; // 00 00 and the acknowledgement on UDP
constexpr qsizetype kRunTimeAnswerSize = 9;
constexpr qsizetype kRunTimeValueSize = 5;
constexpr int kListProgressRange = 100;
constexpr unsigned long kPollMs = 1;
const QByteArray kOutEnding("OUT", 4); // with its zero byte

// Leaves space for the packet head, then adds the code and one value. The result is still plain:
// callers add any further fields first and XOR the packet last.
QByteArray codePacket(int code, int value)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    appendWord(code, packet);
    appendShort(value, packet);
    return packet;
}

// The end of the stored names: an empty one, or one that starts with an erased byte.
bool endOfFiles(const QByteArray &name)
{
    // The empty test must come first, as the others read the first byte.
    return name.isEmpty() || uint8_t(name[0]) == 0xFF || name[0] == '\0';
}
} // namespace

// Asks for one name and strips the four echo bytes in front of it. True means that an answer
// ending in a zero byte came; the name in it may still mark the end of the list, so callers check
// it with endOfFiles.
bool Protocol_Topwisdom::queryFileName(int index, QByteArray &name)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    Connection *link = connection();
    if (!link)
        return false;
    QByteArray packet = codePacket(kNameQueryCode, index);
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    // Expects no answer bytes from transact, because the length of a name is not known beforehand;
    // the zero byte ends it.
    if (!transact(packet, answer, 0))
        return false;
    if (link->GetType() == ConnectionKindId::UDP) {
        // The datagram that acknowledged the query carries the answer after its head.
        answer.remove(0, kAnswerHeadSize);
    } else {
        answer.clear();
        QElapsedTimer clock;
        clock.start();
        // A zero byte counts as the end only once four bytes are in, since the echo can hold zeros
        // of its own. The clock ends the wait if no such byte arrives.
        while (!(answer.size() >= kEchoSize && answer.back() == '\0')
               && clock.elapsed() < kNameAnswerWaitMs) {
            if (!link->Read(answer))
                QThread::msleep(kPollMs);
        }
    }
    if (answer.isEmpty() || answer.back() != '\0')
        return false;
    name = answer.mid(kEchoSize);
    // The size test leaves a bare "OUT" alone. "JOB1OUT" with its zero byte is 8 long, so the full
    // stop goes in at 8 - 4 = 4.
    if (name.size() > kOutEnding.size() && name.endsWith(kOutEnding))
        name.insert(name.size() - kOutEnding.size(), '.');
    return true;
}

// Adds one "name, tab, run time" entry per stored file to whatever files already holds. The list
// ends at the first index without a usable name; a run time that cannot be read makes the result
// false, with the earlier entries left in files.
bool Protocol_Topwisdom::ListFiles(QStringList &files, bool)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    openProgress(kListProgressRange, QCoreApplication::translate("RuidaProtocol", "Getting file list..."));
    bool ok = !keySearch || Initialize();
    for (int a = 0; ok; ++a) {
        setProgressValue(a);
        QByteArray name;
        if (!queryFileName(a, name) || endOfFiles(name))
            break;
        QByteArray packet = codePacket(kRunTimeCode, a);
        xorTopWisdomPacket(*this, packet);
        QByteArray answer;
        int32_t ms = 0;
        // The run time is taken from the last five bytes of the answer, so it is found even if
        // more than nine arrive.
        if (!transact(packet, answer, kRunTimeAnswerSize) || answer.size() < kRunTimeAnswerSize
            || !readAbs(answer, answer.size() - kRunTimeValueSize, ms)) {
            ok = false;
            break;
        }
        files.append(QString::fromLatin1(name.chopped(1)) + QLatin1Char('\t')
                     + QString::fromLatin1(runTimeText(ms)));
    }
    closeProgressDialog();
    return ok;
}

// Compares whole names without their zero byte and with the full stop put back, so a caller must
// pass "JOB1.OUT", not "JOB1OUT". False covers both a missing name and a failed query, with index
// left at -1.
bool Protocol_Topwisdom::findFileIndex(const QByteArray &name, int &index)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    index = -1;
    if (keySearch && !Initialize())
        return false;
    for (int a = 0;; ++a) {
        QByteArray stored;
        if (!queryFileName(a, stored) || endOfFiles(stored))
            return false;
        if (stored.chopped(1) == name) {
            index = a;
            return true;
        }
        // Moves the progress display only; the callers by name close the dialog after the search,
        // found or not.
        setProgressValue(a);
    }
}

// Takes an index from 0, as findFileIndex gives it. There is no key search here; RunFileByName
// gets that through findFileIndex.
bool Protocol_Topwisdom::RunFile(int index)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = codePacket(kRunCode, index);
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    return transact(packet, answer, 0);
}

bool Protocol_Topwisdom::DeleteFile(int index)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = codePacket(kDeleteCode, index);
    // The delete command carries the index twice. The second copy must be added before the XOR, or
    // it would go out plain.
    appendShort(index, packet);
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    return transact(packet, answer, 0);
}

bool Protocol_Topwisdom::RunFileByName(const QString &name)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    int index = -1;
    const bool found = findFileIndex(name.toLocal8Bit(), index);
    closeProgressDialog();
    // The index is used only after a hit, so the -1 of a failed search is not sent to the
    // controller.
    return found && RunFile(index);
}

bool Protocol_Topwisdom::DeleteFileByName(const QString &name)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    int index = -1;
    const bool found = findFileIndex(name.toLocal8Bit(), index);
    closeProgressDialog();
    return found && DeleteFile(index);
}

// Deletes index 0 again and again, relying on the next file to move up into that place. With files
// A and B it deletes A, then B, then meets the end of the names and returns true. Any other way
// out of the loop returns false.
bool Protocol_Topwisdom::DeleteAllFiles()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (keySearch && !Initialize())
        return false;
    openProgress(kListProgressRange,
                 QCoreApplication::translate("TopwisdomProtocol", "Deleting all files..."));
    bool ok = false;
    // Starts empty, which cannot match on the first pass: an empty name has already ended the loop
    // by then.
    QByteArray previous;
    for (int i = 0;; ++i) {
        setProgressValue(i);
        QByteArray name;
        if (!queryFileName(0, name))
            break;
        if (endOfFiles(name)) {
            ok = true;
            break;
        }
        // The delete has no answer: a controller that kept the file would keep this loop going.
        if (name == previous) {
            qWarning().noquote() << "TopWisdom: file" << name.chopped(1) << "is still there after its deletion";
            break;
        }
        if (!DeleteFile(0))
            break;
        previous = name;
    }
    closeProgressDialog();
    return ok;
}
