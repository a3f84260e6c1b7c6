// The protocol-5 board's state queries: base state (which also carries the axis status bits
// and the mark counter), extended state, heartbeat, axis states in two groups.
#include "executor/Executor5.h"

#include "BoardReply.h"
#include "ImmediateExchange.h"

#include "executor/GvcCmd.h"

#include "param/axis/ExtAxisPar.h"

#include "transfer/Transfer.h"

namespace {

constexpr std::uint16_t kBaseStateCmd = 0x0101;
constexpr std::uint16_t kExtStateCmd = 0x0103;
constexpr std::uint16_t kAxisGroupCmd[2] = {0x1667, 0x1668};
constexpr std::int32_t kAxesPerGroup = 2;
constexpr int kAxisStatusByte = 2;

} // namespace

// A refresh asks the board; otherwise the cached state is returned as it stands, and a virtual
// device reports itself connected. When the exchange fails, the other cached fields keep their
// last values and just bConnected is cleared, so the caller gets old data together with false.
bool Executor5::getDevState(DevBaseState &state, bool refresh)
{
    // The mutex has to be recursive, since getDevHeartState calls in here while already holding
    // it.
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (isVirtual()) {
        m_devState.bConnected = true;
        state = m_devState;
        return true;
    }
    if (!refresh) {
        state = m_devState;
        return true;
    }
    GvcCmd cmd(kBaseStateCmd, true);
    ImmediateReply reply;
    if (!exchangeImmediate(m_transfer, cmd, reply)) {
        m_devState.bConnected = false;
        state = m_devState;
        return false;
    }
    m_devState.bConnected = true;
    boardreply::decodeBaseState5(reply.bytes, m_devState, m_devExtState, m_lastCounter);
    state = m_devState;
    return true;
}

bool Executor5::getDevExtState(DevExtState &state, bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    bool ok = true;
    // With no refresh asked, or a device that is not enabled, the cached copy is handed out and
    // the result is still true. False means a failed exchange, after which the cache is unchanged.
    if (refresh && isEnable()) {
        GvcCmd cmd(kExtStateCmd, true);
        ImmediateReply reply;
        ok = exchangeImmediate(m_transfer, cmd, reply);
        if (ok)
            boardreply::decodeExtState5(reply.bytes, m_devExtState);
    }
    state = m_devExtState;
    return ok;
}

bool Executor5::getDevHeartState(std::uint16_t & /*counter*/, bool &alive)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    // m_devState serves as its own output here, so the heartbeat refreshes the shared cache; the
    // counter argument is not written.
    const bool ok = getDevState(m_devState, true);
    alive = m_devState.bConnected;
    return ok;
}

bool Executor5::getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                              bool withPositions)
{
    const std::int32_t count = m_devInfo.sysInfo.axisCount;
    // Marks which of the two groups to query, so a group with no requested axis costs no exchange:
    // axes 0 and 1 are group 0, the higher ones group 1.
    bool needed[2] = {false, false};
    for (const AxisSetting &setting : settings)
        if (setting.axisId < count)
            needed[setting.axisId < kAxesPerGroup ? 0 : 1] = true;

    m_axisStates.clear();
    bool result = false;
    // One answering group is enough for true. Axes of a failed group are missing from the output,
    // and the order is by group: settings for axes 3 and 0 give states for 0, then 3.
    for (int group = 0; group < 2; ++group) {
        if (!needed[group])
            continue;
        GvcCmd cmd(kAxisGroupCmd[group], true);
        ImmediateReply reply;
        if (!exchangeImmediate(m_transfer, cmd, reply) || reply.bytes[kAxisStatusByte] != 0)
            continue;
        result = true;
        const std::int32_t first = group * kAxesPerGroup;
        for (const AxisSetting &setting : settings) {
            if (setting.axisId < first || setting.axisId >= first + kAxesPerGroup)
                continue;
            // The sense of axis k is that of the k-th settings entry; an axis without one runs
            // forward.
            const auto index = static_cast<std::size_t>(setting.axisId);
            const bool revRot = index < settings.size() && settings[index].bRevRot;
            // The second argument tells whether this is the second axis of its pair: axis 3 in the
            // group starting at 2 gives true.
            m_axisStates.push_back(boardreply::axisState5(setting.axisId, setting.axisId != first, revRot,
                                                          reply.bytes, withPositions));
        }
    }
    states = m_axisStates;
    return result;
}

bool Executor5::waitForMoveFinish(std::uint8_t /*axis*/)
{
    return waitForFinish();
}
