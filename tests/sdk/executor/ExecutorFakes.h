/*
 * Lets tests drive the real queue, flush and offline code of either generation without hardware. A
 * packet made by queue or by one of the move overrides enters the inherited addCmd; when a flush
 * follows, the inherited code asks getDevState for room and hands the block to FakeTransfer, which
 * keeps a copy. The overrides write the base class's own stop flag and board state, so the
 * inherited code reacts to the script as it would to a board. Tests fill the scripts before the
 * call and read the counters and recorded vectors after it.
 */
#pragma once

// Stand-ins for the executor's tests. FakeTransfer records what the executor hands the command
// and data channels and answers from a script. BoardDouble<Gen> is a generation whose board
// primitives (mode, state, reset, run, moves, flash) answer from a script, so the shared
// bodies can be driven without a board; it also lets a test read the executor's members.

#include "executor/Executor5.h"
#include "executor/Executor7.h"
#include "executor/GvcCmd.h"

#include "support/CapturingLogService.h"
#include "transfer/Transfer.h"
#include "transfer/TransferPackage.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace exetest {

using Bytes = std::vector<unsigned char>;

// Commands and blocks are copied before the failure switches are looked at, so a send that fails
// still appears in the record.
class FakeTransfer : public Transfer
{
public:
    explicit FakeTransfer(CommType type = CommTypeUdp, UsbSpped speed = UsbSpeedNone)
    {
        m_commType = type;
        m_eUsbSpeed = speed;
    }

    bool isOpen() const override { return open; }
    bool openDev() override
    {
        ++opens;
        // A failed open also leaves the channel closed if it was open before, and the attempt is
        // counted either way.
        open = !openFails;
        return open;
    }
    void closeDev() override
    {
        ++closes;
        open = false;
    }

    // On entry replyLen is the room in reply, on return the number of bytes copied; a 20-byte
    // answer into room for 8 is cut to 8. Without a cmdReply script the answer is the first two
    // bytes of the command. On failure reply and replyLen stay as they were.
    bool writeAndReadCmd(unsigned char *cmd, int cmdLen, unsigned char *reply, int &replyLen, bool) override
    {
        commands.emplace_back(cmd, cmd + cmdLen);
        if (cmdFails)
            return false;
        Bytes answer = cmdReply ? cmdReply(commands.back()) : Bytes(cmd, cmd + std::min(cmdLen, 2));
        const int n = std::min(static_cast<int>(answer.size()), replyLen);
        std::copy(answer.begin(), answer.begin() + n, reply);
        replyLen = n;
        return true;
    }
    bool writeAndReadData(unsigned char *data, int dataLen, unsigned char *, int &replyLen, bool) override
    {
        blocks.emplace_back(data, data + dataLen);
        replyLen = 0;
        // The block was added just above, so size() is its 1-based number. With dataFailsFrom = 2
        // the first block passes, and the second and later ones fail.
        return dataFailsFrom < 0 || static_cast<int>(blocks.size()) < dataFailsFrom;
    }

    bool open = true;
    bool openFails = false;
    bool cmdFails = false;
    // The data block number (1-based) from which sends fail; -1: none fail.
    int dataFailsFrom = -1;
    int opens = 0;
    int closes = 0;
    std::function<Bytes(const Bytes &)> cmdReply;
    std::vector<Bytes> commands;
    std::vector<Bytes> blocks;

protected:
    // The command and data overrides above never come down to port level, so these two exist only
    // to make the class complete and report failure if something else calls them.
    bool readPortCore(PortType, TransferPackage *) override { return false; }
    bool writePortCore(PortType, TransferPackage *) override { return false; }
};

struct Move
{
    char kind; // 'M' jump abs, 'm' jump rel, 'L' line abs, 'l' line rel
    DevPoint point;
};

// Gen is the real executor class, and only the overridden calls are scripted. Members of Gen need
// this-> in here because the base depends on the template parameter.
template <class Gen>
class BoardDouble : public Gen
{
public:
    // A state answer: nullopt is a board that does not answer.
    using StateAnswer = std::optional<DevBaseState>;

    BoardDouble() = default;

    BoardMode getBoardMode() override
    {
        ++modeReads;
        if (modes.empty())
            return BoardMode::App;
        // The last mode is never removed, so a script of two modes answers first, second, second
        // and so on. An empty script means App.
        const BoardMode m = modes.front();
        if (modes.size() > 1)
            modes.pop_front();
        return m;
    }
    bool getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &sub, DevSysInfo &info) override
    {
        type = BOARD_TYPE_PROTOCOL1;
        sub = static_cast<BOARD_TYPE_SUB>(7);
        info.bOfflineSupport = offlineSupport;
        return true;
    }
    bool setReset() override
    {
        ++resets;
        // Raises the inherited stop flag, which makes a later flush leave the queue alone until
        // setRun or a new start clears it.
        this->m_bStop = true;
        return true;
    }
    bool setRun() override
    {
        ++runs;
        this->m_bStop = false;
        return true;
    }
    void setResetCount() override { ++counterResets; }
    bool setDevOnline() override
    {
        ++onlineSwitches;
        return true;
    }
    // Without refresh the stored state is returned and neither script nor counter moves. With
    // refresh the next answer is taken: {64 KiB free, nullopt} answers once and then fails on each
    // later query, because the last entry stays. With keepLastState off the last entry is used up
    // too, and idle answers from then on.
    bool getDevState(DevBaseState &state, bool refresh) override
    {
        if (refresh) {
            ++stateQueries;
            StateAnswer answer = idle;
            if (!states.empty()) {
                answer = states.front();
                if (states.size() > 1 || !keepLastState)
                    states.pop_front();
            }
            if (!answer) {
                // A silent board leaves the caller's state untouched; only the stored connection
                // flag drops.
                this->m_devState.bConnected = false;
                return false;
            }
            this->m_devState = *answer;
            // Set after the copy, which would otherwise overwrite it with the script's own value.
            this->m_devState.bConnected = true;
        }
        state = this->m_devState;
        return true;
    }
    bool getDevExtState(DevExtState &state, bool refresh) override
    {
        if (refresh) {
            ++extQueries;
            // Unlike the base state there is no idle fallback here: with an empty script a refresh
            // fails, while a call without refresh still returns the stored value.
            if (extStates.empty())
                return false;
            this->m_devExtState = extStates.front();
            if (extStates.size() > 1)
                extStates.pop_front();
        }
        state = this->m_devExtState;
        return true;
    }

    // Moves queue a 12-byte packet as a real builder would.
    unsigned sendMoveToAbs(DevPoint p, std::uint16_t t, std::uint16_t d) override { return move('M', p, t, d); }
    unsigned sendMoveToRel(DevPoint p, std::uint16_t t, std::uint16_t d) override { return move('m', p, t, d); }
    unsigned sendLineToAbs(DevPoint p, std::uint16_t t, std::uint16_t d) override { return move('L', p, t, d); }
    unsigned sendLineToRel(DevPoint p, std::uint16_t t, std::uint16_t d) override { return move('l', p, t, d); }

    // The laser and signal overrides only note their arguments and queue no packet, so they do not
    // change the byte counts a test expects. Everything is stored as double so that one row can
    // hold mixed types.
    void sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power,
                        std::uint16_t waitTime) override
    {
        fiber.push_back({static_cast<double>(type), frequency, pulseWidth, static_cast<double>(power),
                         static_cast<double>(waitTime)});
    }
    void sendDASignal(std::uint16_t value, bool, bool) override { da.push_back(value); }
    void sendSpiPower(std::uint16_t a, std::uint16_t, std::uint8_t, std::uint8_t, bool) override { spi.push_back(a); }
    void sendPWMSignal(const LaserParam &, double, double pulseWidth, bool usePen, bool) override
    {
        pwm.push_back({pulseWidth, usePen ? 1.0 : 0.0});
    }

    bool getOfflineCmdSize(unsigned &size) override
    {
        size = this->m_offlineCmdList.totalLength();
        return true;
    }
    // Stores a copy of the address table for each call and leaves the packet unchanged.
    void modifyOfflineAddr(GvcCmd *, std::vector<unsigned> table) override { patched.push_back(table); }
    bool setOfflineClearFile(unsigned address) override
    {
        erases.push_back(address);
        return eraseOk;
    }
    bool setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address, unsigned char *data,
                                std::uint16_t length) override
    {
        pageWrites.push_back({pages, page, address, Bytes(data, data + length)});
        // Pages count from 1 and the write is recorded first. With pageFailsAt = 2, page 1
        // succeeds and page 2 fails but is still listed; 0 means that no page fails.
        return pageFailsAt == 0 || page < pageFailsAt;
    }

    // Queues a packet of n bytes; the result of addCmd. A false from a flush that followed the
    // queuing leaves the packet with the queue (or already sent or dropped): it is deleted here
    // only when it is still the caller's.
    bool queue(std::uint16_t n, std::uint16_t code = 0x0A00)
    {
        // The flag is shared with the packet because addCmd may delete the packet before it
        // returns; the flag outlives it and can still be read.
        auto destroyed = std::make_shared<bool>(false);
        auto *cmd = new TrackedCmd(code, n == GvcCmd::kLongFormLength, destroyed);
        // The long form has a fixed length. Other sizes get a short header plus n -
        // kShortHeaderLength bytes, so n must not be below that header length or the subtraction
        // wraps.
        if (n != GvcCmd::kLongFormLength)
            cmd->resize(static_cast<std::uint16_t>(n - GvcCmd::kShortHeaderLength), true);
        if (this->addCmd(cmd))
            return true;
        // The flag is tested first, then the lists. Deleting a packet that is still listed would
        // free it a second time when the list is cleared.
        if (!*destroyed && !inQueue(cmd))
            delete cmd;
        return false;
    }

    std::uint32_t blockSize() const { return this->m_blockSize; }
    std::uint32_t bufferSize() const { return this->m_bufferSize; }
    // Counts bytes, not packets: three 12-byte packets give 36.
    std::uint32_t queued() const { return this->m_cmdList.totalLength(); }
    std::uint32_t offlineQueued() const { return this->m_offlineCmdList.totalLength(); }
    bool stopped() const { return this->m_bStop; }
    void setStopped(bool on) { this->m_bStop = on; }
    MmPoint lastMm() const { return this->m_lastMmPos; }
    DevInfo &devInfo() { return this->m_devInfo; }
    const std::vector<std::uint32_t> &docTable() const { return this->m_offlineDocTable; }

    struct PageWrite
    {
        std::uint16_t pages;
        std::uint16_t page;
        unsigned address;
        Bytes data;
    };

    std::deque<BoardMode> modes;
    std::deque<StateAnswer> states;
    bool keepLastState = true;
    // The answer used when states is empty. Setting it to nullopt makes a board that is silent
    // from the start.
    StateAnswer idle = DevBaseState{};
    std::deque<DevExtState> extStates;
    bool offlineSupport = false;
    bool eraseOk = true;
    std::uint16_t pageFailsAt = 0;
    int modeReads = 0;
    int resets = 0;
    int runs = 0;
    int counterResets = 0;
    int onlineSwitches = 0;
    int stateQueries = 0;
    int extQueries = 0;
    std::vector<Move> moves;
    std::vector<std::vector<double>> fiber;
    std::vector<std::uint16_t> da;
    std::vector<std::uint16_t> spi;
    std::vector<std::vector<double>> pwm;
    std::vector<std::vector<unsigned>> patched;
    std::vector<unsigned> erases;
    std::vector<PageWrite> pageWrites;

private:
    class TrackedCmd : public GvcCmd
    {
    public:
        TrackedCmd(std::uint16_t code, bool longForm, std::shared_ptr<bool> destroyed)
            : GvcCmd(code, longForm), m_destroyed(std::move(destroyed))
        {
        }
        ~TrackedCmd() override { *m_destroyed = true; }

    private:
        std::shared_ptr<bool> m_destroyed;
    };

    // Looks in both lists, since a packet may wait in the online or the offline one. It compares
    // pointers only and never reads through cmd.
    bool inQueue(const GvcCmd *cmd)
    {
        for (GvcCmdList *list : {&this->m_cmdList, &this->m_offlineCmdList})
            for (std::size_t i = 0; i < list->count(); ++i)
                if (list->at(i) == cmd)
                    return true;
        return false;
    }

    unsigned move(char kind, DevPoint p, std::uint16_t t, std::uint16_t d)
    {
        // Recorded before queuing, and the result of queue is dropped, so a refused move still
        // appears in moves.
        moves.push_back({kind, p});
        queue(GvcCmd::kLongFormLength, 0x0241);
        return static_cast<unsigned>(t) + d;
    }
};

// A board state with n KiB free, idle or running.
inline DevBaseState stateWithFree(std::uint32_t kb, bool finished = true)
{
    DevBaseState s;
    s.freeBufferKb = kb;
    s.bFinished = finished;
    // Flag and status number agree here. A test that needs them to disagree changes nBoardStat
    // afterwards.
    s.nBoardStat = finished ? 1 : 2;
    return s;
}

// Accepts a line of any level, as long as the module is Executor and the text occurs somewhere in
// it.
inline bool logged(const sdktest::LogCaptureScope &scope, const std::string &text)
{
    for (const sdktest::CapturedLine &line : scope.service->lines)
        if (line.text.find(text) != std::string::npos && line.module == "Executor")
            return true;
    return false;
}

// A UDP board record of this host, not bound.
inline DevPar udpBoard()
{
    DevPar dev;
    dev.commType = CommTypeUdp;
    dev.ipAddr = "127.0.0.50";
    dev.hostIp = "127.0.0.1";
    dev.macAddr = "00-1a-2b-3c-4d-5e";
    dev.bindIp = "";
    dev.bBind = false;
    return dev;
}

} // namespace exetest
