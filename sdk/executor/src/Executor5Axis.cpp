// Protocol-5 extension-axis pulse moves and homing. The board drives its axes in two pairs (0 and
// 1, 2 and 3); every pair packet describes both axes of its pair, and an axis the caller does not
// name is described by a default record with no pulses.

#include "executor/Executor5.h"

#include "AxisPulse.h"
#include "ExecutorLog.h"

#include "executor/GvcCmd.h"

#include "param/axis/ExtAxisPar.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::uint16_t kPulse01Cmd = 0x0230;
constexpr std::uint16_t kSpeed01Cmd = 0x0231;
constexpr std::uint16_t kRampCmd = 0x0232;
constexpr std::uint16_t kStartCmd = 0x0233;
constexpr std::uint16_t kPulse23Cmd = 0x0234;
constexpr std::uint16_t kSpeed23Cmd = 0x0235;
constexpr std::uint16_t kSelect23Cmd = 0x0236;
constexpr int kPairs = 2;
constexpr int kAxes = 4;

bool homes(const ExtAxisPar &axis)
{
    return axis.moveMode == 1;
}

// One pair's slots: records, pulses and directions, and which slots a caller named.
struct PairMove
{
    // Slot 0 holds axis 0 or 2 and slot 1 holds axis 1 or 3, so one index works across all four
    // arrays.
    ExtAxisPar records[2];
    double pulses[2] = {0.0, 0.0};
    bool directions[2] = {false, false};
    bool named[2] = {false, false};
    bool used = false;
    bool homing = false;
    bool precise = false;
};

// The pulse packet of a pair: homing distances and homing flags, or pulses and directions.
GvcCmd *pulsePacket(std::uint16_t code, const ExtAxisPar *pair, const double *pulses, const bool *directions,
                    bool homing)
{
    // The caller owns the new packet and passes it to queueAxisPacket. Behind the two code bytes
    // come a four-byte count per slot (bytes 2 to 5 and 6 to 9), the direction bits in byte 10 and
    // the homing bits in byte 11.
    auto *cmd = new GvcCmd(code, true);
    std::uint8_t *d = cmd->data();
    for (int i = 0; i < 2; ++i) {
        const AxisSetting &s = pair[i].setting;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        // Homing is chosen for the whole pair, so an axis in it that does not home itself gets
        // distance 0 and no homing bit.
        if (homing) {
            axispulse::putBe32(d + 2 + 4 * i, homes(pair[i]) ? axispulse::homingDistance(s) : 0);
            // The two flags act as an exclusive or: a reversed motor that also homes in reverse
            // cancels out and leaves the bit clear.
            if (s.bRevRot != s.zeroRevert)
                d[10] |= bit;
            if (homes(pair[i]))
                d[11] |= bit;
            // Switch levels sit two bits above the homing bits: slot 0 uses bits 0 and 2, slot 1
            // bits 1 and 3.
            if (s.signalValidType == 1)
                d[11] |= static_cast<std::uint8_t>(bit << 2);
        } else {
            axispulse::putBe32(d + 2 + 4 * i, axispulse::roundedPulses(pulses[i]));
            if (directions[i] != s.bRevRot)
                d[10] |= bit;
        }
    }
    return cmd;
}

GvcCmd *speedPacket(std::uint16_t code, const ExtAxisPar *pair, bool homing)
{
    // Each slot takes five bytes, start speed, run speed and one acceleration byte, so slot 0
    // fills bytes 2 to 6 and slot 1 bytes 7 to 11, the end of the 12-byte packet.
    auto *cmd = new GvcCmd(code, true);
    std::uint8_t *d = cmd->data();
    for (int i = 0; i < 2; ++i) {
        const axispulse::Profile p = axispulse::profile(pair[i], homing, axispulse::RampRule::LowBits);
        axispulse::putBe16(d + 2 + 5 * i, p.startPps);
        axispulse::putBe16(d + 4 + 5 * i, p.runPps);
        d[6 + 5 * i] = p.accByte;
    }
    return cmd;
}

void sendPair(Executor5 &ex, int pair, const PairMove &m, bool homing, bool withRamp)
{
    // Queues the description of the pair first and the start packet last, so a start finds its own
    // pulses and speeds already in the list.
    if (pair == 0)
        ex.sendAxisPulse01(m.records, m.pulses, m.directions, homing);
    else
        ex.sendAxisPulse23(m.records, m.pulses, m.directions, homing);
    if (withRamp)
        ex.sendAxisRamp(m.records, homing);
    if (pair == 0)
        ex.sendAxisSpeed01(m.records, homing);
    else
        ex.sendAxisSpeed23(m.records, homing);
    ex.sendAxisStart();
}

// Back out of the switch slowly, again with the other switch level, then in at half the precise
// speed. Works on copies; only the slots the caller named change.
void sendPreciseHoming(Executor5 &ex, int pair, PairMove m)
{
    // The untouched copy is needed for the last pass, since the first two passes overwrite the
    // direction, the switch level and the speed in m. With a zeroPreciseRunSpeed of 10, the three
    // passes run at 10, 10 and 5.
    const PairMove original = m;
    for (int i = 0; i < 2; ++i) {
        if (!m.named[i])
            continue;
        m.records[i].setting.zeroRunSpeed = m.records[i].setting.zeroPreciseRunSpeed;
        m.records[i].setting.zeroRevert = !m.records[i].setting.zeroRevert;
    }
    sendPair(ex, pair, m, true, true);
    for (int i = 0; i < 2; ++i)
        if (m.named[i])
            m.records[i].setting.revertZeroLevel();
    sendPair(ex, pair, m, true, true);
    for (int i = 0; i < 2; ++i) {
        if (!m.named[i])
            continue;
        m.records[i].setting.signalValidType = original.records[i].setting.signalValidType;
        m.records[i].setting.zeroRevert = original.records[i].setting.zeroRevert;
        m.records[i].setting.zeroRunSpeed = m.records[i].setting.zeroPreciseRunSpeed * 0.5f;
    }
    sendPair(ex, pair, m, true, false);
}

void sendPairs(Executor5 &ex, PairMove (&pairs)[kPairs])
{
    for (int pair = 0; pair < kPairs; ++pair) {
        if (!pairs[pair].used)
            continue;
        if (pair == 1)
            ex.sendAxisSelect23(true);
        sendPair(ex, pair, pairs[pair], pairs[pair].homing, true);
        // The precise passes come on top of the normal homing, so a precise pair queues four start
        // packets in all.
        if (pairs[pair].precise)
            sendPreciseHoming(ex, pair, pairs[pair]);
    }
}

void logNoZeroEnable()
{
    Logger(LogLevel::Error, kExecutorModule, "no zeroEnable, unable to zero");
}

void logAxisRange()
{
    Logger(LogLevel::Error, kExecutorModule, "axisId must < 4");
}

} // namespace

bool Executor5::queueAxisPacket(GvcCmd *cmd)
{
    // Owns the packet until addCmd's outcome is known, so a refused one is deleted here. The fill
    // test below has to come before addCmd, which changes the queue length. With a buffer of 1200
    // bytes and 1188 queued, a 12-byte packet fills it exactly.
    std::unique_ptr<GvcCmd> owned(cmd);
    // addCmd flushes after queuing when the packet fills the queue exactly; a failed flush then
    // has the packet already (or has dropped it with the rest of the queue).
    const bool fills = m_transfer != nullptr && isEnable() && !m_bOfflineMode && cmd->length() <= m_blockSize &&
                       cmd->length() + m_cmdList.totalLength() == m_bufferSize;
    const bool taken = addCmd(cmd);
    // A false result with fills set means ownership had already passed to the queue; deleting the
    // packet here as well would free it twice.
    if (taken || fills)
        owned.release();
    return taken;
}

void Executor5::sendAxisPulse01(const ExtAxisPar *pair, const double *pulses, const bool *directions, bool homing)
{
    queueAxisPacket(pulsePacket(kPulse01Cmd, pair, pulses, directions, homing));
}

void Executor5::sendAxisSpeed01(const ExtAxisPar *pair, bool homing)
{
    queueAxisPacket(speedPacket(kSpeed01Cmd, pair, homing));
}

void Executor5::sendAxisRamp(const ExtAxisPar *pair, bool homing)
{
    auto *cmd = new GvcCmd(kRampCmd, true);
    // A homing ramp packet goes out with its words left as constructed. Otherwise slot 0's ramp is
    // at byte 2 and slot 1's at byte 4.
    if (!homing) {
        for (int i = 0; i < 2; ++i)
            axispulse::putBe16(cmd->data() + 2 + 2 * i,
                               axispulse::profile(pair[i], false, axispulse::RampRule::LowBits).ramp);
    }
    queueAxisPacket(cmd);
}

void Executor5::sendAxisStart()
{
    queueAxisPacket(new GvcCmd(kStartCmd, true));
}

void Executor5::sendAxisPulse23(const ExtAxisPar *pair, const double *pulses, const bool *directions, bool homing)
{
    queueAxisPacket(pulsePacket(kPulse23Cmd, pair, pulses, directions, homing));
}

void Executor5::sendAxisSpeed23(const ExtAxisPar *pair, bool homing)
{
    queueAxisPacket(speedPacket(kSpeed23Cmd, pair, homing));
}

void Executor5::sendAxisSelect23(bool select)
{
    auto *cmd = new GvcCmd(kSelect23Cmd, true);
    if (select)
        axispulse::putBe16(cmd->data() + 2, 1);
    queueAxisPacket(cmd);
}

void Executor5::sendMovePulse(AxisID axis, bool homing, bool sigLevel, unsigned pulses, bool reverse, float start,
                              float run, std::uint16_t accMs)
{
    auto *pulse = new GvcCmd(kPulse01Cmd, true);
    auto *speed = new GvcCmd(kSpeed01Cmd, true);
    auto *ramp = new GvcCmd(kRampCmd, true);
    if (axis == AxisID_0 || axis == AxisID_1) {
        const int i = axis == AxisID_0 ? 0 : 1;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        std::uint8_t *p = pulse->data();
        axispulse::putBe32(p + 2 + 4 * i, pulses);
        if (reverse)
            p[10] |= bit;
        if (homing)
            p[11] |= bit;
        if (homing && sigLevel)
            p[11] |= static_cast<std::uint8_t>(bit << 2);
        std::uint8_t *s = speed->data();
        axispulse::putBe16(s + 2 + 5 * i, axispulse::speedCount(start));
        axispulse::putBe16(s + 4 + 5 * i, axispulse::speedCount(run));
        // The acceleration byte tops out at 255, so an accMs of 300 is sent as 255, while the ramp
        // below is worked from the full 300.
        s[6 + 5 * i] = static_cast<std::uint8_t>(std::min<std::uint16_t>(accMs, 255));
        axispulse::putBe16(ramp->data() + 2 + 2 * i, axispulse::directRamp(start, run, accMs));
    }
    queueAxisPacket(pulse);
    queueAxisPacket(speed);
    queueAxisPacket(ramp);
    sendAxisStart();
}

bool Executor5::sendAxisMovePulse(const ExtAxisPar &axis, int pulses, bool direction)
{
    const bool homing = homes(axis);
    // Both refusals come before any packet is queued. The range check must also precede the pair
    // lookup, as an id of 4 would index past pairs.
    if (homing && !axis.setting.zeroEnable) {
        logNoZeroEnable();
        return false;
    }
    const std::int32_t id = axis.setting.axisId;
    if (id < 0 || id >= kAxes) {
        logAxisRange();
        return false;
    }
    PairMove pairs[kPairs];
    // Axis 2 gives pair 1, slot 0; axis 3 gives pair 1, slot 1.
    PairMove &m = pairs[id / 2];
    const int slot = id % 2;
    m.records[slot] = axis;
    m.pulses[slot] = axispulse::movePulses(axis, pulses);
    m.directions[slot] = direction;
    // Marking this slot alone keeps the precise passes from altering the other axis's record.
    m.named[slot] = true;
    m.used = true;
    m.homing = homing;
    m.precise = homing && axis.runData.bPreciseZero;
    sendPairs(*this, pairs);
    return true;
}

bool Executor5::sendAxisMovePulse(const ExtAxisParArray &axes, std::vector<int> pulses, std::vector<bool> directions)
{
    // Pulses and directions are matched to axes by position, so all three lists must be equally
    // long. Empty lists pass, queue nothing and return true.
    if (pulses.size() != axes.size() || directions.size() != axes.size() || axes.size() > kAxes)
        return false;
    PairMove pairs[kPairs];
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const ExtAxisPar &axis = axes[i];
        const std::int32_t id = axis.setting.axisId;
        // An axis outside 0 to 3 is logged and skipped while the rest go on; a homing axis without
        // zeroEnable refuses the whole call. Nothing is queued until the loop has finished, so a
        // refusal leaves no half-sent move.
        if (id < 0 || id >= kAxes) {
            logAxisRange();
            continue;
        }
        if (homes(axis) && !axis.setting.zeroEnable) {
            logNoZeroEnable();
            return false;
        }
        PairMove &m = pairs[id / 2];
        const int slot = id % 2;
        m.used = true;
        m.homing = homes(axis);
        if (m.homing)
            m.precise = axis.runData.bPreciseZero;
        // Two entries with the same axisId share a slot, and the later record, pulses and
        // direction replace the earlier.
        m.records[slot] = axis;
        m.pulses[slot] = axispulse::movePulses(axis, pulses[i]);
        m.directions[slot] = directions[i];
        // The precise sequence of the multi-axis form changes both records of the pair.
        m.named[0] = m.named[1] = true;
    }
    sendPairs(*this, pairs);
    return true;
}
