#pragma once
// The driver of TopWisdom controllers: settings, ports, capabilities and the outer frame of
// the OUT job file (its head, check record and length) around the job-file stages.

#include "laser/dsp/Protocol_DSP.h"

#include <cstdint>

struct RegisterValue;

class Protocol_Topwisdom : public Protocol_DSP
{
    Q_OBJECT
public:
    explicit Protocol_Topwisdom(DeviceDefinition *device = nullptr);
    ~Protocol_Topwisdom() override;

    static constexpr uint16_t kTcpPort = 222;
    static constexpr uint8_t kDefaultKey = 0x63;
    // The file head ends here: the check record covers what follows from kCheckedFrom on.
    static constexpr int kHeadLength = 20;
    static constexpr int kCheckedFrom = 17;
    static constexpr uint8_t kCheckSeed = 0xEF;

    bool GetTCPPort(uint16_t &port) override;
    bool GetUSBDeviceIDs(QList<int> &ids) override;
    void SetConnection(Connection *connection) override;
    void LoadSettings() override;
    bool Initialize() override;
    QString GetName() override;

    bool SupportsUserOrigin() override;
    bool SupportsAutoFocus() override;
    bool SupportsAutoAirAssist() override;
    bool SupportsRotaryAxis(int axis) override;
    int RotaryAxisMode(int axis) override;
    bool SupportsRotary() const override;
    bool SupportsContinuousJogA() override;

    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool GetPositionXY(OptionalFloat &x, OptionalFloat &y) override;
    bool GetUserOrigin(float origin[2]) override;
    // Held-button jogs: a start key per axis and direction, a stop key per axis; the
    // controller picks the speed.
    bool StartContinuousJog(char axis, int direction, float speed) override;
    bool StopContinuousJog(char axis) override;
    using Protocol::StopContinuousJog;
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

    // ---- Run control and framing (Protocol_Topwisdom_Motion.cpp) -------------------
    // One toggle command pauses and resumes: a second Pause resumes the job.
    bool Pause() override;
    bool Resume(bool flag) override;
    bool Stop() override;
    // Speed, then every route point and back to where the head was; no power, no wait.
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepLaserOn, bool wait) override;
    using Protocol::ShowTightFrame;
    // ---- Job transfer and files in controller memory (Protocol_Topwisdom_Transfer.cpp,
    // Protocol_Topwisdom_Files.cpp). Results of the transfer: kJobSent, kJobCancelled,
    // kJobRefused.
    int UploadFile(const QByteArray &data, const QString &name, int flags) override;
    int sendFile(const QByteArray &data, bool alreadyScrambled, bool uploadOnly);
    bool ListFiles(QStringList &files, bool withTimes) override;
    // The stored name of file `index` (from 0) with its zero byte; a name ending in OUT gets
    // its full stop back ("JOB1OUT" reads "JOB1.OUT").
    bool queryFileName(int index, QByteArray &name);
    bool findFileIndex(const QByteArray &name, int &index);
    bool RunFile(int index) override;
    bool RunFileByName(const QString &name) override;
    bool DeleteFile(int index) override;
    bool DeleteFileByName(const QString &name) override;
    bool DeleteAllFiles() override;
    static constexpr int kTransferPacketSize = 1000;
    static constexpr int kNameAnswerWaitMs = 800;

    // ---- Controller parameters and the user origin (Protocol_Topwisdom_Settings.cpp) ----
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
    // One packet of register writes; an empty list sends nothing.
    bool writeControllerSettings(const QList<RegisterValue> &registers);

    bool EnableZ = false;
    bool RelativeZOnly = true;
    bool OptimizeZ = false;
    // Sends a packet already XORed by xorTopWisdomPacket and, where an answer is expected, reads
    // and checks it. On UDP the answer's head must acknowledge the packet (a second attempt
    // with the long acknowledgement); elsewhere the packet goes without its header.
    bool transact(const QByteArray &packet, QByteArray &answer, qsizetype expected);
    // 85 and the target in the TopWisdom value form, with the long acknowledgement for the
    // move; the controller replies with 11 bytes.
    bool sendMoveTo(int x, int y);
    // One or two plain code bytes, no answer expected.
    bool sendByteCommand(int code);
    bool sendShortCommand(int code);
    // Collects an answer of `expected` bytes within waitMs (all that comes above 4091).
    bool readAnswer(QByteArray &answer, qsizetype expected, int waitMs);
    static constexpr int kLongAckWaitMs = 6000;
    static constexpr qsizetype kMoveReplySize = 11;

    // Reads the bed width and height (registers 0x0026, 0x0036) into bedWidth/bedHeight; true
    // when the exchange succeeded.
    bool queryBedSize();
    // The key bytes Initialize tries, from keyIndex on.
    static const QList<uint8_t> &keyCandidates();
    // Sets the key byte and the key pair that goes with it.
    void setKey(uint8_t key);

    uint8_t keyByte = kDefaultKey;
    uint16_t keyWord = uint16_t(kDefaultKey << 8 | kDefaultKey);
    // Written into the job header; 16 bits.
    int16_t MachineSignature = 0;
    // Leading answer bytes before the first register record.
    int answerOffset = 0;
    DspMoveState moveState;
    // A move (mode 0) or cut (mode 1) to (x, y) µm: relative cuts below 8000 µm on both axes,
    // else the absolute form; nothing when the head is there already.
    bool writeTopWisdomMove(int mode, float x, float y, QByteArray &job);

protected:
    QMap<QChar, int> axisScaleCandidates() const override;
    // The two stages of the OUT file, in the order GenerateCuts calls them.
    virtual void writeJobHeader(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job);
    virtual void writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job);
};

Protocol *createTopwisdomProtocol();
