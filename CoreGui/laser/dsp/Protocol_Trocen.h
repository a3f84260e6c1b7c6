#pragma once
// The driver of Trocen/AWC controllers and the LightObject X7-DSP: settings, ports,
// capabilities and the outer frame of the UD5 job file (its head with the feeder values, and
// its end) around the job-file stages.

#include "laser/dsp/Protocol_DSP.h"

#include <cstdint>

struct RegisterValue;

struct SubLayer;

class Protocol_Trocen : public Protocol_DSP
{
    Q_OBJECT
public:
    explicit Protocol_Trocen(DeviceDefinition *device = nullptr);
    ~Protocol_Trocen() override;

    static constexpr uint16_t kLocalUdpPort = 2031;
    static constexpr uint16_t kControllerUdpPort = 2027;
    static constexpr uint8_t kDefaultKey = 0x7D; // Trocen/AWC; the X7-DSP uses 0x7A
    static constexpr int kTrocenNetworkTimeoutMs = 6000;
    // Answers over the network carry this many head bytes before their records.
    static constexpr int kNetworkAnswerOffset = 4;
    static constexpr int kLaserCount = 2;

    bool GetUDPPorts(uint16_t &first, uint16_t &second) override;
    bool GetUSBDeviceIDs(QList<int> &ids) override;
    void SetConnection(Connection *connection) override;
    void LoadSettings() override;
    bool Initialize() override;
    QString GetName() override;
    int GetLaserCount() override;
    int GetEnabledLasers() override;

    bool SupportsReadSimParams() override;
    bool SupportsStartFromModes() override;
    bool UsesControllerOrigin() override;
    bool SupportsUserOrigin() override;
    bool SupportsAutoFocus() override;
    bool SupportsCutThrough() override;
    bool SupportsStartEndPause() override;
    bool SupportsPPI() override;
    bool SupportsNetworkTimeout() override;
    bool SupportsRotaryAxis(int axis) override;
    int RotaryAxisMode(int axis) override;
    bool SupportsFeeder() override;
    bool SupportsFeedDelay() override;
    bool SupportsRotary() const override;
    bool SupportsJogZ() override;
    bool SupportsJogA() override;

    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool GetPositionXY(OptionalFloat &x, OptionalFloat &y) override;
    bool GetUserOrigin(float origin[2]) override;
    // Held-button jogs: a start key per axis and direction after a good status read; one
    // stop for every axis.
    bool StartContinuousJog(char axis, int direction, float speed) override;
    bool StopContinuousJog(char axis) override;
    using Protocol::StopContinuousJog;
    // The controller's origin mode (2: soft origin); false, mode untouched, when unread.
    bool readOriginMode(int &mode) override;
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    QString GetJobFileType() override;
    QString GetJobFileFilter() override;
    bool Home() override;
    bool Home(float speed) override;
    bool AutoFocus() override;
    int SendJob(const QByteArray &job, const QString &name, int flags) override;
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;

    // ---- Run control and framing (Protocol_Trocen_Motion.cpp) ----------------------
    // One toggle command pauses and resumes: a second Pause resumes the job.
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;
    // Every route point, each followed by a wait until the controller is idle (at most
    // kFrameMoveWaitMs), then back to where the head was; no speed or power is sent.
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepLaserOn, bool wait) override;
    using Protocol::ShowTightFrame;
    static constexpr int kFrameMoveWaitMs = 10000;
    static constexpr int kFramePollMs = 200;
    // ---- Job transfer and files in controller memory (Protocol_Trocen_Transfer.cpp,
    // Protocol_Trocen_Files.cpp). Results of the transfer: kJobSent, kJobCancelled,
    // kJobRefused.
    int UploadFile(const QByteArray &data, const QString &name, int flags) override;
    int sendFile(const QByteArray &data, bool alreadyScrambled, bool upload);
    bool ListFiles(QStringList &files, bool withTimes) override;
    bool FindFile(const QString &name, int &index) override;
    bool RunFile(int index) override;
    bool RunFileByName(const QString &name) override;
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString &name) override;
    bool DeleteAllFiles() override;
    // Walks one batch answer of name records for positions first..last (1-based) from the
    // answer offset, appending each name; false when a position's record is missing or runs
    // past the bytes received.
    bool readNameBatch(const QByteArray &answer, int first, int last, QStringList &files) const;
    static constexpr int kTransferPayload = 1024;
    static constexpr int kNameBatch = 40;
    static constexpr int kNameLength = 12;

    // ---- Controller parameters and the user origin (Protocol_Trocen_Settings.cpp) ----
    void GetMachineSettingsTable(MachineSettingsTable &table) override;
    bool ReadMachineSettings(MachineSettingsTable &table) override;
    bool WriteMachineSettings(MachineSettingsTable &table) override;
    bool ReadSimParams(MotionSimSettings &settings) override;
    bool SetUserOrigin() override;
    using Protocol::SetUserOrigin;
    // Back to (0, 0), then the controller takes that as its origin.
    bool ClearUserOrigin() override;
    // The settings registers in one exchange, in the order they are asked for.
    bool readControllerSettings(QList<RegisterValue> &out);
    bool readRegisterList(const QList<uint16_t> &addresses, QList<RegisterValue> &out);
    // One packet of register writes, after two status reads of 0.
    bool writeControllerSettings(const QList<RegisterValue> &registers);

    uint16_t localUdpPort = kLocalUdpPort;
    uint16_t controllerUdpPort = kControllerUdpPort;
    // The controller's firmware takes the start-from modes (read by Initialize).
    bool newFirmware = false;
    bool Laser2Enabled = false;
    // Sends a packet already XORed by xorTrocenPacket and, where an answer is expected, reads
    // and checks it. On UDP the answer's head must acknowledge the packet (a second attempt
    // with the long acknowledgement); elsewhere the packet goes without its header.
    // There the controller leaves out the 4-byte head, so expected - 4 bytes are read.
    bool transact(const QByteArray &packet, QByteArray &answer, qsizetype expected);
    // A built packet (header, 00 01, commands) XORed and exchanged for its 4-byte
    // acknowledgement.
    bool sendCommand(QByteArray &packet);
    // 00 01 and the two code bytes.
    bool sendShortCommand(int code);
    // 00 01 D8 72 and the target as register values.
    bool sendMoveTo(int x, int y);
    // Collects an answer of `expected` bytes within waitMs (all that comes above 4091).
    // The key is taken off what arrived.
    bool readAnswer(QByteArray &answer, qsizetype expected, int waitMs);
    static constexpr int kStreamAnswerWaitMs = 500;
    static constexpr qsizetype kAckReplySize = 4;

    // Controller queries. Each answers false without an open connection.
    // Bed width and height into bedWidth/bedHeight; true when the height record came.
    bool queryBedSize();
    // isNew: the new-firmware marker 0xAAAA; false (and isNew false) without the record.
    bool queryFirmwareFlag(bool &isNew);
    // Mode 2 (soft origin), 1 or 0 from bits 1-2 of the register's last byte; false, and mode
    // as the caller set it, when it cannot be read or holds the unknown value 3.
    bool queryOriginMode(int &mode);
    bool readStatusWord(int &status);
    // The key bytes Initialize tries, from keyIndex on: Trocen/AWC, then the X7-DSP.
    static const QList<uint8_t> &keyCandidates();
    static constexpr uint8_t kX7DspKey = 0x7A;
    // Sets the key byte and the key pair that goes with it.
    void setKey(uint8_t key);

    uint8_t keyByte = kDefaultKey;
    uint16_t keyWord = uint16_t(kDefaultKey << 8 | kDefaultKey);
    int answerOffset = kNetworkAnswerOffset;
    float laser2OffsetX = 0.0f;
    float laser2OffsetY = 0.0f;
    DspMoveState moveState;
    uint16_t lastPower = 0; // the last power value the move builder wrote
    // The point move of the TopWisdom form with the 4-bit top group of the register value.
    bool writeTrocenMove(int mode, float x, float y, QByteArray &job);
    // The scan power of a burn at `scale` of the layer's range: C6 only when it changed, C7
    // always.
    void writeTrocenPower(const SubLayer &layer, float scale, QByteArray &job);
    // Both lasers' minimum and maximum, or the zero records of a laser that is off.
    void writeTrocenLayerPowers(const SubLayer &layer, QByteArray &job);

protected:
    // The four stages of the UD5 file, in the order GenerateCuts calls them.
    virtual void writeJobHeader(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job);
    virtual void writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job);
    virtual void writePreviewImages(CutBuilder *cutBuilder, QByteArray &job);
    virtual void writeLayerTable(CutBuilder *cutBuilder, QByteArray &job);

    // Where this file starts in the array GenerateCuts writes into (set by writeJobHeader).
    qsizetype fileStart = 0;

private:
    void appendHead(const JobSetup &setup, QByteArray &job) const;
};

Protocol *createTrocenProtocol();
