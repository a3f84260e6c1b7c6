#pragma once
// The worker thread of a G-code driver: it alone talks to the controller. The driver owns it
// (Protocol_GCode_Base::workerThread); the GUI thread only leaves requests and single flags
// in the driver and here. Every reply line goes through parseReply; the firmware subclasses
// read their own status, probe and tool-length reports.

#include "core/ToolModel.h"
#include "laser/Protocol.h"
#include "laser/gcode/GCodeAxisRecords.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

class Connection;
class Protocol_GCode_Base;

class Protocol_GCode_Thread : public QThread
{
    Q_OBJECT
public:
    // Worker states; 2 and 3 are not used.
    enum State : int32_t {
        Disconnected = 0,
        Connecting = 1,
        Ready = 4,
        AwaitingReply = 5,
        Streaming = 6,
    };

    explicit Protocol_GCode_Thread(Protocol_GCode_Base *protocol);
    ~Protocol_GCode_Thread() override;

    // Handles one reply line; true for a line that completes a command ("ok", an error or an
    // alarm). The line is changed: trailing white space removed, a leading "{...}" block
    // removed and a zero byte appended. echoOk shows "ok" lines, showText every other line.
    bool parseReply(QByteArray &line, bool echoOk, bool showText);
    // Whether a reply line read outside a position poll reaches the console. A status report
    // does only as the answer of a status request sent as a command (an operator's "?"), a
    // Marlin position report only while a command awaits its answer ("M114"), and either
    // with every line shown: the polls' late reports and those a controller sends unasked
    // would otherwise bury the rest twice a second. `ownQuery`: the line answers the stall
    // clock's own query.
    bool showsReply(const QByteArray &line, bool ownQuery) const;

    // The firmware's report readers; the base reads nothing.
    virtual void ParseStatusReport(QByteArray line);
    virtual void ParseProbeReport(QByteArray line);
    virtual void ParseToolLengthReport(QByteArray line);
    virtual bool IsProbeReport(const QByteArray &line);
    virtual bool IsToolLengthReport(const QByteArray &line);
    // Explains a GRBL "error:N" or "ALARM:N" line at level 1 when UsesGrblReplies.
    virtual void ParseErrorLine(QByteArray line);
    virtual bool UsesSmoothieReplies();
    virtual bool UsesGrblReplies();
    // A firmware's own error line that "er"/"AL" does not catch (Marlin's "Error:"); such a
    // line answers a command and ends a stream as an error does. The base knows none.
    virtual bool IsFirmwareError(const QByteArray &line);

    // Reads "label:v1,v2[,v3[,v4]]" into out; false when the field has no ":", fewer than
    // two values, or a value that is not a number (values read before it stay stored).
    static bool parseAxisValues(const QString &field, GCodeAxisRecord &out);
    // Reads "x,y[,z[,a]]:flag" into out and flag.
    static bool parseProbeValues(const QString &text, GCodeAxisRecord &out, int &flag);

    // GRBL explanations of error and alarm codes, untranslated; null for a code without one.
    static const char *grblErrorText(int code);
    static const char *grblAlarmText(int code);
    // The machine state of a GRBL status report ("Idle", "Hold:0", "Alarm"...): the text from
    // "<" up to the first "|" or ",", or ">"; empty for a line that is no report.
    static QByteArray reportState(const QByteArray &line);

    // Writes the driver's pending text, marks the worker busy and waits for a reply.
    void sendPendingText();
    // Reads and handles every reply line available now (handshake and idle reader).
    void readReplies();
    // One position query and up to 200 ms of its replies.
    void pollPosition();
    // A debug line of `text`, the busy flag and the state, written only with file logging on.
    void logStatus(const QString &text);

    // True for a text GRBL takes as real-time bytes only, without a reply: "~", "!" and bytes
    // of 0x80 and above, with no line feed. The soft reset and "?" are not among them.
    static bool isSilentRealtime(const QByteArray &text);
    // What goes on the wire for a status query: a GRBL-family controller takes "?" as a
    // real-time byte and answers its report alone, while a line end after it is an empty line
    // GRBL answers "ok" for, an answer that would belong to no line. So "?\n" goes out as "?"
    // there; other firmware and other texts go out as they are.
    QByteArray wireQuery(const QByteArray &text);
    // True when the GRBL version after "Grbl " is recent enough for variable power (M4).
    static bool grblSupportsVariablePower(const QByteArray &version);

    // Copies of the data the worker gathers, safe from any thread.
    QMap<int32_t, float> reportedSettings() const;
    bool reportedSetting(int32_t number, float &value) const;
    QList<AxisPosition> probeResults() const;

    // Fields. The GUI thread writes only the flags marked atomic; the rest belongs to the
    // worker (or to a caller that owns the worker while it is stopped).
    int32_t transferMode = 0; // of the running job: 0 buffered, otherwise send-and-wait
    std::atomic<bool> stopRequest{false};
    Protocol_GCode_Base *protocol = nullptr; // not owned
    Connection *connection = nullptr;        // not owned
    // While set, reply lines other than "ok" and errors are appended to the capture; the
    // worker drops the flag at the next "ok" or error. The caller starts a capture, waits for
    // the flag (or its own time limit) and takes the text; the text is only touched under
    // captureLock, since the worker may still be appending when the caller gives up waiting.
    std::atomic<bool> captureOn{false};
    void startCapture();
    void stopCapture();
    QByteArray takeCapture(); // ends the capture
    QByteArray realtimeQueue; // single bytes that overtake queued lines
    QMutex realtimeLock;      // guards realtimeQueue
    QMutex captureLock;       // guards captureText
    QByteArray captureText;
    std::atomic<int32_t> state{Disconnected};
    // Bytes a buffered stream may leave unacknowledged; never 0.
    std::atomic<int32_t> receiveBufferBudget{128};
    // Moves the controller's planner holds, from its build report; 0 until it has sent one.
    std::atomic<int32_t> plannerBlocks{0};
    std::atomic<int32_t> clusterSize{8}; // values per clustered line the firmware accepts
    std::atomic<bool> firmwareIdentified{false};
    std::atomic<bool> firmwareAnswered{false};
    bool verboseEcho = false;
    bool portFailureReported = false;
    std::atomic<int32_t> startupStep{0}; // 0 to 4
    std::atomic<bool> statusQueryOutstanding{false};
    QElapsedTimer statusQueryTimer;
    int32_t statusQueryResends = 0; // of the current status request; at most kStatusQueryResends
    std::atomic<bool> xToolDialect{false};
    QElapsedTimer pollTimer;
    std::atomic<bool> busy{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> abortRequest{false};
    // The request sequence number Stop saw when it raised abortRequest; a request taken with a
    // higher number was left after the stop, which is then stale for it.
    std::atomic<uint64_t> abortSequence{0};
    uint64_t takenSequence = 0; // of the request the worker took last (worker only)
    std::atomic<bool> streamError{false};
    std::atomic<bool> needsReset{false}; // never cleared for the life of the worker
    std::atomic<bool> pauseRequest{false};
    std::atomic<bool> deviceWorking{false};
    std::atomic<bool> pollingSuppressed{false};
    // What this connection's replies told of the controller, for any thread (cleared when the
    // link drops). Locked from an alarm, an unlock request or a refusal for the lock until a
    // report shows another state or an unlock or homing is answered; alarmCode is the last
    // alarm's number (0 when none was given).
    std::atomic<bool> controllerLocked{false};
    std::atomic<int32_t> alarmCode{0};
    // False from the moment a stall clock gave the controller up until its next reply line.
    std::atomic<bool> controllerAnswering{true};
    // The controller reported setting 32 (laser mode) as 0, or as on.
    std::atomic<bool> laserModeOffReported{false};
    std::atomic<bool> laserModeOnReported{false};
    // Reply lines other than status reports read since the worker started: a waited command
    // whose answer is still coming (the lines of "$$") is not given up while they arrive.
    std::atomic<uint32_t> replyLinesRead{0};
    // The last status report showed the machine moving: a run, a jog or a hold still braking.
    std::atomic<bool> motionReported{false};
    std::atomic<float> progress{1.0f};
    float accumulatedStreamTime = 0.0f; // seconds
    std::atomic<float> elapsed{-1.0f};    // seconds, -1 when no job runs
    std::atomic<float> total{-1.0f};      // seconds, the running job's whole estimate; -1 when none
    float estimate = 0.0f;                // seconds, 0 when none

    // The working values of the running stream (worker only; tests read them once it ended).
    QElapsedTimer streamTimer;
    int32_t streamBytesInFlight = 0;   // sent, counted and not yet acknowledged
    int32_t streamMaxBytesInFlight = 0; // the most bytes in flight during the job
    QList<int32_t> pendingLengths;      // one entry per counted line in flight, with its "\n"
    int32_t streamLinesSent = 0;
    int32_t streamOkCount = 0;
    int32_t streamReplyCount = 0;       // "ok" and error replies

    // How long bytes may stay unacknowledged before a stream takes the controller for gone;
    // also send-and-wait's wait for one reply. Tests shorten it.
    std::atomic<int32_t> stallBoundMs{kStallBoundMs};
    static constexpr int32_t kStallBoundMs = 50000;
    // GRBL: a status query after each second without any reply keeps a long move alive.
    static constexpr int32_t kStallQueryMs = 1000;
    // A start-up query is given up after this (or the stall bound when shorter): the next one
    // must not go out while an answer may still be on its way, nor wait for good.
    static constexpr int32_t kStartupQueryBoundMs = 5000;
    // The wait for the laser-off answer of an ending once the controller was found silent or
    // halted: it is not expected to answer, and the link must come free soon.
    static constexpr int32_t kQuietEndingWaitMs = 2000;
    // A piece without a line end longer than this is no reply; it is shown once, this long.
    static constexpr int32_t kGarbledReplyChars = 256;
    // GRBL's Stop during motion: the feed hold is given this long to bring the machine to
    // rest, with a status query every kHoldPollMs, before the reset goes out regardless.
    static constexpr int32_t kHoldSettleMs = 1000;
    static constexpr int32_t kHoldPollMs = 100;
    // The "ok" GRBL owes for the line end of a "?\n" poll whose report came first is taken
    // for the poll's only this long; later it is nobody's.
    static constexpr int32_t kOwedAnswerMs = 2000;
    // The distinct refusals a failed job's ending names before it cuts the list.
    static constexpr int kRefusalsNamed = 3;
    // The distinct error texts of a job kept to compare its ending with; a job refused line by
    // line says the same few texts again and again.
    static constexpr qsizetype kJobErrorsNoted = 64;
    // GRBL's laser mode setting: 0 keeps the laser on through rapid moves of an M4 program.
    static constexpr int32_t kLaserModeSetting = 32;

    static constexpr float kMillimetresPerInch = 25.4f;
    static constexpr int32_t kStatusQueryResends = 5;
    static constexpr int32_t kStatusQueryResendMs = 200;
    static constexpr int32_t kPollPeriodMs = 500;
    static constexpr int32_t kPollReplyWindowMs = 200;
    static constexpr int32_t kLastStartupStep = 4;
    // GRBL's $13: positions reported in inches when above 0.
    static constexpr int32_t kReportInchesSetting = 13;

protected:
    void run() override;

    // One pass of the run loop for each state.
    void whileDisconnected();
    void whileConnecting(const QByteArray &probe);
    void whileReady(bool polling);
    // The clean-up after the connection closed: flags cleared, a waiting request withdrawn.
    void dropConnection();
    void runStartupStep();
    // A job request (or a command run as a stream): streams it, then answers the request.
    // A stopped job, and one that ended on an error, an alarm, an over-long line or a stalled
    // controller, is then ended on the controller by the abort command and laser off.
    virtual void runJobRequest();
    // Streams every stream of the request, each buffered or send-and-wait by transferMode.
    void runStreams();
    // Character counting: keeps at most the receive-buffer budget of bytes unacknowledged.
    void streamBuffered();
    // Reads every reply available now for streamBuffered.
    void readStreamReplies();
    // One line in flight: each line waits for its own reply.
    void streamSendAndWait();
    // Waits for the reply to send-and-wait line `lineNumber`; false when none came.
    bool waitForLineAck(int32_t lineNumber);
    // Writes the real-time queue, when it holds anything, ahead of the next line.
    void writeRealtimeQueue();
    // Writes one stream line (text plus "\n") and echoes it when verbose.
    void writeStreamLine(const QByteArray &text);
    // True for a stream line the controller answers with "ok" or an error.
    bool isCountedLine(const QByteArray &line);
    // Seconds the stream timer has run; tests replace the clock.
    virtual double streamClockSeconds() const;

    // What every stream does first and last, in both modes.
    struct StreamStart
    {
        QByteArray text;
        int32_t before = 0; // bytes of the job's earlier streams
        int32_t total = 0;  // bytes of the whole job
    };
    // The pause, resume, laser-off and laser-on texts, built once per stream, and the room
    // they need in the receive buffer before a pause is carried out.
    struct StreamTexts
    {
        QByteArray pause, resume, laserOff, laserOn;
        int32_t pauseReserve = 0;
    };
    // Takes the stream from the request block and marks the worker busy.
    StreamStart beginStream();
    StreamTexts buildStreamTexts();
    // The elapsed time from `streamSeconds` of this stream, and the job's estimate beside it.
    void updateStreamTimes(float streamSeconds);
    // The laser-on state after `written` went out.
    static void trackLaserState(const QByteArray &written, const StreamTexts &texts, bool &laserOn);
    void logStreamStatistics(qsizetype size);
    // The end of a stream: sleep allowed again, pause cleared, times reset. The worker stays
    // busy; runJobRequest answers the request once the job's ending is done.
    void finishStream(bool completed);
    // Writes `raw` as it is (its own "\n" included); echoes `echo` when verbose and not empty.
    void writeStreamText(const QByteArray &raw, const QByteArray &echo = {});
    // A buffered stream's laser text, counted against the budget like a job line.
    void writeCountedText(const QByteArray &raw);

    // The stall clock of a buffered stream: restarted by acknowledgements, by a GRBL status
    // report showing the machine at work, and on other firmware by any reply line.
    void startStallClock();
    void noteStreamReply(const QByteArray &line, bool acknowledges);
    // Queries a quiet GRBL controller; true, with the stream error set and the message given,
    // once bytes have been in flight without an answer for stallBoundMs.
    bool streamStalled();

    // Ends what the controller is doing after a stop or a failed stream: the abort command
    // (after 200 ms when `settleFirst`, or after GRBL's feed hold when `holdFirst`), 200 ms
    // later the laser-off text, and a wait of at most stallBoundMs for its answer. Nothing is
    // written once the link has dropped, so nothing reaches a later link.
    void abortController(bool settleFirst, bool holdFirst = false);
    // GRBL's feed hold ("!") and a wait of at most kHoldSettleMs for a report of the machine
    // at rest; true when it came. A reset after a settled hold keeps the position and raises
    // no alarm.
    bool holdBeforeReset();
    // A stop of GRBL motion goes through the feed hold only where the hold darkens the beam
    // (laser mode reported on, variable power); otherwise GRBL is reset at once, without the
    // settling pause other firmware gets before its abort command.
    bool holdsBeforeReset();
    bool resetsAtOnce();
    // A stop raised while a command or the start-up homing is outstanding, acted on at once.
    void answerAbortRequest();
    // How the job that just ran ended, from what its streams and its ending saw; stored in the
    // driver and sent at level -1 (the completion text of send-and-wait at its own level 0).
    void recordJobEnd(bool stopped, bool completed, bool sendAndWait);
    // Notes an answer that refuses a job line (an error reply); true for one.
    bool noteRefusal(const QByteArray &received);
    // A stream's protocol fault: an answer no line sent can own, or (with `text`) a reply the
    // parser could not read, which may have swallowed a line's answer.
    void protocolFault(const QString &text = QString());
    // A garbled reply read during the running stream is such a fault; true when one was.
    bool garbledReplyFault();
    QByteArray probeLine() const;
    // Handles one reply line that ReadLine delivered.
    void handleReplyLine(QByteArray line);
    void identifyFirmware(const QByteArray &line);
    void readBufferReport(const QByteArray &line);
    void readClusterReport(const QByteArray &line);
    // Leaves `text` as the pending text and sends it with sendPendingText.
    void sendWorkerText(const QByteArray &text);
    // What a reply tells of the controller's lock, motion and laser mode (GRBL dialects).
    void trackControllerState(const QByteArray &text);
    // The answer a waited command request gets; published for the GUI thread once.
    void answerRequest(bool ok);
    // True for an "ok" that belongs to a status poll written earlier (and takes it).
    bool takeOwedAnswer();
    void oweAnswer();
    // Notes that `text` unlocks the controller once it is answered "ok".
    void noteUnlockText(const QByteArray &text);
    // Notes a GRBL setting line ("$32=1") sent as a command: once the controller answers it
    // "ok", the setting is known with that value, as "$$" would now report it.
    void noteSettingText(const QByteArray &text);
    // A setting the controller reported or took: stored, and laser mode ($32) followed.
    void noteControllerSetting(int32_t number, float value);
    // Writes `text` straight to the controller, outside the request block.
    void writeDirect(const QByteArray &text, bool echo);
    // Sleeps `ms` milliseconds in short slices; false when a stop was requested meanwhile.
    bool nap(int ms);
    // The link the handshake ran on is still open: not closed, nor closed and made anew by a
    // connection that reconnects by itself.
    bool linkUp() const;
    // Takes the request the GUI thread left, under the request lock: false when there is none
    // (Stop withdrew it). `asStream` tells a job (or a command too big for one write).
    bool takeRequest(bool &asStream);
    // One reply line from the connection. A piece without a line end longer than any reply
    // (the connection hands out a full ring of it) is shown once, cut, and the rest of that
    // run up to its line end is dropped.
    bool readReplyLine(QByteArray &line);
    // The stall clock of a written command or the start-up homing: bounded by `boundMs`,
    // kept alive as a buffered stream's is; at the bound the command is given up.
    void startCommandClock(int32_t boundMs);
    void checkCommandStall();
    static QString translated(const char *text); // in the context "gcode_thread"
public:
    // The end-of-stream texts for `seconds` of streaming: the buffered form (translated,
    // "m:ss" or "h:mm:ss") and the send-and-wait form ("m:ss", minutes past 59 kept).
    static QString bufferedCompletionText(float seconds);
    static QString sendAndWaitCompletionText(float seconds);
    // The texts of a job that did not complete (translated).
    static QString refusedText(int lines, const QList<QByteArray> &refusals);
    static QString protocolFaultText();
    // A reply the parser cannot read (no line end within any reply's length) during a job.
    static QString garbledReplyText();
protected:

    // Sends text to the driver's message callback, when there is one.
    void message(const QString &text, int level);
    // Publishes a raw controller record as a tool-state position: X and Y through the
    // driver's output mapping, Z and the fourth axis as they are.
    // `raw` holds the values in the controller's order (x first, y second).
    AxisPosition mapped(const AxisPosition &raw) const;
    static AxisPosition allValid(const GCodeAxisRecord &record);
    bool reportsInches() const;
    void storeSetting(int32_t number, float value);
    void appendProbeResult(const AxisPosition &point);
    void clearProbeResults();

    // Splits the body of a status report (without "<" and ">") into its fields: the
    // "|"-separated parts, or for the older comma form the position fields, each cut after
    // its three values.
    static QList<QByteArray> statusFields(const QByteArray &body);
    static QByteArray stripReportBrackets(const QByteArray &line);

private:
    QElapsedTimer m_stallClock;     // since the last sign of the controller working
    QElapsedTimer m_sinceReply;     // since the last reply line of any kind
    QElapsedTimer m_sinceStallQuery;
    int32_t m_stallQueries = 0;     // status queries of the stall clock not yet answered
    QByteArray m_lastMotionPosition; // of the last report of motion the stall clock read
    bool m_awaitingAnswer = false;  // a command or the homing runs on the command stall clock
    int32_t m_commandBoundMs = kStallBoundMs;
    bool m_judgedSilent = false;    // the last stall clock gave the controller up
    bool m_garbledRun = false;      // dropping the rest of a piece without a line end
    bool m_garbledReply = false;    // a garbled reply was read since the running stream began
    bool m_alarmSeen = false;       // since the connection opened
    uint64_t m_linkGeneration = 0;  // the connection's link the handshake started on
    // The request sequence number of the command whose answer the GUI thread waits for; 0 when
    // none is outstanding.
    uint64_t m_awaitedSequence = 0;
    bool m_unlockSent = false;      // "$X" or a homing is out: its "ok" unlocks
    bool m_settingSent = false;     // a "$n=value" command is out: its "ok" sets the value
    int32_t m_sentSetting = 0;
    float m_sentSettingValue = 0.0f;
    bool m_pollReading = false;     // pollPosition reads its own answer
    int32_t m_owedAnswers = 0;      // "ok" lines GRBL owes for polls answered by their report
    QElapsedTimer m_owedSince;
    bool m_lastOkOwed = false;      // parseReply took the last "ok" for a poll's
    bool m_statusQueryOwesOk = false; // the status request out is "?\n" on GRBL
    bool m_holdWatch = false;       // the Stop's feed hold waits for a report of rest
    bool m_holdSettled = false;
    // What the running job's replies and its ending saw (worker only).
    bool m_protocolFault = false;
    float m_jobEstimate = 0.0f;     // seconds, the running request's estimate (0: none)
    QString m_faultText;            // the message of the protocol fault
    bool m_linkLost = false;
    bool m_countRefusals = false;   // refusals count from the job's start to its laser-off text
    int32_t m_refusedLines = 0;
    int32_t m_firstRefusedLine = 0;
    QList<QByteArray> m_refusals;   // distinct refusal replies, in order
    QByteArray m_haltReply;         // the alarm that ended the job
    int32_t m_haltLine = 0;         // the line the job's halt is at
    bool m_laserModeWarned = false; // since the connection opened
    // The error texts said while the running job went on: its ending, when one of them
    // already named it (a fault, a lost link, a silent controller), is not said again.
    QSet<QString> m_jobErrorsSaid;
    bool m_noteJobErrors = false;
    bool m_settingsAsked = false;   // the start-up settings query is out, the NGC query due
    // While a job's ending writes its abort texts, answers are noted here instead of freeing
    // the request block.
    bool m_ending = false;
    bool m_endingAnswered = false;

    mutable QMutex m_dataLock; // guards the reported settings and the probe results
    QMap<int32_t, float> m_reportedSettings;
    QList<AxisPosition> m_probeResults;
};
