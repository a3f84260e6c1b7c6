// The JCZ worker's main loop: connecting (and flashing a loader board), detecting the board,
// serving the driver's requests while Ready, and running jobs: start, packet feeding, pause,
// the door and stop inputs, the end of the list or its termination, the outputs and the
// completion message.

#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/ProcessServices.h"
#include "laser/connections/Connection.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/galvo/GalvoSequence.h"
#include "laser/galvo/JczOpcode.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr uint32_t kUsbTimeoutMs = 300;
constexpr int kSettleMs = 100;
constexpr int kDisconnectSettleMs = 20;
constexpr int kBusyDetectSleepMs = 20;
constexpr int kEndPollMs = 10;
constexpr int kPausedPollMs = 50;
constexpr int kFastFeedPackets = 8;
constexpr uint16_t kJobEndCode = 3;
constexpr uint16_t kTerminationJumpDelay = 32;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Uses the steady clock, so a change of the system time during a job does not distort its measured
// duration.
int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Writes only when file logging is on, unlike message, which logs in all cases and also informs
// the callback.
void logLine(const char *text)
{
    if (fileLoggingOn)
        qInfo().noquote() << "JCZ:" << text;
}

// Must name the same sources as the function of this name in the board code, so that the start of
// a job and the handshakes agree.
bool fiberSourceNeedsPrepare(int32_t source)
{
    return source == 1 || source == 2 || source == 3; // JPT, IPG_YLP, IPG_YLPM
}

// The addition is done in int, and the cast brings it back to a word, so 0xFFFF wraps to 0.
uint16_t plusOne(uint16_t w)
{
    return static_cast<uint16_t>(w + 1);
}

} // namespace

// Accepts a request only when none is pending, so there is one at a time. On false the pending
// request is unchanged, and the caller decides whether to give up or to force its own.
bool Protocol_JCZFiber_Thread::postRequest(JczRequest r)
{
    JczRequest none = JczRequest::None;
    return request.compare_exchange_strong(none, r);
}

// Rounds to whole seconds and shows hours only when there are some. 65000 ms gives 1:05; 3725400
// ms gives 3725 s, so 1 hour, 62 - 60 = 2 minutes and 5 seconds, shown as 1:02:05. A negative
// time, such as the -1 of jobElapsedMs, counts as 0.
QString Protocol_JCZFiber_Thread::completionText(int64_t elapsedMs)
{
    const int64_t s = std::llround(double(std::max<int64_t>(elapsedMs, 0)) / 1000.0);
    const int64_t h = s / 3600;
    const int64_t m = s / 60 - 60 * h;
    const int64_t sec = s % 60;
    const auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h == 0)
        return QCoreApplication::translate("jcz_thread", "Job completed in %1:%2")
            .arg(m)
            .arg(two(sec));
    return QCoreApplication::translate("jcz_thread", "Job completed in %1:%2:%3")
        .arg(h)
        .arg(two(m), two(sec));
}

int64_t Protocol_JCZFiber_Thread::jobElapsedMs() const
{
    // A negative start time means that no job has been timed yet, and the result is then -1.
    const int64_t start = jobStartMs;
    return start < 0 ? -1 : steadyMs() - start;
}

// Acts only on a change, so the several paths that end a job can each call it without knowing
// whether another has already done so.
void Protocol_JCZFiber_Thread::holdSleep(bool hold)
{
    if (hold == sleepHeld)
        return;
    sleepHeld = hold;
    setSystemSleepAllowed(!hold);
}

// --- Outputs and inputs. ---

namespace {

// `word` with a configured bit driven to its active or inactive level.
uint16_t withBit(uint16_t word, int32_t bit, bool activeHigh, bool active)
{
    if (bit < 0 || bit > 15)
        return word;
    const auto mask = static_cast<uint16_t>(1u << bit);
    // The bit is set when the wanted state matches the polarity and cleared otherwise. Making an
    // active-low bit 3 active clears mask 0x0008; making it inactive sets the mask.
    return active == activeHigh ? uint16_t(word | mask) : uint16_t(word & ~mask);
}

} // namespace

// Changes only the held word; the board sees it at the next writePort. The result is false for an
// unconfigured bit, which lets callers skip the write.
bool Protocol_JCZFiber_Thread::setOutput(int32_t bit, bool activeHigh, bool active)
{
    if (bit < 0 || bit > 15)
        return false;
    outputWord = withBit(outputWord, bit, activeHigh, active);
    return true;
}

// Builds the word a running frame has on the port without changing outputWord. The frame loop puts
// it into list commands, so it should stay in step with what startJob sets for a frame.
uint16_t Protocol_JCZFiber_Thread::frameOutputWord(bool redLit) const
{
    uint16_t word = outputWord;
    word = withBit(word, ports.readyBit, ports.readyHigh, false);
    word = withBit(word, ports.busyBit, ports.busyHigh, false);
    word = withBit(word, ports.redLightBit, ports.redLightHigh, redLit);
    return uint16_t(word | kFrameJobBit);
}

void Protocol_JCZFiber_Thread::writePort()
{
    QByteArray reply;
    execute(reply, CmdWritePort, outputWord);
}

// Passing false does not force the light off: with redLightAlways it stays on.
void Protocol_JCZFiber_Thread::driveRedLight(bool frameJob)
{
    if (setOutput(ports.redLightBit, ports.redLightHigh, ports.redLightAlways || frameJob))
        writePort();
}

void Protocol_JCZFiber_Thread::parkBeam()
{
    const auto coordinate = [](float v) {
        const double r = std::round(double(v));
        // The negated comparison is also true for NaN, so such a value ends at the lower limit
        // instead of reaching the integer cast, where it would be undefined.
        if (!(r >= -kMaxCoordinate))
            return -kMaxCoordinate;
        return r > kMaxCoordinate ? kMaxCoordinate : int32_t(r);
    };
    QByteArray reply;
    execute(reply, CmdGotoXY, uint16_t(coordinate(redRestPoint.x) + kCentreWord),
            uint16_t(coordinate(redRestPoint.y) + kCentreWord));
}

// Turns the latest input word into levels for the triggers, taking each input's polarity into
// account. An input without a valid bit number never updates its trigger.
void Protocol_JCZFiber_Thread::feedTriggers()
{
    const uint16_t word = inputWord;
    const auto level = [word](int32_t bit, bool high) {
        const bool set = ((word >> bit) & 1u) != 0;
        return high ? set : !set;
    };
    // The frame input counts only while the board is idle. The mark input also counts while a
    // frame runs, so it can be noticed during framing but not during marking. The stop and door
    // inputs are followed at all times.
    const bool idle = !busy;
    if (ports.startFrameBit >= 0 && ports.startFrameBit <= 15 && idle)
        frameTrigger.update(level(ports.startFrameBit, ports.startFrameHigh));
    if (ports.startMarkBit >= 0 && ports.startMarkBit <= 15 && (idle || !marking))
        markTrigger.update(level(ports.startMarkBit, ports.startMarkHigh));
    if (ports.stopMarkBit >= 0 && ports.stopMarkBit <= 15)
        stopTrigger.update(level(ports.stopMarkBit, ports.stopMarkHigh));
    if (ports.doorBit >= 0 && ports.doorBit <= 15)
        doorTrigger.update(level(ports.doorBit, ports.doorHigh));
}

// --- The main loop. ---

void Protocol_JCZFiber_Thread::run()
{
    detecting = false;
    if (auto *usb = qobject_cast<Connection_LibUSB *>(m_connection)) {
        usb->writeTimeoutMs = kUsbTimeoutMs;
        usb->readTimeoutMs = kUsbTimeoutMs;
    }
    message(QCoreApplication::translate("gcode_thread", "Waiting for connection..."));
    while (!quit)
        loopPass();
    // The loop has ended, so no other step of this thread talks to the board now. The shutdown
    // sequence is sent only if the link is still open.
    if (m_connection && m_connection->IsOpen() && connState != kDisconnected)
        shutdownBoard();
    holdSleep(false);
    busy = false;
}

// One step of the state machine: it serves a position request, does the work of the current state,
// and then deals with a lost link. The steps only set commFailed; the disconnect and the clean-up
// happen here in one place.
void Protocol_JCZFiber_Thread::loopPass()
{
    servePositionRequest();
    switch (connState.load()) {
    case kDisconnected:
        connectPass();
        break;
    case kDetecting:
        if (busy) {
            sleepMs(kBusyDetectSleepMs);
        } else {
            detecting = true;
            // detectBoard can return true although a command of its handshake failed, so the link
            // flag is checked as well before the state becomes Ready.
            if (detectBoard() && !commFailed)
                connState = kReady;
        }
        break;
    case kReady:
        readyPass();
        break;
    case kRunning:
        runningPass();
        break;
    default:
        connState = kDisconnected;
        break;
    }

    // Comes before the next block on purpose: the disconnect closes the connection, and the block
    // below then sees it closed and resets the state in the same pass.
    if (commFailed) {
        message(QCoreApplication::translate("jcz_fiber_thread", "Error encountered - Disconnected"));
        if (m_connection)
            m_connection->Disconnect();
        commFailed = false;
    }
    if ((!m_connection || !m_connection->IsOpen()) && connState != kDisconnected) {
        if (connState == kRunning) {
            // The job is lost with the board: nothing of it waits for the next connection.
            resetQueue();
            jobStarted = false;
            // Releases a caller that is waiting for the job, which will not finish any more.
            requestDone = true;
        }
        // Only a waiting job is withdrawn. The exchange fails for any other request, and that one
        // stays pending.
        JczRequest pending = JczRequest::JobPending;
        request.compare_exchange_strong(pending, JczRequest::None);
        holdSleep(false);
        connState = kDisconnected;
        detecting = false;
        busy = false;
        paused = false;
        sleepMs(kDisconnectSettleMs);
    }
}

// Makes one connection attempt. A loader board gets its firmware and is disconnected again; any
// other board goes on to detection. While no connection can be opened, each attempt is followed by
// a sleep of reconnectMs.
void Protocol_JCZFiber_Thread::connectPass()
{
    if (!m_connection) {
        sleepMs(reconnectMs);
        return;
    }
    logLine("Attemping connection...");
    m_connection->Open();
    if (!m_connection->IsOpen()) {
        sleepMs(reconnectMs);
        return;
    }
    logLine("Connected");
    auto *usb = qobject_cast<Connection_LibUSB *>(m_connection);
    if (usb && usb->openedProductId == kLoaderProductId) {
        if (firmwareImage.isEmpty()) {
            // The attempts go on in the background, so the flag keeps the message from appearing
            // at each of them.
            if (!loaderReported) {
                message(QCoreApplication::translate(
                    "jcz_fiber_thread",
                    "This board needs its firmware loaded, which this version cannot do."));
                loaderReported = true;
            }
            m_connection->Disconnect();
            sleepMs(reconnectMs);
            return;
        }
        downloadFirmware(firmwareImage);
        sleepMs(kSettleMs);
        // The state is still kDisconnected, so the next pass opens the connection again and looks
        // at the product id anew.
        m_connection->Disconnect();
        return;
    }
    QByteArray buffered;
    // Drains replies left from earlier, which would otherwise be taken as answers to the first
    // detection commands. It ends with the first read that brings nothing.
    while (!quit && m_connection->Read(buffered)) {
        logLine("-- read buffered data");
        buffered.clear();
    }
    boardKind = 0;
    connState = kDetecting;
    sleepMs(kSettleMs);
}

// Sends pending parameters first, then serves one request, updates the red light and finally looks
// for a job to start. A job is not part of the switch because it has to wait for the status query
// below.
void Protocol_JCZFiber_Thread::readyPass()
{
    if (startupParamsPending)
        sendStartupParams();
    switch (request.load()) {
    case JczRequest::Stop:
        terminateJob();
        break;
    case JczRequest::AxisMove:
        moveAxis();
        break;
    case JczRequest::AxisRead:
        readAxis();
        break;
    case JczRequest::SequenceEnd:
        serveSequenceEnd();
        break;
    default:
        break;
    }
    if (connState == kReady && ports.redLightAlways != redLightShown) {
        // The setting is copied before the port is driven. If it changes in between, redLightShown
        // differs from it and the next pass writes the port again.
        const bool on = ports.redLightAlways;
        driveRedLight(false);
        redLightShown = on;
    }
    const int32_t kind = boardKind;
    if (kind >= 1 && kind <= 7) {
        queryStatus();
        // The status is asked for on each pass, but the inputs only on each second one.
        if (++readyPasses % 2 == 0)
            readInputs();
        // Requiring a queued packet keeps the job from starting before there is anything to feed.
        // Until then the request simply stays pending.
        if (request == JczRequest::JobPending && ready && !busy && queuedPacketCount() > 0)
            startJob();
    }
    sleepMs(1);
}

// Takes one action per pass, with requests ahead of the inputs. The door and stop inputs act only
// while marking; a frame just goes on feeding. An input posts a request rather than acting itself,
// so the next pass handles it like a request from the driver.
void Protocol_JCZFiber_Thread::runningPass()
{
    const JczRequest r = request;
    if (r == JczRequest::Stop)
        terminateJob();
    else if (r == JczRequest::Pause)
        pauseJob();
    else if (r == JczRequest::Resume)
        resumeJob();
    else if (marking && takeInputTrigger(doorTrigger) && !paused)
        forceRequest(JczRequest::Pause);
    else if (!marking)
        feedPackets();
    else if (takeInputTrigger(stopTrigger)) {
        forceRequest(JczRequest::Stop);
        message(QCoreApplication::translate("jcz_fiber_thread", "External stop triggered"));
    } else
        feedPackets();
}

// --- Jobs. ---

void Protocol_JCZFiber_Thread::startJob()
{
    // Sets the outputs and prepares the board, but sends no packets and does not run the list;
    // feedPackets does both. The pending request is cleared by exchange, so a Stop that arrived
    // meanwhile is kept.
    logLine("Starting job execution");
    connState = kRunning;
    JczRequest pending = JczRequest::JobPending;
    request.compare_exchange_strong(pending, JczRequest::None);
    holdSleep(true);
    jobStartMs = steadyMs();
    packetsSent = 0;
    jobStarted = false;
    readInputs();
    const bool isMarking = marking;
    const bool isFraming = framing;
    // Each output has its own write, so the ready signal drops before the busy signal rises.
    if (setOutput(ports.readyBit, ports.readyHigh, false))
        writePort();
    if (setOutput(ports.busyBit, ports.busyHigh, isMarking))
        writePort();
    if (setOutput(ports.redLightBit, ports.redLightHigh, isFraming || ports.redLightAlways))
        writePort();
    // The frame job bit stays in outputWord, so later port writes during the job repeat the right
    // value.
    if (isMarking)
        outputWord &= static_cast<uint16_t>(~kFrameJobBit);
    else if (isFraming)
        outputWord |= kFrameJobBit;
    writePort();
    QByteArray reply;
    if (boardKind == 4 && isMarking && board.laserType == kLaserFiber
        && fiberSourceNeedsPrepare(board.fiberSource)) {
        execute(reply, CmdFiberPrepare);
        queryStatus();
    }
    execute(reply, CmdListPrepare);
    // The centre serves as a defined starting value for both words, whatever getPosition brings.
    uint16_t x = kCentreWord;
    uint16_t y = kCentreWord;
    getPosition(x, y);
    execute(reply, CmdGotoXY, plusOne(x), plusOne(y));
    // With the on-demand setting no command is sent, but the flag is still set, so an abort sends
    // the off command in both cases.
    if (isMarking && board.laserType == kLaserFiber) {
        if (!board.oscillatorOnDemand)
            execute(reply, CmdMasterOscillator, 1);
        moOnBoard = true;
    }
}

// Tries a packet twice, sending it whole each time. After the second failure it sets commFailed,
// on which loopPass disconnects and drops the job.
bool Protocol_JCZFiber_Thread::writePacket(const QByteArray &bytes)
{
    if (commFailed || !m_connection)
        return false;
    const auto length = static_cast<int32_t>(bytes.size());
    if (m_connection->Write(bytes.constData(), length) == length
        || m_connection->Write(bytes.constData(), length) == length)
        return true;
    qWarning().noquote() << "JCZ: a list packet could not be written; the job ends";
    commFailed = true;
    return false;
}

// Sends at most one packet per call, so that runningPass can look at requests and inputs between
// packets. With an empty queue or during a pause it only keeps the status and inputs fresh.
void Protocol_JCZFiber_Thread::feedPackets()
{
    if (queuedPacketCount() == 0 || paused) {
        readInputs();
        queryStatus();
        sleepMs(1);
        return;
    }
    // Waits until the board can take another packet. The status query inside is what updates ready
    // and busy, so the loop would not end without it.
    while (!paused && !commFailed && !quit) {
        readInputs();
        queryStatus();
        if (ready || request == JczRequest::Stop || commFailed)
            break;
        // The first packets are polled for without a sleep, so the board's list fills quickly;
        // later ones sleep a millisecond between polls.
        if (packetsSent > kFastFeedPackets)
            sleepMs(1);
    }
    // Only a ready board gets past this point. The packet is taken from the queue after the test,
    // so none is lost when the wait ends for another reason.
    if (paused || commFailed || quit || request == JczRequest::Stop)
        return;
    JczPacket packet;
    if (!takePacket(packet))
        return;
    if (!writePacket(packet.bytes))
        return;
    QByteArray reply;
    execute(reply, CmdPacketWritten, 0);
    const int32_t sent = ++packetsSent;
    // The list is started once two packets are on the board, so the second is there when the first
    // runs out. A job of one packet never gets to 2 and is started in the final block below; a job
    // of two is started here and not again.
    if (sent == 2) {
        execute(reply, CmdRunList);
        jobStarted = true;
    }
    if (packet.final) {
        if (sent == 1) {
            execute(reply, CmdRunList);
            jobStarted = true;
        }
        execute(reply, CmdListComplete, 1);
        endJob();
    }
}

// endJob blocks the worker here, so this loop takes over the duties of runningPass: the status,
// the door and stop inputs, and pause and resume. It leaves when the board is idle, on a stop, on
// a link failure or when the worker quits.
void Protocol_JCZFiber_Thread::waitForJobEnd()
{
    while (busy && !quit && !commFailed && request != JczRequest::Stop) {
        sleepMs(kEndPollMs);
        queryStatus();
        readInputs();
        if (marking && takeInputTrigger(doorTrigger) && !paused)
            forceRequest(JczRequest::Pause);
        if (marking && takeInputTrigger(stopTrigger)) {
            forceRequest(JczRequest::Stop);
            message(QCoreApplication::translate("jcz_fiber_thread", "External stop triggered"));
        }
        if (request == JczRequest::Pause) {
            logLine("T_Pause");
            // pauseJob sets the request back to None, which makes room for the Resume or Stop that
            // the loop below waits for.
            pauseJob();
            while (!quit && !commFailed && request != JczRequest::Resume
                   && request != JczRequest::Stop) {
                sleepMs(kPausedPollMs);
                queryStatus();
                readInputs();
            }
            // After a Stop nothing is resumed: the outer loop ends as well, and endJob goes on to
            // terminateJob.
            if (request == JczRequest::Resume) {
                logLine("T_Resume");
                resumeJob();
            }
        }
    }
}

void Protocol_JCZFiber_Thread::endJob()
{
    logLine("Ending job");
    waitForJobEnd();
    // terminateJob does its own clean-up, message and outputs, so none of the steps below may
    // follow it.
    if (request == JczRequest::Stop) {
        terminateJob();
        return;
    }
    if (commFailed)
        return; // the loop disconnects and drops the job
    driveRedLight(false);
    sendTickle(board.tickleFrequency, board.tickleSlope, board.tickleEnable);
    QByteArray reply;
    if (board.laserType == kLaserFiber) {
        execute(reply, CmdMasterOscillator, 0);
        moOnBoard = false;
    }
    writePort();
    writePort();
    execute(reply, CmdJobEnd41, kJobEndCode);
    execute(reply, CmdJobEnd41, kJobEndCode);
    resetQueue();
    if (marking) {
        message(completionText(jobElapsedMs()));
        // While a galvo runner is open, the lists of a sequence do not signal their own end. The
        // outputs then wait for the SequenceEnd request, served by serveSequenceEnd.
        if (!galvoRunnerOpen) {
            endOfJobOutputs();
            postLaserEvent(LaserEventType::JobCompleted);
        }
    }
    jobStarted = false;
    holdSleep(false);
    connState = kReady;
    // Set last, so a caller that waits for it finds the queue empty and the state already Ready.
    requestDone = true;
}

// Busy goes off before ready comes on, and the done signal follows as a pulse. The worker sleeps
// for the length of the pulse; with a duration of 0 the pulse is just two writes in a row.
// Unconfigured outputs are skipped.
void Protocol_JCZFiber_Thread::endOfJobOutputs()
{
    if (setOutput(ports.busyBit, ports.busyHigh, false))
        writePort();
    if (setOutput(ports.readyBit, ports.readyHigh, true))
        writePort();
    if (setOutput(ports.doneMarkBit, ports.doneMarkHigh, true)) {
        writePort();
        if (ports.doneMarkDurationMs > 0)
            sleepMs(ports.doneMarkDurationMs);
        setOutput(ports.doneMarkBit, ports.doneMarkHigh, false);
        writePort();
    }
}

void Protocol_JCZFiber_Thread::serveSequenceEnd()
{
    // Served only once the outputs are written, so FinishSequence's wait covers them.
    endOfJobOutputs();
    // Clears the request only if it is still this one, so a Stop forced during the done pulse is
    // kept for the next pass.
    JczRequest mine = JczRequest::SequenceEnd;
    request.compare_exchange_strong(mine, JczRequest::None);
    requestDone = true;
}

// Aborts the list, brings the beam to the centre with a one-packet list, and restores the idle
// outputs. It also serves a Stop in the Ready state, when no job runs.
void Protocol_JCZFiber_Thread::terminateJob()
{
    // Read at the start, because the state is set to Ready near the end and the completion message
    // depends on where the stop began.
    const bool wasRunning = connState == kRunning;
    JczRequest mine = JczRequest::Stop;
    request.compare_exchange_strong(mine, JczRequest::None);
    logLine("Terminating job");
    queryStatus();
    QByteArray reply;
    execute(reply, CmdAbort);
    if (board.laserType == kLaserFiber && moOnBoard) {
        execute(reply, CmdMasterOscillator, 0);
        moOnBoard = false;
    }
    outputWord |= kFrameJobBit;
    writePort();
    queryStatus();
    execute(reply, CmdListPrepare);
    uint16_t x = kCentreWord;
    uint16_t y = kCentreWord;
    getPosition(x, y);
    x = plusOne(x);
    y = plusOne(y);
    execute(reply, CmdGotoXY, x, y);
    // The jump length is the straight distance from the centre in board words, cut to a whole
    // number and capped at kMaxLength. 3000 and 4000 words away give 5000 if the cap allows it.
    const double distance = std::hypot(double(int32_t(x) - kCentreWord),
                                       double(int32_t(y) - kCentreWord));
    const auto length = static_cast<uint16_t>(std::min(std::trunc(distance), double(kMaxLength)));
    QByteArray packet;
    packet.reserve(kPacketBytes);
    appendListCommand(packet, ListBegin);
    appendListCommand(packet, ListJumpSpeed, static_cast<uint16_t>(jumpSpeedWord & 0xFFFF));
    appendListCommand(packet, ListJumpDelay, kTerminationJumpDelay);
    appendListCommand(packet, ListJump, kCentreWord, kCentreWord, 0, length, 0);
    while (packet.size() < kPacketBytes)
        appendListCommand(packet, ListNop);
    writePacket(packet);
    execute(reply, CmdPacketWritten, 1);
    execute(reply, CmdRunList);
    execute(reply, CmdListComplete, 1);
    // The outputs are changed only after the jump to the centre has finished or the wait was given
    // up.
    waitNotBusy(false);
    // Writes the frame job bit alone and leaves outputWord as it is; the writes below bring the
    // other levels back.
    execute(reply, CmdWritePort, kFrameJobBit);
    sendTickle(board.tickleFrequency, board.tickleSlope, board.tickleEnable);
    driveRedLight(false);
    if (setOutput(ports.busyBit, ports.busyHigh, false))
        writePort();
    if (setOutput(ports.readyBit, ports.readyHigh, true))
        writePort();
    writePort();
    writePort();
    // Drops what is left of the stopped list, so it cannot be fed at the start of the next job.
    resetQueue();
    jobStarted = false;
    parkBeam();
    // A stopped marking job still reports its time and pulses the done output, but unlike endJob
    // it posts no JobCompleted event.
    if (wasRunning && marking) {
        message(completionText(jobElapsedMs()));
        if (setOutput(ports.doneMarkBit, ports.doneMarkHigh, true)) {
            writePort();
            if (ports.doneMarkDurationMs > 0)
                sleepMs(ports.doneMarkDurationMs);
            setOutput(ports.doneMarkBit, ports.doneMarkHigh, false);
            writePort();
        }
    }
    holdSleep(false);
    // A disconnected state is kept, so the loop will still open the connection again.
    if (connState != kDisconnected)
        connState = kReady;
    requestDone = true;
}

// Sends the command only when the board is not already paused, but clears the request in both
// cases, so a repeated Pause does not stay pending. The paused flag is not set here.
void Protocol_JCZFiber_Thread::pauseJob()
{
    if (!paused) {
        QByteArray reply;
        execute(reply, CmdPause);
    }
    JczRequest mine = JczRequest::Pause;
    request.compare_exchange_strong(mine, JczRequest::None);
}

void Protocol_JCZFiber_Thread::resumeJob()
{
    if (paused) {
        QByteArray reply;
        execute(reply, CmdResume);
    }
    JczRequest mine = JczRequest::Resume;
    request.compare_exchange_strong(mine, JczRequest::None);
}

// --- The external axis. ---

void Protocol_JCZFiber_Thread::moveAxis()
{
    QByteArray reply;
    // A reinitialisation goes through sendSharedParams, so it also uploads the correction table
    // again. With a target of 0 that is the whole task: no move follows, and the request is
    // finished in the else branch.
    if (axisReinitialise) {
        execute(reply, CmdInit);
        sendSharedParams();
    }
    queryStatus();
    if (!axisReinitialise || axisTarget != 0) {
        execute(reply, CmdAxisParams, axisParam1, axisParam2);
        execute(reply, CmdAxisParam2, axisParam3);
        const int32_t kind = boardKind;
        if ((kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7)
            && board.laserType == kLaserFiber) {
            execute(reply, CmdMasterOscillator, 0);
            moOnBoard = false;
        }
        // Sign and magnitude: w1 the low 16 bits, w2 the sign in bit 15 and bits 16-30.
        const int64_t target = axisTarget;
        // A target of -70000 has the magnitude 0x11170: the low word is 0x1170, and the high word
        // is 1 with the sign flag added. The 64-bit type gives even the lowest 32-bit value an
        // absolute value, which is then capped at 0x7FFFFFFF.
        const auto magnitude = static_cast<uint32_t>(std::min<int64_t>(std::llabs(target),
                                                                        0x7FFFFFFF));
        const auto high = static_cast<uint16_t>(((magnitude >> 16) & 0x7FFF)
                                                | (target < 0 ? kNegativeFlag : 0));
        execute(reply, CmdAxisMove, static_cast<uint16_t>(magnitude & 0xFFFF), high);
    } else {
        requestDone = true;
    }
    JczRequest mine = JczRequest::AxisMove;
    request.compare_exchange_strong(mine, JczRequest::None);
}

void Protocol_JCZFiber_Thread::readAxis()
{
    int32_t position = 0;
    // A failed read is stored as kAxisFailed. The result is written before the request is cleared
    // and requestDone is set, because the waiting ReadExternalAxisPosition takes the value as soon
    // as it sees both.
    axisResult = getAxisPosition(position) ? position : kAxisFailed;
    JczRequest mine = JczRequest::AxisRead;
    request.compare_exchange_strong(mine, JczRequest::None);
    requestDone = true;
}
