#pragma once

// The driver of protocol-5 Tarvo boards (probe answered with 01 23). Made by Executor::create.

#include "executor/Executor.h"

class EXECUTOR_EXPORT Executor5 : public Executor
{
public:
    ~Executor5() override;

    // Laser, marking and move commands.
    void sendRedSignal(bool on) override;
    bool setRedSignal(bool on) override;
    void sendLenPara(const LmcParam &lmc, bool redLight, MarkType markType) override;
    void sendPreionFPS(const LaserParam &laser) override;
    void sendLightOnDelay(const PenParam &pen) override;
    void sendMOSignal(bool on, std::uint16_t value) override;
    void sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power,
                        std::uint16_t waitTime) override;
    void sendDASignal(std::uint16_t value, bool a, bool b) override;
    void sendMOPALaser(LaserType type, std::uint16_t pulse) override;
    void sendDelayTime(unsigned microseconds) override;
    unsigned sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    unsigned sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    unsigned sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    unsigned sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay) override;
    bool getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &sub, DevSysInfo &info) override;
    void sendPortPara(const IOParam &io) override;
    void sendCO2PreionFPS(const LaserParam &laser, float frequency) override;
    void sendSpiPower(std::uint16_t a, std::uint16_t b, std::uint8_t c, std::uint8_t d, bool e) override;
    // Switches the serial mode of an SPI laser; only boards of model 11 have one.
    bool setSPIMode(std::uint8_t mode) override;

    // Extension-axis pulse moves.
    void sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float d, float e,
                       std::uint16_t f) override;
    bool sendAxisMovePulse(const ExtAxisParArray &axes, std::vector<int> pulses,
                           std::vector<bool> directions) override;
    bool sendAxisMovePulse(const ExtAxisPar &axis, int pulses, bool direction) override;

    // Board state.
    bool getDevHeartState(std::uint16_t &counter, bool &alive) override;
    bool getDevState(DevBaseState &state, bool refresh) override;
    bool getDevExtState(DevExtState &state, bool refresh) override;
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
    bool readUserData(unsigned char *data, unsigned length) override;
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

    // Protocol-5 boards report axis motion in their own state reply.
    bool waitForMoveFinish(std::uint8_t axis) override;

    // The output bits as the board reads them back.
    bool getOutPortState(unsigned &ports, bool refresh) override;

protected:
    friend class Executor;
    Executor5();

    // Queues a packet a builder made; one the queue will not take is deleted.
    void queuePacket(GvcCmd *cmd);
};
