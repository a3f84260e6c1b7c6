#include "laser/connections/SerialThread.h"

#include "core/LogHandler.h"
#include "laser/connections/ConnectionFailure.h"
#include "laser/connections/ConnectionTrafficLog.h"
#include "laser/connections/Connection_Serial_Async.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QtDebug>

#include <algorithm>

namespace {

constexpr int32_t kDtrPulseMs = 200;
constexpr int32_t kIoWaitMs = 1;        // the waits for input and output of one pass
constexpr int32_t kBlockWaitMs = 15;    // after writing a block
constexpr int32_t kDrainWaitMs = 10;
constexpr int32_t kIdleSleepMs = 1;
constexpr int32_t kFinalFlushMs = 500;  // after the loop, for output the port still holds
constexpr int32_t kReadBlock = 1024;
// How long one read step waits for room in a full read ring before the pass goes on (the
// bytes it holds are kept); the reader is usually just behind.
constexpr int32_t kReadRoomWaitMs = 50;
constexpr int32_t kSleepStepMs = 5;     // a sleep notices a stop request at least this often
constexpr int32_t kCloseWaitStepMs = 20;

bool logging()
{
    return fileLoggingOn.load(std::memory_order_relaxed);
}

TrafficFormat trafficFormat(bool isTextBased)
{
    return isTextBased ? TrafficFormat::Text : TrafficFormat::Hex;
}

void clearTimeoutError(QSerialPort &port)
{
    if (port.error() == QSerialPort::TimeoutError)
        port.clearError();
}

} // namespace

SerialThread::SerialThread(Connection_Serial_Async *owner)
    : owner(owner)
    , writeChunk(std::max<int32_t>(1, owner->writeChunk))
{
    setObjectName(QStringLiteral("SerialThread"));
}

SerialThread::~SerialThread()
{
    // The owner waits for the thread to end before deleting it; the port was closed by run.
    wait();
}

bool SerialThread::sleepUnlessStopped(int32_t ms) const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (stopRequested.load())
            return false;
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return true;
        QThread::msleep(ulong(std::min<qint64>(left, kSleepStepMs)));
    }
}

void SerialThread::noteEndRequest()
{
    if (!endTimer.isValid() && (stopRequested.load() || drainRequested.load()))
        endTimer.start();
}

int32_t SerialThread::endBudgetLeft() const
{
    if (!endTimer.isValid())
        return kEndBudgetMs;
    return int32_t(std::max<qint64>(0, kEndBudgetMs - endTimer.elapsed()));
}

int32_t SerialThread::queuedOutput() const
{
    return int32_t(writeCarry.size()) + owner->writeRing.count();
}

bool SerialThread::searchAndOpen()
{
    Connection_Serial_Async::SearchOptions options;
    options.threaded = true;
    options.abandon = [this] { return stopRequested.load() || drainRequested.load(); };
    owner->backoff.attemptStarted(owner->clockMs());
    Connection_Serial_Async::OpenedPort found = owner->findAndOpenPort(options);
    if (!found.port) {
        if (!options.abandon())
            owner->backoff.attemptFailed();
        searchDone = true;
        return false;
    }
    owner->backoff.linkOpened(owner->clockMs());
    owner->settlePort(*found.port, owner->enableDTR,
                      [this](int32_t ms) { sleepUnlessStopped(ms); });
    port = std::move(found.port);
    portInfo = std::move(found.info);
    searchDone = false;
    opened = true;
    return true;
}

void SerialThread::pulseReset()
{
    port->setDataTerminalReady(true);
    sleepUnlessStopped(kDtrPulseMs);
    port->setDataTerminalReady(false);
    // A pseudo-terminal refuses the modem lines; that is no fault of the port.
    port->clearError();
    closePort();
    // Closed on purpose: the port is searched again at once.
    owner->backoff.linkClosed();
}

bool SerialThread::deviceGone() const
{
    const QSerialPort::SerialPortError error = port->error();
    if (error == QSerialPort::ResourceError)
        return true;
    // A tty whose device vanished reports a read error after an empty read.
    return error == QSerialPort::ReadError && port->bytesAvailable() == 0;
}

void SerialThread::losePort(const QString &why)
{
    owner->failure.note(why);
    owner->backoff.linkLost(owner->clockMs());
    port->clearError();
    // The port's own buffer dies with it; nothing queued may reach the next device.
    closePort(0);
    writeCarry.clear();
    readCarry.clear();
    owner->writeRing.reset();
    owner->readRing.reset();
}

void SerialThread::closePort(int32_t budgetMs)
{
    if (logging())
        qDebug() << "Entering serial port disconnect";
    if (port) {
        if (logging())
            qDebug() << "Serial non null";
        clearTimeoutError(*port);
        QElapsedTimer timer;
        timer.start();
        while (port->isOpen() && port->error() == QSerialPort::NoError && port->bytesToWrite() > 0) {
            // A close on the way out has its own budget; any other close ends on a stop.
            if (!endTimer.isValid() && stopRequested.load())
                break;
            const qint64 left = std::min<qint64>(budgetMs - timer.elapsed(),
                                                 endTimer.isValid() ? endBudgetLeft() : budgetMs);
            if (left <= 0)
                break;
            if (!port->waitForBytesWritten(int(std::min<qint64>(left, kCloseWaitStepMs)))) {
                if (port->error() != QSerialPort::TimeoutError)
                    break;
                port->clearError();
            }
        }
        port.reset();
    }
    portInfo.reset();
    opened = false;
    if (logging())
        qDebug() << "Finishing serial port disconnect";
}

void SerialThread::writeStep(int32_t pending)
{
    // Bytes the port refused last time go first, so the stream keeps its order.
    if (writeCarry.isEmpty()) {
        const int32_t n = std::min(writeChunk, pending);
        writeCarry.resize(n);
        const int32_t took = owner->writeRing.read(reinterpret_cast<uint8_t *>(writeCarry.data()), n);
        writeCarry.resize(took);
    }
    const bool isText = owner->isTextBased;
    qsizetype done = 0;
    while (done < writeCarry.size()) {
        const qint64 n = port->write(writeCarry.constData() + done, writeCarry.size() - done);
        if (n < 0) {
            qWarning() << " Serial port write error - no data sent";
            break;
        }
        done += n;
        port->waitForBytesWritten(kBlockWaitMs);
        const QSerialPort::SerialPortError error = port->error();
        if (error == QSerialPort::TimeoutError) {
            port->clearError();
        } else if (error != QSerialPort::NoError) {
            qWarning().noquote() << " Serial write error:" << port->errorString();
            logConnectionTraffic("O:", writeCarry.constData(), int32_t(done), trafficFormat(isText));
            losePort(serialFailureText(error, port->errorString()));
            return;
        }
        if (n == 0)
            break; // nothing taken: try again on the next pass
    }
    logConnectionTraffic("O:", writeCarry.constData(), int32_t(done), trafficFormat(isText));
    writeCarry.remove(0, done);
}

bool SerialThread::storeReadCarry()
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int32_t n = owner->readRing.write(reinterpret_cast<const uint8_t *>(readCarry.constData()),
                                                int32_t(readCarry.size()));
        readCarry.remove(0, n);
        if (readCarry.isEmpty())
            return true;
        if (stopRequested.load() || drainRequested.load() || resetRequested.load()
            || timer.elapsed() >= kReadRoomWaitMs)
            return false;
        QThread::msleep(kIdleSleepMs);
    }
}

void SerialThread::readStep()
{
    if (!port) {
        closePort();
        return;
    }
    // Input that found no room last time is stored before more is taken from the port.
    if (!readCarry.isEmpty() && !storeReadCarry())
        return;
    port->waitForReadyRead(kIoWaitMs);
    if (port->bytesAvailable() == 0) {
        clearTimeoutError(*port);
        return;
    }
    const QSerialPort::SerialPortError error = port->error();
    if (error == QSerialPort::TimeoutError) {
        port->clearError();
    } else if (error != QSerialPort::NoError) {
        qWarning().noquote() << "Serial read error:" << port->errorString();
        // Cleared, or the bytes already waiting would never be taken.
        port->clearError();
        return;
    }
    readCarry = port->read(kReadBlock);
    logConnectionTraffic("  I:", readCarry.constData(), int32_t(readCarry.size()),
                         trafficFormat(owner->isTextBased));
    storeReadCarry();
}

void SerialThread::run()
{
    owner->logSearchTargets();
    while (!stopRequested.load()) {
        noteEndRequest();
        if (!port) {
            if (owner->readRing.count() > 0)
                owner->readRing.reset(); // stale input of a closed port
            const int32_t wait = owner->backoff.waitMs(owner->clockMs());
            if (wait > 0 && !drainRequested.load()) {
                sleepUnlessStopped(wait);
                continue;
            }
            if (!searchAndOpen() && !stopRequested.load() && !drainRequested.load())
                continue;
        }
        if (port && resetRequested.load()) {
            pulseReset();
            resetRequested = false;
            continue;
        }

        int32_t pending = 0;
        bool idle = true;
        if (port && !stopRequested.load()) {
            if (deviceGone()) {
                qWarning().noquote() << " Serial device became unavailable:" << port->errorString();
                // Whatever error the port gives for it, the device has gone.
                losePort(serialFailureText(QSerialPort::ResourceError, QString()));
                continue;
            }
            if (port->bytesToWrite() == 0) {
                pending = queuedOutput();
            } else {
                idle = false;
                // A port that took nothing in this wait gets no more this pass.
                pending = port->waitForBytesWritten(kIoWaitMs) ? queuedOutput() : 0;
                clearTimeoutError(*port);
            }
            if (queuedOutput() == 0 && port->bytesToWrite() == 0)
                writesPending = false;
        }

        if (!port && drainRequested.load())
            stopRequested = true;

        if (pending > 0 && !stopRequested.load())
            writeStep(pending);

        if (port && drainRequested.load()) {
            if (port->bytesToWrite() == 0 && queuedOutput() == 0) {
                stopRequested = true;
            } else if (endTimer.isValid() && endTimer.elapsed() >= kDrainBudgetMs) {
                qWarning() << "Serial drain gave up with" << queuedOutput() + port->bytesToWrite()
                           << "bytes unsent";
                stopRequested = true;
            } else {
                port->waitForBytesWritten(kDrainWaitMs);
                clearTimeoutError(*port);
            }
        }

        readStep();

        if (idle)
            QThread::msleep(kIdleSleepMs);
    }
    noteEndRequest();
    if (port)
        owner->backoff.linkClosed();

    if (port && port->bytesToWrite() > 0) {
        const int32_t wait = std::min(kFinalFlushMs, endBudgetLeft());
        if (wait > 0)
            port->waitForBytesWritten(wait);
        clearTimeoutError(*port);
    }
    closePort(endBudgetLeft());
}
