/*
 * Runs the worker side of a conversation with a G-code controller. run() makes one step per pass
 * according to state: it waits for a link, probes until the firmware answers, sends the start-up
 * queries, then alternates between sending requests and reading replies. Other threads hand over
 * work through the protocol's request fields under requestLock; takeRequest marks the worker busy
 * in the same locked step, and sendPendingText writes the text. Reply lines pass from
 * readReplyLine through handleReplyLine to parseReply, which update the lock, alarm, setting and
 * position data, and answerRequest closes the exchange. Poll and stall queries share the same
 * line, so their answers are counted apart from those of commands.
 */
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "core/LogHandler.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Texts longer than this are written in pieces so that progress shows and the connection's
// buffer is not overrun.
constexpr int kLargeTextBytes = 1024;
// If every write is accepted whole, a text of 1100 bytes goes out as four pieces of 256 and a last
// one of 76.
constexpr int kTextPieceBytes = 256;
// GRBL acts on this byte as soon as it arrives, without a line end and without an "ok", which is
// why sendPendingText does not wait after sending it.
constexpr char kSoftReset = 0x18;
// A status value, a reset or an override byte, possibly followed by a line feed.
constexpr int kShortRequestBytes = 2;
// In the comma form the same character separates fields and the values inside them, so
// statusFields has to count values to find where a position ends.
constexpr int kStatusFieldValues = 3;
// Bounds how long a stop request can go unnoticed in nap(): about one slice, however long the
// whole sleep is.
constexpr qint64 kNapSliceMs = 10; // how often a sleeping worker looks at the stop request // values of one position in the older comma form

// Indexed directly by GRBL's error number, so the order is fixed and numbers without a text need
// their nullptr. "error:9" reads slot 9, the lock-out text; dropping one of the empty slots 17 to
// 19 would shift every text from 20 on.
const char *const kGrblErrorTexts[] = {
    nullptr,
    QT_TRANSLATE_NOOP("grbl_thread", "G-code words consist of a letter and a value. Letter was not found."),
    QT_TRANSLATE_NOOP("grbl_thread", "Numeric value format is not valid or missing an expected value."),
    QT_TRANSLATE_NOOP("grbl_thread", "Grbl '$' system command was not recognized or supported."),
    QT_TRANSLATE_NOOP("grbl_thread", "Negative value received for an expected positive value."),
    QT_TRANSLATE_NOOP("grbl_thread", "Homing cycle is not enabled in your Grbl settings."),
    QT_TRANSLATE_NOOP("grbl_thread", "Minimum step pulse time must be greater than 3usec."),
    QT_TRANSLATE_NOOP("grbl_thread", "EEPROM read failed. Reset and restored to default values."),
    QT_TRANSLATE_NOOP("grbl_thread", "Grbl \u2018$\u2019 command cannot be used unless Grbl is IDLE. Ensures smooth operation during a job."),
    QT_TRANSLATE_NOOP("grbl_thread", "G-code locked out during alarm or jog state."),
    QT_TRANSLATE_NOOP("grbl_thread", "Soft limits cannot be enabled without homing also enabled."),
    QT_TRANSLATE_NOOP("grbl_thread", "Max characters per line exceeded. Line was not processed and executed."),
    QT_TRANSLATE_NOOP("grbl_thread", "(Compile Option) Grbl \u2018$\u2019 setting value exceeds the maximum step rate supported."),
    QT_TRANSLATE_NOOP("grbl_thread", "Safety door detected as opened and door state initiated."),
    QT_TRANSLATE_NOOP("grbl_thread", "(Grbl-Mega Only) Build info or startup line exceeded EEPROM line length limit."),
    QT_TRANSLATE_NOOP("grbl_thread", "Jog target exceeds machine travel. Command ignored."),
    QT_TRANSLATE_NOOP("grbl_thread", "Jog command with no \u2018=\u2019 or contains prohibited g-code."),
    nullptr,
    nullptr,
    nullptr,
    QT_TRANSLATE_NOOP("grbl_thread", "Unsupported or invalid g-code command found in block."),
    QT_TRANSLATE_NOOP("grbl_thread", "More than one g-code command from same modal group found in block."),
    QT_TRANSLATE_NOOP("grbl_thread", "Feed rate has not yet been set or is undefined."),
    QT_TRANSLATE_NOOP("grbl_thread", "G-code command in block requires an integer value."),
    QT_TRANSLATE_NOOP("grbl_thread", "Two G-code commands that both require the use of the XYZ axis words were detected in the block."),
    QT_TRANSLATE_NOOP("grbl_thread", "A G-code word was repeated in the block."),
    QT_TRANSLATE_NOOP("grbl_thread", "A G-code command implicitly or explicitly requires XYZ axis words in the block, but none were detected."),
    QT_TRANSLATE_NOOP("grbl_thread", "N line number value is not within the valid range of 1 \u2013 9,999,999."),
    QT_TRANSLATE_NOOP("grbl_thread", "A G-code command was sent, but is missing some required P or L value words in the line."),
    QT_TRANSLATE_NOOP("grbl_thread", "Grbl supports six work coordinate systems G54-G59. G59.1, G59.2, and G59.3 are not supported."),
    QT_TRANSLATE_NOOP("grbl_thread", "The G53 G-code command requires either a G0 seek or G1 feed motion mode to be active. A different motion was active."),
    QT_TRANSLATE_NOOP("grbl_thread", "There are unused axis words in the block and G80 motion mode cancel is active."),
    QT_TRANSLATE_NOOP("grbl_thread", "A G2 or G3 arc was commanded but there are no XYZ axis words in the selected plane to trace the arc."),
    nullptr,
    nullptr,
    nullptr,
    QT_TRANSLATE_NOOP("grbl_thread", "There are unused, leftover G-code words that aren\u2019t used by any command in the block."),
    nullptr,
    QT_TRANSLATE_NOOP("grbl_thread", "An invalid tool number sent to the parser"),
};

// Indexed by alarm number in the same way; slot 0 is empty because the numbering starts at 1, so
// "ALARM:1" gives the hard limit text.
const char *const kGrblAlarmTexts[] = {
    nullptr,
    QT_TRANSLATE_NOOP("grbl_thread", "Hard limit triggered. Machine position is likely lost due to sudden and immediate halt. Re-homing is highly recommended."),
    QT_TRANSLATE_NOOP("grbl_thread", "G-code motion target exceeds machine travel. Machine position safely retained. Alarm may be unlocked. (Right-click the 'Devices' button to reset the connection)"),
    QT_TRANSLATE_NOOP("grbl_thread", "Reset while in motion. Grbl cannot guarantee position. Lost steps are likely. Re-homing is highly recommended."),
    QT_TRANSLATE_NOOP("grbl_thread", "Probe fail. The probe is not in the expected initial state before starting probe cycle, where G38.2 and G38.3 is not triggered and G38.4 and G38.5 is triggered."),
    QT_TRANSLATE_NOOP("grbl_thread", "Probe fail. Probe did not contact the workpiece within the programmed travel for G38.2 and G38.4."),
    QT_TRANSLATE_NOOP("grbl_thread", "Homing fail. Reset during active homing cycle."),
    QT_TRANSLATE_NOOP("grbl_thread", "Homing fail. Safety door was opened during active homing cycle."),
    QT_TRANSLATE_NOOP("grbl_thread", "Homing fail. Cycle failed to clear limit switch when pulling off. Try increasing pull-off setting or check wiring."),
    QT_TRANSLATE_NOOP("grbl_thread", "Homing fail. Could not find limit switch within search distance. Defined as 1.5 * max_travel on search and 5 * pulloff on locate phases."),
};

// Both counts follow the arrays, so an entry added at the end of a table is within the bounds of
// its lookup without further change.
constexpr int kGrblErrorCount = int(sizeof(kGrblErrorTexts) / sizeof(kGrblErrorTexts[0]));
constexpr int kGrblAlarmCount = int(sizeof(kGrblAlarmTexts) / sizeof(kGrblAlarmTexts[0]));

// Shortens the line in place. A zero byte is not white space, so a line that already carries
// parseReply's terminator is left as it is.
void chopTrailingSpace(QByteArray &line)
{
    qsizetype end = line.size();
    // The cast matters: isspace is undefined for negative values, and bytes from 0x80 up are
    // negative where char is signed.
    while (end > 0 && std::isspace(static_cast<unsigned char>(line.at(end - 1))))
        --end;
    line.truncate(end);
}

// The line as the C text it carries: up to its first zero byte.
QByteArray zeroTerminated(const QByteArray &line)
{
    // qstrnlen stops at size() when there is no zero byte. The result is a copy, so it stays valid
    // while the caller goes on editing the line.
    return QByteArray(line.constData(), qstrnlen(line.constData(), line.size()));
}

} // namespace

Protocol_GCode_Thread::Protocol_GCode_Thread(Protocol_GCode_Base *owner)
    : protocol(owner)
{
    // run() sets the budget again and puts 128 in place of a size of zero or less; this value
    // serves until then.
    if (protocol)
        receiveBufferBudget = protocol->targetBufferSize;
}

Protocol_GCode_Thread::~Protocol_GCode_Thread() = default;

// ---- Run loop ------------------------------------------------------------------------------

QString Protocol_GCode_Thread::translated(const char *text)
{
    // The context has to match the one given to QT_TRANSLATE_NOOP at the call, or the lookup finds
    // no translation. The GRBL tables use a context of their own, "grbl_thread".
    return QCoreApplication::translate("gcode_thread", text);
}

bool Protocol_GCode_Thread::linkUp() const
{
    // Being open is not enough: a link closed and opened again between two checks is open too, but
    // carries another generation number than the one whileDisconnected recorded.
    return connection && connection->IsOpen() && connection->LinkGeneration() == m_linkGeneration;
}

// Sleeps for ms but wakes early on a stop. Returns true when the full time has passed and false
// when a stop cut it short, so a caller can give up the step it was waiting for.
bool Protocol_GCode_Thread::nap(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!stopRequest) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return true;
        // The last slice is cut to what remains: nap(25) sleeps about 10, 10 and 5 ms.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kNapSliceMs)));
    }
    return false;
}

void Protocol_GCode_Thread::logStatus(const QString &text)
{
    if (fileLoggingOn)
        qDebug().noquote() << "GCode:" << text << "busy:" << busy.load() << "state:" << state.load();
}

// Chooses a line that makes the controller answer without moving the machine: a bare line end
// where the driver allows it on GRBL, otherwise a G0 without axis words. It uses protocol
// unchecked, which holds because run() returns early without one.
QByteArray Protocol_GCode_Thread::probeLine() const
{
    if (protocol->IsXTool())
        return QByteArrayLiteral("M116\n");
    if (protocol->IsGrbl() && protocol->emptyProbeLine)
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("G0\n");
}

// Thread body. It first puts the facts learned from a controller back to unknown, so nothing from
// an earlier run is taken for the present one, then loops until stopRequest. Each pass does a
// bounded piece of work, acts on an abort, judges silence and checks the link.
void Protocol_GCode_Thread::run()
{
    if (!protocol)
        return;
    connected = false;
    portFailureReported = false;
    // 1.0 stands for "nothing left to send"; sendPendingText comes back to it after every text.
    progress = 1.0f;
    // A target size of zero or less would make every pasted block look too large in takeRequest,
    // so 128 takes its place until the controller reports its own size.
    receiveBufferBudget = protocol->targetBufferSize > 0 ? protocol->targetBufferSize : 128;
    clusterSize = 8;
    connection = protocol->connection();
    accumulatedStreamTime = -1.0f;
    elapsed = -1.0f;
    total = -1.0f;
    estimate = 0.0f;
    firmwareIdentified = false;
    firmwareAnswered = false;
    statusQueryOutstanding = false;
    controllerLocked = false;
    alarmCode = 0;
    controllerAnswering = true;
    laserModeOffReported = false;
    laserModeOnReported = false;
    motionReported = false;
    clearProbeResults();

    // Fixed for the whole run, unlike the verbose and polling switches, which are read again on
    // each pass and so take effect at once.
    const QByteArray probe = probeLine();
    message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Waiting for connection...")),
            ProtocolMsgCallback::kLevelInfo);
    logStatus(QStringLiteral("starting"));

    while (!stopRequest) {
        verboseEcho = protocol->verbose;
        const bool polling = protocol->positionTimer;
        // A stop raised while a command or the homing is outstanding is acted on now, not
        // left for the next job.
        if (abortRequest && (state == Ready || state == AwaitingReply))
            answerAbortRequest();
        switch (state.load()) {
        case Disconnected:
            whileDisconnected();
            break;
        case Connecting:
            whileConnecting(probe);
            break;
        case Ready:
            whileReady(polling);
            break;
        case AwaitingReply:
            readReplies();
            break;
        // Jobs are run from within whileReady, so no stream loop is active when the switch meets
        // this state; going back to Ready lets replies be read again.
        case Streaming:
        default:
            state = Ready;
            break;
        }
        // The reply that freed the worker also ends the wait. This has to come before the stall
        // check, which would otherwise go on timing a command already answered.
        if (m_awaitingAnswer && !busy)
            m_awaitingAnswer = false;
        if (m_awaitingAnswer && (state == Ready || state == AwaitingReply))
            checkCommandStall();
        // A link that dropped and came back between two passes is a new link all the same:
        // its controller may have been reset or replaced.
        if (state != Disconnected && !linkUp())
            dropConnection();
    }
    // Nothing is read after the loop, so no reply could clear these flags any more; left set, they
    // would show work that is not going on.
    busy = false;
    deviceWorking = false;
}

// Waits for the connection to open. Once it is open, everything that belongs to a single link
// starts afresh here: the generation, the start-up sequence, the alarm and warning marks and the
// garbled-line state.
void Protocol_GCode_Thread::whileDisconnected()
{
    if (connection && connection->IsOpen()) {
        // Recorded before the settling nap, so that a link which drops and returns during the nap
        // no longer matches and is dropped by run() at the end of the pass.
        m_linkGeneration = connection->LinkGeneration();
        state = Connecting;
        nap(protocol->handshakeNaps.linkSettleMs);
        // Every new link goes through the full start-up sequence again, since another controller
        // may be at the other end.
        startupStep = 0;
        logStatus(translated(QT_TRANSLATE_NOOP("gcode_thread", "Attempting to connect")));
        firmwareIdentified = false;
        firmwareAnswered = false;
        xToolDialect = protocol->IsXTool();
        m_settingsAsked = false;
        m_alarmSeen = false;
        m_laserModeWarned = false;
        m_garbledRun = false;
        m_awaitingAnswer = false;
        return;
    }
    nap(20);
    // qobject_cast gives null for a null connection as well, so the check below covers both no
    // connection and one of another kind.
    auto *serial = qobject_cast<Connection_Serial *>(connection);
    if (!serial || serial->GetType() != ConnectionKindId::Serial)
        return;
    if (!serial->targetPortOpenFailed) {
        // The next failure belongs to a new attempt.
        portFailureReported = false;
    } else if (!portFailureReported) {
        // This branch is reached about every 20 ms while the port stays closed;
        // portFailureReported keeps it to one message per failed attempt.
        message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Port failed to open - already in use?")),
                ProtocolMsgCallback::kLevelInfo);
        portFailureReported = true;
    }
}

// Repeats the probe until something answers. handleReplyLine sets firmwareAnswered while state
// stays Connecting, and the next pass moves on to Ready, so an answer takes effect one pass later.
void Protocol_GCode_Thread::whileConnecting(const QByteArray &probe)
{
    // The probe would mix with an exchange still under way, and its answer could be taken for the
    // other's.
    if (busy) {
        logStatus(translated(QT_TRANSLATE_NOOP("gcode_thread", "Waiting for not busy...")));
        nap(20);
        return;
    }
    logStatus(translated(QT_TRANSLATE_NOOP("gcode_thread", "Connecting...")));
    // Means that the link is up, not that the controller has answered; that is firmwareAnswered.
    connected = true;
    if (firmwareAnswered) {
        state = Ready;
        portFailureReported = false;
        return;
    }
    // writeDirect leaves busy and state alone. Sent through sendPendingText, the probe would move
    // the state to AwaitingReply and end the handshake rules, such as hiding the expected
    // "error:9".
    writeDirect(probe, true);
    if (!nap(protocol->handshakeNaps.probeAnswerMs))
        return;
    readReplies();
    // Keeps the probes apart, so a controller that is still booting is not flooded with them.
    nap(protocol->handshakeNaps.probeRepeatMs);
}

// One pass of an idle worker, in order of precedence: a start-up step, override bytes, a query to
// a silent controller, a waiting request, a position poll, and plain reading when none of the last
// two is due.
void Protocol_GCode_Thread::whileReady(bool polling)
{
    // A request the GUI thread has left goes first, so a start-up step never overwrites it.
    const bool pending = protocol->requestPending;
    // Waiting for busy to fall keeps the start-up queries apart: a step runs only after the one
    // before it was answered or given up.
    if (!busy && startupStep < kLastStartupStep && !pending) {
        runStartupStep();
        return;
    }
    // The timer starts with the first pass that has polling on, so the first poll comes one full
    // period later.
    if (polling && !pollTimer.isValid())
        pollTimer.start();
    // Override bytes queued while no job streams go out at once; the stream loops send their
    // own between lines.
    writeRealtimeQueue();
    // isValid() is tested before elapsed(), which has no defined result on a timer that was never
    // started. A controller that has not answered on this link yet is left to the handshake.
    if (!pending && !controllerAnswering && firmwareAnswered && UsesGrblReplies() && !pollingSuppressed
        && m_sinceStallQuery.isValid() && m_sinceStallQuery.elapsed() >= kStallQueryMs) {
        // A controller given up as silent is asked for its state now and then, so that it
        // shows as answering again as soon as it does.
        writeDirect(QByteArrayLiteral("?"), false);
        m_stallQueries = 1; // one report to hide: a quiet controller answers at most the last
        m_sinceStallQuery.restart();
    }
    // pending is only a snapshot taken without the lock. takeRequest looks again under it and
    // returns false if the request was withdrawn meanwhile.
    if (pending) {
        bool asStream = false;
        if (!takeRequest(asStream))
            return;
        if (asStream) {
            runJobRequest();
        } else {
            // Counted per request: readReplies sends the same text again through sendPendingText,
            // which must not clear the count or the resends would never end.
            statusQueryResends = 0;
            sendPendingText();
        }
    } else if (firmwareAnswered && polling && pollTimer.isValid()
               && pollTimer.elapsed() >= kPollPeriodMs) {
        pollPosition();
        // Restarted after the poll, so the period runs from the end of one exchange and slow
        // replies do not make polls follow each other without a gap.
        pollTimer.restart();
    } else {
        readReplies();
    }
}

// Moves a waiting request into the worker's hands. asStream tells the caller whether it has to run
// as a stream, either because it was filed as a job or because its text is too large for one
// write.
bool Protocol_GCode_Thread::takeRequest(bool &asStream)
{
    QMutexLocker lock(&protocol->requestLock);
    if (!protocol->requestPending)
        return false;
    asStream = protocol->requestIsJob;
    if (!asStream && UsesGrblReplies()) {
        // A block of lines larger than GRBL's receive buffer (a pasted console block) would
        // overrun it as one write; it goes through the buffered stream instead.
        const QByteArray &text = protocol->pendingText;
        // With a budget of 128, a block of three lines and 127 bytes is streamed (127 + 1 reaches
        // 128), while one of 126 bytes goes out in a single write. A text with fewer than two line
        // feeds stays a command whatever its length.
        asStream = text.count('\n') > 1 && text.size() + 1 >= receiveBufferBudget;
    }
    // Taken in one step with the busy flag, so Stop finds it either still pending (and
    // withdraws it) or running (and ends it).
    takenSequence = protocol->requestSequence;
    // A command is answered by its own reply; a stream by its ending.
    m_awaitedSequence = asStream ? 0 : takenSequence;
    busy = true;
    protocol->ready = false;
    protocol->requestPending = false;
    return true;
}

// Brings the worker back to Disconnected. The order matters: the unsent request is withdrawn under
// the lock, then the command still waiting is answered as failed, and then the facts known about
// the controller are forgotten.
void Protocol_GCode_Thread::dropConnection()
{
    {
        QMutexLocker lock(&protocol->requestLock);
        state = Disconnected;
        firmwareIdentified = false;
        firmwareAnswered = false;
        // A request nobody has sent yet is withdrawn: it must not run on the next link.
        if (protocol->requestPending) {
            // Texts and job streams are emptied together with the flag, so nothing of the old
            // request is left to be picked up later.
            protocol->requestPending = false;
            protocol->requestIsJob = false;
            protocol->pendingText.clear();
            protocol->jobStreams.clear();
            protocol->lastReplyOk = false;
        }
        protocol->ready = true;
        // Last, so whoever sees the link gone (IsConnected reads without the lock) also sees
        // the request withdrawn.
        connected = false;
    }
    // A command still waiting gets no answer on this link; the next link learns the
    // controller anew.
    answerRequest(false);
    controllerLocked = false;
    alarmCode = 0;
    controllerAnswering = true;
    laserModeOffReported = false;
    laserModeOnReported = false;
    motionReported = false;
    // An "ok" owed on the old link will not come on the new one. A count left over would swallow
    // the first real "ok" there.
    m_owedAnswers = 0;
    // Likewise, an "ok" on the next link must not confirm an unlock or a setting that was sent on
    // this one.
    m_unlockSent = false;
    m_settingSent = false;
    // whileConnecting sends no probe while busy is set, so a flag left standing would block the
    // next handshake.
    busy = false;
    deviceWorking = false;
    statusQueryOutstanding = false;
    m_awaitingAnswer = false;
    nap(20);
    logStatus(translated(QT_TRANSLATE_NOOP("gcode_thread", "Disconnecting...")));
    // The offsets belonged to the controller that is gone; on GRBL the start-up sequence asks for
    // them again with "$#".
    protocol->hasWorkOffsets = false;
}

// Carries out one step per call: on GRBL, 0 asks for the build info and 1 for settings and
// offsets; after that, 2 reads the machine configuration where supported and 3 runs the on-connect
// commands and the optional homing. Steps with nothing to do for a driver simply pass.
void Protocol_GCode_Thread::runStartupStep()
{
    const int step = startupStep;
    // The step counts as done only once its command is out, so nobody sees the sequence
    // finished while its last command is still being written.
    struct NextStep
    {
        // A reference to startupStep itself, so the destructor advances the member on every way
        // out, the early return included.
        std::atomic<int32_t> &step;
        int32_t next;
        ~NextStep() { step = next; }
    } advance{startupStep, step + 1};
    if (protocol->IsGrbl()) {
        if (step == 0) {
            qDebug() << "GCode: issuing buffer check";
            // The reply carries the "[OPT:...]" line from which readBufferReport takes the receive
            // buffer size.
            sendWorkerText(QByteArrayLiteral("$I\n"));
        } else if (step == 1) {
            // Step 1 runs twice when settings may be fetched. The first call sends "$$" and keeps
            // the step at 1; the second finds m_settingsAsked set and sends "$#".
            if (protocol->allowSettingsFetch && !m_settingsAsked) {
                // Each query goes out once the previous one is answered, so no answer is
                // taken for the next query's.
                m_settingsAsked = true;
                advance.next = step;
                qDebug() << "GCode: issuing settings query";
                sendWorkerText(QByteArrayLiteral("$$\n"));
                return;
            }
            qDebug() << "GCode: Issuing NGC query";
            sendWorkerText(QByteArrayLiteral("$#\n"));
        }
    } else if (step == 0 && protocol->IsXTool()) {
        qDebug() << "GCode: issuing IP check";
        // The "M100 " line of the answer carries the device name that identifyFirmware picks up.
        sendWorkerText(QByteArrayLiteral("M2002\nM100\n"));
        xToolDialect = true;
    }

    if (step == 2 && protocol->SupportsMachineSettings()) {
        // Placed after step 1 because the values that "$$" brings have been gathered by then, or
        // the query given up.
        protocol->ParseMachineConfiguration();
    } else if (step == 3) {
        protocol->OnConnectCommands();
        if (protocol->homeOnStartup) {
            const QByteArray home = protocol->HomeCommand();
            // The homing line does not go through sendPendingText, so the marks of an outstanding
            // command are set here by hand.
            busy = true;
            protocol->ready = false;
            protocol->requestPending = false;
            protocol->lastReplyOk = false;
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Homing")), ProtocolMsgCallback::kLevelInfo);
            // writeDirect also notes a "$H" as an unlock, so the "ok" after a finished homing
            // clears the alarm lock.
            writeDirect(home, true);
            // Takes the full bound on purpose: the sequence still counts as start-up here, and
            // sendPendingText would cap the time at the start-up bound, meant for queries and not
            // for a moving machine.
            startCommandClock(stallBoundMs);
            state = AwaitingReply;
            logStatus(translated(QT_TRANSLATE_NOOP("gcode_thread", "Waiting for response...")));
        }
    }
}

// ---- Reading --------------------------------------------------------------------------------

void Protocol_GCode_Thread::readReplies()
{
    // Handles every line that has arrived, so replies do not fall behind the loop. With nothing to
    // read it naps briefly and looks after an unanswered status query.
    QByteArray line;
    if (!readReplyLine(line)) {
        nap(5);
        if (statusQueryOutstanding && statusQueryTimer.isValid()
            && statusQueryTimer.elapsed() > kStatusQueryResendMs) {
            if (statusQueryResends < kStatusQueryResends) {
                // pendingText still holds the query, so sending it again needs no copy.
                // sendPendingText also restarts the timer, which spaces the resends.
                ++statusQueryResends;
                sendPendingText();
            } else {
                // Firmware that never sends a status report: give the request up.
                statusQueryOutstanding = false;
                // The worker is freed before answerRequest is called, since whoever sees the
                // answer may file the next request at once.
                busy = false;
                protocol->ready = true;
                if (state == AwaitingReply)
                    state = Ready;
                answerRequest(false);
                qDebug() << "GCode: status query unanswered after" << kStatusQueryResends << "resends";
            }
        }
        return;
    }
    // Looking at stopRequest between lines lets the worker leave even while a controller keeps on
    // talking.
    do {
        handleReplyLine(line);
        line.clear();
    } while (!stopRequest && readReplyLine(line));
}

// Delivers the next usable line and passes over garbled ones. Returns false when the connection
// has nothing more, when there is none, or on a stop. It may read several pieces before returning,
// since dropped ones do not count as a result.
bool Protocol_GCode_Thread::readReplyLine(QByteArray &line)
{
    const auto isEnd = [](char c) { return c == '\n' || c == '\r'; };
    while (!stopRequest && connection) {
        line.clear();
        if (!connection->ReadLine(line))
            return false;
        // The index of the first line end, or size() when the piece has none; that second case
        // marks an unfinished line throughout this loop.
        const qsizetype end = std::find_if(line.cbegin(), line.cend(), isEnd) - line.cbegin();
        // The tail of a line already reported as garbled is thrown away up to its line end, and
        // what follows is kept. From "xyz\r\nok\r\n", end is 3 and rest is 5, which leaves
        // "ok\r\n".
        if (m_garbledRun) {
            if (end == line.size())
                continue;
            m_garbledRun = false;
            qsizetype rest = end;
            while (rest < line.size() && isEnd(line.at(rest)))
                ++rest;
            line.remove(0, rest);
            if (line.isEmpty())
                continue;
            controllerAnswering = true;
            return true;
        }
        // Even unreadable text shows that something at the other end is sending, so silence is
        // over.
        controllerAnswering = true;
        // A piece without a line end longer than any reply is none; on GRBL, whose replies are
        // all short, neither is such a line with its end. Either is shown cut, then dropped.
        if (end > kGarbledReplyChars && (end == line.size() || UsesGrblReplies())) {
            // Only a piece without its end leaves a tail to skip. A line that came with its end is
            // finished, and the next one has to be read normally.
            m_garbledRun = end == line.size();
            m_garbledReply = true;
            const QString marker = translated(QT_TRANSLATE_NOOP("gcode_thread", "Garbled reply: "));
            // Marker and text together stay within the bound. A translated marker longer than that
            // gives 0 instead of a negative length.
            const qsizetype keep = std::max<qsizetype>(0, kGarbledReplyChars - marker.size());
            message(marker + QString::fromLatin1(line.left(keep)), ProtocolMsgCallback::kLevelError);
            qDebug() << "GCode: a reply line of" << end << "bytes or more";
            continue;
        }
        return true;
    }
    return false;
}

// Arms checkCommandStall for a command just written. boundMs is the silence after which the
// command is given up; it is chosen per command because a homing takes longer than a query.
void Protocol_GCode_Thread::startCommandClock(int32_t boundMs)
{
    startStallClock();
    m_commandBoundMs = boundMs;
    m_awaitingAnswer = true;
    m_judgedSilent = false;
}

// Runs on passes with a command outstanding. On GRBL it first asks a quiet controller for its
// state, then gives the command up once the bound has passed, so a lost reply cannot keep the
// worker busy for good.
void Protocol_GCode_Thread::checkCommandStall()
{
    // A status query sent as the command has its own resends; another would only add to them.
    if (UsesGrblReplies() && !statusQueryOutstanding && m_sinceReply.elapsed() >= kStallQueryMs
        && m_sinceStallQuery.elapsed() >= kStallQueryMs) {
        // GRBL answers "?" even while it carries out a command, so this tells a long move from a
        // dead link without queueing another line. The counter lets handleReplyLine hide the
        // report.
        writeDirect(QByteArrayLiteral("?"), false);
        ++m_stallQueries;
        m_sinceStallQuery.restart();
    }
    if (m_stallClock.elapsed() < m_commandBoundMs)
        return;
    qDebug() << "GCode: no answer to the command for" << m_stallClock.elapsed() << "ms";
    message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Controller stopped answering")),
            ProtocolMsgCallback::kLevelError);
    m_awaitingAnswer = false;
    m_judgedSilent = true;
    // A late "ok" must not record the value of a setting that was already given up.
    m_settingSent = false;
    // From here whileReady asks for the state now and then; the next line read sets this back to
    // true.
    controllerAnswering = false;
    statusQueryOutstanding = false;
    protocol->lastReplyOk = false;
    if (state == AwaitingReply)
        state = Ready;
    // The worker is marked free and ready first, and the failed answer is given last.
    busy = false;
    protocol->ready = true;
    answerRequest(false);
}

// Decides what a line means for the command being waited for. The line is taken by value because
// parseReply edits it. Judging which query a report belongs to comes before parsing, identifying
// the firmware and freeing the worker after it.
void Protocol_GCode_Thread::handleReplyLine(QByteArray line)
{
    chopTrailingSpace(line);
    // The answer to the stall clock's own query is not shown.
    const bool ownQuery = m_stallQueries > 0 && line.startsWith('<');
    if (ownQuery)
        --m_stallQueries;
    // A status request is answered by its report: GRBL sends no "ok" for "?".
    const bool statusReply = !ownQuery && statusQueryOutstanding && line.startsWith('<');
    // The origin of a report has to be settled before this call, since parseReply clears
    // statusQueryOutstanding when it sees one. showsReply is evaluated first for the same reason.
    parseReply(line, true, showsReply(line, ownQuery));
    // Takes off the terminator that parseReply appended, so the whole-line comparisons below can
    // match.
    if (line.endsWith('\0'))
        line.chop(1);
    if (line.size() < 2)
        return;
    if (!line.startsWith('<'))
        ++replyLinesRead;
    // The "ok" of a poll's line end answers nothing the worker is waiting for.
    const bool owed = m_lastOkOwed && line.startsWith("ok");

    if (!firmwareIdentified)
        identifyFirmware(line);

    // Remembered until the next link: it separates a controller that merely starts up locked from
    // one that raised an alarm, which is not unlocked automatically.
    if (line.startsWith("ALARM"))
        m_alarmSeen = true;
    // These prefixes end a command, whether it went well or not: "error:9" is matched by "er" and
    // "ALARM:1" by "AL". Other lines, such as settings or messages, leave it waiting.
    bool answer = (line.startsWith("ok") && !owed) || line.startsWith("er") || line.startsWith("AL")
                  || IsFirmwareError(line) || statusReply;
    if (xToolDialect && line.at(0) == 'M' && std::isdigit(static_cast<unsigned char>(line.at(1))))
        answer = true;
    // The start-up banner counts as an answer, since a reset discards whatever was sent before. In
    // "Grbl 1.1f ['$' for help]" the last 15 characters hold the 14-character hint behind a space,
    // so it is found at 1 and passes the test.
    if (line.startsWith("Grbl ")) {
        static const QByteArray help = QByteArrayLiteral("['$' for help]");
        if (line.right(15).indexOf(help) > 0)
            answer = true;
    }
    if (m_awaitingAnswer)
        noteStreamReply(line, answer);
    // An owed "ok" finishes no command, but it does prove that firmware is there.
    if (owed)
        firmwareAnswered = true;
    if (answer) {
        firmwareAnswered = true;
        // While m_ending is set the reply is only flagged; busy and the awaited request stay
        // untouched.
        if (m_ending) {
            m_endingAnswered = true;
        } else {
            // GRBL answers the line end of "?\n" with an "ok" after the report.
            if (statusReply && m_statusQueryOwesOk)
                oweAnswer();
            // A refused unlock or homing leaves the lock as it is, a refused setting the
            // value the controller had.
            if (m_awaitedSequence != 0) {
                // On a confirming "ok" parseReply has already used up both flags, so this clears
                // only those that met some other answer.
                m_unlockSent = false;
                m_settingSent = false;
            }
            const bool positive = line.startsWith("ok") || statusReply
                || (xToolDialect && line.at(0) == 'M');
            protocol->ready = true;
            busy = false;
            answerRequest(positive);
        }
    }
    // Connecting is kept so that whileConnecting completes the handshake. Otherwise any line leads
    // back to Ready; busy, not state, tells whether the command has been answered.
    if (state != Connecting)
        state = Ready;

    if (!line.startsWith('[') && !line.startsWith('A'))
        return;
    if (line == "[MSG:'$H'|'$X' to unlock]" || line == "['$H'|'$X' to unlock]"
        || line == "ALARM:Abort during cycle" || line == "ALARM: Abort during cycle") {
        // A controller that starts up locked is unlocked as part of connecting. After an
        // alarm the position may be lost: unlocking is the operator's call, so the message
        // (shown above) is all that happens.
        const bool handshake = state == Connecting || startupStep < kLastStartupStep;
        if (handshake && !m_alarmSeen) {
            qDebug() << "GCode: issuing unlock";
            // Written directly, so it neither replaces pendingText nor marks a new request as
            // outstanding; its "ok" clears the lock in parseReply.
            writeDirect(QByteArrayLiteral("$X\n"), true);
        } else {
            qDebug() << "GCode: alarm lock left for the operator";
        }
    } else if (line.startsWith("[OPT:")) {
        readBufferReport(line);
    } else if (line.startsWith("[CLUSTER:")) {
        readClusterReport(line);
    }
}

// Tried on each line until a name is found. Lines that match no known greeting leave
// firmwareIdentified false, so the next line gets its turn.
void Protocol_GCode_Thread::identifyFirmware(const QByteArray &line)
{
    if (xToolDialect && line.startsWith("M100 ")) {
        QByteArray name = line.mid(5);
        if (name.startsWith('"'))
            name.remove(0, 1);
        if (name.endsWith('"'))
            name.chop(1);
        {
            QMutexLocker lock(&protocol->requestLock);
            protocol->reportedControllerName = QString::fromLatin1(name);
        }
        firmwareIdentified = true;
        if (name.endsWith("S1"))
            writeDirect(QByteArrayLiteral("$I\n"), true);
    }
    QString name;
    if (line.startsWith("Grbl ")) {
        const qsizetype bracket = line.indexOf('[');
        // Cuts the hint off the banner: "Grbl 1.1f ['$' for help]" gives "Grbl 1.1f".
        name = QString::fromLatin1(bracket < 0 ? line : line.left(bracket)).trimmed();
        // mid(5) skips "Grbl ", so the version test sees text that starts with the number.
        if (!grblSupportsVariablePower(line.mid(5)) && protocol->laserMode == 1) {
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Your Grbl may not support Variable Power mode (M4)")),
                    ProtocolMsgCallback::kLevelError);
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "If your laser does not turn off between cuts,")),
                    ProtocolMsgCallback::kLevelError);
            message(translated(QT_TRANSLATE_NOOP("gcode_thread", "switch to the GRBL-M3 device")),
                    ProtocolMsgCallback::kLevelError);
        }
    } else if (line.startsWith("Smoothie")) {
        name = QStringLiteral("Smoothie");
    } else if (line.startsWith("[WeCreat")) {
        name = QStringLiteral("WeCreat");
    } else {
        return;
    }
    QMutexLocker lock(&protocol->requestLock);
    protocol->reportedControllerName = name;
    firmwareIdentified = true;
}

// Compares characters, not numbers. M4 laser power needs 1.1f: "1.1f" and "1.2" pass, "1.1e" and
// "0.9j" do not. A point after the third character, as in "1.1.8", passes too.
bool Protocol_GCode_Thread::grblSupportsVariablePower(const QByteArray &version)
{
    if (version.startsWith("1.")) {
        if (version.size() < 3)
            return false;
        const char third = version.at(2);
        const char fourth = version.size() > 3 ? version.at(3) : '\0';
        return third > '1' || (third == '1' && fourth >= 'f') || (third >= '1' && fourth == '.');
    }
    return !version.isEmpty() && version.at(0) > '1';
}

// Takes two independent values from the line: an unusable block count leaves plannerBlocks as it
// was and still lets the buffer size be read.
void Protocol_GCode_Thread::readBufferReport(const QByteArray &line)
{
    // "[OPT:V,15,128]": the second field is the planner's blocks, the third the receive
    // buffer in bytes.
    const qsizetype first = line.indexOf(',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
    if (second < 0 || second + 1 >= line.size())
        return;
    {
        constexpr int32_t kMaxPlannerBlocks = 255; // the report's own byte-sized field
        int32_t blocks = 0;
        qsizetype i = first + 1;
        // The loop leaves once the number exceeds 255, so it can reach 2559 at most and no digit
        // string can overflow it.
        for (; i < second && std::isdigit(static_cast<unsigned char>(line.at(i))) && blocks <= kMaxPlannerBlocks; ++i)
            blocks = blocks * 10 + (line.at(i) - '0');
        // i has to arrive at the comma, so a field that is empty or mixed with other characters,
        // such as "1x", is not accepted.
        if (i == second && i > first + 1 && blocks > 0 && blocks <= kMaxPlannerBlocks)
            plannerBlocks = blocks;
    }
    qint64 value = 0;
    bool digits = false;
    for (qsizetype i = second + 1; i < line.size() && std::isdigit(static_cast<unsigned char>(line.at(i))); ++i) {
        digits = true;
        value = value * 10 + (line.at(i) - '0');
        // The 64-bit accumulator has room for one digit beyond the 32-bit limit, so this test
        // comes in time.
        if (value > std::numeric_limits<int32_t>::max())
            return; // overflow: keep the budget we have
    }
    // No digits or 0 would leave a budget that stops every buffered job.
    if (!digits || value <= 0)
        return;
    receiveBufferBudget = int32_t(value);
    message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Target buffer size found")), ProtocolMsgCallback::kLevelInfo);
}

void Protocol_GCode_Thread::readClusterReport(const QByteArray &line)
{
    constexpr int kMaxCluster = 16;
    qint64 value = 0;
    bool digits = false;
    // Starts at 9, the length of "[CLUSTER:".
    for (qsizetype i = 9; i < line.size() && std::isdigit(static_cast<unsigned char>(line.at(i))); ++i) {
        digits = true;
        // Capping at each digit rules out overflow: "40" goes 4, then 16, and further digits keep
        // it at 16.
        value = std::min<qint64>(value * 10 + (line.at(i) - '0'), kMaxCluster);
    }
    // "[CLUSTER:8]" gives 8, while 0 or a missing number gives 1, so the size is always from 1 to
    // 16.
    clusterSize = int32_t(std::clamp<qint64>(digits ? value : 1, 1, kMaxCluster));
    message(translated(QT_TRANSLATE_NOOP("gcode_thread", "Cluster size found")), ProtocolMsgCallback::kLevelInfo);
}

// Sends a position query and reads its answer on the spot. The lines go to parseReply and not to
// handleReplyLine, so a poll neither frees the worker nor answers a request.
void Protocol_GCode_Thread::pollPosition()
{
    if (pollingSuppressed || !connection)
        return;
    const QByteArray query = wireQuery(protocol->PositionQueryCommand());
    if (query.isEmpty())
        return;
    writeDirect(query, false);
    // A real-time query is answered by its report alone.
    const bool reportAnswers = UsesGrblReplies() && query == "?";
    // Bounds the wait, so a controller that does not answer holds the loop for no longer than the
    // window; a stop or a lost link ends it sooner.
    QElapsedTimer window;
    window.start();
    bool answered = false;
    while (window.elapsed() < kPollReplyWindowMs && !stopRequest && linkUp()) {
        QByteArray line;
        if (!readReplyLine(line)) {
            QThread::msleep(5);
            continue;
        }
        chopTrailingSpace(line);
        const bool ok = line.startsWith("ok");
        if (ok && takeOwedAnswer())
            continue; // an earlier poll's, late
        // Tells parseReply that this "ok" is the poll's, so it does not count as success for a
        // command, an unlock or a setting.
        m_pollReading = ok;
        const bool report = line.startsWith('<');
        // The poll's own exchange is shown only when every line is.
        parseReply(line, false, verboseEcho);
        m_pollReading = false;
        // For a real-time "?" the report ends the exchange; for other queries the report is only
        // data and the "ok" after it is the end.
        if (ok || (reportAnswers && report)) {
            answered = true;
            break;
        }
    }
    // GRBL answers the poll's line end in any case: a late "ok" is still the poll's.
    if (!answered && UsesGrblReplies() && query.endsWith('\n'))
        oweAnswer();
}

// ---- Reply parser ---------------------------------------------------------------------------

bool Protocol_GCode_Thread::showsReply(const QByteArray &line, bool ownQuery) const
{
    if (ownQuery)
        return false;
    // Reports arrive with every poll and would flood the console, so they are shown only in
    // verbose mode or when somebody asked for one.
    if (line.startsWith('<'))
        return verboseEcho || statusQueryOutstanding;
    if (line.startsWith("X:") && protocol && protocol->readsMarlinPositions())
        return verboseEcho || state == AwaitingReply;
    return true;
}

// Reads one line, updates what is known from it and passes it on. Returns true for a closing line
// ("ok" or an error) and false for data or an empty line. showText governs data lines only: errors
// are shown regardless, and echoOk decides about "ok". Must not be called with requestLock held,
// as it may send a reset through sendWorkerText.
bool Protocol_GCode_Thread::parseReply(QByteArray &line, bool echoOk, bool showText)
{
    chopTrailingSpace(line);
    if (line.isEmpty())
        return false;
    // Gives the line its C-style end. text then stops at the first zero byte, so anything behind a
    // zero within the line is ignored.
    line.append('\0');
    QByteArray text = zeroTerminated(line);

    // Some firmware puts a "{...}" block in front of its answer.
    if (text.startsWith('{')) {
        // Ends at the first closing brace: "{a}ok" is read as "ok". Without one, the line is kept
        // whole.
        const qsizetype close = text.indexOf('}', 1);
        if (close > 0) {
            line.remove(0, close + 1);
            text = zeroTerminated(line);
        }
    }

    if (text.startsWith("ok")) {
        // A poll's own "ok", or one it left owing, says nothing of the commands and jobs.
        m_lastOkOwed = !m_pollReading && takeOwedAnswer();
        if (protocol && !m_pollReading && !m_lastOkOwed) {
            protocol->lastReplyOk = true;
            // GRBL answers "$X" or "$H" with "ok" only when it was carried out, so this is where
            // the lock is known to be gone.
            if (m_unlockSent) {
                m_unlockSent = false;
                controllerLocked = false;
                alarmCode = 0;
            }
            // The value is recorded only now, because a refused setting leaves the controller with
            // its old one.
            if (m_settingSent) {
                m_settingSent = false;
                noteControllerSetting(m_sentSetting, m_sentSettingValue);
            }
        }
        if (echoOk)
            message(QString::fromLatin1(text), ProtocolMsgCallback::kLevelInfo);
        // The closing line ends the capture, so the captured text holds the data lines before it
        // but not the "ok".
        captureOn = false;
        // Some replies add the device state: "ok:WORKING_ONLINE" marks a job running on the device
        // and "ok:IDLE" its end; other additions change nothing.
        if (xToolDialect && text.size() > 2 && text.at(2) == ':') {
            const QByteArray rest = text.mid(3);
            if (rest == "WORKING_ONLINE")
                deviceWorking = true;
            else if (rest == "IDLE")
                deviceWorking = false;
        }
        return true;
    }

    m_lastOkOwed = false;
    // Comes before the error branch, which returns early: "ALARM:" lines and "error:9" have to
    // reach the lock tracking too.
    if (UsesGrblReplies())
        trackControllerState(text);

    const bool firmwareError = IsFirmwareError(text);
    if (text.size() >= 2 && (text.startsWith("er") || text.startsWith("AL") || firmwareError)) {
        if (protocol)
            protocol->lastReplyOk = false;
        // Marlin stops for good after this; it takes a reset before it listens again.
        if (firmwareError && text.startsWith("Error:Printer halted"))
            needsReset = true;
        // The probe line of the handshake can meet an alarm lock; that answer is expected.
        if (!(state == Connecting && text == "error:9")) {
            message(QString::fromLatin1(text), ProtocolMsgCallback::kLevelError);
            captureOn = false;
            // Adds the plain-text explanation after the raw code has been shown.
            ParseErrorLine(text);
        }
        return true;
    }

    if (text.startsWith('$') && text.contains('=')) {
        const QList<QByteArray> parts = text.mid(1).split('=');
        if (parts.size() == 2) {
            bool ok = false;
            int32_t number = parts.at(0).toInt(&ok, 10);
            if (!ok)
                number = 0;
            QByteArray valueText = parts.at(1);
            // Older firmware explains each value. "$32=1 (laser mode, bool)" splits into "32" and
            // "1 (laser mode, bool)", and cutting at " (" leaves "1".
            const qsizetype comment = valueText.indexOf(" (");
            if (comment > 0)
                valueText.truncate(comment);
            float value = valueText.toFloat(&ok);
            if (!ok)
                value = 0.0f;
            noteControllerSetting(number, value);
            // Without laser mode GRBL keeps the spindle output on through the G0 moves of a
            // variable-power program.
            if (number == kLaserModeSetting && value == 0.0f && !m_laserModeWarned && UsesGrblReplies()
                && protocol && protocol->LaserOffCommand(true, true).startsWith("M4")) {
                // One warning per link is enough; whileDisconnected clears the mark for the next
                // one.
                m_laserModeWarned = true;
                message(translated(QT_TRANSLATE_NOOP(
                            "gcode_thread", "Laser mode is off ($32=0): the laser stays on during rapid moves")),
                        ProtocolMsgCallback::kLevelDetail);
            }
        }
    }

    if (showText && protocol && protocol->messageCallback)
        message(QString::fromLatin1(text), ProtocolMsgCallback::kLevelInfo);

    if (text.isEmpty())
        qDebug() << "GCode: Got an empty response";

    if (text.startsWith('<')) {
        ParseStatusReport(text);
        // The report has come, so readReplies stops sending the query again.
        statusQueryOutstanding = false;
    } else if (text.startsWith("X:") && protocol) {
        if (protocol->readsMarlinPositions())
            ParseStatusReport(text);
    } else if (text.startsWith('[')) {
        if (text == "[MSG:Reset to continue]") {
            if (protocol && protocol->IsGrbl()) {
                qDebug() << "GCode: issuing reset";
                // The reset byte gets no "ok", so sendPendingText frees the worker at once and a
                // command still waiting is answered as failed.
                sendWorkerText(QByteArray(1, kSoftReset));
            } else {
                needsReset = true;
            }
        } else if (text.startsWith("[xTool")) {
            xToolDialect = true;
        } else if (IsProbeReport(text)) {
            ParseProbeReport(text);
        } else if (IsToolLengthReport(text)) {
            ParseToolLengthReport(text);
        }
    }

    // Reached by data lines only, as closing lines have returned above. Each is stored with a line
    // feed, so the reader can split them again.
    QMutexLocker lock(&captureLock);
    if (captureOn) {
        captureText += text;
        captureText += '\n';
    }
    return false;
}

// Empties the old text and switches recording on in one locked step, so a line being parsed
// meanwhile falls either before or after the change.
void Protocol_GCode_Thread::startCapture()
{
    QMutexLocker lock(&captureLock);
    captureText.clear();
    captureOn = true;
}

void Protocol_GCode_Thread::stopCapture()
{
    QMutexLocker lock(&captureLock);
    captureOn = false;
}

// Ends the capture and hands the text over, leaving it empty, so a second call returns nothing.
QByteArray Protocol_GCode_Thread::takeCapture()
{
    QMutexLocker lock(&captureLock);
    captureOn = false;
    return std::exchange(captureText, QByteArray());
}

// Cuts the state word out of either report form: "<Hold:0|MPos:..." gives "Hold:0" and
// "<Idle,MPos:..." gives "Idle". A line that is no report gives an empty result.
QByteArray Protocol_GCode_Thread::reportState(const QByteArray &line)
{
    if (!line.startsWith('<'))
        return {};
    qsizetype end = 1;
    while (end < line.size() && line.at(end) != '|' && line.at(end) != ',' && line.at(end) != '>')
        ++end;
    return line.mid(1, end - 1);
}

// Keeps controllerLocked, alarmCode and motionReported in step with what the controller says. It
// runs for every line except "ok", whose effect on the lock depends on what was sent and is
// handled in parseReply.
void Protocol_GCode_Thread::trackControllerState(const QByteArray &text)
{
    // GRBL's own words: an alarm locks it; it says so at start-up and after a reset while
    // locked, refuses G-code with error 9 while locked, and confirms an unlock.
    static const QByteArray kAlarm = QByteArrayLiteral("ALARM:");
    if (text.startsWith(kAlarm)) {
        bool ok = false;
        const int32_t code = text.mid(kAlarm.size()).toInt(&ok, 10);
        // Firmware that sends words in place of a number still locks; only the code stays unknown,
        // as 0.
        alarmCode = ok ? code : 0;
        controllerLocked = true;
        motionReported = false;
    } else if (text == "[MSG:'$H'|'$X' to unlock]" || text == "['$H'|'$X' to unlock]" || text == "error:9") {
        controllerLocked = true;
    } else if (text == "[MSG:Caution: Unlocked]" || text == "[Caution: Unlocked]") {
        controllerLocked = false;
        alarmCode = 0;
    } else if (text.startsWith("Grbl ")) {
        motionReported = false; // a reset stops every motion
    } else if (text.startsWith('<')) {
        const QByteArray state = reportState(text);
        if (state.isEmpty())
            return;
        if (state.startsWith("Alarm")) {
            controllerLocked = true;
            bool ok = false;
            // For "Alarm:3" position 6 holds the "3". A plain "Alarm" has no code, so the one from
            // the earlier "ALARM:" line is kept.
            const int32_t code = state.mid(6).toInt(&ok, 10); // "Alarm:n" on some builds
            if (state.size() > 6 && state.at(5) == ':' && ok)
                alarmCode = code;
        } else {
            // A state other than alarm proves that the lock is gone, even when the line confirming
            // the unlock was never read.
            controllerLocked = false;
            alarmCode = 0;
        }
        // A hold still braking ("Hold:1") is motion: a reset now would lose the position.
        motionReported = state == "Run" || state == "Jog" || state == "Hold:1";
        if (m_holdWatch && (state == "Hold:0" || state == "Idle"))
            m_holdSettled = true;
    }
}

// Called last, once the worker is free again: whoever sees its answer may send the next
// request at once and must not find the worker still busy with this one.
void Protocol_GCode_Thread::answerRequest(bool ok)
{
    // Sequence 0 means that nobody waits, as for streams. Since it is set back to 0 below, a
    // request gets at most one answer, even if several places try to give one.
    if (m_awaitedSequence == 0 || !protocol)
        return;
    // Number and result share one value, so a reader gets both from a single read: request 5 gives
    // 11 on success and 10 on failure.
    protocol->requestAnswer = (m_awaitedSequence << 1) | (ok ? 1u : 0u);
    m_awaitedSequence = 0;
}

// Notes that an "ok" is still to come which belongs to no command. The clock restarts with each,
// so it measures from the latest one.
void Protocol_GCode_Thread::oweAnswer()
{
    ++m_owedAnswers;
    m_owedSince.start();
}

// Returns true when the "ok" just read settles such a debt. Debts older than kOwedAnswerMs are
// dropped together; otherwise an "ok" that got lost would cost a later command its answer.
bool Protocol_GCode_Thread::takeOwedAnswer()
{
    if (m_owedAnswers <= 0)
        return false;
    if (m_owedSince.elapsed() > kOwedAnswerMs) {
        m_owedAnswers = 0;
        return false;
    }
    --m_owedAnswers;
    return true;
}

void Protocol_GCode_Thread::noteUnlockText(const QByteArray &text)
{
    // "$H" counts as a prefix, which takes in homing of a single axis, while "$X" must be the
    // whole text. The flag is only raised here and goes down with the answer.
    if (text.startsWith('$') && UsesGrblReplies() && (text.startsWith("$H") || text.trimmed() == "$X"))
        m_unlockSent = true;
}

void Protocol_GCode_Thread::noteSettingText(const QByteArray &text)
{
    // Cleared first, so the mark describes the latest text only and an "ok" cannot confirm a
    // setting sent before it.
    m_settingSent = false;
    if (!text.startsWith('$') || !UsesGrblReplies())
        return;
    // One line of GRBL's own form: "$", the setting's number, "=", the value.
    const QByteArray line = text.trimmed();
    const qsizetype eq = line.indexOf('=');
    // At least one character must stand between "$" and "=": in "$32=0" the sign is at 3, in "$=0"
    // at 1. Several lines at once are left out, since one "ok" could not be matched to one of
    // them.
    if (eq < 2 || line.contains('\n'))
        return;
    const QByteArray number = line.mid(1, eq - 1);
    // Sorts out other commands with an equals sign, such as the jog "$J=G91X1", and signed
    // numbers, which toInt would accept.
    if (!std::all_of(number.cbegin(), number.cend(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return;
    bool numberOk = false;
    bool valueOk = false;
    const int32_t setting = number.toInt(&numberOk, 10);
    const float value = line.mid(eq + 1).toFloat(&valueOk);
    if (!numberOk || !valueOk)
        return;
    m_sentSetting = setting;
    m_sentSettingValue = value;
    m_settingSent = true;
}

// The laser mode is kept in two flags because both being false means something of its own: nothing
// has been reported yet on this link.
void Protocol_GCode_Thread::noteControllerSetting(int32_t number, float value)
{
    storeSetting(number, value);
    if (number == kLaserModeSetting && UsesGrblReplies()) {
        laserModeOffReported = value == 0.0f;
        laserModeOnReported = value != 0.0f;
    }
}

// ---- Worker operations: what a worker without a dialect of its own answers -----------------

void Protocol_GCode_Thread::ParseStatusReport(QByteArray)
{
}

void Protocol_GCode_Thread::ParseProbeReport(QByteArray)
{
}

void Protocol_GCode_Thread::ParseToolLengthReport(QByteArray)
{
}

// With false here, parseReply treats such a line as an ordinary message: it is shown and captured,
// but not read for values.
bool Protocol_GCode_Thread::IsProbeReport(const QByteArray &)
{
    return false;
}

bool Protocol_GCode_Thread::IsToolLengthReport(const QByteArray &)
{
    return false;
}

void Protocol_GCode_Thread::ParseErrorLine(QByteArray line)
{
    if (!UsesGrblReplies())
        return;
    const bool isError = line.startsWith("error:");
    const bool isAlarm = line.startsWith("ALARM:");
    if (!isError && !isAlarm)
        return;
    bool ok = false;
    // "error:" and "ALARM:" are both six characters long, so one offset serves both: "error:9"
    // gives 9. Words in place of a number end the method without an explanation.
    const int code = line.mid(6).toInt(&ok, 10);
    if (!ok)
        return;
    const char *text = isError ? grblErrorText(code) : grblAlarmText(code);
    if (text)
        message(QCoreApplication::translate("grbl_thread", text), ProtocolMsgCallback::kLevelDetail);
}

bool Protocol_GCode_Thread::UsesSmoothieReplies()
{
    // The custom driver answers by its flavour; no other driver without its own worker does.
    return false;
}

bool Protocol_GCode_Thread::IsFirmwareError(const QByteArray &)
{
    return false;
}

// Decides whether the GRBL rules apply, such as real-time queries, owed "ok" lines and lock
// tracking. A missing protocol counts as no.
bool Protocol_GCode_Thread::UsesGrblReplies()
{
    return protocol && protocol->IsCustomGCode() && protocol->IsGrbl();
}

// Null both for numbers outside the table and for the empty slots within it, so callers have to
// test the result.
const char *Protocol_GCode_Thread::grblErrorText(int code)
{
    return code > 0 && code < kGrblErrorCount ? kGrblErrorTexts[code] : nullptr;
}

const char *Protocol_GCode_Thread::grblAlarmText(int code)
{
    return code > 0 && code < kGrblAlarmCount ? kGrblAlarmTexts[code] : nullptr;
}

// ---- Value readers --------------------------------------------------------------------------

bool Protocol_GCode_Thread::parseAxisValues(const QString &field, GCodeAxisRecord &out)
{
    // Expects a labelled field: "WPos:1.0,2.0,3.0" fills three values. Two are the minimum, and
    // from the fifth on they are ignored.
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    QStringList parts = field.mid(colon + 1).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    // The last field of a report can still carry the closing bracket; "3.000>" would fail the
    // conversion below.
    for (QString &part : parts) {
        if (part.startsWith(QLatin1Char(',')))
            part.remove(0, 1);
        else if (part.endsWith(QLatin1Char('>')))
            part.chop(1);
    }
    const int count = int(std::min<qsizetype>(parts.size(), 4));
    // Values are written as they are read, so after a false return out may be partly filled and
    // must not be used.
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const float value = parts.at(i).toFloat(&ok);
        if (!ok)
            return false;
        out.v[i] = value;
    }
    return true;
}

bool Protocol_GCode_Thread::parseProbeValues(const QString &text, GCodeAxisRecord &out, int &flag)
{
    // Expects the text without its label, as the first colon separates values from flag:
    // "1.0,2.0,-3.5:1" gives three values and flag 1. A closing bracket left after the flag makes
    // the conversion fail.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QStringList values = text.left(colon < 0 ? text.size() : colon).split(QLatin1Char(','));
    if (values.size() < 2)
        return false;
    const int count = int(std::min<qsizetype>(values.size(), 4));
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const float value = values.at(i).toFloat(&ok);
        if (!ok)
            return false;
        out.v[i] = value;
    }
    if (colon < 0)
        return false;
    // mid(colon) still includes the colon, which is removed next. flag is written only once
    // everything has been read.
    QString flagText = text.mid(colon).split(QLatin1Char(',')).first();
    flagText.remove(QLatin1Char(':'));
    bool ok = false;
    const int value = flagText.toInt(&ok, 10);
    if (!ok)
        return false;
    flag = value;
    return true;
}

// ---- Status report helpers ------------------------------------------------------------------

QByteArray Protocol_GCode_Thread::stripReportBrackets(const QByteArray &line)
{
    // Each bracket is taken off only if present, so a body without them passes unchanged.
    QByteArray body = line;
    if (body.startsWith('<'))
        body.remove(0, 1);
    if (body.endsWith('>'))
        body.chop(1);
    return body;
}

QList<QByteArray> Protocol_GCode_Thread::statusFields(const QByteArray &body)
{
    // In this form the first entry is the state word. The comma form below yields position fields
    // alone, so a caller cannot count on entry 0 being the state.
    if (body.contains('|'))
        return body.split('|');

    // The older comma form, "Idle,MPos:x,y,z,WPos:x,y,z[,Buf:...]": each position field runs
    // from its label over its three values.
    QList<QByteArray> fields;
    // Lower-casing a byte array keeps its length, so positions found here are valid in body.
    const QByteArray lower = body.toLower();
    for (const char *label : {"mpos:", "wpos:"}) {
        const qsizetype start = lower.indexOf(label);
        if (start < 0)
            continue;
        qsizetype end = start + qsizetype(std::strlen(label));
        // Counting starts after the label. In "MPos:1,2,3,WPos:4,5,6" the third comma stops the
        // first field at "MPos:1,2,3"; the second runs to the end of the text.
        for (int commas = 0; end < body.size(); ++end) {
            if (body.at(end) == ',' && ++commas == kStatusFieldValues)
                break;
        }
        fields.append(body.mid(start, end - start));
    }
    return fields;
}

// Turns a position as the machine reports it into the protocol's orientation. X and Y are
// exchanged first and then given the sign: with swap on and sign -1, (10, 20) becomes (-20, -10).
// The other axes are copied unchanged.
AxisPosition Protocol_GCode_Thread::mapped(const AxisPosition &raw) const
{
    const bool swap = protocol && protocol->swapXY;
    const float sign = protocol ? protocol->axisSign : 1.0f;
    AxisPosition out = raw;
    out.x = swap ? raw.y : raw.x;
    out.y = swap ? raw.x : raw.y;
    out.x.value *= sign;
    out.y.value *= sign;
    return out;
}

AxisPosition Protocol_GCode_Thread::allValid(const GCodeAxisRecord &record)
{
    return AxisPosition(record.v[0], record.v[1], record.v[2], record.v[3]);
}

bool Protocol_GCode_Thread::reportsInches() const
{
    float units = 0.0f;
    // Stays false until the controller has reported the setting, so millimetres are assumed up to
    // then.
    return reportedSetting(kReportInchesSetting, units) && units > 0.0f;
}

// ---- Gathered data --------------------------------------------------------------------------

void Protocol_GCode_Thread::storeSetting(int32_t number, float value)
{
    // The settings are shared between threads, so access goes through m_dataLock. A number
    // reported again replaces its earlier value.
    QMutexLocker lock(&m_dataLock);
    m_reportedSettings.insert(number, value);
}

// Returns a snapshot, which the caller can walk through without the lock while the worker stores
// further values.
QMap<int32_t, float> Protocol_GCode_Thread::reportedSettings() const
{
    QMutexLocker lock(&m_dataLock);
    return m_reportedSettings;
}

// Returns false for a setting not reported so far and leaves value untouched, so a caller may
// preset a default.
bool Protocol_GCode_Thread::reportedSetting(int32_t number, float &value) const
{
    QMutexLocker lock(&m_dataLock);
    const auto it = m_reportedSettings.constFind(number);
    if (it == m_reportedSettings.constEnd())
        return false;
    value = it.value();
    return true;
}

void Protocol_GCode_Thread::appendProbeResult(const AxisPosition &point)
{
    QMutexLocker lock(&m_dataLock);
    m_probeResults.append(point);
}

void Protocol_GCode_Thread::clearProbeResults()
{
    QMutexLocker lock(&m_dataLock);
    m_probeResults.clear();
}

// A copy again: a later clearProbeResults does not affect a list already handed out.
QList<AxisPosition> Protocol_GCode_Thread::probeResults() const
{
    QMutexLocker lock(&m_dataLock);
    return m_probeResults;
}

// ---- Sending --------------------------------------------------------------------------------

void Protocol_GCode_Thread::message(const QString &text, int level)
{
    // While m_noteJobErrors is set, error texts are remembered up to kJobErrorsNoted, so a job
    // that fails on line after line does not pile them up without end.
    if (m_noteJobErrors && level == ProtocolMsgCallback::kLevelError && m_jobErrorsSaid.size() < kJobErrorsNoted)
        m_jobErrorsSaid.insert(text);
    if (protocol && protocol->messageCallback)
        protocol->messageCallback->ProtocolMessage(text, level);
}

QByteArray Protocol_GCode_Thread::wireQuery(const QByteArray &text)
{
    // Without its line end "?" is purely a real-time byte and brings no extra "ok" that could be
    // taken for a command's. Only a text that is nothing but the query is changed.
    if (UsesGrblReplies() && (text == "?\n" || text == "?\r\n" || text == "?\r"))
        return QByteArrayLiteral("?");
    return text;
}

// Writes past the request bookkeeping: busy, ready, state and pendingText stay as they are, so it
// suits probes and real-time bytes. A setting sent this way is not recorded on its "ok", since
// only sendPendingText notes settings.
void Protocol_GCode_Thread::writeDirect(const QByteArray &text, bool echo)
{
    if (text.isEmpty() || !connection)
        return;
    noteUnlockText(text);
    connection->WaitForSpace(int32_t(text.size()));
    connection->Write(text.constData(), int32_t(text.size()));
    if (echo && verboseEcho)
        message(QString::fromLatin1(text), ProtocolMsgCallback::kLevelInfo);
}

// Sends a text of the worker's own as if it were a request. pendingText is replaced, so whileReady
// runs start-up steps only while no request is pending.
void Protocol_GCode_Thread::sendWorkerText(const QByteArray &text)
{
    {
        // The inner block releases the lock before sendPendingText takes it again; holding it
        // across the call would deadlock.
        QMutexLocker lock(&protocol->requestLock);
        protocol->pendingText = text;
    }
    sendPendingText();
}

// True only if every byte is one that GRBL acts on without replying: "~", "!" or a value from 0x80
// up. "?" is left out because a report answers it, and "!\n" because its line end gets an "ok".
bool Protocol_GCode_Thread::isSilentRealtime(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        // Where char is signed, override bytes are negative, and without the cast they would
        // compare as below 0x80.
        const auto byte = static_cast<unsigned char>(c);
        if (c != '~' && c != '!' && byte < 0x80)
            return false;
    }
    return true;
}

// Writes pendingText and leaves the worker waiting for its reply. It serves new requests, the
// worker's own texts and resends alike, so everything belonging to a single exchange is set up
// again here.
void Protocol_GCode_Thread::sendPendingText()
{
    if (!protocol)
        return;
    QByteArray text;
    {
        // The text is copied and the flags are changed under the lock, but the writing happens
        // outside it, so a slow connection does not hold up a thread that wants to file or
        // withdraw a request.
        QMutexLocker lock(&protocol->requestLock);
        text = protocol->pendingText;
        busy = true;
        protocol->ready = false;
        protocol->requestPending = false;
        protocol->lastReplyOk = false;
    }
    statusQueryOutstanding = false;
    m_statusQueryOwesOk = false;
    noteUnlockText(text);
    noteSettingText(text);
    text = wireQuery(text);

    if (!text.isEmpty() && text.size() < kLargeTextBytes) {
        if (connection) {
            connection->WaitForSpace(int32_t(text.size()));
            connection->Write(text.constData(), int32_t(text.size()));
        }
        if (verboseEcho)
            message(QString::fromLatin1(text), ProtocolMsgCallback::kLevelInfo);
        // Bytes the firmware takes without a reply: nothing will answer them.
        if ((text.size() <= kShortRequestBytes && text.at(0) == kSoftReset)
            || (UsesGrblReplies() && isSilentRealtime(text))) {
            // Waiting would end in a false stall report, so the worker is free again at once. The
            // answer is negative because nothing confirms the bytes.
            protocol->ready = true;
            busy = false;
            answerRequest(false);
            return;
        }
        if (text.size() <= kShortRequestBytes && text.at(0) == '?') {
            // Starts the resend logic in readReplies and lets handleReplyLine accept the report as
            // this request's answer.
            statusQueryOutstanding = true;
            statusQueryTimer.restart();
            m_statusQueryOwesOk = UsesGrblReplies() && text.endsWith('\n');
        }
    } else if (connection) {
        qsizetype sent = 0;
        while (sent < text.size() && !stopRequest) {
            const int32_t piece = int32_t(std::min<qsizetype>(kTextPieceBytes, text.size() - sent));
            connection->WaitForSpace(piece);
            // A write may take fewer bytes than offered, so sent moves on by what was accepted:
            // after 100 of 256 the next piece starts at 100.
            const int32_t accepted = connection->Write(text.constData() + sent, piece);
            if (verboseEcho)
                message(QString::fromLatin1(text.mid(sent, piece)), ProtocolMsgCallback::kLevelInfo);
            if (accepted > 0) {
                sent += accepted;
                // The share already sent: 256 of 1100 bytes gives 1 - 844/1100, about 0.23.
                progress = 1.0f - float(text.size() - sent) / float(text.size());
            } else {
                // Nothing was accepted: a closed link ends the loop, while a full one gets a
                // millisecond to drain so that the retry does not spin.
                if (!connection->IsOpen())
                    break;
                QThread::msleep(1);
            }
        }
    }

    progress = 1.0f;
    // During start-up the shorter bound applies, so a query the firmware does not know delays the
    // remaining steps only briefly.
    startCommandClock(startupStep < kLastStartupStep ? std::min<int32_t>(stallBoundMs, kStartupQueryBoundMs)
                                                      : int32_t(stallBoundMs));
    state = AwaitingReply;
    logStatus(translated(QT_TRANSLATE_NOOP("gcode_thread", "Waiting for response...")));
}
