// The protocol-7 board's state queries: base state, extended state, heartbeat, axis states.
#include "executor/Executor7.h"

#include "BoardReply.h"
#include "ImmediateExchange.h"

#include "executor/GvcCmd.h"

#include "param/axis/ExtAxisPar.h"

#include "transfer/Transfer.h"

namespace {

constexpr std::uint16_t kBaseStateCmd = 0xAA05;
constexpr std::uint16_t kExtStateCmd = 0xAA07;
constexpr std::uint16_t kHeartCmd = 0xAA01;

} // namespace

bool Executor7::getDevState(DevBaseState &state, bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (isVirtual()) {
        m_devState.bConnected = true;
        state = m_devState;
        return true;
    }
    if (!refresh || !isEnable()) {
        state = m_devState;
        return true;
    }
    GvcCmd cmd(kBaseStateCmd, true);
    ImmediateReply reply;
    if (!answeredImmediate(m_transfer, cmd, reply)) {
        m_devState.bConnected = false;
        state = m_devState;
        return false;
    }
    boardreply::decodeBaseState7(reply.bytes, m_devInfo.sysInfo.boardCode, m_devState);
    m_devState.bConnected = true;
    state = m_devState;
    return true;
}

bool Executor7::getDevExtState(DevExtState &state, bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    bool ok = true;
    if (refresh && isEnable()) {
        GvcCmd cmd(kExtStateCmd, true);
        ImmediateReply reply;
        ok = answeredImmediate(m_transfer, cmd, reply);
        if (ok)
            boardreply::decodeExtState7(reply.bytes, m_devExtState);
    }
    state = m_devExtState;
    return ok;
}

bool Executor7::getDevHeartState(std::uint16_t &counter, bool &alive)
{
    GvcCmd cmd(kHeartCmd, true);
    unsigned char sent[2];
    boardreply::putLe16(sent, counter);
    cmd.setBytes(0, sent, 2, true);
    ImmediateReply reply;
    if (!answeredImmediate(m_transfer, cmd, reply))
        return false;
    const std::uint16_t answer = boardreply::heartCounter7(reply.bytes);
    alive = answer == static_cast<std::uint16_t>(counter + 1);
    counter = answer;
    return true;
}

bool Executor7::getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                              bool withPositions)
{
    DevExtState ext;
    if (!getDevExtState(ext, true))
        return false;
    m_axisStates.clear();
    const std::int32_t count = m_devInfo.sysInfo.axisCount;
    for (const AxisSetting &setting : settings) {
        if (setting.axisId < 0 || setting.axisId >= count || setting.axisId >= boardreply::kAxes)
            continue;
        m_axisStates.push_back(boardreply::axisState7(setting, ext, withPositions));
    }
    states = m_axisStates;
    return true;
}
