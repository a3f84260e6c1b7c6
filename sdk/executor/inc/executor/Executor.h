#pragma once

// The board driver of one Tarvo galvo card. The flat interface makes one per opened card with
// create(), hands it the card's transport (held, never owned) and then expresses every card
// operation as calls on it. Executor5 and Executor7 drive the two board generations; the base
// keeps the shared data and the operations whose bodies are common. The virtual operations keep
// this order: callers across the library boundary depend on it. The executor starts no thread;
// its queues lock themselves and its waits poll m_bStop.

#include "executor/DevState.h"
#include "executor/ExecutorTypes.h"
#include "executor/GvcCmdList.h"
#include "executor_export.h"

#include "param/shape/Point2dConcept.h"
#include "transfer/TransferRecords.h"
#include "utils/functional/SdkError.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class Transfer;
class GvcCmd;
struct LmcParam;
struct LaserParam;
struct PenParam;
struct IOParam;
struct GpoPar;
struct MarkCtrlData;
struct ExtAxisPar;
struct ExtAxisParArray;
struct AxisSetting;
enum LaserType : std::int32_t;

// The executor's own result codes beside Success and Failed.
namespace ExecutorError {
inline constexpr SdkError NotOffline = static_cast<SdkError>(0x500000);
inline constexpr SdkError BindFailed = static_cast<SdkError>(0x500001);
inline constexpr SdkError BoundElsewhere = static_cast<SdkError>(0x500002);
inline constexpr SdkError OfflineTooLarge = static_cast<SdkError>(0x500003);
inline constexpr SdkError OfflineEmpty = static_cast<SdkError>(0x500004);
inline constexpr SdkError NoTransfer = static_cast<SdkError>(0x500005);
inline constexpr SdkError OpenFailed = static_cast<SdkError>(0x500006);
// A flash erase or page write of an offline download failed.
inline constexpr SdkError FlashWriteFailed = static_cast<SdkError>(0x500007);
} // namespace ExecutorError

using MmPoint = Point2dConcept<double>;

class EXECUTOR_EXPORT Executor
{
public:
    static Executor *create(BOARD_TYPE type, BOARD_PROTOCOL protocol);
    // Probes which generation answers on transfer (opening it when needed) and sets its framing.
    static bool getProtocol(Transfer *transfer, BOARD_PROTOCOL &out);
    // 11 floats for 0, 10, ..., 100 %: the mapped value of x percent.
    static std::uint16_t calcPower(const std::array<float, 11> &table, float x);
    // 11 floats for 0 to 10 A: the mapped value of x ampere.
    static std::uint16_t calcCurrentPower(const std::array<float, 11> &table, float x);

    Executor(const Executor &) = delete;
    Executor &operator=(const Executor &) = delete;

    virtual ~Executor();
    virtual SdkError init(const DevPar &dev, bool bCheckOffline, bool bMoveToCenter);
    virtual bool unInit();
    virtual void setTransfer(Transfer *transfer);
    virtual void setBufferSize(unsigned size);
    virtual void setSRamMaxSize(unsigned size);
    virtual void setEnable(bool enable);
    virtual bool isEnable();
    virtual void setOfflineMode(bool on);
    virtual bool isOfflineMode();
    virtual int getProtVer();
    virtual bool isVirtual();
    virtual void setValid(bool valid);
    virtual bool isValid();
    virtual void sendMarkPara(const LmcParam &lmc, bool redLight, MarkType markType);
    virtual void sendRedSignal(bool on) = 0;
    virtual bool setRedSignal(bool on) = 0;
    virtual void sendLenPara(const LmcParam &lmc, bool redLight, MarkType markType) = 0;
    virtual void sendPortPara(const IOParam &io);
    virtual void sendCO2PreionFPS(const LaserParam &laser, float frequency);
    virtual void sendPreionFPS(const LaserParam &laser) = 0;
    virtual void sendLightOnDelay(const PenParam &pen) = 0;
    virtual void sendMOSignal(bool on, std::uint16_t value) = 0;
    virtual void sendAPSignal(bool on);
    virtual void sendPRRSignal(LaserType type, float frequency, double factor);
    virtual void sendSpiPower(std::uint16_t a, std::uint16_t b, std::uint8_t c, std::uint8_t d, bool e);
    virtual void sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power,
                                std::uint16_t waitTime) = 0;
    virtual void sendPWMSignal(const LaserParam &laser, double frequency, double pulseWidth, bool usePen, bool second);
    virtual void sendPWM2Signal(const LaserParam &laser, double frequency, double pulseWidth, bool usePen,
                                bool second);
    virtual void sendDASignal(std::uint16_t value, bool a, bool b) = 0;
    virtual void sendDA2Signal(std::uint16_t value, bool a, bool b);
    virtual void sendMOPALaser(LaserType type, std::uint16_t pulse) = 0;
    virtual bool setSPIMode(std::uint8_t mode);
    virtual void sendLaserEffectTime(std::uint16_t time);
    virtual void setPower(const LaserParam &laser, const PenParam &pen, std::int16_t power, std::uint16_t waitTime);
    virtual void sendPenPara(const LaserParam &laser, const PenParam &pen);
    virtual unsigned gotoPositionAbs(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                     MarkCtrlData ctrl);
    virtual unsigned gotoPositionRel(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                     MarkCtrlData ctrl);
    virtual unsigned linetoPositionAbs(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                       MarkCtrlData ctrl);
    virtual unsigned linetoPositionRel(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                       MarkCtrlData ctrl);
    virtual void sendDelayTime(unsigned microseconds) = 0;
    virtual bool sendMoveToCenter(std::uint16_t time, std::uint16_t delay);
    virtual unsigned sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay) = 0;
    virtual unsigned sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay) = 0;
    virtual unsigned sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay) = 0;
    virtual unsigned sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay) = 0;
    virtual void moveAxis(const ExtAxisParArray &axes, std::vector<int> pulses, std::vector<bool> directions,
                          bool wait);
    virtual void moveAxis(const ExtAxisPar &axis, int pulses, bool direction, bool wait);
    virtual void sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float d, float e,
                               std::uint16_t f) = 0;
    virtual bool sendAxisMovePulse(const ExtAxisParArray &axes, std::vector<int> pulses,
                                   std::vector<bool> directions) = 0;
    virtual bool sendAxisMovePulse(const ExtAxisPar &axis, int pulses, bool direction) = 0;
    virtual bool isBind();
    virtual bool isBindByMe();
    virtual bool setBind(bool bind);
    virtual bool setIPAddr(const std::string &address);
    virtual bool setMacAddr(const std::string &mac);
    virtual bool writeUPort(unsigned char *buffer, int &length);
    virtual bool readUPort(unsigned char *buffer, int &length);
    virtual bool getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &sub, DevSysInfo &info) = 0;
    virtual BoardMode getBoardMode() = 0;
    virtual bool setBootMode() = 0;
    virtual bool setAppMode() = 0;
    virtual bool getDevHeartState(std::uint16_t &counter, bool &alive) = 0;
    virtual bool getDevState(DevBaseState &state, bool refresh) = 0;
    virtual bool getDevExtState(DevExtState &state, bool refresh) = 0;
    virtual bool getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                               bool refresh) = 0;
    virtual std::string getDevID();
    virtual bool getDevInfo(DevInfo &info);
    virtual bool getDevOfflineState(bool refresh);
    virtual bool getDevFlashState(bool refresh);
    virtual bool isStopRun();
    virtual bool setStartMark();
    virtual bool setStopMark();
    virtual bool getMarkCount(bool refresh, unsigned long &count);
    virtual void setResetCount() = 0;
    virtual void sendCountOnce() = 0;
    virtual bool setClearCache() = 0;
    virtual bool setReset() = 0;
    virtual bool setReady() = 0;
    virtual bool setRun() = 0;
    virtual bool setPauseMark() = 0;
    virtual bool setResumeMark() = 0;
    virtual bool setDevOffline() = 0;
    virtual bool setDevOnline() = 0;
    virtual bool sendReMarkStart();
    virtual bool sendReMarkEnd();
    virtual bool getInPortState(unsigned &ports, bool refresh);
    virtual void sendMarkInport(unsigned a, unsigned b, std::uint16_t c, bool d);
    virtual bool getOutPortState(unsigned &ports, bool refresh);
    virtual bool setGpoPar(GpoPar gpo);
    virtual void sendGpoPar(GpoPar gpo);
    virtual bool setOutPortStateAll(unsigned mask, unsigned levels) = 0;
    virtual void sendOutPortStateAll(unsigned mask, unsigned levels) = 0;
    virtual bool setOutPortState(unsigned index, bool level, unsigned time) = 0;
    virtual void sendOutPortState(unsigned index, bool level, unsigned time) = 0;
    virtual bool getLaserState(std::uint8_t &state);
    virtual void sendHardwareBlock(unsigned a, bool b) = 0;
    virtual bool setSoftTiggerMark() = 0;
    virtual bool getUserRamInfo(unsigned &a, unsigned &b) = 0;
    virtual bool writeUserData(const unsigned char *data, unsigned length) = 0;
    virtual bool getUserDataSize(unsigned &size) = 0;
    virtual bool readUserData(unsigned char *data, unsigned length) = 0;
    virtual bool setEepromData(std::uint16_t address, const unsigned char *data, std::uint16_t length) = 0;
    virtual bool getEepromData(std::uint16_t address, unsigned char *data, std::uint16_t length) = 0;
    virtual bool setEepromDataSize(unsigned a, unsigned b) = 0;
    virtual bool getOfflineRamSize(unsigned &size) = 0;
    virtual void sendOfflineParam(std::vector<OfflineParam> params) = 0;
    virtual void sendOfflineBlock(std::uint16_t a, unsigned b, bool c) = 0;
    virtual void sendOfflineStopIo(unsigned a, unsigned b);
    virtual void sendOfflineWarnIo(unsigned a, unsigned b, unsigned c, unsigned d);
    virtual void sendSramBack() = 0;
    virtual void setOfflineDocIndex(std::uint8_t index);
    virtual bool OfflineDownload(SdkError &error);
    virtual bool setOfflineClearFile(unsigned address) = 0;
    virtual void modifyOfflineAddr(GvcCmd *cmd, std::vector<unsigned> table) = 0;
    virtual bool setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address,
                                        unsigned char *data, std::uint16_t length) = 0;
    virtual bool getOfflineCmdSize(unsigned &size) = 0;
    // Queues the packet (the queue then owns it) and flushes when the queue would overflow or is
    // exactly full. False before queuing (disabled card, no transport, a packet longer than a
    // block, a full offline program, a failed flush first) leaves the packet the caller's; false
    // from the flush after queuing means the job failed and the packet is no longer the caller's.
    virtual bool addCmd(GvcCmd *cmd);
    virtual bool exeCurCmd(bool wait);
    virtual void clearCmdList();
    virtual bool waitForEnoughCache(unsigned bytes);
    virtual bool waitForMoveFinish(std::uint8_t axis);
    virtual bool waitForFinish();

protected:
    explicit Executor(int protVer);

    // The bytes of a MAC text "xx-xx-xx-xx-xx-xx"; false unless it gives six hexadecimal pairs.
    static bool parseMac(const std::string &text, unsigned char out[6]);

    Transfer *m_transfer = nullptr;
    int m_protVer = 0;
    // Set by a stop from the host's thread while the job's thread waits on it.
    std::atomic<bool> m_bStop{true};
    bool m_bValid = false;
    bool m_bEnable = false;
    bool m_bOfflineMode = false;
    bool m_bReMark = false;
    // The host's status polls and the job's flow control both refresh the board state: every
    // read or write of m_devState and its counter bookkeeping holds this lock.
    mutable std::recursive_mutex m_stateMutex;
    DevBaseState m_devState;
    DevExtState m_devExtState;
    DevInfo m_devInfo;
    std::uint16_t m_lastMopaPulse = 0;
    std::vector<std::uint32_t> m_offlineDocTable;
    std::uint32_t m_offlineCmdBytes = 0;
    GvcCmdList m_cmdList;
    GvcCmdList m_offlineCmdList;
    std::uint32_t m_blockSize = 0;
    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_sramMaxSize = 0x100000;
    MmPoint m_lastMmPos{0.0, 0.0};
    DevPoint m_lastDevPos;
    // The board-state bookkeeping: the last 16-bit mark counter a protocol-5 board reported and
    // the axis states the last getAxisStates built.
    std::uint32_t m_lastCounter = 0;
    std::vector<AxisState> m_axisStates;
    // EEPROM bookkeeping of the user data.
    std::uint32_t m_userBase = 0;
    std::uint32_t m_eepromLimit = 8192;
    std::uint32_t m_userDataSize = 0;
    std::uint32_t m_userDataCrc = 0;
    // After a lost block nothing more reaches the board until the next setStartMark: the board
    // would otherwise mark on behind the hole without its jumps or power changes.
    std::atomic<bool> m_bBlockLost{false};
    // The block being sent, kept between flushes so that a job does not allocate one per block.
    std::vector<std::uint8_t> m_blockBuffer;
};
