// Protocol-7 extension-axis pulse moves and homing: one packet describes both axes of the board's
// one pair (axes 0 and 1); an axis the caller does not name is described by a default record with
// no pulses.

#include "executor/Executor7.h"

#include "AxisPulse.h"
#include "ExecutorLog.h"

#include "executor/GvcCmd.h"

#include "param/axis/ExtAxisPar.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::uint16_t kAxisMoveCmd = 0x03A0;
constexpr std::uint16_t kAxisMovePayload = 24;
constexpr int kAxes = 2;

bool homes(const ExtAxisPar &axis)
{
    return axis.moveMode == 1;
}

void logWide(const char16_t *text)
{
    Logger(LogLevel::Error, kExecutorModule).write(text);
}

void logAxisRange()
{
    logWide(u"axisId must < 2");
}

// Both axes of one packet, indexed by axis id. Slots that are not filled keep the default record
// and zero pulses, which is how the other axis is described. named is read by preciseHoming alone,
// to pick the slots it may change.
struct PairMove
{
    ExtAxisPar records[2];
    double pulses[2] = {0.0, 0.0};
    bool directions[2] = {false, false};
    bool named[2] = {false, false};
};

} // namespace

// Takes ownership of cmd whatever the result, so callers must not use it afterwards. It is
// released when addCmd has taken it and freed here when it was refused. fills has to be worked out
// before addCmd changes the totals: with 996 bytes queued and a 1024-byte buffer, a 28-byte packet
// fills it exactly.
bool Executor7::queueAxisPacket(GvcCmd *cmd)
{
    std::unique_ptr<GvcCmd> owned(cmd);
    // addCmd flushes after queuing when the packet fills the queue exactly; a failed flush then
    // has the packet already (or has dropped it with the rest of the queue).
    const bool fills = m_transfer != nullptr && isEnable() && !m_bOfflineMode && cmd->length() <= m_blockSize &&
                       cmd->length() + m_cmdList.totalLength() == m_bufferSize;
    const bool taken = addCmd(cmd);
    if (taken || fills)
        owned.release();
    return taken;
}

bool Executor7::sendAxis_03A0(const ExtAxisPar *pair, const double *pulses, const bool *directions)
{
    // Both records are checked before the packet is allocated, so a refusal queues nothing and
    // leaves nothing to free.
    for (int i = 0; i < kAxes; ++i) {
        if (homes(pair[i]) && !pair[i].setting.zeroEnable) {
            Logger(LogLevel::Error, kExecutorModule).write(i).write(u" no zeroEnable, unable to zero");
            return false;
        }
    }
    auto *cmd = new GvcCmd(kAxisMoveCmd, false);
    cmd->resize(kAxisMovePayload, true);
    std::uint8_t *d = cmd->data();
    for (int i = 0; i < kAxes; ++i) {
        const ExtAxisPar &axis = pair[i];
        const AxisSetting &s = axis.setting;
        const bool homing = homes(axis);
        const auto bit = static_cast<std::uint8_t>(1u << i);
        // Two reversals cancel: direction true on an axis with bRevRot true leaves the bit clear.
        // Homing takes its sense from zeroRevert and ignores directions. Bits 0 and 1 of byte 4
        // are the senses, bits 2 and 3 the homing flags, so a homing axis 1 sets 0x08.
        if (homing ? s.bRevRot != s.zeroRevert : directions[i] != s.bRevRot)
            d[4] |= bit;
        if (homing)
            d[4] |= static_cast<std::uint8_t>(bit << 2);
        if (s.signalValidType == 1)
            d[5] |= bit;
        axispulse::putBe32(d + 6 + 4 * i,
                           homing ? axispulse::homingDistance(s) : axispulse::roundedPulses(pulses[i]));
        const axispulse::Profile p = axispulse::profile(axis, homing, axispulse::RampRule::Capped);
        // Speeds and acceleration take five bytes per axis, 14 to 18 and 19 to 23, with the ramps
        // after them at 24 and 26. Together with the 4-byte header this fills the 28 bytes
        // exactly.
        axispulse::putBe16(d + 14 + 5 * i, p.startPps);
        axispulse::putBe16(d + 16 + 5 * i, p.runPps);
        d[18 + 5 * i] = p.accByte;
        axispulse::putBe16(d + 24 + 2 * i, p.ramp);
    }
    queueAxisPacket(cmd);
    return true;
}

namespace {

// Back out of the switch slowly, again with the other switch level, then in at half the precise
// speed. Works on copies; only the slots marked change. False at the first refused step.
template <class Send>
bool preciseHoming(PairMove m, Send send)
{
    // The last pass needs the caller's switch level and homing sense back after the passes below
    // have changed them in m.
    const PairMove original = m;
    for (int i = 0; i < kAxes; ++i) {
        if (!m.named[i])
            continue;
        m.records[i].setting.zeroRunSpeed = m.records[i].setting.zeroPreciseRunSpeed;
        m.records[i].setting.zeroRevert = !m.records[i].setting.zeroRevert;
    }
    if (!send(m))
        return false;
    for (int i = 0; i < kAxes; ++i)
        if (m.named[i])
            m.records[i].setting.revertZeroLevel();
    if (!send(m))
        return false;
    for (int i = 0; i < kAxes; ++i) {
        if (!m.named[i])
            continue;
        m.records[i].setting.signalValidType = original.records[i].setting.signalValidType;
        m.records[i].setting.zeroRevert = original.records[i].setting.zeroRevert;
        // Taken from the precise speed, so a value of 10 gives a last approach at 5.
        m.records[i].setting.zeroRunSpeed = m.records[i].setting.zeroPreciseRunSpeed * 0.5f;
    }
    return send(m);
}

} // namespace

// Works from raw values: reverse goes into the sense bit as given, with no bRevRot applied and no
// zeroEnable check, unlike sendAxis_03A0. The fields of the other axis are not filled in.
void Executor7::sendMovePulse(AxisID axis, bool homing, bool sigLevel, unsigned pulses, bool reverse, float start,
                              float run, std::uint16_t accMs)
{
    auto *cmd = new GvcCmd(kAxisMoveCmd, false);
    cmd->resize(kAxisMovePayload, true);
    if (axis == AxisID_0 || axis == AxisID_1) {
        const int i = axis == AxisID_0 ? 0 : 1;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        std::uint8_t *d = cmd->data();
        if (reverse)
            d[4] |= bit;
        if (homing)
            d[4] |= static_cast<std::uint8_t>(bit << 2);
        if (sigLevel)
            d[5] |= bit;
        axispulse::putBe32(d + 6 + 4 * i, pulses);
        axispulse::putBe16(d + 14 + 5 * i, axispulse::speedCount(start));
        axispulse::putBe16(d + 16 + 5 * i, axispulse::speedCount(run));
        // The field is one byte, so 300 is sent as 255, while the ramp below still uses the full
        // 300.
        d[18 + 5 * i] = static_cast<std::uint8_t>(std::min<std::uint16_t>(accMs, 255));
        axispulse::putBe16(d + 24 + 2 * i, axispulse::directRamp(start, run, accMs));
    }
    queueAxisPacket(cmd);
}

bool Executor7::sendAxisMovePulse(const ExtAxisPar &axis, int pulses, bool direction)
{
    const std::int32_t id = axis.setting.axisId;
    if (id < 0 || id >= kAxes) {
        logAxisRange();
        return false;
    }
    PairMove m;
    m.records[id] = axis;
    m.pulses[id] = axispulse::movePulses(axis, pulses);
    m.directions[id] = direction;
    m.named[id] = true;
    auto send = [this](const PairMove &p) { return sendAxis_03A0(p.records, p.pulses, p.directions); };
    if (!send(m))
        return false;
    // The plain homing packet has been handed over by now; precise homing adds up to three more
    // and leaves the other slot unchanged.
    if (axis.runData.bPreciseZero && homes(axis))
        return preciseHoming(m, send);
    return true;
}

bool Executor7::sendAxisMovePulse(const ExtAxisParArray &axes, std::vector<int> pulses, std::vector<bool> directions)
{
    if (pulses.size() != axes.size() || directions.size() != axes.size() || axes.size() > kAxes)
        return false;
    PairMove m;
    bool placed = false;
    bool precise = false;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const ExtAxisPar &axis = axes[i];
        const std::int32_t id = axis.setting.axisId;
        // An id out of range is logged and skipped, but a homing axis without zeroEnable refuses
        // the whole call before anything is queued.
        if (id < 0 || id >= kAxes) {
            logAxisRange();
            continue;
        }
        if (homes(axis) && !axis.setting.zeroEnable) {
            logWide(u"no zeroEnable, unable to zero");
            return false;
        }
        placed = true;
        if (homes(axis))
            precise = axis.runData.bPreciseZero;
        // Stored by axis id rather than by position; a repeated id keeps its last entry.
        m.records[id] = axis;
        m.pulses[id] = axispulse::movePulses(axis, pulses[i]);
        m.directions[id] = directions[i];
    }
    // An empty list, or one whose ids were all skipped, succeeds without sending.
    if (!placed)
        return true;
    auto send = [this](const PairMove &p) { return sendAxis_03A0(p.records, p.pulses, p.directions); };
    if (!send(m))
        return false;
    if (precise) {
        // The precise sequence of the multi-axis form changes both records.
        m.named[0] = m.named[1] = true;
        return preciseHoming(m, send);
    }
    return true;
}
