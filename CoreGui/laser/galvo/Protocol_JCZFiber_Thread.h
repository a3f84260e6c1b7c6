#pragma once
// The worker of a JCZ galvo board: it speaks the board's 12-byte command words over a bulk
// connection, and keeps the packet queue that job building fills (on the thread that asks for
// the job) and the worker empties. The list encoders turn moves, delays, speeds and laser
// settings into list commands, each sent only when its value changes. Owned by the JCZ
// driver; the connection belongs to the main window.

#include "core/geometry/Point2.h"
#include "laser/InputTrigger.h"

#include <QByteArray>
#include <QList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class Connection;

// One closed list packet: 3072 bytes, and whether it is the last one of its job.
struct JczPacket
{
    QByteArray bytes;
    bool final = false;
};

// The laser settings the encoders read; the driver copies them in before it builds a list.
struct JczLaserSettings
{
    int32_t laserType = 1;       // 0 CO2, 1 fiber, 2 UV/YAG, 3 SPI
    int32_t uvMinPulse = 1;      // µs, whole
    int32_t uvMaxPulse = 20;     // µs, whole
    bool co2FpkEnable = false;
    float co2FpkStart = 10.0f;   // % of the period
    float co2FpkIncrement = 10.0f;
};

// The settings the board's start-up and shutdown sequences read; the driver copies them in.
struct JczBoardSettings
{
    int32_t laserType = 1;        // 0 CO2, 1 fiber, 2 UV/YAG, 3 SPI
    int32_t fiberSource = 0;      // 1 JPT, 2 IPG_YLP, 3 IPG_YLPM
    bool pwmEnabled = true;
    bool oscillatorOnDemand = false;
    float maxFrequency = 80.0f;   // kHz
    float tickleFrequency = 5.0f;
    float tickleSlope = 1.0f;     // the tickle pulse
    bool tickleEnable = true;
    float fieldSize = 100.0f;     // mm
    uint16_t simmerWord = 0;      // SPI simmer level, 0..4095
    bool simmerOn = false;        // the simmer setting is not 0
};

// The board's output and input port bits (0..15, -1 = none), each with its active level, and
// what the worker does with them between jobs; the driver copies them in.
struct JczPortSettings
{
    int32_t readyBit = -1;
    bool readyHigh = true;
    int32_t busyBit = -1;
    bool busyHigh = true;
    int32_t redLightBit = -1;
    bool redLightHigh = true;
    int32_t startFrameBit = -1;
    bool startFrameHigh = true;
    int32_t startMarkBit = -1;
    bool startMarkHigh = true;
    int32_t stopMarkBit = -1;
    bool stopMarkHigh = true;
    int32_t doorBit = -1;
    bool doorHigh = true;
    int32_t doneMarkBit = -1;
    bool doneMarkHigh = true;
    int32_t doneMarkDurationMs = 50;
    std::atomic<bool> redLightAlways{false};
};

// One piece of a USB controller firmware image: its target address and 1 to 16 bytes.
struct JczFirmwareChunk
{
    uint16_t address = 0;
    QByteArray bytes;
};

class Protocol_JCZFiber_Thread : public QThread
{
    Q_OBJECT
public:
    // What the driver asks of the worker.
    enum class JczRequest : int32_t {
        None = 0,
        SendStartupParams = 1, // not posted: startupParamsPending carries it
        JobPending = 2,
        Pause = 3,
        Resume = 4,
        Stop = 5,
        AxisMove = 7,
        AxisRead = 8,
        SequenceEnd = 9,
    };

    // Connection states.
    static constexpr int32_t kDisconnected = 0;
    static constexpr int32_t kDetecting = 1;
    static constexpr int32_t kReady = 3;
    static constexpr int32_t kRunning = 4;

    explicit Protocol_JCZFiber_Thread(QObject *parent = nullptr);
    ~Protocol_JCZFiber_Thread() override;

    // Ends the loop (set by the driver before it waits for the thread).
    std::atomic<bool> quit{false};

    // Not owned; null until the driver has one.
    void setConnection(Connection *connection) { m_connection = connection; }

    // --- Immediate commands (the worker's thread). ---
    // Writes one command; a short write is repeated once, a second one sets commFailed.
    void sendCommand(uint16_t opcode, uint16_t w1 = 0, uint16_t w2 = 0, uint16_t w3 = 0,
                     uint16_t w4 = 0, uint16_t w5 = 0);
    // Empties `reply`, then reads until it holds `minLength` bytes; a failed read sets
    // commFailed, a connection that closes ends the reading.
    void readReply(QByteArray &reply, int minLength);
    // One command and its reply; the status flags follow a reply of at least 7 bytes.
    void execute(QByteArray &reply, uint16_t opcode, uint16_t w1 = 0, uint16_t w2 = 0,
                 uint16_t w3 = 0, uint16_t w4 = 0, uint16_t w5 = 0);
    void queryStatus();
    // inputWord becomes the inverse of the active-low port word.
    void readInputs();
    bool getPosition(uint16_t &x, uint16_t &y);
    bool getAxisPosition(int32_t &position);
    // The standby pulse: frequency and pulse of the tickle settings.
    void sendTickle(float frequency, float pulse, bool enable);

    // --- The main loop and job control (the worker's thread). ---
    // Connects, detects, serves requests and feeds jobs until `quit`, then shuts the board down.
    void run() override;
    // One pass of the loop in the current state, and the link check after it.
    void loopPass();
    // Posts `r` when no request is pending; false when another one is.
    bool postRequest(JczRequest r);
    // Posts `r` over whatever is pending.
    void forceRequest(JczRequest r) { request = r; }
    // The job's run, one packet at a time; starts the list after the first or second.
    void feedPackets();
    void startJob();
    void endJob();
    void terminateJob();
    void pauseJob();
    void resumeJob();
    void moveAxis();
    void readAxis();
    // The busy and ready outputs of an idle board and the done pulse.
    void endOfJobOutputs();
    void serveSequenceEnd();
    // Drives the red-light output: on with RedLightAlways or `frameJob`.
    void driveRedLight(bool frameJob);
    // CmdGotoXY to the red-light rest point.
    void parkBeam();
    // Sets one configured output bit of outputWord to its active or inactive level; false when
    // the bit is not configured.
    bool setOutput(int32_t bit, bool activeHigh, bool active);
    // The output word a frame job runs with (ready and busy inactive, the frame bit set), the
    // red-light bit lit or dark; for the blanking writes inside a frame list.
    uint16_t frameOutputWord(bool redLit) const;
    void writePort();
    // "Job completed in 1:05" or "1:02:05".
    static QString completionText(int64_t elapsedMs);
    // Milliseconds since the job started; -1 before the first one.
    int64_t jobElapsedMs() const;

    std::atomic<int32_t> connState{kDisconnected};
    std::atomic<bool> detecting{false};
    std::atomic<bool> marking{false};  // the queued list marks
    std::atomic<bool> jobStarted{false};
    bool redLightShown = false;
    JczPortSettings ports;
    Point2 redRestPoint;               // board units from the centre
    InputTrigger frameTrigger;
    InputTrigger markTrigger;
    InputTrigger stopTrigger;
    InputTrigger doorTrigger;
    // The external-axis request.
    int32_t axisNumber = 0;
    uint16_t axisParam1 = 0;
    uint16_t axisParam2 = 0;
    uint16_t axisParam3 = 0;
    int32_t axisTarget = 0;
    bool axisReinitialise = false;
    std::atomic<int32_t> axisResult{kAxisFailed};
    static constexpr int32_t kAxisFailed = int32_t(0x80000000u);
    // The position reply carries a 24-bit magnitude: a move beyond it could not be read back.
    static constexpr int32_t kMaxAxisPosition = 0xFFFFFF;
    // The image a loader board is given; empty: the board is left as it is, with a message.
    QList<JczFirmwareChunk> firmwareImage;
    // How long the loop sleeps before the next connection attempt.
    int reconnectMs = 500;
    static constexpr uint16_t kLoaderProductId = 0x9980;
    static constexpr uint16_t kFrameJobBit = 0x100;
    static constexpr int kTriggerHoldMs = 40;

    // --- Board start-up and shutdown (the worker's thread). ---
    // Loads `image` into a loader board's controller: held in reset, the chunks in order,
    // released. The first failed transfer ends it with the controller still in reset.
    bool downloadFirmware(const QList<JczFirmwareChunk> &image);
    // Reads the board's signature, names its kind and runs its handshake and parameters;
    // false (kind 0) when the status reply is too short.
    bool detectBoard();
    void handshakeLmc2();
    void handshakeLmc4();
    void handshakeUsbLite();
    void sendSharedParams();
    void sendLmc2Params();
    void sendLmc4Params();
    void sendUsbLiteParams();
    // The parameter set of the board's kind.
    void sendStartupParams();
    void uploadCorrection();
    // Stops the board, parks the beam at the centre and leaves the outputs idle. Its waits end
    // when the link fails or after `waitLimitMs`.
    void shutdownBoard();
    // Replaces both correction tables (4225 entries each), or frees them when either is empty.
    void setCorrectionTables(const QList<int16_t> &galvo1, const QList<int16_t> &galvo2);
    bool hasCorrectionTables();
    // The kind of a status signature (reply bytes 3 and 2), and of byte 4 of the board reply.
    static int32_t kindOfSignature(uint16_t signature, uint8_t boardByte4);

    // Messages for the user and log lines; null: nothing is shown.
    std::function<void(const QString &)> onMessage;
    JczBoardSettings board;
    std::atomic<int32_t> boardKind{0};
    std::atomic<bool> startupParamsPending{false}; // separate from `request`, served first
    bool moOnBoard = false;
    int waitLimitMs = 10000;

    // --- The packet queue (job building on one thread, the worker on the other). ---
    static void appendListCommand(QByteArray &packet, uint16_t opcode, uint16_t w1 = 0,
                                  uint16_t w2 = 0, uint16_t w3 = 0, uint16_t w4 = 0,
                                  uint16_t w5 = 0);
    // Appends to currentPacket and closes it when full; answers its length (0 once closed).
    int addListCommand(uint16_t opcode, uint16_t w1 = 0, uint16_t w2 = 0, uint16_t w3 = 0,
                       uint16_t w4 = 0, uint16_t w5 = 0);
    // Queues currentPacket unless a stop is pending; answers the request it saw.
    JczRequest flushPacket(bool final);
    // Pads currentPacket with ListNop and queues it as the job's final packet, so a job that
    // filled its last packet exactly still ends with one.
    JczRequest closeList();
    void resetQueue();
    // The oldest closed packet; false when none waits.
    bool takePacket(JczPacket &out);
    int queuedPacketCount();
    int32_t packetsQueuedCount();

    // --- List encoders (the thread that builds the list). ---
    void listDelay(int64_t microseconds);
    void listJumpSpeed(float mmPerSecond);
    void listMarkSpeed(float mmPerSecond);
    // A jump to `point` (board units from the field centre); with adjustJumpDelay the jump
    // delay follows the jump's length first.
    void listJump(Point2 point, bool adjustJumpDelay);
    // A mark to `point` (board units from the field centre), with its corner word.
    void listMark(Point2 point);
    void listPower(float value, bool force = false);
    void listFrequency(int32_t hertz);
    void listLaserOnDelay(int32_t microseconds);
    void listLaserOffDelay(int32_t microseconds);
    void listPolygonDelay(int32_t microseconds);
    // The jump delay itself, as a jump without adjustment keeps it.
    void listJumpDelay(int32_t microseconds);
    // Board speed units per mm/s, from the field size and the scale of the X galvo.
    void updateSpeedFactor(float fieldSizeMm, float scale);
    static double speedFactorFor(float fieldSizeMm, float scale);

    // --- The position, asked of the worker so that only it talks to the board. ---
    // Waits up to `timeoutMs` for the worker to read the galvo words; false when it did not.
    bool requestPosition(uint16_t &x, uint16_t &y, int timeoutMs);
    // The worker's side: reads the position when one is asked for, else returns at once.
    void servePositionRequest();

    // Board coordinate word of a position in board units (rounded, clamped).
    static uint16_t coordinateWord(float value);
    // Polygon and jump delay word (10 µs units) of a delay in µs, clamped to the word.
    static uint32_t delayWord(int64_t microseconds);

    static constexpr int kCommandBytes = 12;
    static constexpr int kReplyBytes = 8;
    static constexpr int kStatusReplyBytes = 7;
    static constexpr int kStatusByte = 6;
    static constexpr int kPacketCommands = 256;
    static constexpr int kPacketBytes = kCommandBytes * kPacketCommands;
    static constexpr uint16_t kCentreWord = 0x8000;
    static constexpr int32_t kMaxCoordinate = 32767;
    static constexpr uint32_t kCacheUnset = 0x7F7F7F7F;
    static constexpr int32_t kMaxDelayWord = 65000;   // 10 µs units
    static constexpr uint16_t kMaxLength = 0xFFFF;
    static constexpr uint16_t kMaxLaserDelay = 0x7FFF; // µs
    static constexpr uint16_t kNegativeFlag = 0x8000;
    static constexpr uint16_t kFullCorner = 0x8000;
    static constexpr uint16_t kMaxPowerLevel = 4095;
    static constexpr int32_t kLaserCo2 = 0;
    static constexpr int32_t kLaserFiber = 1;
    static constexpr int32_t kLaserUv = 2;
    static constexpr int32_t kLaserSpi = 3;

    // Status byte bits.
    static constexpr uint8_t kBusyBit = 0x04;
    static constexpr uint8_t kPausedBit = 0x08;
    static constexpr uint8_t kReadyBit = 0x20;
    static constexpr uint8_t kAxisMovingBit = 0x40;

    // --- Link and board state. ---
    std::atomic<bool> commFailed{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> axisMoving{false};
    std::atomic<bool> requestDone{false};
    std::atomic<JczRequest> request{JczRequest::None};
    std::atomic<bool> framing{false}; // the queued list is a frame, not a job
    std::atomic<uint16_t> inputWord{0};
    std::atomic<uint16_t> outputWord{0};
    std::atomic<int32_t> packetsSent{0};
    std::atomic<uint64_t> listCommandsAdded{0}; // list commands appended since construction

    // --- Encoder state (the building thread). ---
    JczLaserSettings laser;
    double speedFactor = speedFactorFor(kDefaultFieldSize, 1.0f);
    double unitsPerMm = kUnitsPerField / kDefaultFieldSize; // for the jump delay
    int32_t minJumpDelay = 200;    // µs
    int32_t maxJumpDelay = 400;    // µs
    float jumpDistLimit = 10.0f;   // mm; 0 or less: every jump waits the maximum
    Point2 position;               // beam, board units from the centre
    Point2 previousPosition;
    float lastAngle = 0.0f;        // degrees, of the last mark

    uint32_t periodWord = kCacheUnset;
    uint32_t periodNs = kCacheUnset;
    uint32_t laserOnDelay = kCacheUnset;
    uint32_t laserOffDelay = kCacheUnset;
    uint32_t jumpSpeedWord = kCacheUnset;
    uint32_t markSpeedWord = kCacheUnset;
    uint32_t powerLevel = kCacheUnset;
    uint32_t onTimeWord = kCacheUnset;
    uint32_t lastJumpX = kCacheUnset;
    uint32_t lastJumpY = kCacheUnset;
    uint32_t polygonDelay = kCacheUnset;
    uint32_t jumpDelay = kCacheUnset;

    static constexpr float kDefaultFieldSize = 100.0f;
    static constexpr double kUnitsPerField = 65535.0;

private:
    void message(const QString &text);
    void connectPass();
    void readyPass();
    void runningPass();
    void feedTriggers();
    // The end-of-job wait: door, stop input and pause while the board finishes the list.
    void waitForJobEnd();
    // Writes one list packet; a failed or twice-short write sets commFailed.
    bool writePacket(const QByteArray &bytes);
    void holdSleep(bool hold);

    std::atomic<int64_t> jobStartMs{-1};
    bool sleepHeld = false;
    bool loaderReported = false;
    int readyPasses = 0;
    void fiberPrepare(bool allowed);
    void finishParams(bool readInputsFirst);
    // Polls status (and inputs with `withInputs`) every 1 ms while busy; false when the link
    // failed or `waitLimitMs` passed.
    bool waitNotBusy(bool withInputs);

    std::mutex tableMutex; // guards the correction tables
    QList<int16_t> table1;
    QList<int16_t> table2;

    void refreshStatus(uint8_t status);
    void emitSettingWord(uint16_t opcode, uint32_t word, uint32_t &cache, bool force = false);
    void emitLaserDelay(uint16_t opcode, int32_t microseconds, uint32_t &cache);

    Connection *m_connection = nullptr;

    std::mutex queueMutex; // guards currentPacket, packetQueue and packetsQueued
    QByteArray currentPacket;
    QList<JczPacket> packetQueue;
    int32_t packetsQueued = 0;

    // A position asked for by the building thread and read by the worker.
    std::mutex positionMutex;
    std::condition_variable positionServed;
    uint64_t positionAsked = 0;  // tickets handed out
    uint64_t positionAnswered = 0;
    bool positionValid = false;
    uint16_t positionX = kCentreWord;
    uint16_t positionY = kCentreWord;
};
