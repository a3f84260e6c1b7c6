// Job streaming of the G-code worker: character counting (buffered) and send-and-wait.
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "core/LogHandler.h"
#include "core/ProcessServices.h"
#include "laser/Protocol.h"
#include "laser/connections/Connection.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr int kAbortSettleMs = 200;     // before and after the abort command of a stopped job
constexpr int kIdlePassMs = 1;          // a buffered pass that could send nothing
constexpr int kAckRetryMs = 50;         // send-and-wait: between reads that found no reply
constexpr int kAckEmptyReads = 1000;    // about 50 s without a reply ends the stream
constexpr int kPausedCheckMs = 10;      // how often a paused send-and-wait stream looks at its flags
constexpr int kWriteRetryMs = 1;
constexpr qsizetype kLayerCommentMin = 8; // the length of "; Layer "
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

bool isLineSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

qsizetype skipSpace(const QByteArray &text, qsizetype pos)
{
    while (pos < text.size() && isLineSpace(text.at(pos)))
        ++pos;
    return pos;
}

qsizetype lineEnd(const QByteArray &text, qsizetype pos)
{
    while (pos < text.size() && text.at(pos) != '\n' && text.at(pos) != '\r')
        ++pos;
    return pos;
}

void chopSpace(QByteArray &line)
{
    qsizetype end = line.size();
    while (end > 0 && isLineSpace(line.at(end - 1)))
        --end;
    line.truncate(end);
}

// Something other than white space is left from pos on.
bool textLeft(const QByteArray &text, qsizetype pos)
{
    return skipSpace(text, pos) < text.size();
}

} // namespace

double Protocol_GCode_Thread::streamClockSeconds() const
{
    return streamTimer.isValid() ? double(streamTimer.elapsed()) / 1000.0 : 0.0;
}

QString Protocol_GCode_Thread::bufferedCompletionText(float seconds)
{
    const int whole = std::max(0, int(seconds));
    const int hours = whole / kSecondsPerHour;
    const int minutes = whole / kSecondsPerMinute - hours * kSecondsPerMinute;
    const int secs = whole % kSecondsPerMinute;
    if (hours == 0)
        return translated(QT_TRANSLATE_NOOP("gcode_thread", "Stream completed in %1:%2"))
            .arg(minutes)
            .arg(secs, 2, 10, QLatin1Char('0'));
    return translated(QT_TRANSLATE_NOOP("gcode_thread", "Stream completed in %1:%2:%3"))
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QString Protocol_GCode_Thread::sendAndWaitCompletionText(float seconds)
{
    const int whole = std::max(0, int(seconds));
    return QString::asprintf("Stream completed in %d:%02d", whole / kSecondsPerMinute,
                             whole % kSecondsPerMinute);
}

void Protocol_GCode_Thread::runJobRequest()
{
    message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Starting stream")), ProtocolMsgCallback::kLevelInfo);
    state = Streaming;
    transferMode = protocol->transferMode ? 1 : 0;
    {
        QMutexLocker lock(&realtimeLock);
        realtimeQueue.clear();
    }
    streamError = false;
    // A stop raised while no job ran belongs to nothing that runs now.
    abortRequest = false;
    runStreams();

    if (abortRequest) {
        abortRequest = false;
        {
            QMutexLocker lock(&protocol->requestLock);
            protocol->requestIsJob = false;
            protocol->requestPending = false;
            protocol->ready = false;
        }
        qDebug() << "GCode: User abort";
        if (nap(kAbortSettleMs) && connection && connection->IsOpen())
            sendWorkerText(protocol->AbortCommand());
        if (nap(kAbortSettleMs) && connection && connection->IsOpen())
            sendWorkerText(protocol->LaserOffCommand(false, true));
    }
    if (state == Streaming)
        state = Ready;
    if (protocol->positionTimer)
        pollTimer.restart();
}

void Protocol_GCode_Thread::runStreams()
{
    accumulatedStreamTime = 0.0f;
    QList<QByteArray> streams;
    {
        QMutexLocker lock(&protocol->requestLock);
        protocol->totalBytes = 0;
        protocol->bytesBeforeStream = 0;
        if (protocol->jobStreams.isEmpty())
            protocol->jobStreams = {protocol->pendingText};
        streams = protocol->jobStreams;
        qint64 total = 0;
        for (const QByteArray &s : streams)
            total += s.size();
        protocol->totalBytes = int32_t(std::min<qint64>(total, std::numeric_limits<int32_t>::max()));
    }
    qDebug() << "GCode: SS: Command Count: " << streams.size();
    for (qsizetype i = 0; i < streams.size(); ++i) {
        qDebug() << "GCode: SS: Sending command #" << i;
        {
            QMutexLocker lock(&protocol->requestLock);
            protocol->pendingText = streams.at(i);
        }
        if (transferMode != 0) {
            qDebug() << "GCode: Got stream - sending synchronous";
            streamSendAndWait();
        } else {
            qDebug() << "GCode: Got stream - sending asynchronous";
            streamBuffered();
        }
        {
            QMutexLocker lock(&protocol->requestLock);
            protocol->bytesBeforeStream += int32_t(streams.at(i).size());
        }
        if (stopRequest || streamError || abortRequest)
            break;
    }
    QMutexLocker lock(&protocol->requestLock);
    protocol->jobStreams.clear();
}

bool Protocol_GCode_Thread::isCountedLine(const QByteArray &line)
{
    if (line.isEmpty())
        return false;
    const auto first = static_cast<unsigned char>(line.at(0));
    if (first < 32 || first > 127)
        return false;
    // GRBL answers every line, its "$" commands included; other firmware does not answer them.
    if (first == '$' && !UsesGrblReplies())
        return false;
    if (UsesSmoothieReplies() && line.startsWith("fire "))
        return false;
    return true;
}

void Protocol_GCode_Thread::writeRealtimeQueue()
{
    QMutexLocker lock(&realtimeLock);
    if (realtimeQueue.isEmpty() || !connection)
        return;
    connection->WaitForSpace(int32_t(realtimeQueue.size()));
    connection->Write(realtimeQueue.constData(), int32_t(realtimeQueue.size()));
    realtimeQueue.clear();
}

void Protocol_GCode_Thread::writeStreamLine(const QByteArray &text)
{
    const QByteArray out = text + '\n';
    qsizetype done = 0;
    while (done < out.size() && connection && connection->IsOpen() && !stopRequest) {
        const auto rest = int32_t(out.size() - done);
        connection->WaitForSpace(rest);
        const int32_t written = connection->Write(out.constData() + done, rest);
        if (written > 0)
            done += written;
        else if (!nap(kWriteRetryMs))
            break;
    }
    if (verboseEcho)
        message(QString::fromLatin1(text), ProtocolMsgCallback::kLevelInfo);
}

void Protocol_GCode_Thread::streamBuffered()
{
    QByteArray text;
    int32_t before = 0, total = 0;
    {
        QMutexLocker lock(&protocol->requestLock);
        text = protocol->pendingText;
        before = protocol->bytesBeforeStream;
        total = protocol->totalBytes;
        busy = true;
        protocol->ready = false;
        protocol->requestPending = false;
        protocol->lastReplyOk = false;
    }
    estimate = std::max(0.0f, float(protocol->estimatedTime));
    progress = total > 0 ? float(before) / float(total) : 0.0f;
    const QByteArray laserOff = protocol->LaserOffCommand(false, true);
    const QByteArray laserOnText = protocol->LaserOffCommand(true, true);
    const int32_t budget = std::max<int32_t>(1, receiveBufferBudget);

    streamBytesInFlight = 0;
    streamMaxBytesInFlight = 0;
    pendingLengths.clear();
    streamLinesSent = 0;
    streamOkCount = 0;
    streamReplyCount = 0;
    bool laserOn = false;
    const float timeOffset = 0.0f;
    if (connection)
        connection->ClearBuffers();
    setSystemSleepAllowed(false);
    streamTimer.start();
    elapsed = 0.0f;

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (!stopRequest && !streamError && !abortRequest && (pos < size || streamBytesInFlight > 0)) {
        if (!connection || !connection->IsOpen())
            break;
        if (!pauseRequest) {
            elapsed = accumulatedStreamTime + float(streamClockSeconds()) + timeOffset;
            if (estimate != 0.0f)
                remaining = estimate - elapsed;
        }
        verboseEcho = protocol->verbose;
        writeRealtimeQueue();

        bool handled = false;
        if (!pauseRequest && streamBytesInFlight < budget && pos < size) {
            pos = skipSpace(text, pos);
            const qsizetype end = lineEnd(text, pos);
            const QByteArray line = text.mid(pos, end - pos);
            if (line.isEmpty()) {
                pos = end;
            } else if (line.startsWith(';')) {
                // Comments use no budget; a layer comment is shown as the job's status.
                if (line.size() >= kLayerCommentMin && line.startsWith("; Layer "))
                    message(QString::fromLatin1(line.mid(2)), ProtocolMsgCallback::kLevelStatus);
                pos = end;
                handled = true;
            } else if (line.size() + 1 >= budget) {
                // It can never fit: waiting for it would stall the job without a word.
                const qsizetype lineNumber = text.left(pos).count('\n') + 1;
                message(translated(QT_TRANSLATE_NOOP("gcode_thread",
                                                     "Line %1 is too long for the controller's receive buffer (%2 bytes)"))
                            .arg(lineNumber)
                            .arg(budget),
                        ProtocolMsgCallback::kLevelError);
                streamError = true;
                break;
            } else if (streamBytesInFlight + int32_t(line.size()) + 1 < budget) {
                writeStreamLine(line);
                const QByteArray written = line + '\n';
                if (!laserOff.isEmpty() && written.contains(laserOff))
                    laserOn = false;
                else if (!laserOnText.isEmpty() && written.contains(laserOnText))
                    laserOn = true;
                if (isCountedLine(line)) {
                    const auto length = int32_t(line.size() + 1);
                    pendingLengths.append(length);
                    streamBytesInFlight += length;
                    streamMaxBytesInFlight = std::max(streamMaxBytesInFlight, streamBytesInFlight);
                }
                ++streamLinesSent;
                if (fileLoggingOn)
                    qDebug() << "GCode: S:" << line.size() + 1 << "TB:" << streamBytesInFlight
                             << "LC:" << streamLinesSent << "OK:" << streamOkCount << "RC:" << streamReplyCount;
                pos = end;
                progress = total > 0 ? float(before + pos) / float(total) : 1.0f;
                handled = true;
            }
        }
        if (!handled)
            QThread::msleep(kIdlePassMs);
        // Pausing a running stream is handled here once it exists; the laser state above is
        // what it needs.
        (void)laserOn;

        readStreamReplies();
        if (streamReplyCount > streamLinesSent)
            break;
    }

    const float seconds = float(streamClockSeconds());
    if (!streamError && !abortRequest)
        qDebug() << "GCode:" << size << "bytes in" << seconds << "seconds," << (seconds > 0 ? size / seconds : 0.0f)
                 << "avg bytes per second";
    qDebug() << "GCode:" << streamLinesSent << "lines @" << (seconds > 0 ? streamLinesSent / seconds : 0.0f)
             << "avg lines per second";

    // Override bytes queued during the last pass still reach the controller.
    writeRealtimeQueue();
    while ((deviceWorking || streamBytesInFlight > 0) && connection && connection->IsOpen() && !stopRequest
           && !streamError && !abortRequest) {
        readStreamReplies();
        QThread::msleep(kIdlePassMs);
    }

    const float streamSeconds = float(streamClockSeconds()) + timeOffset;
    accumulatedStreamTime += streamSeconds;
    const bool unsent = textLeft(text, pos);
    if (unsent && !stopRequest) {
        if (streamError || abortRequest)
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Job halted")), ProtocolMsgCallback::kLevelError);
        else
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Connection lost")), ProtocolMsgCallback::kLevelError);
    }
    message(bufferedCompletionText(streamSeconds), ProtocolMsgCallback::kLevelStatus);

    setSystemSleepAllowed(true);
    pauseRequest = false;
    progress = 1.0f;
    // Completed only when everything was sent and every counted line was answered "ok".
    protocol->lastReplyOk = !unsent && pendingLengths.isEmpty() && !streamError && !abortRequest && !stopRequest;
    protocol->ready = true;
    elapsed = -1.0f;
    remaining = -1.0f;
    estimate = 0.0f;
    busy = false;
}

void Protocol_GCode_Thread::readStreamReplies()
{
    if (!connection)
        return;
    QByteArray line;
    while (!stopRequest && connection->ReadLine(line)) {
        chopSpace(line);
        if (line.isEmpty())
            continue;
        const QByteArray received = line;
        bool acknowledges = parseReply(line, false, true);
        if (!received.startsWith("ok")) {
            bool failed = false;
            if (received.startsWith("error")) {
                ++streamReplyCount;
                failed = true;
                acknowledges = true;
            } else if (received.startsWith("ALARM:")) {
                failed = true;
            } else if (received.startsWith("Cannot run") && protocol->GetName() == QLatin1String("Glowmark Pro")) {
                ++streamReplyCount;
                failed = true;
                acknowledges = true;
            }
            if (failed) {
                streamError = true;
                message(translated(QT_TRANSLATE_NOOP("gcode_thread", "On or near line %1:")).arg(streamOkCount + 1),
                        ProtocolMsgCallback::kLevelDetail);
            }
            if (!acknowledges)
                continue;
        } else if (received == "ok") {
            ++streamReplyCount;
            ++streamOkCount;
        }
        if (!pendingLengths.isEmpty())
            streamBytesInFlight -= pendingLengths.takeFirst();
        if (fileLoggingOn)
            qDebug() << "GCode: R:" << received.size() << "TB:" << streamBytesInFlight << "OK:" << streamOkCount
                     << "RC:" << streamReplyCount;
    }
}

void Protocol_GCode_Thread::streamSendAndWait()
{
    QByteArray text;
    int32_t before = 0, total = 0;
    {
        QMutexLocker lock(&protocol->requestLock);
        text = protocol->pendingText;
        before = protocol->bytesBeforeStream;
        total = protocol->totalBytes;
        busy = true;
        protocol->ready = false;
        protocol->requestPending = false;
        protocol->lastReplyOk = false;
    }
    estimate = std::max(0.0f, float(protocol->estimatedTime));
    progress = total > 0 ? float(before) / float(total) : 0.0f;
    const QByteArray laserOff = protocol->LaserOffCommand(false, true);
    const QByteArray laserOnText = protocol->LaserOffCommand(true, true);

    QByteArray stale;
    while (connection && connection->IsOpen() && !stopRequest && !streamError && !abortRequest
           && connection->ReadLine(stale)) {
    }

    setSystemSleepAllowed(false);
    streamTimer.start();
    elapsed = 0.0f;
    streamLinesSent = 0;
    streamOkCount = 0;
    streamReplyCount = 0;
    streamBytesInFlight = 0;
    streamMaxBytesInFlight = 0;
    pendingLengths.clear();
    int32_t lineCounter = 0;
    bool laserOn = false;
    bool replyMissing = false; // a written line never got its answer
    const float timeOffset = 0.0f;

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (!stopRequest && !streamError && !abortRequest && pos < size && connection && connection->IsOpen()) {
        writeRealtimeQueue();
        if (pauseRequest) {
            // Pausing a running stream is handled here once it exists.
            nap(kPausedCheckMs);
            continue;
        }
        verboseEcho = protocol->verbose;
        elapsed = accumulatedStreamTime + float(streamClockSeconds()) + timeOffset;
        if (estimate != 0.0f)
            remaining = estimate - elapsed;
        pos = skipSpace(text, pos);
        const qsizetype end = lineEnd(text, pos);
        const QByteArray line = text.mid(pos, end - pos);
        pos = end;
        if (line.isEmpty())
            continue;
        if (!line.startsWith(';')) {
            writeStreamLine(line);
            const QByteArray written = line + '\n';
            if (!laserOff.isEmpty() && written.contains(laserOff))
                laserOn = false;
            else if (!laserOnText.isEmpty() && written.contains(laserOnText))
                laserOn = true;
            ++streamLinesSent;
            streamBytesInFlight = int32_t(written.size());
            streamMaxBytesInFlight = std::max(streamMaxBytesInFlight, streamBytesInFlight);
            progress = total > 0 ? float(before + pos) / float(total) : 1.0f;
            if (waitForLineAck(lineCounter))
                ++streamOkCount;
            else
                replyMissing = true;
            streamBytesInFlight = 0;
        }
        ++lineCounter;
    }
    (void)laserOn;
    writeRealtimeQueue();

    const float streamSeconds = float(streamClockSeconds()) + timeOffset;
    accumulatedStreamTime += streamSeconds;
    const float seconds = float(streamClockSeconds());
    if (!streamError && !abortRequest)
        qDebug() << "GCode:" << size << "bytes in" << seconds << "seconds," << (seconds > 0 ? size / seconds : 0.0f)
                 << "avg bytes per second";
    qDebug() << "GCode:" << streamLinesSent << "lines @" << (seconds > 0 ? streamLinesSent / seconds : 0.0f)
             << "avg lines per second";

    const bool unsent = textLeft(text, pos);
    // A lost link is reported as the buffered stream reports it.
    if ((unsent || replyMissing) && !stopRequest && !streamError && !abortRequest)
        message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Connection lost")), ProtocolMsgCallback::kLevelError);
    message(sendAndWaitCompletionText(streamSeconds), ProtocolMsgCallback::kLevelInfo);

    setSystemSleepAllowed(true);
    pauseRequest = false;
    progress = 1.0f;
    protocol->lastReplyOk = !streamError && !abortRequest && !stopRequest && !unsent && !replyMissing;
    protocol->ready = true;
    elapsed = -1.0f;
    remaining = -1.0f;
    estimate = 0.0f;
    busy = false;
}

bool Protocol_GCode_Thread::waitForLineAck(int32_t lineNumber)
{
    int emptyReads = 0;
    for (;;) {
        if (!connection || !connection->IsOpen() || stopRequest || streamError || abortRequest)
            return false;
        QByteArray line;
        if (!connection->ReadLine(line)) {
            if (!nap(kAckRetryMs))
                return false;
            if (++emptyReads > kAckEmptyReads) {
                qDebug() << "GCode: Failed to read pingpong result from connection";
                streamError = true;
                return false;
            }
            continue;
        }
        chopSpace(line);
        if (line.isEmpty())
            continue;
        const QByteArray received = line;
        parseReply(line, false, true);
        if (received.startsWith("ok"))
            return true;
        if (received.startsWith("error") || received.startsWith("ALARM:")) {
            streamError = true;
            message(QString::asprintf("On or near line %d:", lineNumber), ProtocolMsgCallback::kLevelDetail);
            return false;
        }
    }
}
