/*
 * A recorded override passes its name and arguments to record, which stores them under the mutex,
 * wakes waiting tests and then runs onCall; after that the override answers from the public
 * fields. A test sets those fields, drives the code under test, blocks in waitFor until the worker
 * has got far enough, and reads the list through calls or callsNamed. Calls from several threads
 * share one list, in the order in which they took the lock. A further group of overrides gives
 * fixed answers and leaves no record.
 */
#pragma once

// An executor that records each board call the flat interface makes, with its values, and
// answers reads from fields a test sets. Calls come from the card's worker thread; the record
// is locked, and waitFor blocks on a condition (with a time-out) until a call has been made.

#include "executor/Executor.h"

#include "param/LmcParam.h"
#include "param/pen/PenParam.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

struct ExecutorCall
{
    std::string name;
    // The values in the order the override lists them, widened to double: a bool becomes 0 or 1
    // and an enum its numeric value, so sendMOSignal(true, 300) is stored as {1, 300}.
    std::vector<double> args;
};

class RecordingExecutor : public Executor
{
public:
    explicit RecordingExecutor(int protVer) : Executor(protVer) {}

    // What the reads answer.
    DevBaseState state = connectedFinished();
    // A read that is set to fail is still recorded, so a test can count the attempts.
    bool stateReadFails = false;
    // Makes exeCurCmd return false; the send overrides do not look at it and record as usual.
    bool flushFails = false;
    bool stopRun = false;
    std::vector<AxisState> axes;
    bool axisReadFails = false;
    unsigned inPorts = 0;
    unsigned outPorts = 0;
    unsigned long markCount = 0;
    // Run on the calling thread after each record, outside the lock.
    std::function<void(const ExecutorCall &)> onCall;

    // The starting answer of getDevState: connected and finished, with the other fields as
    // DevBaseState initialises them.
    static DevBaseState connectedFinished()
    {
        DevBaseState s;
        s.bConnected = true;
        s.bFinished = true;
        return s;
    }

    std::vector<ExecutorCall> calls() const
    {
        // The caller gets a copy, so it can walk the list while the worker goes on adding to it.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<ExecutorCall> callsNamed(const std::string &name) const
    {
        std::vector<ExecutorCall> out;
        // calls() takes the lock itself and std::mutex is not recursive, so this method must not
        // hold it here. The loop keeps the returned copy alive until it ends.
        for (const ExecutorCall &c : calls())
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    // Also restarts what waitFor counts: after a clear, earlier calls of the same name no longer
    // satisfy it.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    // True once count calls named name have been made.
    bool waitFor(const std::string &name, std::size_t count = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before the first sleep, so a call made before waitFor is not
        // missed. With count 2 and one matching call in the record, it sleeps until a second
        // arrives, or returns false at the time-out.
        return m_changed.wait_for(lock, timeout, [&] {
            std::size_t n = 0;
            for (const ExecutorCall &c : m_calls)
                n += c.name == name ? 1 : 0;
            return n >= count;
        });
    }

    // These two answer true without a record, so they do not show up in calls().
    bool unInit() override { return true; }
    bool isEnable() override { return true; }
    void sendMarkPara(const LmcParam &, bool redLight, MarkType markType) override
    {
        // The LmcParam is left out of the record; a test sees only the flag and the mark type.
        record("sendMarkPara", {double(redLight), double(markType)});
    }
    void sendPortPara(const IOParam &io) override
    {
        record("sendPortPara", {double(io.triggerMarkGpi.bEnable), double(io.triggerMarkGpi.index)});
    }
    void sendCO2PreionFPS(const LaserParam &laser, float frequency) override
    {
        // A float keeps its rounding when widened: 0.1f is stored as about 0.1000000015, so
        // compare with 0.1f and not with 0.1. The double() around integers is needed because a
        // braced list rejects that narrowing conversion.
        record("sendCO2PreionFPS", {double(laser.co2Par.preionPw), laser.co2Par.preionFreq, frequency});
    }
    void sendPreionFPS(const LaserParam &laser) override
    {
        record("sendPreionFPS", {double(laser.yagPar.fpsTime), double(laser.uvPar.fpsTime)});
    }
    void sendLightOnDelay(const PenParam &pen) override
    {
        record("sendLightOnDelay", {double(pen.openDelay), double(pen.shutDelay), double(pen.openBehind)});
    }
    void sendMOSignal(bool on, std::uint16_t value) override { record("sendMOSignal", {double(on), double(value)}); }
    void sendPRRSignal(LaserType type, float frequency, double factor) override
    {
        record("sendPRRSignal", {double(type), frequency, factor});
    }
    void sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power,
                        std::uint16_t waitTime) override
    {
        record("sendFiberPower", {double(type), frequency, pulseWidth, double(power), double(waitTime)});
    }
    void sendPWMSignal(const LaserParam &, double frequency, double pulseWidth, bool usePen, bool second) override
    {
        // The LaserParam is not recorded, so args[0] is the frequency.
        record("sendPWMSignal", {frequency, pulseWidth, double(usePen), double(second)});
    }
    void sendDASignal(std::uint16_t value, bool a, bool b) override
    {
        record("sendDASignal", {double(value), double(a), double(b)});
    }
    void sendDA2Signal(std::uint16_t value, bool a, bool b) override
    {
        record("sendDA2Signal", {double(value), double(a), double(b)});
    }
    void sendMOPALaser(LaserType type, std::uint16_t pulse) override
    {
        record("sendMOPALaser", {double(type), double(pulse)});
    }
    void sendDelayTime(unsigned microseconds) override { record("sendDelayTime", {double(microseconds)}); }
    unsigned sendMoveToAbs(DevPoint p, std::uint16_t time, std::uint16_t delay) override
    {
        // The target comes first, then the two times. The result is 0 whatever the distance or
        // time, so a caller that adds up the results gets 0.
        record("sendMoveToAbs", {double(p.x), double(p.y), double(time), double(delay)});
        return 0;
    }
    unsigned sendLineToAbs(DevPoint p, std::uint16_t time, std::uint16_t delay) override
    {
        record("sendLineToAbs", {double(p.x), double(p.y), double(time), double(delay)});
        return 0;
    }
    unsigned sendLineToRel(DevPoint p, std::uint16_t time, std::uint16_t delay) override
    {
        record("sendLineToRel", {double(p.x), double(p.y), double(time), double(delay)});
        return 0;
    }
    void sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float d, float e,
                       std::uint16_t f) override
    {
        // The order is that of the parameters, which puts pulses at args[3], between the flags b
        // and c.
        record("sendMovePulse",
               {double(axis), double(a), double(b), double(pulses), double(c), double(d), double(e), double(f)});
    }
    bool getDevState(DevBaseState &out, bool refresh) override
    {
        // Recorded before the answer is chosen, so an onCall that changes state or stateReadFails
        // decides this very read. On failure out keeps the caller's value.
        record("getDevState", {double(refresh)});
        if (stateReadFails)
            return false;
        out = state;
        return true;
    }
    bool getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                       bool refresh) override
    {
        // Only the number of settings is recorded, and axes is handed out whole whatever that
        // number is: with three settings and two axes, args[0] is 3 and the caller gets two
        // states.
        record("getAxisStates", {double(settings.size()), double(refresh)});
        if (axisReadFails)
            return false;
        states = axes;
        return true;
    }
    bool isStopRun() override
    {
        record("isStopRun", {});
        return stopRun;
    }
    bool setStartMark() override { return recordTrue("setStartMark"); }
    bool setStopMark() override { return recordTrue("setStopMark"); }
    bool setPauseMark() override { return recordTrue("setPauseMark"); }
    bool setResumeMark() override { return recordTrue("setResumeMark"); }
    bool getMarkCount(bool refresh, unsigned long &count) override
    {
        record("getMarkCount", {double(refresh)});
        count = markCount;
        return true;
    }
    void setResetCount() override { record("setResetCount", {}); }
    void sendCountOnce() override { record("sendCountOnce", {}); }
    bool getInPortState(unsigned &ports, bool refresh) override
    {
        // refresh is recorded but does not change the answer, which is inPorts either way.
        record("getInPortState", {double(refresh)});
        ports = inPorts;
        return true;
    }
    bool getOutPortState(unsigned &ports, bool refresh) override
    {
        record("getOutPortState", {double(refresh)});
        ports = outPorts;
        return true;
    }
    bool setOutPortStateAll(unsigned mask, unsigned levels) override
    {
        // Takes the same arguments as sendOutPortStateAll but records its own name, so a test can
        // tell which of the two was used.
        record("setOutPortStateAll", {double(mask), double(levels)});
        return true;
    }
    void sendOutPortStateAll(unsigned mask, unsigned levels) override
    {
        record("sendOutPortStateAll", {double(mask), double(levels)});
    }
    void sendHardwareBlock(unsigned a, bool b) override { record("sendHardwareBlock", {double(a), double(b)}); }
    bool exeCurCmd(bool wait) override
    {
        record("exeCurCmd", {double(wait)});
        return !flushFails;
    }

    // Nothing of these is looked at.
    void sendRedSignal(bool) override {}
    // The overrides in this group are not recorded, so waitFor on one of their names runs to its
    // time-out. Those with a result parameter return false without writing to it.
    bool setRedSignal(bool) override { return false; }
    void sendLenPara(const LmcParam &, bool, MarkType) override {}
    unsigned sendMoveToRel(DevPoint, std::uint16_t, std::uint16_t) override { return 0; }
    bool sendAxisMovePulse(const ExtAxisParArray &, std::vector<int>, std::vector<bool>) override { return false; }
    bool sendAxisMovePulse(const ExtAxisPar &, int, bool) override { return false; }
    bool getDevType(BOARD_TYPE &, BOARD_TYPE_SUB &, DevSysInfo &) override { return false; }
    BoardMode getBoardMode() override { return BoardMode{}; }
    bool setBootMode() override { return false; }
    bool setAppMode() override { return false; }
    bool getDevHeartState(std::uint16_t &, bool &) override { return false; }
    bool getDevExtState(DevExtState &, bool) override { return false; }
    bool setClearCache() override { return false; }
    bool setReset() override { return false; }
    bool setReady() override { return false; }
    bool setRun() override { return false; }
    bool setDevOffline() override { return false; }
    bool setDevOnline() override { return false; }
    bool setOutPortState(unsigned, bool, unsigned) override { return false; }
    void sendOutPortState(unsigned, bool, unsigned) override {}
    bool setSoftTiggerMark() override { return false; }
    bool getUserRamInfo(unsigned &, unsigned &) override { return false; }
    bool writeUserData(const unsigned char *, unsigned) override { return false; }
    bool getUserDataSize(unsigned &) override { return false; }
    bool readUserData(unsigned char *, unsigned) override { return false; }
    bool setEepromData(std::uint16_t, const unsigned char *, std::uint16_t) override { return false; }
    bool getEepromData(std::uint16_t, unsigned char *, std::uint16_t) override { return false; }
    bool setEepromDataSize(unsigned, unsigned) override { return false; }
    bool getOfflineRamSize(unsigned &) override { return false; }
    void sendOfflineParam(std::vector<OfflineParam>) override {}
    void sendOfflineBlock(std::uint16_t, unsigned, bool) override {}
    void sendSramBack() override {}
    bool setOfflineClearFile(unsigned) override { return false; }
    void modifyOfflineAddr(GvcCmd *, std::vector<unsigned>) override {}
    bool setOfflineWriteOnePage(std::uint16_t, std::uint16_t, unsigned, unsigned char *, std::uint16_t) override
    {
        return false;
    }
    bool getOfflineCmdSize(unsigned &) override { return false; }

private:
    void record(const char *name, std::vector<double> args)
    {
        // The local copy is what onCall receives: a reference into m_calls could dangle once
        // another thread's push_back reallocates the list or a test clears it.
        ExecutorCall call{name, std::move(args)};
        {
            // The inner block releases the lock before the wake-up and the hook, so onCall may use
            // calls or clear without a deadlock. If onCall makes a recorded call itself, it is
            // entered again for that call and needs its own way to stop.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(call);
        }
        m_changed.notify_all();
        if (onCall)
            onCall(call);
    }
    bool recordTrue(const char *name)
    {
        record(name, {});
        return true;
    }

    // Mutable, as the const readers lock the mutex and wait on the condition.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<ExecutorCall> m_calls;
};

} // namespace sdktest
