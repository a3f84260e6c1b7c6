#pragma once

// An executor of either generation on a scripted board that never flushes (a fresh executor
// stands stopped), whose queued packets a test reads back; and axis records for the tests.

#include "executor/ScriptedBoard.h"

#include "executor/GvcCmdList.h"
#include "param/axis/ExtAxisPar.h"

#include <memory>
#include <string>
#include <vector>

namespace axistest {

using sdktest::Bytes;

// The executor's members the axis and offline tests read besides ExecutorPeer's.
template <class Generation>
class AxisPeer : public sdktest::ExecutorPeer<Generation>
{
public:
    using Generation::m_bReMark;
    using Generation::m_bStop;
    using Generation::m_devInfo;
    using Generation::m_offlineCmdList;
};

inline std::vector<Bytes> packetsOf(GvcCmdList &list)
{
    std::vector<Bytes> out;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const GvcCmd *cmd = list.at(i);
        out.emplace_back(cmd->data(), cmd->data() + cmd->length());
    }
    return out;
}

template <class Generation>
struct AxisBed
{
    explicit AxisBed(int protVer) : board(protVer), executor(std::make_unique<AxisPeer<Generation>>())
    {
        executor->setTransfer(&board.transfer);
        executor->m_blockSize = 1464;
        executor->setBufferSize(1u << 20);
    }

    std::vector<Bytes> queued() { return packetsOf(executor->m_cmdList); }
    std::vector<Bytes> offlineQueued() { return packetsOf(executor->m_offlineCmdList); }

    // The command codes queued, as hex words.
    std::string codes()
    {
        std::string out;
        char buf[8];
        for (const Bytes &p : queued()) {
            std::snprintf(buf, sizeof buf, "%s%02x%02x", out.empty() ? "" : " ", p[0], p[1]);
            out += buf;
        }
        return out;
    }

    sdktest::ScriptedBoard board;
    std::unique_ptr<AxisPeer<Generation>> executor;
};

inline ExtAxisPar axis(int id, int moveMode = 0)
{
    ExtAxisPar a;
    a.setting.axisId = id;
    a.moveMode = moveMode;
    return a;
}

// An axis that homes, with homing allowed and no precise sequence unless asked.
inline ExtAxisPar homingAxis(int id, bool precise = false)
{
    ExtAxisPar a = axis(id, 1);
    a.setting.zeroEnable = true;
    a.runData.bPreciseZero = precise;
    return a;
}

inline std::string hexOf(const Bytes &bytes)
{
    std::string out;
    char buf[3];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

inline std::string hexJoined(const std::vector<Bytes> &packets)
{
    std::string out;
    for (const Bytes &p : packets)
        out += (out.empty() ? "" : " ") + hexOf(p);
    return out;
}

} // namespace axistest
