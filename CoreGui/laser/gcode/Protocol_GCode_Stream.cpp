// Job streaming of the G-code worker: character counting (buffered) and send-and-wait.
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "core/LogHandler.h"
#include "core/ProcessServices.h"
#include "laser/Protocol.h"
#include "laser/connections/Connection.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr int kIdlePassMs = 1;          // a buffered pass that could send nothing
constexpr int kAckRetryMs = 50;         // send-and-wait: between reads that found no reply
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

QByteArray reportStateOf(const QByteArray &line)
{
    qsizetype end = 1;
    while (end < line.size() && line.at(end) != '|' && line.at(end) != ',' && line.at(end) != ':'
           && line.at(end) != '>')
        ++end;
    return line.mid(1, end - 1);
}

// A GRBL status report in a state where a line's answer may rightly wait without limit: homing
// (its "$H" is answered when it ends), a feed hold or an open door (the operator holds the
// machine).
bool reportExcusesSilence(const QByteArray &line)
{
    if (!line.startsWith('<'))
        return false;
    const QByteArray state = reportStateOf(line);
    return state == "Home" || state == "Hold" || state == "Door";
}

// A report of motion ("Run", "Jog"): its position field, or empty for any other line. GRBL
// answers a line once it is planned, so motion excuses a missing answer only while the
// machine really moves on (a full planner working off a long move); a controller that reports
// motion from a standing position has lost the line.
QByteArray motionPosition(const QByteArray &line)
{
    if (!line.startsWith('<'))
        return {};
    const QByteArray state = reportStateOf(line);
    if (state != "Run" && state != "Jog")
        return {};
    for (const char *label : {"MPos:", "WPos:"}) {
        const qsizetype at = line.indexOf(label);
        if (at < 0)
            continue;
        qsizetype end = at;
        while (end < line.size() && line.at(end) != '|' && line.at(end) != '>')
            ++end;
        return line.mid(at, end - at);
    }
    return {};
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

void Protocol_GCode_Thread::runStreams()
{
    accumulatedStreamTime = 0.0f;
    // The estimate left for the next job is this request's alone: a macro or a later job
    // that was given none must not count down an earlier job's time.
    m_jobEstimate = std::max(0.0f, protocol->estimatedTime.exchange(-1.0f));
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

void Protocol_GCode_Thread::writeStreamText(const QByteArray &raw, const QByteArray &echo)
{
    qsizetype done = 0;
    while (done < raw.size() && linkUp() && !stopRequest) {
        const auto rest = int32_t(raw.size() - done);
        connection->WaitForSpace(rest);
        const int32_t written = connection->Write(raw.constData() + done, rest);
        if (written > 0)
            done += written;
        else if (!nap(kWriteRetryMs))
            break;
    }
    if (verboseEcho && !echo.isEmpty())
        message(QString::fromLatin1(echo), ProtocolMsgCallback::kLevelInfo);
}

void Protocol_GCode_Thread::writeStreamLine(const QByteArray &text)
{
    writeStreamText(text + '\n', text);
}

void Protocol_GCode_Thread::writeCountedText(const QByteArray &raw)
{
    writeStreamText(raw, raw.trimmed());
    const auto length = int32_t(raw.size());
    pendingLengths.append(length);
    streamBytesInFlight += length;
    streamMaxBytesInFlight = std::max(streamMaxBytesInFlight, streamBytesInFlight);
    ++streamLinesSent;
}

// ---- What both stream modes share ------------------------------------------------------------

Protocol_GCode_Thread::StreamStart Protocol_GCode_Thread::beginStream()
{
    StreamStart start;
    {
        QMutexLocker lock(&protocol->requestLock);
        start.text = protocol->pendingText;
        start.before = protocol->bytesBeforeStream;
        start.total = protocol->totalBytes;
        busy = true;
        protocol->ready = false;
        protocol->requestPending = false;
        protocol->lastReplyOk = false;
    }
    estimate = m_jobEstimate;
    progress = start.total > 0 ? float(start.before) / float(start.total) : 0.0f;
    streamLinesSent = 0;
    streamOkCount = 0;
    streamReplyCount = 0;
    streamBytesInFlight = 0;
    streamMaxBytesInFlight = 0;
    pendingLengths.clear();
    return start;
}

Protocol_GCode_Thread::StreamTexts Protocol_GCode_Thread::buildStreamTexts()
{
    StreamTexts texts;
    texts.pause = protocol->PauseCommand();
    texts.resume = protocol->ResumeCommand();
    texts.laserOff = protocol->LaserOffCommand(false, true);
    texts.laserOn = protocol->LaserOffCommand(true, true);
    texts.pauseReserve = int32_t(texts.pause.size() + texts.resume.size() + texts.laserOff.size()
                                 + texts.laserOn.size());
    return texts;
}

void Protocol_GCode_Thread::updateStreamTimes(float streamSeconds)
{
    elapsed = accumulatedStreamTime + streamSeconds;
    // The whole job's figure, as the preview gives it; the status line shows it after the
    // elapsed time.
    if (estimate != 0.0f)
        total = estimate;
}

void Protocol_GCode_Thread::trackLaserState(const QByteArray &written, const StreamTexts &texts, bool &laserOn)
{
    if (!texts.laserOff.isEmpty() && written.contains(texts.laserOff))
        laserOn = false;
    else if (!texts.laserOn.isEmpty() && written.contains(texts.laserOn))
        laserOn = true;
}

void Protocol_GCode_Thread::logStreamStatistics(qsizetype size)
{
    const float seconds = float(streamClockSeconds());
    if (!streamError && !abortRequest)
        qDebug() << "GCode:" << size << "bytes in" << seconds << "seconds," << (seconds > 0 ? size / seconds : 0.0f)
                 << "avg bytes per second";
    qDebug() << "GCode:" << streamLinesSent << "lines @" << (seconds > 0 ? streamLinesSent / seconds : 0.0f)
             << "avg lines per second";
}

void Protocol_GCode_Thread::finishStream(bool completed)
{
    setSystemSleepAllowed(true);
    pauseRequest = false;
    progress = 1.0f;
    protocol->lastReplyOk = completed;
    elapsed = -1.0f;
    total = -1.0f;
    estimate = 0.0f;
}

// ---- The stall clock --------------------------------------------------------------------------

void Protocol_GCode_Thread::startStallClock()
{
    m_stallClock.start();
    m_sinceReply.start();
    m_sinceStallQuery.start();
    m_stallQueries = 0;
    m_lastMotionPosition.clear();
}

void Protocol_GCode_Thread::noteStreamReply(const QByteArray &line, bool acknowledges)
{
    m_sinceReply.restart();
    // The first report of motion since the last answer counts as moving on: it is the first
    // position the clock can compare with. A standing "Run" is thus given up one query period
    // after the bound at the latest.
    const QByteArray moving = UsesGrblReplies() ? motionPosition(line) : QByteArray();
    const bool movedOn = !moving.isEmpty() && moving != m_lastMotionPosition;
    if (!moving.isEmpty())
        m_lastMotionPosition = moving;
    if (acknowledges)
        m_lastMotionPosition.clear();
    if (acknowledges || !UsesGrblReplies() || reportExcusesSilence(line) || movedOn)
        m_stallClock.restart();
}

bool Protocol_GCode_Thread::streamStalled()
{
    if (streamBytesInFlight <= 0) {
        // Nothing is owed: the clock runs only while the controller owes an answer.
        m_stallClock.restart();
        return false;
    }
    if (UsesGrblReplies() && m_sinceReply.elapsed() >= kStallQueryMs
        && m_sinceStallQuery.elapsed() >= kStallQueryMs) {
        writeDirect(QByteArrayLiteral("?"), false);
        ++m_stallQueries;
        m_sinceStallQuery.restart();
    }
    if (m_stallClock.elapsed() < stallBoundMs)
        return false;
    qDebug() << "GCode: no acknowledgement for" << m_stallClock.elapsed() << "ms with" << streamBytesInFlight
             << "bytes in flight";
    message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Controller stopped answering")),
            ProtocolMsgCallback::kLevelError);
    streamError = true;
    m_judgedSilent = true;
    controllerAnswering = false;
    return true;
}

// ---- Character counting -----------------------------------------------------------------------

void Protocol_GCode_Thread::streamBuffered()
{
    const StreamStart start = beginStream();
    const QByteArray &text = start.text;
    const StreamTexts texts = buildStreamTexts();
    const int32_t budget = std::max<int32_t>(1, receiveBufferBudget);

    bool laserOn = false;
    bool paused = false;
    float timeOffset = 0.0f; // seconds streamed before the last resume
    if (connection)
        connection->ClearBuffers();
    setSystemSleepAllowed(false);
    streamTimer.start();
    elapsed = 0.0f;
    startStallClock();
    // The stream's own time stands still while it is paused.
    const auto streamSeconds = [&] { return timeOffset + (paused ? 0.0f : float(streamClockSeconds())); };

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (!stopRequest && !streamError && !abortRequest && (pos < size || streamBytesInFlight > 0)) {
        if (!linkUp())
            break;
        if (!pauseRequest && !paused)
            updateStreamTimes(streamSeconds());
        verboseEcho = protocol->verbose;
        writeRealtimeQueue();

        bool handled = false;
        // Nothing goes out between a resume and its resume text: in constant-power mode the
        // line would run with the laser still off.
        if (!pauseRequest && !paused && streamBytesInFlight < budget && pos < size) {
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
                m_haltLine = int32_t(lineNumber);
                break;
            } else if (streamBytesInFlight + int32_t(line.size()) + 1 < budget) {
                writeStreamLine(line);
                trackLaserState(line + '\n', texts, laserOn);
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
                progress = start.total > 0 ? float(start.before + pos) / float(start.total) : 1.0f;
                handled = true;
            }
        }
        if (!handled)
            QThread::msleep(kIdlePassMs);

        // A pause goes out once its texts fit beside what is in flight, so the controller
        // takes them at once.
        if (pauseRequest && !paused && streamBytesInFlight + texts.pauseReserve < budget) {
            if (texts.pause.isEmpty() && laserOn && !texts.laserOff.isEmpty())
                writeCountedText(texts.laserOff);
            if (!texts.pause.isEmpty())
                writeStreamText(texts.pause);
            // The clock stood still from the request on; it goes on from there.
            timeOffset = float(elapsed) - accumulatedStreamTime;
            paused = true;
        } else if (!pauseRequest && paused) {
            if (!texts.resume.isEmpty())
                writeStreamText(texts.resume);
            else if (laserOn && !texts.laserOn.isEmpty())
                writeCountedText(texts.laserOn);
            paused = false;
            streamTimer.restart();
        }

        readStreamReplies();
        // More answers than lines: the controller and the stream no longer agree on which
        // line it works on, so nothing it holds can be trusted to be the job's.
        if (streamReplyCount > streamLinesSent)
            protocolFault();
        if (streamError || garbledReplyFault() || streamStalled())
            break;
    }

    logStreamStatistics(size);
    // Override bytes queued during the last pass still reach the controller.
    writeRealtimeQueue();
    while ((deviceWorking || streamBytesInFlight > 0) && linkUp() && !stopRequest && !streamError && !abortRequest) {
        readStreamReplies();
        if (streamReplyCount > streamLinesSent)
            protocolFault();
        if (streamError || garbledReplyFault() || streamStalled())
            break;
        QThread::msleep(kIdlePassMs);
    }

    const float seconds = streamSeconds();
    accumulatedStreamTime += seconds;
    const bool unsent = textLeft(text, pos);
    const bool unfinished = unsent || !pendingLengths.isEmpty();
    if (unfinished && !stopRequest && !abortRequest && !linkUp())
        m_linkLost = true;
    if (unsent && !stopRequest) {
        if (!streamError && !abortRequest && !m_linkLost) {
            // No other way out leaves text unsent; should one appear, the job still ends as
            // a halt on a controller that is still there.
            qDebug() << "GCode: buffered stream ended early with the link up";
            streamError = true;
        }
        if (streamError || abortRequest)
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Job halted")), ProtocolMsgCallback::kLevelError);
        else
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Connection lost")), ProtocolMsgCallback::kLevelError);
    }

    // Completed only when everything was sent and every counted line was answered "ok".
    finishStream(!unsent && pendingLengths.isEmpty() && !streamError && !abortRequest && !stopRequest);
}

void Protocol_GCode_Thread::readStreamReplies()
{
    if (!connection)
        return;
    QByteArray line;
    while (!stopRequest && readReplyLine(line)) {
        chopSpace(line);
        if (line.isEmpty())
            continue;
        const QByteArray received = line;
        // The answer to the stall clock's own query is not shown.
        const bool ownQuery = m_stallQueries > 0 && received.startsWith('<');
        if (ownQuery)
            --m_stallQueries;
        bool acknowledges = parseReply(line, false, showsReply(received, ownQuery));
        if (!received.startsWith("ok")) {
            bool failed = false;
            bool refused = false;
            if (noteRefusal(received)) {
                ++streamReplyCount;
                failed = true;
                refused = true;
                acknowledges = true;
            } else if (received.startsWith("ALARM:")) {
                failed = true;
                if (m_haltReply.isEmpty()) {
                    m_haltReply = received;
                    m_haltLine = streamOkCount + 1;
                }
            }
            if (failed) {
                streamError = true;
                // Answers come in the order of the lines in flight: a refusal is the answer to
                // the line its count names, an alarm stops the line after the last answered.
                const int32_t nearLine = refused ? streamReplyCount : streamReplyCount + 1;
                message(translated(QT_TRANSLATE_NOOP("gcode_thread", "On or near line %1:")).arg(nearLine),
                        ProtocolMsgCallback::kLevelDetail);
            }
            noteStreamReply(received, acknowledges);
            if (!acknowledges)
                continue;
        } else {
            // The late "ok" of a status poll made before the job answers none of its lines.
            if (m_lastOkOwed)
                continue;
            // Every line GRBL answers is counted: an answer with none in flight has no line.
            if (UsesGrblReplies() && pendingLengths.isEmpty())
                protocolFault();
            if (received == "ok") {
                ++streamReplyCount;
                ++streamOkCount;
            }
            noteStreamReply(received, true);
        }
        if (!pendingLengths.isEmpty())
            streamBytesInFlight -= pendingLengths.takeFirst();
        if (fileLoggingOn)
            qDebug() << "GCode: R:" << received.size() << "TB:" << streamBytesInFlight << "OK:" << streamOkCount
                     << "RC:" << streamReplyCount;
    }
}

// ---- Send-and-wait --------------------------------------------------------------------------

void Protocol_GCode_Thread::streamSendAndWait()
{
    const StreamStart start = beginStream();
    const QByteArray &text = start.text;
    const StreamTexts texts = buildStreamTexts();

    QByteArray stale;
    while (linkUp() && !stopRequest && !streamError && !abortRequest && readReplyLine(stale)) {
        if (stale.startsWith("ok"))
            takeOwedAnswer();
    }

    setSystemSleepAllowed(false);
    streamTimer.start();
    elapsed = 0.0f;
    int32_t lineCounter = 0;
    bool laserOn = false;
    bool paused = false;
    bool replyMissing = false; // a written line never got its answer
    float timeOffset = 0.0f;   // seconds streamed before the last resume
    const auto streamSeconds = [&] { return timeOffset + (paused ? 0.0f : float(streamClockSeconds())); };
    // An answer that comes while no line is in flight belongs to none: the next line would
    // take it for its own.
    const auto strayAnswers = [&] {
        QByteArray reply;
        while (!stopRequest && !streamError && readReplyLine(reply)) {
            chopSpace(reply);
            if (reply.isEmpty())
                continue;
            const QByteArray received = reply;
            parseReply(reply, false, showsReply(received, false));
            if (received.startsWith("ALARM:")) {
                m_haltReply = received;
                m_haltLine = streamOkCount + 1;
                streamError = true;
            } else if ((received.startsWith("ok") && !m_lastOkOwed) || received.startsWith("error")
                       || IsFirmwareError(received)) {
                protocolFault();
            }
        }
    };
    // One text in flight at a time: written, then its reply awaited.
    const auto sendAndAwait = [&](const QByteArray &raw, const QByteArray &echo) {
        strayAnswers();
        if (streamError)
            return;
        writeStreamText(raw, echo);
        ++streamLinesSent;
        streamBytesInFlight = int32_t(raw.size());
        streamMaxBytesInFlight = std::max(streamMaxBytesInFlight, streamBytesInFlight);
        if (waitForLineAck(lineCounter))
            ++streamOkCount;
        else
            replyMissing = true;
        streamBytesInFlight = 0;
    };

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (!stopRequest && !streamError && !abortRequest && pos < size && linkUp()) {
        writeRealtimeQueue();
        if (!pauseRequest && !paused) {
            verboseEcho = protocol->verbose;
            updateStreamTimes(streamSeconds());
            pos = skipSpace(text, pos);
            const qsizetype end = lineEnd(text, pos);
            const QByteArray line = text.mid(pos, end - pos);
            pos = end;
            if (line.isEmpty())
                continue;
            if (!line.startsWith(';')) {
                trackLaserState(line + '\n', texts, laserOn);
                progress = start.total > 0 ? float(start.before + pos) / float(start.total) : 1.0f;
                sendAndAwait(line + '\n', line);
            }
            ++lineCounter;
        }
        if (pauseRequest && !paused) {
            if (texts.pause.isEmpty() && laserOn && !texts.laserOff.isEmpty())
                sendAndAwait(texts.laserOff, texts.laserOff.trimmed());
            if (!texts.pause.isEmpty())
                writeStreamText(texts.pause);
            // The clock stood still from the request on; it goes on from there.
            timeOffset = float(elapsed) - accumulatedStreamTime;
            paused = true;
        } else if (paused && !pauseRequest) {
            if (!texts.resume.isEmpty())
                writeStreamText(texts.resume);
            else if (laserOn && !texts.laserOn.isEmpty())
                sendAndAwait(texts.laserOn, texts.laserOn.trimmed());
            paused = false;
            streamTimer.restart();
        } else if (paused) {
            nap(kPausedCheckMs);
        }
    }
    writeRealtimeQueue();
    if (!stopRequest && !abortRequest && linkUp())
        strayAnswers(); // after the last line
    garbledReplyFault();

    const float seconds = streamSeconds();
    accumulatedStreamTime += seconds;
    logStreamStatistics(size);

    const bool unsent = textLeft(text, pos);
    if ((unsent || replyMissing) && !stopRequest && !streamError && !abortRequest) {
        if (linkUp()) {
            // The link is up: no way out should leave the job like this; it is a halt.
            qDebug() << "GCode: send-and-wait stream ended early with the link up";
            streamError = true;
        } else {
            // A lost link is reported as the buffered stream reports it.
            m_linkLost = true;
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Connection lost")), ProtocolMsgCallback::kLevelError);
        }
    }

    finishStream(!streamError && !abortRequest && !stopRequest && !unsent && !replyMissing);
}

bool Protocol_GCode_Thread::waitForLineAck(int32_t lineNumber)
{
    // The line's answer is awaited for the stall bound, however many other lines (status
    // reports, chatter) come meanwhile: only a homing, a hold or an open door excuse a wait.
    QElapsedTimer owed;
    owed.start();
    for (;;) {
        if (!linkUp() || stopRequest || streamError || abortRequest || garbledReplyFault())
            return false;
        if (owed.elapsed() > stallBoundMs) {
            qDebug() << "GCode: Failed to read pingpong result from connection";
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Controller stopped answering")),
                    ProtocolMsgCallback::kLevelError);
            streamError = true;
            m_judgedSilent = true;
            controllerAnswering = false;
            return false;
        }
        QByteArray line;
        const bool read = readReplyLine(line);
        if (garbledReplyFault())
            return false;
        if (!read) {
            if (!nap(kAckRetryMs))
                return false;
            continue;
        }
        chopSpace(line);
        if (line.isEmpty())
            continue;
        const QByteArray received = line;
        parseReply(line, false, showsReply(received, false));
        if (UsesGrblReplies() && reportExcusesSilence(received))
            owed.restart();
        if (received.startsWith("ok")) {
            if (m_lastOkOwed)
                continue; // a status poll's, late
            return true;
        }
        const bool alarm = received.startsWith("ALARM:");
        if (alarm && m_haltReply.isEmpty()) {
            m_haltReply = received;
            m_haltLine = streamOkCount + 1;
        }
        const bool refused = received.startsWith("error") || IsFirmwareError(received);
        if (refused)
            noteRefusal(received);
        if (refused || alarm) {
            streamError = true;
            message(QString::asprintf("On or near line %d:", lineNumber), ProtocolMsgCallback::kLevelDetail);
            return false;
        }
    }
}
