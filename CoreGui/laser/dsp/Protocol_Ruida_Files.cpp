// The files a Ruida controller keeps in its memory: listing them with their run times,
// finding one by name, running, timing and deleting them.

#include "laser/dsp/Protocol_Ruida.h"

#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {
constexpr uint16_t kFileCountRegister = 0x0405;
constexpr uint16_t kRunTimeRegisterBase = 0x0710; // + the 1-based file number
// DeleteFile sends this code with the file number given twice; DeleteAllFiles sends the same two
// bytes with only zeros after them.
constexpr int kDeleteCode = 0xE800;
constexpr int kNameQueryCode = 0xE801;
constexpr int kRunCode = 0xE803;
constexpr int kEstimateCode = 0xE804;
constexpr qsizetype kTextEchoSize = 4;
constexpr int kDeleteProgressRange = 1000;
constexpr int kDeleteProgressWaiting = 500;
constexpr unsigned long kDeletePollMs = 250;

// The context is part of the translation key, so it has to stay the one Initialize uses for its
// messages.
QString trText(const char *text)
{
    return QCoreApplication::translate("RuidaProtocol", text);
}
} // namespace

// Gate for the file commands. While a key search is pending, the full Initialize runs first;
// detectController then checks the controller again in either case. An unknown board leaves
// keySearch set, so it goes through Initialize on each call.
bool Protocol_Ruida::controllerReady(bool withStatus)
{
    if (!m_connection)
        return false;
    if (keySearch && !Initialize())
        return false;
    if (!detectController())
        return false;
    if (!withStatus)
        return true;
    // An unreadable status counts as not ready. A paused job is refused too while its running bit
    // is set, which is the combination IsPaused looks for.
    int32_t status = 0;
    return readStatus(status) && !(status & kStatusRunning);
}

// Works while a job runs, as no status is asked for. Entries are appended to what the list already
// holds, and those read before a failure stay in it, so the result has to be checked.
bool Protocol_Ruida::ListFiles(QStringList &files, bool withTimes)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    openProgress(kProgressRange, trText("Getting file list..."));
    int32_t count = 0;
    bool ok = controllerReady(false) && readMemoryValue(kFileCountRegister, count);
    for (int i = 1; ok && i <= count; ++i) {
        // The loop body runs only for a count of at least 1, so the division is defined; the
        // 64-bit product cannot overflow. With 4 files, the first sets a quarter of the range.
        setProgressValue(int(int64_t(i) * kProgressRange / count));
        QByteArray answer;
        if (!sendCommandShort(kNameQueryCode, i) || !readStringAnswer(answer)) {
            ok = false;
            break;
        }
        // The echo, then the name and its zero byte.
        const QString name = QString::fromLatin1(answer.mid(kTextEchoSize).chopped(1));
        QString time;
        if (withTimes) {
            int32_t ms = 0;
            // File 3 has its time in register 0x0713.
            if (!readMemoryValue(uint16_t(kRunTimeRegisterBase + i), ms)) {
                ok = false;
                break;
            }
            time = QString::fromLatin1(runTimeText(ms));
        }
        // The tab is there even without times, so each entry splits into two fields.
        files.append(name + QLatin1Char('\t') + time);
    }
    closeProgressDialog();
    return ok;
}

// False means the exchange failed; true with index -1 means that no file has this name. The index
// is zero-based: a match on file 3 gives 2, and RunFile adds the 1 back. Only the not-found path
// closes the progress dialog here, so callers close it themselves.
bool Protocol_Ruida::findFileIndex(const QByteArray &name, int &index)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    openProgress(kProgressRange, trText("Looking for file..."));
    index = -1;
    if (!controllerReady(true))
        return false;
    // The wake-up read: its acknowledgement may be lost, its answer may not.
    QByteArray answer;
    requestMemory(kHardwareRegister);
    int32_t count = 0;
    // The wake-up answer is taken off the link before Initialize sends its own reads; left
    // waiting, it could be taken for the answer to one of them.
    if (!readAnswer(answer, kRegisterAnswerSize) || !Initialize()
        || !readMemoryValue(kFileCountRegister, count))
        return false;
    for (int i = 1; i <= count; ++i) {
        if (!sendCommandShort(kNameQueryCode, i) || !readStringAnswer(answer))
            return false;
        // Compares raw bytes, so case and encoding must match; the first of several equal names
        // wins.
        if (answer.mid(kTextEchoSize).chopped(1) == name) {
            index = i - 1;
            return true;
        }
        setProgressValue(int(int64_t(i) * kProgressRange / count));
    }
    closeProgressDialog();
    return true;
}

bool Protocol_Ruida::FindFile(const QString &name, int &index)
{
    // No operation works on a file found this way: the search runs, and the answer is false.
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    findFileIndex(name.toLocal8Bit(), index);
    closeProgressDialog();
    return false;
}

bool Protocol_Ruida::RunFile(int index)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return controllerReady(true) && sendCommandShort(kRunCode, index + 1);
}

bool Protocol_Ruida::EstimateFileTime(int index)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return controllerReady(true) && sendCommandShort(kEstimateCode, index + 1);
}

// Sends the deletion, then polls a register until the controller answers. Running into the time
// limit with the link still open returns true; cancelling or losing the link returns false.
bool Protocol_Ruida::DeleteFile(int index)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!controllerReady(true))
        return false;
    QByteArray remove;
    appendWord(kDeleteCode, remove);
    appendShort(index + 1, remove);
    appendShort(index + 1, remove);
    if (!sendPlainBytes(remove))
        return false;
    openProgress(kDeleteProgressRange, trText("Waiting for file deletion..."), true);
    // The controller answers again once the deletion is done.
    bool done = false;
    bool cancelled = false;
    QElapsedTimer clock;
    clock.start();
    while (!done && m_connection->IsOpen() && clock.elapsed() < kDeleteWaitLimitMs) {
        // The bar only alternates between 500 and 501 of 1000, as the controller reports no
        // progress.
        setProgressValue(kDeleteProgressWaiting);
        QThread::msleep(kDeletePollMs);
        setProgressValue(kDeleteProgressWaiting + 1);
        QByteArray answer;
        // Cancelling is looked at only after a failed poll, so an answer in the same round wins.
        if (requestMemory(kHardwareRegister) && readAnswer(answer, kRegisterAnswerSize)) {
            done = true;
        } else if (progressCancelled()) {
            cancelled = true;
        }
        if (cancelled)
            break;
    }
    // A link that went during the wait leaves the deletion unknown.
    const bool lost = !done && !m_connection->IsOpen();
    closeProgressDialog();
    return !cancelled && !lost;
}

bool Protocol_Ruida::DeleteAllFiles()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    // Returns once the command is sent, without the wait DeleteFile has.
    return controllerReady(true) && sendPlainBytes(QByteArray::fromHex("e80000000000"));
}

namespace {
// Closes the search dialog before the operation starts, since DeleteFile opens one of its own. A
// missing name gives false and nothing is sent.
template<class Operation>
bool byName(Protocol_Ruida &driver, const QString &name, Operation operation)
{
    int index = -1;
    const bool found = driver.findFileIndex(name.toLocal8Bit(), index);
    driver.closeProgressDialog();
    return found && index >= 0 && operation(index);
}
} // namespace

bool Protocol_Ruida::RunFileByName(const QString &name)
{
    // Held across both steps, so the index is used under the lease it was found under.
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return byName(*this, name, [this](int index) { return RunFile(index); });
}

bool Protocol_Ruida::EstimateFileTimeByName(const QString &name)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return byName(*this, name, [this](int index) { return EstimateFileTime(index); });
}

bool Protocol_Ruida::DeleteFileByName(const QString &name)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return byName(*this, name, [this](int index) { return DeleteFile(index); });
}
