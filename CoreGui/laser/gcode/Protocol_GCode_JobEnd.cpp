// How a job of the G-code worker ends: the ending on the controller after a stop or a failed
// stream (GRBL's feed hold first where it keeps the position), and the name of the ending for
// the operator.
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "laser/Protocol.h"
#include "laser/connections/Connection.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kAbortSettleMs = 200; // around the abort command that ends a job
constexpr int kHoldReadMs = 2;      // between reads while a hold settles
// A refusal longer than this (a firmware's sentence) is cut in the ending's list.
constexpr qsizetype kRefusalChars = 32;
const QByteArray kFeedHold = QByteArrayLiteral("!");
const QByteArray kStatusQuery = QByteArrayLiteral("?");

} // namespace

QString Protocol_GCode_Thread::refusedText(int lines, const QList<QByteArray> &refusals)
{
    QStringList named;
    for (qsizetype i = 0; i < refusals.size() && i < kRefusalsNamed; ++i)
        named.append(QString::fromLatin1(refusals.at(i)));
    if (refusals.size() > kRefusalsNamed)
        named.append(QStringLiteral("\u2026"));
    return translated(QT_TRANSLATE_NOOP("gcode_thread", "Stream failed: %1 lines refused (%2)"))
        .arg(lines)
        .arg(named.join(QLatin1String(", ")));
}

QString Protocol_GCode_Thread::protocolFaultText()
{
    return translated(QT_TRANSLATE_NOOP("gcode_thread",
                                        "The controller sent answers for lines it was never sent: the job was halted."));
}

QString Protocol_GCode_Thread::garbledReplyText()
{
    return translated(QT_TRANSLATE_NOOP("gcode_thread",
                                        "The controller sent a reply that cannot be read: the job was halted."));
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
    m_awaitingAnswer = false;
    m_judgedSilent = false;
    m_protocolFault = false;
    m_faultText.clear();
    m_garbledReply = false;
    m_linkLost = false;
    m_countRefusals = true;
    m_refusedLines = 0;
    m_firstRefusedLine = 0;
    m_refusals.clear();
    m_haltReply.clear();
    m_haltLine = 0;
    m_jobErrorsSaid.clear();
    m_noteJobErrors = true;
    // A stop raised before this job was left belongs to nothing that runs now; one raised
    // for it (between SendJob and this start) ends it before its first line. A pause raised
    // while no job ran is stale either way.
    if (abortSequence < takenSequence)
        abortRequest = false;
    pauseRequest = false;
    runStreams();

    // A stopped job, and one the controller refused, alarmed on or stopped answering, is
    // ended on the controller too: it would otherwise work through the lines it holds, with
    // the laser possibly on.
    const bool stopped = abortRequest;
    const bool failed = streamError && !stopped;
    const bool completed = protocol->lastReplyOk && !stopped && !failed;
    if ((stopped || failed) && !stopRequest) {
        {
            QMutexLocker lock(&protocol->requestLock);
            protocol->requestIsJob = false;
            protocol->requestPending = false;
            protocol->ready = false;
        }
        if (stopped)
            qDebug() << "GCode: User abort";
        else
            qDebug() << "GCode: Stream failed - aborting on the controller";
        // A stopped job that moved the machine is held first where the hold also darkens the
        // beam; a failed one is halted at once, and so is any GRBL job the hold would leave
        // burning: the reset is what switches its laser off.
        const bool hold = stopped && holdsBeforeReset() && (streamLinesSent > 0 || motionReported);
        abortController(stopped && !hold && !resetsAtOnce(), hold);
    }
    m_countRefusals = false;
    abortRequest = false;
    // The answers to the abort texts say nothing about the job.
    protocol->lastReplyOk = completed;
    m_noteJobErrors = false;
    if (!stopRequest)
        recordJobEnd(stopped, completed, transferMode != 0);
    if (state == Streaming || state == AwaitingReply)
        state = Ready;
    if (protocol->positionTimer)
        pollTimer.restart();
    busy = false;
    protocol->ready = true;
    m_awaitedSequence = takenSequence;
    answerRequest(completed);
}

void Protocol_GCode_Thread::recordJobEnd(bool stopped, bool completed, bool sendAndWait)
{
    using Kind = ProtocolJobEnd::Kind;
    Kind kind = Kind::Halted;
    int32_t line = 0;
    QString text;
    int level = ProtocolMsgCallback::kLevelStatus;
    if (stopped) {
        kind = Kind::Stopped;
        text = translated(QT_TRANSLATE_NOOP("gcode_thread", "Stream stopped"));
    } else if (completed) {
        kind = Kind::Completed;
        if (sendAndWait) {
            text = sendAndWaitCompletionText(accumulatedStreamTime);
            level = ProtocolMsgCallback::kLevelInfo;
        } else {
            text = bufferedCompletionText(accumulatedStreamTime);
        }
    } else if (m_linkLost) {
        kind = Kind::LinkLost;
        text = translated(QT_TRANSLATE_NOOP("gcode_thread", "Connection lost"));
    } else if (m_judgedSilent) {
        kind = Kind::Silent;
        text = translated(QT_TRANSLATE_NOOP("gcode_thread", "Controller stopped answering"));
    } else if (m_protocolFault) {
        line = m_haltLine;
        text = m_faultText.isEmpty() ? protocolFaultText() : m_faultText;
    } else if (!m_haltReply.isEmpty()) {
        line = m_haltLine;
        text = translated(QT_TRANSLATE_NOOP("gcode_thread", "Stream halted by %1 at line %2"))
                   .arg(QString::fromLatin1(m_haltReply))
                   .arg(line);
    } else if (m_refusedLines > 0 && !needsReset) {
        kind = Kind::Refused;
        line = m_firstRefusedLine;
        text = refusedText(m_refusedLines, m_refusals);
    } else {
        // A firmware that halted on an error, or a line the controller could never take.
        line = m_haltLine > 0 ? m_haltLine : m_firstRefusedLine;
        text = translated(QT_TRANSLATE_NOOP("gcode_thread", "Stream halted by an error at line %1")).arg(line);
    }
    protocol->storeJobEnd(kind, line, text);
    // The window shows the stored ending on its status line in any case; the console needs
    // it only where no error line of the job said it already.
    if (!m_jobErrorsSaid.contains(text))
        message(text, level);
}

bool Protocol_GCode_Thread::noteRefusal(const QByteArray &received)
{
    const bool refusal = received.startsWith("error") || IsFirmwareError(received)
        || (received.startsWith("Cannot run") && protocol->GetName() == QLatin1String("Glowmark Pro"));
    if (!refusal || !m_countRefusals)
        return refusal;
    if (m_refusedLines++ == 0)
        m_firstRefusedLine = streamOkCount + 1;
    const QByteArray named = received.left(kRefusalChars);
    if (!m_refusals.contains(named))
        m_refusals.append(named);
    return true;
}

void Protocol_GCode_Thread::protocolFault(const QString &text)
{
    if (m_protocolFault)
        return;
    m_protocolFault = true;
    m_faultText = text.isEmpty() ? protocolFaultText() : text;
    streamError = true;
    m_haltLine = streamOkCount + 1;
    qDebug().noquote() << "GCode: stream fault after" << streamLinesSent << "lines:" << m_faultText;
    message(m_faultText, ProtocolMsgCallback::kLevelError);
}

bool Protocol_GCode_Thread::garbledReplyFault()
{
    if (!m_garbledReply)
        return false;
    // The reply may have held a line's answer: which line the controller is at is unknown.
    protocolFault(garbledReplyText());
    return true;
}

bool Protocol_GCode_Thread::resetsAtOnce()
{
    return protocol->IsGrbl() && UsesGrblReplies();
}

bool Protocol_GCode_Thread::holdsBeforeReset()
{
    // GRBL switches the laser off for a feed hold only in laser mode; there the variable
    // power of M4 also falls with the braking speed. With laser mode off, or not reported,
    // the spindle output stays on through the hold until the reset.
    return resetsAtOnce() && laserModeOnReported && protocol->laserMode == 1;
}

bool Protocol_GCode_Thread::holdBeforeReset()
{
    writeDirect(kFeedHold, true);
    // Reports already on their way were made before the hold: they say nothing of it.
    QByteArray line;
    while (!stopRequest && readReplyLine(line))
        handleReplyLine(line);
    m_holdSettled = false;
    m_holdWatch = true;
    QElapsedTimer hold;
    hold.start();
    QElapsedTimer poll;
    while (!m_holdSettled && linkUp() && !stopRequest && hold.elapsed() < kHoldSettleMs) {
        if (!poll.isValid() || poll.elapsed() >= kHoldPollMs) {
            writeDirect(kStatusQuery, false);
            ++m_stallQueries; // its report is not shown
            poll.start();
        }
        if (readReplyLine(line))
            handleReplyLine(line);
        else
            nap(kHoldReadMs);
    }
    m_holdWatch = false;
    if (!m_holdSettled)
        qDebug() << "GCode: the feed hold did not settle within" << kHoldSettleMs << "ms; resetting in motion";
    return m_holdSettled;
}

void Protocol_GCode_Thread::abortController(bool settleFirst, bool holdFirst)
{
    struct Ending
    {
        bool &flag;
        ~Ending() { flag = false; }
    } ending{m_ending};
    m_ending = true;
    m_endingAnswered = false;
    if (!linkUp())
        return;
    if (holdFirst) {
        holdBeforeReset();
        if (!linkUp())
            return;
    } else if (settleFirst && (!nap(kAbortSettleMs) || !linkUp())) {
        return;
    }
    writeDirect(protocol->AbortCommand(), true);
    if (!nap(kAbortSettleMs) || !linkUp())
        return;
    const QByteArray laserOff = protocol->LaserOffCommand(false, true);
    if (laserOff.isEmpty())
        return;
    // What the controller said since the abort (GRBL's banner after its reset) does not
    // answer the laser-off text; refusals of the job's lines still in flight are counted.
    QByteArray line;
    while (!stopRequest && readReplyLine(line)) {
        QByteArray received = line.trimmed();
        noteRefusal(received);
        handleReplyLine(line);
    }
    // The laser-off text's own answer is none of the job's.
    m_countRefusals = false;
    m_endingAnswered = false;
    writeDirect(laserOff, true);
    // A controller already found silent, or halted, is not expected to answer: the link is
    // given back soon instead of after a second stall bound.
    const int32_t waitMs = m_judgedSilent || needsReset ? std::min<int32_t>(stallBoundMs, kQuietEndingWaitMs)
                                                        : int32_t(stallBoundMs);
    QElapsedTimer wait;
    wait.start();
    while (!m_endingAnswered && linkUp() && !stopRequest && wait.elapsed() < waitMs)
        readReplies();
    if (!m_endingAnswered)
        qDebug() << "GCode: no answer to the laser-off text after the abort";
}

void Protocol_GCode_Thread::answerAbortRequest()
{
    qDebug() << "GCode: User abort while a command is outstanding";
    // The reset ends whatever was asked; a status query must not be sent again meanwhile.
    statusQueryOutstanding = false;
    busy = true;
    protocol->ready = false;
    answerRequest(false);
    // A jog or a move of a command is held first where the firmware keeps its position.
    abortController(false, holdsBeforeReset() && motionReported);
    abortRequest = false;
    protocol->lastReplyOk = false;
    state = Ready;
    busy = false;
    protocol->ready = true;
}
