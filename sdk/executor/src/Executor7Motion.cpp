// Protocol-7 motion-axis, axis-linkage and pass-through commands. The board alone interprets
// them; here values are only scaled (millimetre speeds to pulses, linkage times to board ticks)
// and placed.

#include "executor/Executor7.h"

#include "AxisPulse.h"
#include "ImmediateExchange.h"

#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint16_t kSetParCmd = 0x0300;
constexpr std::uint16_t kJoinMoveCmd = 0x0301;
constexpr std::uint16_t kAloneMoveCmd = 0x0302;
constexpr std::uint16_t kRcvFlagCmd = 0x0310;
constexpr std::uint16_t kJoinEnergyCmd = 0x0313;
constexpr std::uint16_t kRunFlagCmd = 0x0340;
constexpr std::uint16_t kAxis03B1Cmd = 0x03B1;
constexpr std::uint16_t kLinkageXyzrCmd = 0x0401;
constexpr std::uint16_t kLinkageAbcdCmd = 0x0402;
constexpr std::uint16_t kLinkageParamCmd = 0x0403;
constexpr std::uint16_t kEnableAxisCmd = 0x0404;
constexpr std::uint16_t kXyzrToZeroCmd = 0x040A;
constexpr std::uint16_t kAbcdToZeroCmd = 0x040B;
constexpr std::uint16_t kToZeroTimeCmd = 0x040C;
constexpr std::uint16_t kClearPulseCmd = 0xAA46;
constexpr std::uint16_t kStopParamCmd = 0xAA47;
constexpr std::uint16_t kLinkageStopCmd = 0xAA48;
constexpr std::uint16_t kAxisConfigCmd = 0xAA49;
constexpr std::uint16_t kEnableAxisNowCmd = 0xAA4A;
constexpr std::uint16_t kHandwheelCmd = 0xAA50;
constexpr std::uint16_t kSweepChannelCmd = 0xAAB8;
constexpr std::uint16_t kDataTransmitCmd = 0xAAC0;
constexpr std::uint16_t kMostTransmitted = 1460;
constexpr int kTransmitReplyCapacity = 1464;
constexpr int kReplyPayload = 4;
// Board ticks of the linkage times and speeds.
constexpr double kLinkageTick = 20.8333;

// A queued short-form packet of total bytes, zeroed.
GvcCmd *shortPacket(std::uint16_t code, std::uint16_t total)
{
    auto *cmd = new GvcCmd(code, false);
    cmd->resize(static_cast<std::uint16_t>(total - GvcCmd::kShortHeaderLength), true);
    return cmd;
}

void put24(std::uint8_t *at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 16);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value);
}

// A non-negative product truncated to its low 32 bits; NaN and negatives give 0.
std::uint32_t truncatedCount(double value)
{
    if (!(value > 0.0) || !std::isfinite(value))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::fmod(std::trunc(value), 4294967296.0)));
}

std::uint8_t axisBit(std::int32_t axisId)
{
    const std::int32_t shift = axisId + 2;
    return shift >= 0 && shift < 8 ? static_cast<std::uint8_t>(1u << shift) : 0;
}

GvcCmd *motionMove(std::uint16_t code, const AxisSetting &s, int pulses, unsigned a, unsigned b, unsigned c,
                   unsigned d, bool reverse)
{
    std::int64_t x = pulses;
    if (reverse)
        x = -x;
    if (s.bRevRot)
        x = -x;
    GvcCmd *cmd = shortPacket(code, 20);
    std::uint8_t *p = cmd->data();
    p[4] = static_cast<std::uint8_t>(axisBit(s.axisId) | (x < 0 ? 0x80 : 0));
    put24(p + 5, static_cast<std::uint32_t>(std::llabs(x)));
    put24(p + 8, a);
    put24(p + 11, b);
    put24(p + 14, d);
    put24(p + 17, c);
    return cmd;
}

GvcCmd *linkage(std::uint16_t code, const AxisMoveParam (&axes)[4])
{
    GvcCmd *cmd = shortPacket(code, 22);
    std::uint8_t *p = cmd->data();
    for (int i = 0; i < 4; ++i) {
        axispulse::putBe32(p + 4 + 4 * i, static_cast<std::uint32_t>(axes[i].value));
        if (axes[i].bFlag)
            p[20] |= static_cast<std::uint8_t>(1u << i);
    }
    return cmd;
}

GvcCmd *linkageToZero(std::uint16_t code, const AxisMoveZeroParam (&axes)[4])
{
    GvcCmd *cmd = shortPacket(code, 22);
    std::uint8_t *p = cmd->data();
    for (int i = 0; i < 4; ++i) {
        axispulse::putBe32(p + 4 + 4 * i, static_cast<std::uint32_t>(axes[i].value));
        if (axes[i].bFlag)
            p[20] |= static_cast<std::uint8_t>(1u << i);
        if (axes[i].mode == 1)
            p[21] |= static_cast<std::uint8_t>(1u << i);
    }
    return cmd;
}

void putEnableBits(std::uint8_t *p, const AxisEnableParam &param)
{
    for (int i = 0; i < 8; ++i) {
        if (param.bEnable[i])
            p[4] |= static_cast<std::uint8_t>(1u << i);
        if (param.bEnable[8 + i])
            p[6] |= static_cast<std::uint8_t>(1u << i);
    }
}

bool answered(Transfer *transfer, GvcCmd &cmd)
{
    ImmediateReply reply;
    return answeredImmediate(transfer, cmd, reply);
}

} // namespace

void Executor7::sendMotionAxisSetPar(AxisSetting setting)
{
    const double k = axispulse::pulsesPerUnit(setting);
    GvcCmd *cmd = shortPacket(kSetParCmd, 20);
    std::uint8_t *p = cmd->data();
    p[4] = axisBit(setting.axisId);
    p[5] = setting.signalValidType == 1 ? 1 : 0;
    put24(p + 10, truncatedCount(setting.maxStartSpeed * k));
    put24(p + 13, truncatedCount(setting.maxRunSpeed * k));
    put24(p + 16, truncatedCount(setting.maxAccSpeed * k));
    queueAxisPacket(cmd);
}

void Executor7::sendMotionAxisJoinMove(AxisSetting setting, int pulses, unsigned a, unsigned b, unsigned c,
                                       unsigned d, bool reverse)
{
    queueAxisPacket(motionMove(kJoinMoveCmd, setting, pulses, a, b, c, d, reverse));
}

void Executor7::sendMotionAxisAloneMove(AxisSetting setting, int pulses, unsigned a, unsigned b, unsigned c,
                                        unsigned d, bool reverse)
{
    queueAxisPacket(motionMove(kAloneMoveCmd, setting, pulses, a, b, c, d, reverse));
}

void Executor7::sendMotionAxisRcvFlag(bool on)
{
    GvcCmd *cmd = shortPacket(kRcvFlagCmd, 6);
    cmd->data()[4] = on ? 1 : 0;
    queueAxisPacket(cmd);
}

void Executor7::sendMotionAxisJoinEnergy(unsigned a, unsigned b, unsigned c, std::uint8_t d, unsigned e)
{
    GvcCmd *cmd = shortPacket(kJoinEnergyCmd, 18);
    std::uint8_t *p = cmd->data();
    put24(p + 4, a);
    put24(p + 7, b);
    put24(p + 10, c);
    p[13] = d;
    put24(p + 14, e);
    queueAxisPacket(cmd);
}

void Executor7::sendMotionAxisRunFlag(bool a, bool b, std::uint8_t n)
{
    GvcCmd *cmd = shortPacket(kRunFlagCmd, 6);
    cmd->data()[4] = static_cast<std::uint8_t>((a ? 1 : 0) + (b ? 2 : 0) + (n % 32) * 4);
    queueAxisPacket(cmd);
}

void Executor7::sendAxisLinkageXYZR(AxisMoveParam x, AxisMoveParam y, AxisMoveParam z, AxisMoveParam r)
{
    queueAxisPacket(linkage(kLinkageXyzrCmd, {x, y, z, r}));
}

void Executor7::sendAxisLinkageABCD(AxisMoveParam a, AxisMoveParam b, AxisMoveParam c, AxisMoveParam d)
{
    queueAxisPacket(linkage(kLinkageAbcdCmd, {a, b, c, d}));
}

void Executor7::sendAxisLinkageParam(AxisLinkageParam param)
{
    GvcCmd *cmd = shortPacket(kLinkageParamCmd, 14);
    std::uint8_t *p = cmd->data();
    const auto ticks = static_cast<std::int32_t>(std::trunc(param.fValue / kLinkageTick));
    axispulse::putBe32(p + 4, static_cast<std::uint32_t>(ticks));
    const bool flags[3] = {param.bFlag1, param.bFlag2, param.bFlag3};
    for (int i = 0; i < 3; ++i)
        if (flags[i])
            p[8] |= static_cast<std::uint8_t>(1u << i);
    axispulse::putBe16(p + 10, param.word1);
    axispulse::putBe16(p + 12, param.word2);
    queueAxisPacket(cmd);
}

void Executor7::sendEnableAxis(AxisEnableParam param)
{
    GvcCmd *cmd = shortPacket(kEnableAxisCmd, 8);
    putEnableBits(cmd->data(), param);
    queueAxisPacket(cmd);
}

void Executor7::sendAxisLinkageXYZRToZero(AxisMoveZeroParam x, AxisMoveZeroParam y, AxisMoveZeroParam z,
                                          AxisMoveZeroParam r)
{
    queueAxisPacket(linkageToZero(kXyzrToZeroCmd, {x, y, z, r}));
}

void Executor7::sendAxisLinkageABCDToZero(AxisMoveZeroParam a, AxisMoveZeroParam b, AxisMoveZeroParam c,
                                          AxisMoveZeroParam d)
{
    queueAxisPacket(linkageToZero(kAbcdToZeroCmd, {a, b, c, d}));
}

void Executor7::sendAxisLinkageToZeroTime(unsigned time)
{
    GvcCmd *cmd = shortPacket(kToZeroTimeCmd, 8);
    axispulse::putBe32(cmd->data() + 4, static_cast<std::uint32_t>(std::trunc(time / kLinkageTick)));
    queueAxisPacket(cmd);
}

void Executor7::sendAxis_03B1(int a, unsigned b, bool f1, bool f2, bool f3, DevPoint c, unsigned d)
{
    GvcCmd *cmd = shortPacket(kAxis03B1Cmd, 18);
    std::uint8_t *p = cmd->data();
    put24(p + 4, d);
    put24(p + 9, static_cast<std::uint32_t>(f2 ? c.x : c.y));
    p[12] = static_cast<std::uint8_t>(0x04 | (f2 ? 0 : 0x01) | (f3 ? 0x80 : 0));
    p[13] = static_cast<std::uint8_t>((static_cast<unsigned>(a) % 16) * 16 + (f1 ? 1 : 0));
    axispulse::putBe32(p + 14, b);
    queueAxisPacket(cmd);
}

bool Executor7::setClearAxisPulse(AxisClearParam param)
{
    GvcCmd cmd(kClearPulseCmd, true);
    for (int i = 0; i < 8; ++i)
        if (param.bClear[i])
            cmd.data()[4] |= static_cast<std::uint8_t>(1u << i);
    return answered(m_transfer, cmd);
}

bool Executor7::setAxisLinkageStopParam(AxisStopParam param)
{
    // Bytes 2-5 stay 0: this packet has no header.
    GvcCmd cmd(kStopParamCmd, false);
    cmd.resize(18, false);
    for (int i = 0; i < 8; ++i)
        axispulse::putBe16(cmd.data() + 6 + 2 * i, static_cast<std::uint16_t>(param.values[i]));
    return answered(m_transfer, cmd);
}

bool Executor7::setAxisLinkageStop()
{
    GvcCmd cmd(kLinkageStopCmd, true);
    return answered(m_transfer, cmd);
}

bool Executor7::setAxisConfig(AxisConfigParam param)
{
    GvcCmd cmd(kAxisConfigCmd, true);
    for (int i = 0; i < 32; ++i)
        if (param.bits[i])
            cmd.data()[4 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return answered(m_transfer, cmd);
}

bool Executor7::setEnableAxis(AxisEnableParam param)
{
    GvcCmd cmd(kEnableAxisNowCmd, true);
    putEnableBits(cmd.data(), param);
    return answered(m_transfer, cmd);
}

bool Executor7::setHandwheelParam(bool enable, unsigned value)
{
    GvcCmd cmd(kHandwheelCmd, true);
    cmd.data()[4] = enable ? 1 : 0;
    axispulse::putBe32(cmd.data() + 5, value);
    return answered(m_transfer, cmd);
}

bool Executor7::setSwitchSweepChannel(bool on)
{
    GvcCmd cmd(kSweepChannelCmd, true);
    cmd.data()[4] = on ? 1 : 0;
    return answered(m_transfer, cmd);
}

int Executor7::setDataTransmit(const unsigned char *data, std::uint16_t length, bool flag, unsigned char *out,
                               std::uint16_t outCapacity)
{
    if (length > kMostTransmitted || outCapacity > kMostTransmitted || m_transfer == nullptr ||
        (data == nullptr && length != 0))
        return -1;
    GvcCmd cmd(kDataTransmitCmd, false);
    cmd.headerFlag = flag ? 1 : 0;
    cmd.resize(length, true);
    if (length != 0)
        std::memcpy(cmd.data() + GvcCmd::kShortHeaderLength, data, length);
    unsigned char reply[kTransmitReplyCapacity] = {};
    int replyLength = kTransmitReplyCapacity;
    if (!m_transfer->writeAndReadCmd(cmd.data(), cmd.length(), reply, replyLength, true))
        return -1;
    const int n = replyLength > kReplyPayload ? replyLength - kReplyPayload : 0;
    if (out != nullptr)
        std::memcpy(out, reply + kReplyPayload, static_cast<std::size_t>(std::min<int>(n, outCapacity)));
    return n;
}
