#pragma once
// The state and command texts every G-code driver shares: the settings taken from the device,
// the output options the texts and the line writers read, the connection options, and the
// texts of the short commands (home, abort, laser, air, queries, pause). Each firmware is a
// small subclass; the main window owns the driver, the driver owns its streaming worker.

#include "core/geometry/Point2.h"
#include "laser/Protocol.h"
#include "laser/gcode/GCodeAxisRecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>

class Connection_Serial;
class Protocol_GCode_Thread;

class Protocol_GCode_Base : public Protocol
{
    Q_OBJECT
public:
    explicit Protocol_GCode_Base(DeviceDefinition *device = nullptr);
    ~Protocol_GCode_Base() override;

    // Set-up.
    void LoadSettings() override;
    void SetDevice(DeviceDefinition *device) override;
    void SetConnection(Connection *connection) override;
    bool GetTCPPort(uint16_t &port) override;
    int GetBaudRate() override;
    void SetBaudRate(int baud) override;
    float GetSScale() override;
    void SetSScale(float scale) override;
    void SetOutputAxes(bool swapXY, bool negativeWorkspace) override;
    bool GetUserOrigin(float origin[2]) override;
    bool HasWorkOffsets() override;
    bool SupportsOverrides(int kind) override;

    // What every G-code kind can do.
    bool IsGCodeBased() override;
    bool SupportsUserOrigin() override;
    bool SupportsGoToOrigin() override;
    bool SupportsFinishPosition() override;
    // Back to the start in a job from the current position; else the user's finish position
    // when it is on, taken into plan coordinates (`start` is machine 0, 0 in an absolute job
    // and the user origin in a job from there).
    bool JobFinishPoint(int startFrom, QPointF start, QPointF &finish) override;
    bool SupportsZAxis() override;
    bool SupportsAAxis() override;
    bool SupportsMaterialHeight() override;
    bool SupportsSkipWhite() override;
    bool HasConsole() override;
    bool SupportsStartEndPause() override;
    bool SupportsOverscan() override;
    bool SupportsG0Overscan() override;
    bool SupportsMachineCoordinates() override;
    // The travels of the last size check, once they differed from the device's bed.
    bool reportedMachineSize(float &width, float &height) override
    {
        // The flag is stored after the travels, so reading it first sees them whole.
        if (!machineSizeMismatch.load())
            return false;
        width = reportedTravelX;
        height = reportedTravelY;
        return true;
    }
    bool SupportsOutlineFrame() override;
    bool SupportsContinuousFrame() override;

    // The rotary set-up kept in the device's settings ("rotaryMode", "rotaryAxis",
    // "rotarySteps", "rotaryDiameter"); false and nothing touched without a device.
    bool GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                         float &diameter) override;
    bool SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter) override;
    bool GetRotaryEnabled(bool &enabled) override;
    bool SetRotaryEnabled(bool enabled) override;

    // Until the streaming worker takes it over, a G-code driver refuses every job.
    int SendJob(const QByteArray &job, const QString &name, int flags) override;

    // Machine commands (Protocol_GCode_Motion.cpp); the step jogs are on Protocol_GCode.
    // Each refuses while busy or not connected. The position is the reported work position.
    using Protocol::AutoFocus;
    using Protocol::Home;
    using Protocol::SetUserOrigin;
    using Protocol::StopContinuousJog;
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    // Waits up to a second for the homing's answer: false when the controller refuses it,
    // true when it answers "ok" or is still homing.
    bool Home() override;
    bool AutoFocus() override;
    // "$J=" jogs of the GRBL family; speed 0 takes the controller's maximum rate. An A jog
    // (aJog) always carries its A word, and in machine coordinates no Z word.
    bool grblJogXY(float x, float y, float speed, int jogOriginType);
    bool grblJogZA(float z, float a, float speed, int machine, bool aJog = false);
    // A machine-coordinate "$J=" jog towards the bed edge (X, Y) or 10 m away (other axes),
    // cancelled by the stop (0x85); the stop waits up to 1 s for a still unanswered jog line.
    bool StartContinuousJog(char axis, int direction, float speed) override;
    bool StopContinuousJog(char axis) override;
    bool OverrideSpeed(int code) override;
    bool OverridePower(int code) override;
    // The position in `space` (1 machine, 2 work) as the user origin, read after a fresh
    // position query; stored in the device as "UserOriginX"/"UserOriginY".
    bool SetUserOrigin(int space) override;
    bool ClearUserOrigin() override;
    // The machine position as the finish position; outside the bed the user is asked first.
    bool SetFinishPosition() override;
    // Keeps (x, y), the machine position just read, as the finish position and in the device's
    // settings; off the bed only when the user says so. False when declined.
    bool storeFinishPosition(float x, float y);
    bool continuousJogActive = false; // a continuous jog was started and not yet stopped

    // Command texts. An empty text means the firmware has no such command and nothing is sent.
    virtual QByteArray HomeCommand();
    virtual QByteArray AbortCommand() = 0;
    // The laser-on text (on) or the laser-off text; `dynamic` asks for the power-following
    // mode where the firmware has one.
    virtual QByteArray LaserOffCommand(bool on, bool dynamic) = 0;
    virtual QByteArray LaserModeCommand();
    // `layer` is the layer being written, null outside a job.
    virtual QByteArray AirAssistCommand(bool on, const CutSetting *layer);
    virtual QByteArray ZProbeCommand();
    virtual QByteArray PositionQueryCommand();
    virtual QByteArray StatusQueryCommand();
    virtual QByteArray PauseCommand();
    virtual QByteArray ResumeCommand();
    // The lines that end a job for the given Start From mode.
    virtual QByteArray JobEndCommands(int startFromMode);
    virtual bool SupportsGrblJog();
    virtual bool UsesStatusPolling();
    // Asks for a status report where the controller is polled; false where it is not.
    virtual bool PollStatus();
    // Run by the worker after it has read the controller's settings.
    virtual void ParseMachineConfiguration();
    virtual void OnConnectCommands();
    virtual bool ReportsInInches() = 0;
    // The worker reads "X:... Y:..." lines as the position (Marlin's report form).
    virtual bool readsMarlinPositions();

    // The line writers the job writers' shared shape walk (GCodeShapeWalk) drives: kind 0
    // travels or scans white, 1 cuts or burns; targets are design millimetres. Each dialect
    // writes its own lines; the base writes none.
    virtual void CutMoveCommand(int, Point2, QByteArray &, bool, float, bool) {}
    virtual void ScanLineCommand(int, Point2, QByteArray &, bool) {}

    // Writes `value` with |places| decimals in the G-code number format, honouring
    // stripLeadingZero; returns the value as written. A value that cannot be written appends
    // "0" and sets numberError.
    float appendNumber(float value, int places, QByteArray &out);
    // Compares the controller's reported travels (mm) with the device's bed and raises
    // machineSizeMismatch, with one level -3 message, when they differ by a whole millimetre.
    void checkMachineSize(float travelX, float width, float travelY, float height, float travelZ);

    // A raster move split into `count` equal parts, each with its own power (percent), as one
    // line with colon-separated S values. Deltas from the tracked position.
    void emitClusterMove(int kind, Point2 target, int count, const float *powers, QByteArray &out,
                         bool useG0);
    // Takes the raster segment from `from` to `target` at `power` into the cluster (`count`
    // values in `powers`, which has room for maxClusterValues, each part `step` long) when it is
    // collinear and 1 to 4 parts long, subdividing the cluster for shorter parts; a zero-length
    // segment is taken and adds nothing. False leaves the cluster unchanged: the caller writes
    // it and starts a new one.
    bool addToCluster(int &count, float *powers, Point2 &step, Point2 target, Point2 from,
                      float power);

    // Unit rules of the line writers, from the device's display units. A length in output
    // units is mm times outputLengthFactor(); appendLength returns, in double precision, the
    // exact decimal value it wrote (0 after a number error).
    static float outputLengthFactor();
    static int outputUnitKind();
    double appendLength(double value, int places, QByteArray &out);
    // A feed word's value: mm/s as length units per minute with outDecimals - 1 places.
    void appendFeed(float mmPerSec, QByteArray &out);
    // An S word's value: power percent / 100 times sScale with sDecimals places.
    void appendSValue(float powerPercent, QByteArray &out);
    // The feed of a move that turns the rotary axis by `rotaryMm` of design length (times
    // rotaryScale gives rotary units) while the linear axis moves `linearMm`.
    float rotaryFeed(double linearMm, double rotaryMm) const;

    // Settings and output options. Written on the GUI thread before the worker starts and on
    // later LoadSettings calls; the worker only reads them.
    QByteArray axisLetters = QByteArrayLiteral("XYZAB"); // letters of axis indices 0 to 4
    int32_t laserMode = 1; // 1: powered by S words while on; 0: switched around every cut
    bool constantPower = false; // the layer being written asks for constant power
    float sScale = 1.0f;        // S value of 100 % power
    bool homeOnStartup = true;
    bool enableUserFinish = true;
    bool stripLeadingZero = false; // numbers between -1 and 1 lose their leading zero
    bool omitRepeatedMotion = false;
    bool skipWhite = false;
    bool useG0ForOverscan = false;
    bool whiteAsG0 = false; // skipWhite with a white speed of exactly 0
    bool clustering = false;
    bool optimizeZ = false;
    bool enableGrblJog = false;
    std::atomic<bool> positionTimer{false}; // the worker polls the position
    bool snapMakerHeader = false;
    bool forceSValue = false;
    float skipWhiteSpeed = 0.0f; // mm/s
    bool negativeZ = false;
    float userOriginX = 0.0f, userOriginY = 0.0f; // mm
    float userFinishX = 0.0f, userFinishY = 0.0f; // mm
    std::atomic<bool> transferMode{false}; // send-and-wait; the worker copies it per job
    int32_t baudRate = 115200;
    bool enableDTR = false;
    int32_t targetBufferSize = 128; // bytes of the controller's receive buffer
    bool swapXY = false;
    bool negativeWorkspace = false;
    char axisLetterX = 'X';
    char axisLetterY = 'Y';
    float axisSign = 1.0f;
    int32_t outDecimals = 3; // decimal places of lengths
    int32_t sDecimals = 1;   // decimal places of S values

    // The output state of the line writers (CutMoveCommand, ScanLineCommand, the cluster writer,
    // ZMoveCommand, DwellFireCommand, LaserOnCommand). Written only on the thread that builds a
    // program. A writer that begins a program resets what it relies on: the job and frame
    // writers set outDecimals, relativeMode, motionMode, the origin, the tracked position,
    // lastFeed and lastPower; -1 in lastFeed, lastPower or motionMode means "not yet written",
    // so the first words of a program always appear. speed and power are set by the caller
    // before each cut or scan move; a white scan move carries its own power (usually 0).
    int32_t maxClusterValues = 8; // most S values in one clustered line
    bool relativeMode = false;    // the program is in G91
    bool relativeZ = false;       // Z moves are written as G91 deltas
    int32_t motionMode = -1;      // last motion word: -1 unknown, 0 G0, 1 G1
    float originX = 0.0f, originY = 0.0f, originZ = 0.0f; // mm, subtracted from every target
    // The head position relative to the origin, in mm, exactly as the controller was told:
    // every writer takes back the value it wrote, so rounding never accumulates.
    double currentX = 0.0, currentY = 0.0, currentZ = 0.0;
    float speed = 0.0f;     // mm/s of the next cut or scan move
    float power = 0.0f;     // percent of the next cut or scan move
    float lastFeed = -1.0f; // mm/s of the last F word
    float lastPower = -1.0f; // percent of the last S word or laser command
    bool rotaryOn = false;
    char rotaryLetter = 'Y';    // output letter of the rotary axis
    float rotaryScale = 1.0f;   // rotary units per mm of design Y
    float rotaryCircumference = 100.0f; // mm
    // Set by the number writer when a value could not be written; cleared when a program, jog
    // or frame text begins, and checked before that text is sent.
    bool numberError = false;
    // The last program handed to SendJob was a job rather than a frame or a macro.
    bool lastSendWasJob = false;

    // Written by the worker, read by the main window's machine-size dialog.
    std::atomic<bool> machineSizeMismatch{false};
    float reportedTravelX = 0.0f, reportedTravelY = 0.0f, reportedTravelZ = 0.0f; // mm
    // Set by the worker once a status report carried work-coordinate offsets.
    std::atomic<bool> hasWorkOffsets{false};

    // The streaming worker, owned; created by Initialize.
    Protocol_GCode_Thread *workerThread = nullptr;

    // The request block the GUI thread shares with the worker. The GUI thread leaves a request
    // only while `ready` is set and clears it when it does; the worker sets it again once the
    // request has been answered.
    QString reportedControllerName;
    QByteArray pendingText;        // command text, or the current stream of a job
    QList<QByteArray> jobStreams;  // the streams of a job request
    int32_t totalBytes = 0;        // of the running job
    int32_t bytesBeforeStream = 0; // of the streams already finished
    std::atomic<bool> requestPending{false};
    std::atomic<bool> requestIsJob{false};
    std::atomic<bool> ready{true};
    std::atomic<bool> lastReplyOk{false};
    std::atomic<float> estimatedTime{-1.0f}; // seconds, of the next job
    // Counts the requests left so far (under requestLock): a stop names the request it was
    // raised for, so the start of a later request can tell a stale stop from its own.
    uint64_t requestSequence = 0;
    // The answer to the last command request the worker answered: its sequence number shifted
    // left by one, with the lowest bit set for "ok". A waited command takes only its own.
    std::atomic<uint64_t> requestAnswer{0};
    // Guards pendingText, jobStreams and reportedControllerName, and makes leaving a request
    // and withdrawing it on a lost link one step each.
    mutable QMutex requestLock;
    // Echo every line sent to the controller at level 0 (the console's verbose option).
    std::atomic<bool> verbose{false};
    void setVerboseConsole(bool on) override { verbose = on; }
    // The GRBL-dialect worker asks the controller for its settings ("$$") on connect. On by
    // default: a worker that never reads $13 takes an inch-reporting controller's positions
    // for mm.
    bool allowSettingsFetch = true;
    // The worker probes with a bare line feed (GRBL family only).
    bool emptyProbeLine = false;
    // The handshake's pauses in ms: once the link is up, before the first probe; after a probe
    // line, for its answer; and after that, before the next probe. A controller known to
    // answer at once (a scripted one on loopback) may have them set short before Initialize.
    struct HandshakeNaps
    {
        int32_t linkSettleMs = 100;
        int32_t probeAnswerMs = 50;
        int32_t probeRepeatMs = 200;
    };
    HandshakeNaps handshakeNaps;
    QString reportedName() const; // reportedControllerName, read under requestLock

    // The worker's flags: connected once the link is open and the handshake has started;
    // busy while a command, homing or job is outstanding or the firmware needs a reset.
    bool IsConnected() override;
    bool IsBusy() override;
    bool SendCommand(const QByteArray &text, bool wait) override;
    // Leaves `text` for the worker. False when busy, not connected, before the firmware has
    // answered, for an empty text, or when the previous request is not answered within 1 s.
    // With `wait`, waits for the reply while the worker shows progress (1 s without it times
    // out) and answers whether it was "ok": only this command's own answer counts, never a
    // line that answers the worker's polls or an earlier command.
    bool sendCommandWithTimeout(const QByteArray &text, bool wait);
    // The worker is connected and its firmware has answered.
    bool workerListening() const;
    // True once the request block is free for a new request (the worker listening and ready),
    // after up to a second of waiting; false when the worker stops listening or stays busy.
    bool waitForRequestSlot();
    // Asks the worker to stop, waits for it and deletes it.
    void stopWorker();
    // Runs a macro as a send-and-wait stream. False when busy, not connected, before the
    // firmware has answered, when the previous request is not answered within 1 s, or when
    // the worker did not take the request within 1 s or the link dropped meanwhile (the
    // request is then withdrawn). Does not wait for the macro to finish.
    bool sendCommandSequence(const QByteArray &text) override;
    // The running job's progress (0 to 1), elapsed and remaining seconds; -1 without a worker.
    float GetJobProgress() override;
    float GetElapsedTime() override;
    // The running job's whole estimate, not what is left of it: one figure with the preview's.
    float GetTotalTime() override;
    void SetEstimatedTime(float seconds) override;
    // Pausing, resuming and stopping the running job. Without a worker each answers true.
    // Pause asks the stream to hold (false when the worker is not busy); Resume lets a held
    // stream go on, or else sends the resume command; Stop withdraws a request the worker has
    // not taken yet, ends the running job or the outstanding command, or else leaves the
    // abort command; it never waits for the controller.
    bool IsPaused() override;
    bool Pause() override;
    bool Resume(bool flag) override;
    // On GRBL a stop of motion (a running job, or a report of a run or jog) goes through the
    // feed hold, so the controller keeps its position and raises no alarm.
    bool Stop() override;

    // What the worker learnt of the controller on this connection (all false, 0 or true
    // without a worker), and how the last job ended.
    bool IsControllerLocked(int &alarmCode) override;
    // GRBL's "$X\n"; nothing for other firmware.
    QByteArray UnlockCommand() override;
    // Setting 32 reported as 0 while the programs keep the laser powered between cuts.
    bool LaserModeOff() override;
    bool ControllerAnswering() override;
    bool AwaitingController() override;
    ProtocolJobEnd LastJobEnd() override;
    // Connected, and the controller has not gone quiet since it last answered.
    bool IsReady() override;
    // Stores how a job ended (worker side); the serial counts the endings of this driver.
    void storeJobEnd(ProtocolJobEnd::Kind kind, int32_t line, const QString &text);

    // The positions last reported by the controller. The worker writes them and other threads
    // read them, so both go through one lock and always see a whole record.
    GCodeWorkOffsetRecords workOffsetRecords() const;
    void storeWorkOffsetRecords(const GCodeWorkOffsetRecords &records);
    void storeToolLengthOffset(float offset);
    WorkOffsets GetWorkOffsets() override;
    // The worker's reported controller setting `number`; false without a worker or without it.
    bool reportedSetting(int32_t number, float &value) const;

    static constexpr uint16_t kDefaultTcpPort = 23;

protected:
    // Helpers of the machine commands: the device's "SupportsG53" (true when absent); "G21 "
    // (outDecimals 3) or "G20 " (4) by the display units; a small job unless a number could
    // not be written (logged under file logging when `log`); one real-time override byte.
    bool supportsG53() const;
    void appendUnitsWord(QByteArray &out);
    bool sendSmallJob(const QByteArray &text, bool log);
    bool queueOverride(int code, bool feed);
    // How a command left for the worker fared: answered "ok", refused (an error, given up by
    // the worker, or the link went first), or not answered within the wait (or no worker to
    // answer it).
    enum class CommandAnswer { Ok, Refused, Pending };
    // Leaves `text` as a command request as sendCommandWithTimeout does; `sequence` is its
    // number. False when it could not be left.
    bool leaveCommand(const QByteArray &text, uint64_t &sequence);
    // Waits for the answer to request `sequence` while the worker shows progress (1 s without
    // it ends the wait).
    CommandAnswer awaitAnswer(uint64_t sequence, const QByteArray &text);

    // SetConnection's two steps that differ by firmware: the settings read for every kind of
    // connection, then the options of a serial port. The base reads nothing and only marks
    // the traffic as text.
    virtual void readConnectionSettings();
    virtual void setUpSerialPort(Connection_Serial &serial);
    // Air assist on the coolant outputs: "M7" with the device's "AirAssistM7", else "M8";
    // off "M9".
    QByteArray coolantAirAssistCommand(bool on);
    // "BaudRate" into baudRate and "EnableDTR" into enableDTR, each when present.
    void readBaudRateSetting();
    void readDtrSetting();

private:
    mutable QMutex m_axisRecordsLock; // guards m_axisRecords
    GCodeWorkOffsetRecords m_axisRecords;
    mutable QMutex m_jobEndLock; // guards m_jobEnd
    ProtocolJobEnd m_jobEnd;
};
