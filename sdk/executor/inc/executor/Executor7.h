/*
 * Presents a protocol-7 board behind the Executor interface and adds the orders that interface
 * lacks. Command packets that a builder makes go to queuePacket, which ends the builder's
 * ownership whether or not the queue takes them, so the pointer must not be used or deleted
 * afterwards. Methods with a bool result can report how an order went, while the void ones give
 * the caller no sign of failure. The scale in m_unitsPerMm is kept between calls and stays at
 * 546.0 until sendLenPara sets it.
 */
#pragma once

// The driver of protocol-7 Tarvo boards. Made by Executor::create.

#include "executor/Executor.h"

// Incomplete types are enough here because the records appear only in declarations. Code that
// calls or defines a method taking one by value, such as sendPowerSISD, must include the full
// definition first.
struct DASISDPara;
struct PWMSISDPara;
struct PowerSISDPara;
struct FlyParam;
struct GalvoParam;

// The methods marked virtual below are not part of Executor, so code holding an Executor pointer
// has to convert it to Executor7 before it can call them.
class EXECUTOR_EXPORT Executor7 : public Executor
{
public:
    // The override compiles only because the base destructor is virtual, so deleting through an
    // Executor pointer runs this one as well.
    ~Executor7() override;

    // Laser, marking and move commands.
    void sendRedSignal(bool on) override;
    bool setRedSignal(bool on) override;
    // MarkType is a plain 32-bit integer, so the compiler accepts any number: 2 is plain marking,
    // 100 to 199 the fly range, and everything else, 0 included, counts as corrected marking.
    void sendLenPara(const LmcParam &lmc, bool redLight, MarkType markType) override;
    void sendPreionFPS(const LaserParam &laser) override;
    void sendLightOnDelay(const PenParam &pen) override;
    void sendMOSignal(bool on, std::uint16_t value) override;
    void sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power,
                        std::uint16_t waitTime) override;
    void sendDASignal(std::uint16_t value, bool a, bool b) override;
    void sendMOPALaser(LaserType type, std::uint16_t pulse) override;
    // Takes microseconds, while sendDelayTimeWait takes milliseconds: a 5 ms pause is 5000 here
    // and 5 there.
    void sendDelayTime(unsigned microseconds) override;
    // Points are in board units, not millimetres. With a resolution of 65535 the field centre is
    // (65535 + 1) / 2 = 32768 on each axis.
    unsigned sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    unsigned sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    unsigned sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    unsigned sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    bool getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &sub, DevSysInfo &info) override;
    void sendAPSignal(bool on) override;
    void sendPRRSignal(LaserType type, float frequency, double factor) override;
    void sendPWMSignal(const LaserParam &laser, double frequency, double pulseWidth, bool usePen,
                       bool second) override;
    void sendPWM2Signal(const LaserParam &laser, double frequency, double pulseWidth, bool usePen,
                        bool second) override;
    void sendDA2Signal(std::uint16_t value, bool a, bool b) override;
    void sendLaserEffectTime(std::uint16_t time) override;

    // The generation's own laser, fly-marking, delay and bitmap commands, and the galvo
    // correction the board applies itself (both correction uploads work on their own copy).
    virtual void sendDA1SISD(DASISDPara para);
    virtual void sendDA2SISD(DASISDPara para);
    virtual void sendPWM1SISD(PWMSISDPara para);
    virtual void sendPWM2SISD(PWMSISDPara para);
    virtual void sendPowerSISD(PowerSISDPara para);
    virtual void sendStartFlyMark(bool on);
    virtual void sendBoundaryLength(unsigned length);
    virtual void sendEncoderParam(const FlyParam &fly);
    virtual void sendTriggerParam(const FlyParam &fly);
    virtual bool setWatchDog(bool enable, std::uint16_t times);
    virtual void sendGalvoBoxParam(GalvoParam galvo);
    virtual void sendGalvoEquiScaleParam(GalvoParam galvo);
    virtual void sendDelayDistanceClear();
    virtual void sendDelayDistanceWait(float a, float b);
    virtual void sendDelayTimeClear();
    virtual void sendDelayTimeWait(unsigned milliseconds);
    virtual void sendBitmapMode(bool on);
    // At most 80 values; more send nothing.
    virtual void sendBitmapLight(const std::uint8_t values[], std::uint8_t count);
    // The states of the asked axes below 8, in the order asked.
    virtual bool getAxisStatesEx(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                                 bool withPositions);

    // Extension-axis pulse moves.
    void sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float d, float e,
                       std::uint16_t f) override;
    bool sendAxisMovePulse(const ExtAxisParArray &axes, std::vector<int> pulses,
                           std::vector<bool> directions) override;
    // The direction travels apart from the count. In axispulse::movePulses any non-zero count
    // below 1 becomes 1, so a count of -5 does not mean five pulses backwards.
    bool sendAxisMovePulse(const ExtAxisPar &axis, int pulses, bool direction) override;

    // Board state.
    bool getDevHeartState(std::uint16_t &counter, bool &alive) override;
    bool getDevState(DevBaseState &state, bool refresh) override;
    bool getDevExtState(DevExtState &state, bool refresh) override;
    // The protocol-7 axis reader, boardreply::axisState7, takes axisId 0 to 3 only, a narrower
    // range than getAxisStatesEx accepts.
    bool getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                       bool refresh) override;

    // Board control, counters and ports.
    BoardMode getBoardMode() override;
    bool setBootMode() override;
    bool setAppMode() override;
    void setResetCount() override;
    void sendCountOnce() override;
    bool setClearCache() override;
    bool setReset() override;
    bool setReady() override;
    bool setRun() override;
    bool setPauseMark() override;
    bool setResumeMark() override;
    bool setDevOffline() override;
    bool setDevOnline() override;
    // The set form returns a result and the send form below returns nothing, so a caller that must
    // know the outcome needs this one.
    bool setOutPortStateAll(unsigned mask, unsigned levels) override;
    void sendOutPortStateAll(unsigned mask, unsigned levels) override;
    bool setOutPortState(unsigned index, bool level, unsigned time) override;
    void sendOutPortState(unsigned index, bool level, unsigned time) override;
    void sendHardwareBlock(unsigned a, bool b) override;
    bool setSoftTiggerMark() override;

    // EEPROM and user data.
    bool getUserRamInfo(unsigned &a, unsigned &b) override;
    bool writeUserData(const unsigned char *data, unsigned length) override;
    bool getUserDataSize(unsigned &size) override;
    // The caller owns the buffer and must give it room for length bytes.
    bool readUserData(unsigned char *data, unsigned length) override;
    // The length is 16 bits wide here, unlike in writeUserData, so one call carries at most 65535
    // bytes.
    bool setEepromData(std::uint16_t address, const unsigned char *data, std::uint16_t length) override;
    bool getEepromData(std::uint16_t address, unsigned char *data, std::uint16_t length) override;
    bool setEepromDataSize(unsigned a, unsigned b) override;

    // Offline program and flash.
    bool getOfflineRamSize(unsigned &size) override;
    void sendOfflineParam(std::vector<OfflineParam> params) override;
    void sendOfflineBlock(std::uint16_t a, unsigned b, bool c) override;
    void sendSramBack() override;
    bool setOfflineClearFile(unsigned address) override;
    void modifyOfflineAddr(GvcCmd *cmd, std::vector<unsigned> table) override;
    bool setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address, unsigned char *data,
                                std::uint16_t length) override;
    bool getOfflineCmdSize(unsigned &size) override;

    // Timed outputs, at once and listed.
    bool setGpoPar(GpoPar gpo) override;
    void sendGpoPar(GpoPar gpo) override;

    // The generation's own orders: the status LED, and the filter of one input (0 to 31).
    virtual bool setLedStatus(std::uint8_t value);
    virtual bool setGpiFilter(unsigned input, unsigned value);

protected:
    // Lets the base class reach the protected constructor below. Other code cannot construct an
    // Executor7 directly, though a subclass still can.
    friend class Executor;
    Executor7();

    // Queues a packet a builder made; one the queue will not take is deleted.
    void queuePacket(GvcCmd *cmd);

    // Board units per millimetre, set by sendLenPara.
    double m_unitsPerMm = 546.0;
};
