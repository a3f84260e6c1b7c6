#pragma once
// The driver of Ruida controllers and the machines built on them: settings, ports,
// capabilities by controller model, and the outer frame of the RD job file around the
// job-file stages.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "laser/RuidaScramble.h"
#include "laser/dsp/Protocol_DSP.h"

#include <array>
#include <cstdint>

class CutSetting;
struct RegisterValue;
class PathShape;
struct SubLayer;

class Protocol_Ruida : public Protocol_DSP
{
    Q_OBJECT
public:
    explicit Protocol_Ruida(DeviceDefinition *device = nullptr);
    ~Protocol_Ruida() override;

    static constexpr uint16_t kLocalUdpPort = 40200;
    static constexpr uint16_t kControllerUdpPort = 50200; // also the TCP port
    static constexpr int kDefaultModelIndex = 5;
    static constexpr int kDefaultFrequencyHz = 20000;
    // Controller registers of the two lasers' own frequency.
    static constexpr uint16_t kLaser1FrequencyRegister = 0x0011;
    static constexpr uint16_t kLaser2FrequencyRegister = 0x0017;
    // The board's hardware word: its high 16 bits name the model family.
    static constexpr uint16_t kHardwareRegister = 0x057E;
    // Values the job-file stages last emitted, reset to kUnsetValue at every job start.
    static constexpr int kEncoderCacheSize = 32;
    static constexpr int32_t kUnsetValue = -1;

    // The model family 0-19 the detection found; the model-dependent answers read it.
    int modelIndex() const { return m_modelIndex; }
    void setModelIndex(int index) { m_modelIndex = index; }

    // Set-up and identity.
    bool GetUDPPorts(uint16_t &first, uint16_t &second) override;
    bool GetTCPPort(uint16_t &port) override;
    bool GetUSBDeviceIDs(QList<int> &ids) override;
    void SetConnection(Connection *connection) override;
    void LoadSettings() override;
    bool HasControllerModels() override;
    bool Initialize() override;
    QString GetName() override;
    int GetLaserCount() override;
    int GetEnabledLasers() override;

    // Capabilities.
    bool SupportsReadSimParams() override;
    bool SupportsControllerInfo() override;
    bool SupportsFrameBoundsCheck() override;
    bool SupportsZAxis() override;
    bool SupportsNegativeZ() override;
    bool SupportsAutoFocus() override;
    bool SupportsAAxis() override;
    bool SupportsUAxis() override;
    bool SupportsMaterialHeight() override;
    bool SupportsCutThrough() override;
    bool SupportsDotMode() override;
    bool SupportsFrequency() override;
    bool SupportsDefaultSpeed() override;
    bool SupportsDefaultPower() override;
    bool SupportsJobStartDelay() override;
    bool SupportsJobEndDelay() override;
    bool SupportsNetworkTimeout() override;
    bool SupportsRotaryAxis(int axis) override;
    int RotaryAxisMode(int axis) override;
    bool SupportsFeeder() override;
    bool SupportsFeedFirst() override;
    bool SupportsFeedPause() override;
    bool SupportsRotary() const override;
    bool RotaryIsOnController() override;
    bool InvertZJog() override;
    int JogPositionMode() override;
    bool SupportsContinuousJogA() override;
    bool SupportsFileTimeEstimate() override;

    // Position, jogs and jobs.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    QString GetJobFileType() override;
    QString GetJobFileFilter() override;
    bool Home() override;
    int SendJob(const QByteArray &job, const QString &name, int flags) override;
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;

    // Finds the key the controller takes (the current one first, then the candidates) and
    // tells its family by the hardware word, then reads back 0x057E and 0x0004. `ready` follows
    // the last detection. A detection that no controller answered changes neither the family
    // nor the key, and restores the default key.
    bool detectController();
    // Detected, no job running (status bit 0 clear), and detected again.
    bool checkIdle();
    // The status word 0x0400 (after a wake-up read of 0x057E); readStatus also reads the bed
    // and travel registers, which must answer.
    bool readStatusWord(int32_t &status);
    bool readStatus(int32_t &status);
    // A single-axis move: speed, both powers, then D9 with the code and the position (mm).
    bool moveSingleAxis(int code, float position, float speed, float power);

    // ---- Job transfer and files in controller memory (Protocol_Ruida_Transfer.cpp,
    // Protocol_Ruida_Files.cpp). Results of the transfer: kJobSent, kJobCancelled, kJobRefused.
    int UploadFile(const QByteArray &data, const QString &name, int flags) override;
    int sendFile(const QByteArray &data, bool alreadyScrambled, bool upload, bool runAfterUpload);
    // Bytes of one packet (its two reserved bytes included) on this link.
    int transferPacketSize(bool upload);
    // Where the payload that starts at `from` ends: at most `room` bytes; with wholeCommands
    // only whole commands (an opcode byte up to the next one), except a command longer than
    // `room`, which goes in pieces.
    static qsizetype nextPayloadEnd(const QByteArray &plain, qsizetype from, qsizetype room,
                                    bool wholeCommands);
    bool ListFiles(QStringList &files, bool withTimes) override;
    bool findFileIndex(const QByteArray &name, int &index);
    bool FindFile(const QString &name, int &index) override;
    bool RunFile(int index) override;
    bool RunFileByName(const QString &name) override;
    bool EstimateFileTime(int index) override;
    bool EstimateFileTimeByName(const QString &name) override;
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString &name) override;
    bool DeleteAllFiles() override;
    // Under the caller's lease: set up when a key search is due, detected, and with
    // withStatus not running a job.
    bool controllerReady(bool withStatus);
    static constexpr int kFileMemoryModel = 19; // the RDC8445S: long names, 1000 files
    static constexpr int kDeleteWaitLimitMs = 60000;

    QStringList GetControllerModels() override;
    bool GetControllerInfo(QString &info) override;
    bool IsPaused() override;
    bool GetPositionXY(OptionalFloat &x, OptionalFloat &y) override;
    bool GetUserOrigin(float origin[2]) override;
    bool GetRotaryEnabled(bool &enabled) override;
    bool GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                         float &diameter) override;
    bool SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation,
                         float diameter) override;
    bool Home(float speed) override;
    bool AutoFocus(float value) override;
    bool JogA(float a, float speed, float power, int jogOriginType) override;
    bool StartContinuousJog(char axis, int direction, float speed) override;
    bool StopContinuousJog(char axis, int direction) override;

    // ---- Step jogs, run control and framing (Protocol_Ruida_Motion.cpp) ----------------
    bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                int jogOriginType) override;
    // By the status word: pause a running job, resume a paused one, stop a running one.
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;
    // Traces the route of the outline with the laser at `power`, back to where the head was;
    // asks first when the route leaves the bed. `wait` blocks until the controller is done.
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepLaserOn, bool wait) override;
    using Protocol::ShowTightFrame;
    // The frame's end wait: a first pause, then status reads this far apart, at most this long.
    static constexpr int kFrameWaitFirstMs = 500;
    static constexpr int kFrameWaitPollMs = 200;
    static constexpr int kFrameWaitLimitMs = 60000;

    // ---- Controller parameters, scanning offsets, rotary (Protocol_Ruida_Settings.cpp) --
    void GetMachineSettingsTable(MachineSettingsTable &table) override;
    bool ReadMachineSettings(MachineSettingsTable &table) override;
    bool WriteMachineSettings(MachineSettingsTable &table) override;
    bool ReadSimParams(MotionSimSettings &settings) override;
    bool SupportsScanOffsetIO() override;
    bool ReadScanOffsets(ScanOffsetTable &table) override;
    bool WriteScanOffsets(const ScanOffsetTable &table) override;
    bool SetRotaryEnabled(bool enabled) override;
    bool SetUserOrigin() override;
    using Protocol::SetUserOrigin;
    bool ClearUserOrigin() override;
    // The settings registers in their order (78, or 90 on the newer models), under the
    // caller's lease; false at the first register that does not answer.
    bool readControllerSettings(QList<RegisterValue> &out);
    // One write per register, then the closing writes; false at the first refused write,
    // the registers before it staying changed.
    bool writeControllerSettings(const QList<RegisterValue> &registers);
    // 0 into 0x207 and 0x20B, which ends every register change.
    bool closingWrites();
    static constexpr int kScanOffsetLimit = 16;

    // Status word bits.
    static constexpr int32_t kStatusRunning = 0x1;
    static constexpr int32_t kStatusPaused = 0x2;
    static constexpr int32_t kStatusFraming = 0x20000;
    // The detection's attempts: one per key candidate.
    static constexpr int kKeyCandidateCount = int(kRuidaKeyBytes.size());
    // One controller register, read under the caller's lease; false leaves value alone.
    bool readMemoryValue(uint16_t address, int32_t &value);
    // The inverse packet transform under the current key over every byte of an answer.
    void descrambleAnswer(QByteArray &answer) const;
    // Sends a packet already transformed by scrambleRuidaPacket. On UDP and the bridge relay
    // the whole packet goes out once and the controller's one-byte acknowledgement is awaited;
    // on the other links the payload goes out without its checksum and must be taken whole
    // and drained. False when the link is missing or closed, refuses bytes, or stays silent.
    bool sendPacket(const QByteArray &packet);
    // sendPacket for the detection: on UDP and the relay the first datagram decides (exactly
    // the acknowledgement, or not) and its first byte is kept in `answer`, so a controller
    // under another key tells which one it acknowledges with. Elsewhere as sendPacket, with
    // `answer` 0.
    bool probePacket(const QByteArray &packet, uint8_t &answer);
    // A register read through probePacket, then its answer within kProbeAnswerWaitMs
    // (kProbeStreamWaitMs on links without datagrams), descrambled into `reply`. True when the
    // answer is this register's, of replyLength bytes (at least that many in a datagram).
    bool probeMemory(uint16_t address, QByteArray &reply, qsizetype replyLength, uint8_t &answer);
    // Register read (DA 00) and write (DA 01, the value twice), each one acknowledged packet.
    bool requestMemory(uint16_t address);
    bool writeMemory(uint16_t address, int32_t value);
    // The two code bytes (plain, high first) alone, with a 14-bit relative value, or with a
    // register value; each one acknowledged packet.
    bool sendShortCommand(int code);
    bool sendCommandRel(int code, int value);
    bool sendCommandAbs(int code, int value);
    // The two code bytes and a 14-bit short value (powers); plain bytes as they are.
    bool sendCommandShort(int code, int value);
    bool sendPlainBytes(const QByteArray &plain);
    // D9, the two code bytes (plain, high first) and the target(s) as register values.
    bool sendAxisMove(int code, int value);
    bool sendAxisMoveXY(int code, int x, int y);
    // Collects one answer within kAnswerWaitMs and descrambles it. On UDP and the relay the
    // first datagram is the answer; elsewhere exactly `expected` bytes must come.
    bool readAnswer(QByteArray &answer, qsizetype expected);
    // A text answer: the four echo bytes, the text and a zero byte, on every link.
    bool readStringAnswer(QByteArray &answer);

    // The value of a register answer (DA 01, the address, five value bytes); false when the
    // answer is short, another command's or another register's.
    static bool takeRegisterAnswer(const QByteArray &answer, uint16_t address, int32_t &value);

    static constexpr qsizetype kRegisterAnswerSize = 9;
    static constexpr int kAckWaitMs = 1000;
    static constexpr int kDrainWaitMs = 500;
    static constexpr int kAnswerWaitMs = 800;
    static constexpr int kProbeLongWaitMs = 5000;
    static constexpr int kProbeAnswerWaitMs = 300;
    static constexpr int kProbeStreamWaitMs = 100;
    // A relay packet longer than this counts as acknowledged when it is written.
    static constexpr qsizetype kRelayUnackedSize = 500;

    uint16_t localUdpPort = kLocalUdpPort;
    uint16_t controllerUdpPort = kControllerUdpPort;
    QString modelName;
    float jobZReference = 0.0f; // the setup's material height, mm
    bool EnableZ = false;
    bool RelativeZOnly = true;
    bool OptimizeZ = false;
    bool EnableU = false;
    bool OstrelPolar = false;
    bool FrameBoundsCheck = true;
    bool Laser2Enabled = false;
    // XY moves may use the combined two-axis command.
    bool combinedXYMoves = true;
    // The RDC5121's firmware text, as the last detection read it.
    QString firmwareText;
    // The packet transform's key and the acknowledgement that goes with it.
    RuidaKeyState keyState;
    uint8_t enabledLaserMask = 1; // bit 0 laser 1, bit 1 laser 2
    std::array<int32_t, kEncoderCacheSize> encoderCache{};
    int32_t lastZUm = 0;
    int32_t lastUUm = 0;
    float laser2OffsetX = 0.0f;
    float laser2OffsetY = 0.0f;
    // Some layer of the job overrides the laser frequency.
    bool frequencyOverride = false;
    int32_t laser1Frequency = kDefaultFrequencyHz;
    int32_t laser2Frequency = kDefaultFrequencyHz;
    float JobStartDelay = 0.0f;
    float JobEndDelay = 0.0f;

    // ---- Job-file command blocks (each appends to job) ----------------------------------
    // Models 3-10 and 12-19; models 11, 13-16, 18 and 19.
    static bool isModelFamilyA(int model);
    static bool isModelFamilyB(int model);
    // Models 3-19 write the job block, the bounds records and the end byte.
    static bool isNewerModel(int model);
    // The 14-bit power of a percentage: round(percent x 163.83), at least 16.
    static int powerValue(float percent);
    // The reset that goes before a Z or U move: layer 0, default laser selection.
    void writeAxisMovePrefix(const JobSetup &setup, QByteArray &job);
    // The settings of the layer that path starts; previous is the setting written last (or
    // null). Answers the layer byte the power changes name; offset becomes the Laser 2 offset
    // when the layer runs on laser 2 alone, else (0, 0).
    int writeLayerSettings(const JobSetup &setup, const CutSetting &setting,
                           const CutSetting *previous, const PathShape &path, Point2 &offset,
                           QByteArray &job);
    // Every laser's minimum and its maximum scaled by scale (0..1) toward it.
    void writePowerBlock(const SubLayer &layer, float scale, QByteArray &job);
    // The power for the end vertex of a primitive (from and to are vertex indices), given
    // the path's power scale of that vertex; lastScale holds the scale last written.
    void writePowerChange(int from, int to, float scale, bool scanLine, int layerByte,
                          int laserMask, const SubLayer &layer, float &lastScale,
                          QByteArray &job);
    // A raster line's power for the lasers in laserMask: scale (0..1) is the share of each
    // laser's range in layer, so a laser burns at min + (max - min) x scale, as the power
    // block writes it. A laser on the controller's default power has no range here: its
    // record carries the share of full power.
    void writeScanPower(int laserMask, const SubLayer &layer, float scale, QByteArray &job);
    // Nothing when the head is already at that Z (or U); both keep lastZUm / lastUUm.
    void writeZMove(float z, QByteArray &job);
    void writeUMove(float u, QByteArray &job);

    // Encoder state of one job (reset by GenerateCuts and the body).
    Point2 originMm;        // job origin; the body adds the process offset
    Rect2 jobBoundsMm;      // all output, relative to the job start
    int64_t cutTravelX = 0; // micrometres of every cut along each axis
    int64_t cutTravelY = 0;
    int32_t originUmX = 0;
    int32_t originUmY = 0;
    int32_t lastPosX = 0; // micrometres, relative to the origin
    int32_t lastPosY = 0;

protected:
    // The four stages of the RD file, in the order GenerateCuts calls them; each appends its
    // part to job.
    virtual void writeJobHeader(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job);
    virtual void writeLayerTable(CutBuilder *cutBuilder, QByteArray &job);
    virtual void writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job);
    virtual void writeJobFooter(CutBuilder *cutBuilder, QByteArray &job);
    // The two 1-bit previews of model 7, inside the job block.
    virtual void writePreviewImages(CutBuilder *cutBuilder, QByteArray &job);

private:
    // Models 6 and 7 carry the rotary on axis 3.
    bool isRotaryOnAxis3() const { return m_modelIndex == 6 || m_modelIndex == 7; }
    // The D8 key of a held-button jog's start or stop; 0 for an unknown axis letter. The
    // mirror factors turn the X and Y start keys; stops use the direction alone.
    int continuousJogKey(char axis, int direction, bool start, int xFactor, int yFactor) const;
    // Makes candidate `index` the current key.
    void selectKey(int index);
    // The end of a key search nothing answered.
    bool giveUpDetection();
    // Identification and the reads that confirm it, after the hardware word came whole.
    bool identifyController(const QByteArray &reply);
    // A register read into a float divided by `divisor`.
    bool readScaled(uint16_t address, float divisor, float &value);
    // Collects what arrives within waitMs: the first datagram on UDP and the relay, else until
    // `expected` bytes came; descrambled. False when nothing came.
    bool gatherAnswer(QByteArray &answer, qsizetype expected, int waitMs);
    void resetJobState(const JobSetup &setup);
    void readLaser2Settings();
    // The controller's own frequencies for layers that do not set one; tells the user when
    // they could not be read.
    void readControllerFrequencies();
    void appendStartBytes(const JobSetup &setup, QByteArray &job) const;
    // The body's parts (Protocol_Ruida_JobBody.cpp).
    void writeJobBlock(CutBuilder *cutBuilder, const JobSetup &setup, QByteArray &job);
    void writePath(const PathShape &path, qsizetype index, bool lastPath, const JobSetup &setup,
                   QByteArray &job);
    void moveOrCut(bool cut, Point2 target, bool forceAbsolute, QByteArray &job);
    void writeDelay(int64_t total, QByteArray &job);

    // Per-body state of the path walk.
    const CutSetting *m_lastSetting = nullptr;
    bool m_lastAboveFirst = false;
    float m_lastScanAngle = 0.0f;
    bool m_lastScanLine = false;
    int m_layerByte = 0;
    Point2 m_offset;
    bool m_firstShape = true;
    bool m_feedFirst = false; // the setup's feeder is on and feeds first
    qsizetype m_fileStart = 0; // where this job's first byte is in the array

    int m_modelIndex = kDefaultModelIndex;
};

Protocol *createRuidaProtocol();
// The controller family a Ruida driver works with (0-19); -1 for any other driver or none.
int detectedRuidaModel(const Protocol *protocol);
