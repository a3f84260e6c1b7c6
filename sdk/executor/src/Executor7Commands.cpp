// What an Executor7 puts on the wire for the laser and marking commands of a protocol-7 board:
// short-form packets whose byte 2 holds their total length, queued through addCmd, and the
// immediate red light, watchdog, identification and axis-state exchanges.

#include "executor/Executor7.h"

#include "param/LmcParam.h"
#include "param/axis/ExtAxisPar.h"
#include "param/fly/FlyParam.h"
#include "param/galvo/GalvoParam.h"
#include "param/io/IOParam.h"
#include "param/laser/LaserParam.h"
#include "param/pen/PenParam.h"


#include "CommandCounts.h"
#include "CommandExchange.h"

#include <algorithm>
#include <cmath>

using namespace executor_counts;
using namespace executor_exchange;

namespace {

constexpr std::uint16_t kCodeStartFlyMark = 0x0203;
constexpr std::uint16_t kCodeBoundaryLength = 0x0206;
constexpr std::uint16_t kCodeLightOnDelay = 0x0208;
constexpr std::uint16_t kCodeMOSignal = 0x0210;
constexpr std::uint16_t kCodeAPSignal = 0x0211;
constexpr std::uint16_t kCodeRedSignal = 0x0212;
constexpr std::uint16_t kCodePRR = 0x0213;
constexpr std::uint16_t kCodeFiberPower = 0x0214;
constexpr std::uint16_t kCodeMopaPulse = 0x0216;
constexpr std::uint16_t kCodePWM2 = 0x0217;
constexpr std::uint16_t kCodePWM = 0x0218;
constexpr std::uint16_t kCodeDA2 = 0x0219;
constexpr std::uint16_t kCodeDA = 0x021A;
constexpr std::uint16_t kCodePreionFps = 0x021B;
constexpr std::uint16_t kCodeLaserEffectTime = 0x0220;
constexpr std::uint16_t kCodeLenPara = 0x0221;
constexpr std::uint16_t kCodeEncoder = 0x0222;
constexpr std::uint16_t kCodeTrigger = 0x0223;
constexpr std::uint16_t kCodeDelayDistanceClear = 0x022A;
constexpr std::uint16_t kCodeDelayDistanceWait = 0x022B;
constexpr std::uint16_t kCodeDelayTimeClear = 0x022C;
constexpr std::uint16_t kCodeDelayTimeWait = 0x022D;
constexpr std::uint16_t kCodeBitmapMode = 0x022E;
constexpr std::uint16_t kCodeBitmapLight = 0x022F;
constexpr std::uint16_t kCodeDA1SISD = 0x0250;
constexpr std::uint16_t kCodeDA2SISD = 0x0251;
constexpr std::uint16_t kCodePWM1SISD = 0x0252;
constexpr std::uint16_t kCodePWM2SISD = 0x0253;
constexpr std::uint16_t kCodePowerSISD = 0x0254;
constexpr std::uint16_t kCodeMoveAbs = 0x0241;
constexpr std::uint16_t kCodeMoveRel = 0x0242;
constexpr std::uint16_t kCodeLineAbs = 0x0245;
constexpr std::uint16_t kCodeLineRel = 0x0246;
constexpr std::uint16_t kCodeDelayTime = 0x0A00;
constexpr std::uint16_t kCodeSetRedSignal = 0xAA2E;
constexpr std::uint16_t kCodeWatchDog = 0xAA24;
constexpr std::uint16_t kCodeAxisStates = 0xAA08;
constexpr std::uint16_t kCodeDevType = 0xF0F0;

// Total packet lengths, header included.
constexpr std::uint16_t kLen6 = 6;
constexpr std::uint16_t kLen8 = 8;
constexpr std::uint16_t kLen10 = 10;
constexpr std::uint16_t kLen12 = 12;
constexpr std::uint16_t kLen14 = 14;
constexpr std::uint16_t kLen16 = 16;
constexpr std::uint16_t kLen18 = 18;
constexpr std::uint16_t kLen20 = 20;
constexpr std::uint16_t kLen30 = 30;

// 80 flags pack into 10 bytes, which is what the 14-byte light packet has after its header; the
// two sizes must change together.
constexpr std::size_t kBitmapMaxValues = 80;
constexpr int kBoardType7 = 1000;
constexpr unsigned kAxisStateCount = 8;
constexpr std::uint32_t kAxisPulseOrigin = 0x40000000u;

// A short-form packet of total length n, its header written.
GvcCmd *shortPacket(std::uint16_t code, std::uint16_t totalLength)
{
    auto *cmd = new GvcCmd(code, false);
    // resize counts the bytes after the 4-byte header, so a total of 12 asks for 8. Builders skip
    // the bytes they have no value for and so depend on what resize leaves there. The caller owns
    // the packet until it passes it to queuePacket.
    cmd->resize(static_cast<std::uint16_t>(totalLength - 4), true);
    return cmd;
}

bool xySwapped(const GalvoParam &galvo)
{
    // A correction file brings its own flip, which replaces the galvo's setting rather than
    // combining with it.
    if (galvo.bUseCorFile)
        return galvo.calPar.nXYFlip != 0;
    return galvo.bXYFlip;
}

// A move that covers distance gets at least time 1. An absolute move is treated as one even if the
// point is unchanged, because the current position is not known here. A relative (5, 0) with time
// 0 gets 1, while a relative (0, 0) keeps 0.
std::uint16_t moveTime(std::uint16_t time, bool absolute, int dx, int dy)
{
    if (time == 0 && (absolute || dx != 0 || dy != 0))
        return 1;
    return time;
}

// A distance in millimetres as a count of board units.
std::uint32_t unitsOf(double mm, double unitsPerMm, std::uint32_t max)
{
    return roundedCount(mm * unitsPerMm, max);
}

} // namespace

// Snapshots the queue state and hands it to queueBuilt with the packet. The values must be read
// anew for each packet, since queuing one changes the totals. The builders below give up their
// pointer here and do not touch it again.
void Executor7::queuePacket(GvcCmd *cmd)
{
    QueueRoom room;
    room.usable = m_transfer != nullptr && isEnable();
    room.offline = m_bOfflineMode;
    room.offlineTotal = m_offlineCmdList.totalLength();
    room.sramMax = m_sramMaxSize;
    room.total = m_cmdList.totalLength();
    room.blockSize = m_blockSize;
    room.bufferSize = m_bufferSize;
    queueBuilt(*this, cmd, room);
}

// Goes through the queue and so takes its place among the marking commands; setRedSignal is the
// immediate counterpart.
void Executor7::sendRedSignal(bool on)
{
    GvcCmd *cmd = shortPacket(kCodeRedSignal, kLen6);
    putByte(*cmd, 4, on ? 1 : 0);
    queuePacket(cmd);
}

bool Executor7::setRedSignal(bool on)
{
    auto cmd = longPacket(kCodeSetRedSignal);
    cmd->setParam1(static_cast<std::uint16_t>((on ? 1 : 0) << 8));
    return answeredNow(m_transfer, std::move(cmd));
}

// Also sets m_unitsPerMm, which the encoder, trigger and distance-wait packets use to turn
// millimetres into counts, so it has to run before them. With a resolution of 65536 and a
// galvoSize of 128 the scale is 512 units per millimetre. A galvoSize of zero or less keeps the
// earlier scale and sends the full resolution.
void Executor7::sendLenPara(const LmcParam &lmc, bool, MarkType markType)
{
    const GalvoParam &galvo = lmc.galvoParam;
    std::int64_t rx = galvo.nResolution;
    std::int64_t ry = galvo.nResolution;
    if (galvo.galvoSize > 0) {
        m_unitsPerMm = galvo.nResolution / galvo.galvoSize;
        if (markType >= kMarkTypeFlyFirst && markType <= kMarkTypeFlyLast) {
            // The work area's share of the field, never more than the field; a work size that
            // is no number keeps the whole field.
            const auto fieldShare = [&galvo](double work) -> std::int64_t {
                // With a resolution of 65536 and a galvoSize of 128, a work size of 32 gives
                // 16384. Fractions round up, and a zero or negative size ends as 0.
                const double share = std::ceil(work / galvo.galvoSize * galvo.nResolution);
                if (!(share < galvo.nResolution))
                    return galvo.nResolution;
                return share > 0.0 ? static_cast<std::int64_t>(share) : 0;
            };
            rx = fieldShare(galvo.workSize.x);
            ry = fieldShare(galvo.workSize.y);
        }
    }
    GvcCmd *cmd = shortPacket(kCodeLenPara, kLen12);
    // Each resolution is split: the low 16 bits go here and the bits above them in bytes 10 and
    // 11. 65536 does not fit in 16 bits, so it is sent as 0 here and 1 there.
    putBytes(*cmd, 4, static_cast<std::uint32_t>(rx), 2);
    putBytes(*cmd, 6, static_cast<std::uint32_t>(ry), 2);
    putByte(*cmd, 8, xySwapped(galvo) ? 1 : 0);
    putByte(*cmd, 10, static_cast<std::uint32_t>(rx >> 16));
    putByte(*cmd, 11, static_cast<std::uint32_t>(ry >> 16));
    queuePacket(cmd);
}

// The packet is queued for every laser type; when neither branch applies no flag is set. In byte
// 4, 0x01 goes with the CO2 values in bytes 6 to 9 and 0x02 with the time in bytes 10 and 11, with
// 0x04 added for fpsEndOpenPwm.
void Executor7::sendPreionFPS(const LaserParam &laser)
{
    GvcCmd *cmd = shortPacket(kCodePreionFps, kLen12);
    if (laser.laserType == LaserType_CO2 && laser.co2Par.preionEnable) {
        putByte(*cmd, 4, 0x01);
        putBytes(*cmd, 6, periodCount(kClock48KHz, laser.co2Par.preionFreq, kMax16), 2);
        putBytes(*cmd, 8, roundedCount(laser.co2Par.preionPw * kClock48PerUs, kMax16), 2);
    } else if ((laser.laserType == LaserType_YAG && laser.yagPar.fpsEnable)
               || (laser.laserType == LaserType_UV && laser.uvPar.fpsEnable)) {
        const bool yag = laser.laserType == LaserType_YAG;
        const bool endOpen = yag ? laser.yagPar.fpsEndOpenPwm : laser.uvPar.fpsEndOpenPwm;
        const std::int32_t time = yag ? laser.yagPar.fpsTime : laser.uvPar.fpsTime;
        putByte(*cmd, 4, 0x02 | (endOpen ? 0x04 : 0x00));
        putBytes(*cmd, 10, clampInt(time, kMax16), 2);
    }
    queuePacket(cmd);
}

void Executor7::sendLightOnDelay(const PenParam &pen)
{
    GvcCmd *cmd = shortPacket(kCodeLightOnDelay, kLen8);
    // Values beyond 16 bits saturate, so 70000 becomes 65535 instead of wrapping to 4464.
    putBytes(*cmd, 4, clampInt(pen.openBehind, kMax16), 2);
    putBytes(*cmd, 6, clampInt(pen.openDelay, kMax16), 2);
    queuePacket(cmd);
}

void Executor7::sendMOSignal(bool on, std::uint16_t value)
{
    GvcCmd *cmd = shortPacket(kCodeMOSignal, kLen8);
    putByte(*cmd, 4, on ? 1 : 0);
    putBytes(*cmd, 6, value, 2);
    queuePacket(cmd);
}

void Executor7::sendAPSignal(bool on)
{
    GvcCmd *cmd = shortPacket(kCodeAPSignal, kLen6);
    putByte(*cmd, 4, on ? 1 : 0);
    queuePacket(cmd);
}

void Executor7::sendPRRSignal(LaserType type, float frequency, double factor)
{
    if (type != LaserType_Fiber && type != LaserType_Mopa)
        return;
    // One count in 64 bits, then each field saturates on its own. A negative factor gives no
    // sensible period either: both fields then say the longest one.
    std::uint32_t p16 = kMax16;
    std::uint32_t p24 = kMax24;
    if (frequency > 0.0f && std::isfinite(frequency)) {
        const double p = roundHalfAway(kClock48KHz / frequency * factor);
        if (p >= 0.0) {
            // The two fields can differ: a period of 100000 counts is sent as 65535 in the 16-bit
            // field and in full in the 24-bit one.
            p16 = clampCount(p, kMax16);
            p24 = clampCount(p, kMax24);
        }
    }
    GvcCmd *cmd = shortPacket(kCodePRR, kLen12);
    putBytes(*cmd, 4, p16, 2);
    putBytes(*cmd, 6, p24, 3);
    queuePacket(cmd);
}

void Executor7::sendFiberPower(LaserType type, double, double, std::uint16_t power, std::uint16_t waitTime)
{
    if (type != LaserType_Fiber && type != LaserType_Mopa)
        return;
    constexpr std::uint32_t kFullScale = 65535;
    constexpr std::uint32_t kPercent = 100;
    GvcCmd *cmd = shortPacket(kCodeFiberPower, kLen10);
    // Percent to full scale with the fraction dropped: 50 gives 32767 and 100 gives 65535.
    // Anything above 100 is capped. The 32-bit product cannot overflow, as 65535 * 65535 still
    // fits.
    putBytes(*cmd, 4, std::min<std::uint32_t>(std::uint32_t{power} * kFullScale / kPercent, kMax16), 2);
    putByte(*cmd, 6, 1);
    putBytes(*cmd, 8, waitTime, 2);
    queuePacket(cmd);
}

namespace {

// The defaults describe a switched-off signal. sendPWMSignal and sendPWM2Signal fill in times only
// when the laser has the output enabled, yet queue the packet either way, so the board is told
// about the off state too.
struct PwmValues
{
    bool enabled = false;
    bool usePenBit = false;
    std::uint32_t period = 0;
    std::uint32_t fpsStart = 0;
    std::uint32_t pulse = 0;
    std::uint32_t fpsStep = 0;
};

GvcCmd *pwmPacket(std::uint16_t code, const PwmValues &v, bool flag)
{
    GvcCmd *cmd = shortPacket(code, kLen30);
    // 0x01 is the enable bit, 0x04 the pen bit and 0x08 the caller's flag: an enabled output with
    // the flag set gives 0x09.
    putByte(*cmd, 4, (v.enabled ? 0x01 : 0) | (v.usePenBit ? 0x04 : 0) | (flag ? 0x08 : 0));
    putBytes(*cmd, 6, v.period, 4);
    putBytes(*cmd, 10, v.fpsStart, 4);
    putBytes(*cmd, 14, v.pulse, 4);
    putBytes(*cmd, 22, v.fpsStep, 4);
    return cmd;
}

} // namespace

void Executor7::sendPWMSignal(const LaserParam &laser, double frequency, double pulseWidth, bool usePen, bool flag)
{
    PwmValues v;
    switch (laser.laserType) {
    case LaserType_CO2: v.enabled = laser.co2Par.pwmEnable; break;
    case LaserType_YAG: v.enabled = laser.yagPar.pwmEnable; break;
    case LaserType_UV: v.enabled = laser.uvPar.pwmEnable; break;
    case LaserType_QCW: v.enabled = laser.qcwPar.pwmEnable; break;
    default: break;
    }
    if (v.enabled) {
        v.period = periodCount(kClock48KHz, frequency, kMax32);
        v.pulse = roundedCount(pulseWidth * kClock48PerUs, kMax32);
        const bool inverted = (laser.laserType == LaserType_UV && laser.uvPar.pwmPulseInverse)
                              || (laser.laserType == LaserType_YAG && laser.yagPar.pwmPulseInverse);
        // Frequency is in kilohertz, so 20 gives a period of 50 microseconds, and a pulse of 10 an
        // off time of 40. A pulse of 60 would make it negative and gives 1; a pulse of zero or
        // less would reach or pass the period and gives 49.
        if (inverted) {
            // The pulse is the off time, kept inside 1 .. period - 1 microseconds.
            const double period = 1000.0 / frequency;
            double offTime = period - pulseWidth;
            if (offTime >= period)
                offTime = period - 1.0;
            else if (offTime <= 0.0)
                offTime = 1.0;
            v.pulse = roundedCount(offTime * kClock48PerUs, kMax32);
        } else if (laser.laserType == LaserType_CO2 && laser.co2Par.fpsEnable) {
            const float period = static_cast<float>(v.period);
            const float start = period * laser.co2Par.fpsStartPower;
            const float step = period * laser.co2Par.fpsPowerStep;
            // Start and step are percentages of the period. With 2400 counts and a start power of
            // 25 the result is 600, cut to the pulse if that is shorter, so the start does not
            // exceed the running pulse.
            v.fpsStart = std::min(clampCount(std::trunc(start / 100.0), kMax32), v.pulse);
            v.fpsStep = clampCount(std::trunc(step / 100.0), kMax32);
            v.usePenBit = usePen;
        }
    }
    queuePacket(pwmPacket(kCodePWM, v, flag));
}

void Executor7::sendPWM2Signal(const LaserParam &laser, double frequency, double pulseWidth, bool, bool flag)
{
    PwmValues v;
    v.enabled = laser.laserType == LaserType_QCW && laser.qcwPar.pwm2Enable;
    if (v.enabled) {
        v.period = periodCount(kClock48KHz, frequency, kMax32);
        v.pulse = roundedCount(pulseWidth * kClock48PerUs, kMax32);
    }
    queuePacket(pwmPacket(kCodePWM2, v, flag));
}

namespace {

GvcCmd *daPacket(std::uint16_t code, std::uint16_t value, bool flagA, bool flagB)
{
    GvcCmd *cmd = shortPacket(code, kLen20);
    putBytes(*cmd, 6, roundedCount(value * kAnalogPerPercent, kMax16), 2);
    // Zero doubles as off: bit 0 is set just for a nonzero value. A value of 50 with flagA set
    // gives 0x03.
    putByte(*cmd, 10, (value != 0 ? 0x01 : 0) | (flagA ? 0x02 : 0) | (flagB ? 0x04 : 0));
    return cmd;
}

// Layout shared by the two DA commands and the power command, which differ in code alone: three
// 16-bit values from byte 4, then the flag.
GvcCmd *sisd16Packet(std::uint16_t code, std::uint16_t v1, std::uint16_t v2, std::uint16_t v3, bool flag)
{
    GvcCmd *cmd = shortPacket(code, kLen12);
    putBytes(*cmd, 4, v1, 2);
    putBytes(*cmd, 6, v2, 2);
    putBytes(*cmd, 8, v3, 2);
    putByte(*cmd, 10, flag ? 1 : 0);
    return cmd;
}

GvcCmd *sisd32Packet(std::uint16_t code, const PWMSISDPara &para)
{
    GvcCmd *cmd = shortPacket(code, kLen18);
    putBytes(*cmd, 4, para.value1, 4);
    putBytes(*cmd, 8, para.value2, 4);
    putBytes(*cmd, 12, para.value3, 4);
    putByte(*cmd, 16, para.flag ? 1 : 0);
    return cmd;
}

} // namespace

void Executor7::sendDASignal(std::uint16_t value, bool flagA, bool flagB)
{
    queuePacket(daPacket(kCodeDA, value, flagA, flagB));
}

void Executor7::sendDA2Signal(std::uint16_t value, bool flagA, bool flagB)
{
    queuePacket(daPacket(kCodeDA2, value, flagA, flagB));
}

void Executor7::sendMOPALaser(LaserType type, std::uint16_t pulse)
{
    // The type is tested first so that other lasers leave m_lastMopaPulse alone. A repeated pulse
    // value sends nothing; the value is remembered when the packet is built, before it is queued.
    if (type != LaserType_Mopa || pulse == m_lastMopaPulse)
        return;
    m_lastMopaPulse = pulse;
    constexpr std::uint16_t kMopaMarker = 0xA501;
    GvcCmd *cmd = shortPacket(kCodeMopaPulse, kLen8);
    putBytes(*cmd, 4, kMopaMarker, 2);
    putBytes(*cmd, 6, pulse, 2);
    queuePacket(cmd);
}

void Executor7::sendLaserEffectTime(std::uint16_t time)
{
    GvcCmd *cmd = shortPacket(kCodeLaserEffectTime, kLen6);
    putBytes(*cmd, 4, time, 2);
    queuePacket(cmd);
}

void Executor7::sendDA1SISD(DASISDPara para)
{
    queuePacket(sisd16Packet(kCodeDA1SISD, para.value1, para.value2, para.value3, para.flag));
}

void Executor7::sendDA2SISD(DASISDPara para)
{
    queuePacket(sisd16Packet(kCodeDA2SISD, para.value1, para.value2, para.value3, para.flag));
}

void Executor7::sendPWM1SISD(PWMSISDPara para)
{
    queuePacket(sisd32Packet(kCodePWM1SISD, para));
}

void Executor7::sendPWM2SISD(PWMSISDPara para)
{
    queuePacket(sisd32Packet(kCodePWM2SISD, para));
}

void Executor7::sendPowerSISD(PowerSISDPara para)
{
    queuePacket(sisd16Packet(kCodePowerSISD, para.value1, para.value2, para.value3, para.flag));
}

void Executor7::sendStartFlyMark(bool on)
{
    GvcCmd *cmd = shortPacket(kCodeStartFlyMark, kLen6);
    putByte(*cmd, 4, on ? 1 : 0);
    queuePacket(cmd);
}

void Executor7::sendBoundaryLength(unsigned length)
{
    GvcCmd *cmd = shortPacket(kCodeBoundaryLength, kLen8);
    // Masked, not saturated: a length above 24 bits keeps its low bits.
    putBytes(*cmd, 4, length & kMax24, 3);
    queuePacket(cmd);
}

void Executor7::sendEncoderParam(const FlyParam &fly)
{
    // Anything but the second encoder is the first one.
    const unsigned e = static_cast<unsigned>(fly.flyEncoderID) == 1 ? 1 : 0;
    constexpr double kMicrometresPerMm = 1000.0;
    constexpr double kFixed16 = 65536.0;
    // The fixed conveyor speed as the board counts it: board units per tick, 1.15 fixed point.
    constexpr double kSpeedFixed = 32768.0;
    constexpr double kMsPerS = 1000.0;
    constexpr double kTickHz = 120000000.0;
    GvcCmd *cmd = shortPacket(kCodeEncoder, kLen16);
    // Micrometres per pulse become board units in 16.16 fixed point: 10 at 512 units per
    // millimetre is 5.12 units, sent as 335544.
    putBytes(*cmd, 4, roundedCount(fly.encodePusleLen[e] / kMicrometresPerMm * m_unitsPerMm * kFixed16, kMax32), 4);
    putByte(*cmd, 8, e + 1);
    putByte(*cmd, 10, (fly.flowLineType != 0 ? 0x01 : 0) | (fly.encodeRevert[e] ? 0x02 : 0)
                          | (fly.encodeNoDirection[e] ? 0x04 : 0));
    // At 512 units per millimetre a speed of 100 gives 13981. The field starts at byte 11,
    // directly after the flags, so it is not aligned.
    putBytes(*cmd, 11, roundedCount(fly.flowFixSpeed * m_unitsPerMm * kSpeedFixed * kMsPerS / kTickHz, kMax32), 4);
    queuePacket(cmd);
}

void Executor7::sendTriggerParam(const FlyParam &fly)
{
    constexpr int kTimeMode = 2;
    constexpr float kMsToUs = 1000.0f;
    std::uint32_t interval = 0;
    // Mode 0 switches the interval off and leaves it 0, mode 2 reads a time, and any other mode a
    // distance; the delay below follows the same rule. A time of 1.5 ms becomes 1500.
    if (fly.triggerIntervalMode != 0) {
        interval = fly.triggerIntervalMode == kTimeMode
                       ? clampCount(std::roundf(fly.triggerIntervalTime * kMsToUs), kMax24)
                       : unitsOf(fly.triggerIntervalDistance, m_unitsPerMm, kMax24);
    }
    std::uint32_t delay = 0;
    if (fly.triggerDelayMode != 0) {
        delay = fly.triggerDelayMode == kTimeMode ? clampCount(std::roundf(fly.triggerDelayTime * kMsToUs), kMax32)
                                                  : unitsOf(fly.triggerDelayDistance, m_unitsPerMm, kMax32);
    }
    GvcCmd *cmd = shortPacket(kCodeTrigger, kLen16);
    // A timed interval with a distance delay gives 0x01 + 0x02 + 0x04 = 0x07. These bits are what
    // tells microseconds from board units, as both share the same field.
    putByte(*cmd, 4, (fly.triggerIntervalMode != 0 ? 0x01 : 0) | (fly.triggerIntervalMode == kTimeMode ? 0x02 : 0)
                         | (fly.triggerDelayMode != 0 ? 0x04 : 0) | (fly.triggerDelayMode == kTimeMode ? 0x08 : 0)
                         | (fly.continuousSignal ? 0x10 : 0));
    putBytes(*cmd, 5, interval, 3);
    putBytes(*cmd, 8, delay, 4);
    putBytes(*cmd, 12, unitsOf(fly.continuousDelayDistance, m_unitsPerMm, kMax32), 4);
    queuePacket(cmd);
}

bool Executor7::setWatchDog(bool enable, std::uint16_t times)
{
    auto cmd = longPacket(kCodeWatchDog);
    putByte(*cmd, 4, enable ? 1 : 0);
    cmd->setParam3(times);
    // Only the exchange counts: the board's status byte is not looked at.
    return exchangeNow(m_transfer, std::move(cmd));
}

void Executor7::sendDelayDistanceClear()
{
    queuePacket(shortPacket(kCodeDelayDistanceClear, kLen6));
}

void Executor7::sendDelayDistanceWait(float a, float b)
{
    GvcCmd *cmd = shortPacket(kCodeDelayDistanceWait, kLen12);
    // Distances are scaled by m_unitsPerMm, so sendLenPara must have run: 2.5 mm at 512 units per
    // millimetre gives 1280.
    putBytes(*cmd, 4, unitsOf(a, m_unitsPerMm, kMax32), 4);
    putBytes(*cmd, 8, unitsOf(b, m_unitsPerMm, kMax32), 4);
    queuePacket(cmd);
}

void Executor7::sendDelayTimeClear()
{
    queuePacket(shortPacket(kCodeDelayTimeClear, kLen6));
}

void Executor7::sendDelayTimeWait(unsigned ms)
{
    constexpr unsigned long long kUsPerMs = 1000;
    GvcCmd *cmd = shortPacket(kCodeDelayTimeWait, kLen8);
    // The product is formed in 64 bits, so 5000000 ms gives 5000000000, which saturates at the
    // 32-bit limit instead of wrapping.
    putBytes(*cmd, 4, clampInt(static_cast<long long>(ms * kUsPerMs), kMax32), 4);
    queuePacket(cmd);
}

void Executor7::sendBitmapMode(bool on)
{
    GvcCmd *cmd = shortPacket(kCodeBitmapMode, kLen6);
    putByte(*cmd, 4, on ? 1 : 0);
    queuePacket(cmd);
}

void Executor7::sendBitmapLight(const std::uint8_t values[], std::uint8_t count)
{
    // Must come before the loop, as more than 80 values would run past bits. With fewer, the
    // remaining bits stay 0 and the packet keeps its full length.
    if (count > kBitmapMaxValues)
        return;
    unsigned char bits[kBitmapMaxValues / 8] = {};
    for (std::size_t i = 0; i < count; ++i) {
        // Lowest bit first: a nonzero value at index 10 sets bit 2 of byte 1.
        if (values[i] != 0)
            bits[i / 8] = static_cast<unsigned char>(bits[i / 8] | 1u << (i % 8));
    }
    GvcCmd *cmd = shortPacket(kCodeBitmapLight, kLen14);
    cmd->setBytes(0, bits, sizeof bits, true);
    queuePacket(cmd);
}

void Executor7::sendDelayTime(unsigned n)
{
    // Zero queues nothing at all, while 10 microseconds are sent as 20.
    if (n == 0)
        return;
    // The board counts half microseconds.
    constexpr unsigned long long kHalvesPerUs = 2;
    GvcCmd *cmd = shortPacket(kCodeDelayTime, kLen8);
    putBytes(*cmd, 4, clampInt(static_cast<long long>(n * kHalvesPerUs), kMax32), 4);
    queuePacket(cmd);
}

namespace {

GvcCmd *movePacket(std::uint16_t code, int x, int y, std::uint16_t time, std::uint16_t delay)
{
    GvcCmd *cmd = shortPacket(code, kLen18);
    // Time, delay and both coordinates fill bytes 4 to 13 in this order for moves and lines alike.
    // A coordinate of -1 goes out as 0xFFFFFF.
    putBytes(*cmd, 4, time, 2);
    putBytes(*cmd, 6, delay, 2);
    // 24-bit two's complement: relative moves go both ways.
    putBytes(*cmd, 8, static_cast<std::uint32_t>(x) & kMax24, 3);
    putBytes(*cmd, 11, static_cast<std::uint32_t>(y) & kMax24, 3);
    return cmd;
}

} // namespace

// Returns time plus delay as sent, with the raised minimum included: time 0 and delay 20 give 21.
// The sum is made in unsigned, where two 16-bit values cannot overflow. The other move and line
// methods answer in the same way.
unsigned Executor7::sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    const std::uint16_t sent = moveTime(time, true, point.x, point.y);
    queuePacket(movePacket(kCodeMoveAbs, point.x, point.y, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

unsigned Executor7::sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    // Here a move of (0, 0) with time 0 keeps its zero, and the result is the delay alone.
    const std::uint16_t sent = moveTime(time, false, point.x, point.y);
    queuePacket(movePacket(kCodeMoveRel, point.x, point.y, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

unsigned Executor7::sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    const std::uint16_t sent = moveTime(time, true, point.x, point.y);
    queuePacket(movePacket(kCodeLineAbs, point.x, point.y, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

unsigned Executor7::sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    const std::uint16_t sent = moveTime(time, false, point.x, point.y);
    queuePacket(movePacket(kCodeLineRel, point.x, point.y, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

// Fills info from the identification reply, whose words come high byte first: 0x12, 0x34 reads as
// 0x1234. type is a fixed value whatever the reply says, and the subtype is not written. When the
// exchange is not answered, the outputs stay unchanged.
bool Executor7::getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &, DevSysInfo &info)
{
    unsigned char reply[kReplySize] = {};
    if (!answeredNow(m_transfer, longPacket(kCodeDevType), reply))
        return false;
    info.boardCode = static_cast<std::uint16_t>(reply[4] << 8 | reply[5]);
    constexpr int kVersionAt = 38;
    for (int i = 0; i < 8; ++i)
        info.versionInfo[i] = reply[kVersionAt + i];
    info.sysWord1 = static_cast<std::uint16_t>(reply[46] << 8 | reply[47]);
    info.sysWord2 = static_cast<std::uint16_t>(reply[48] << 8 | reply[49]);
    info.sysWord3 = reply[50];
    info.sysWord4 = reply[51];
    type = static_cast<BOARD_TYPE>(kBoardType7);
    return true;
}

bool Executor7::getAxisStatesEx(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states,
                                bool withPositions)
{
    if (!isEnable())
        return false;
    unsigned char reply[kReplySize] = {};
    if (!answeredNow(m_transfer, longPacket(kCodeAxisStates), reply))
        return false;
    // Cleared only once the board has answered, so a failed call leaves the caller's earlier
    // states in place.
    states.clear();
    for (const AxisSetting &setting : settings) {
        // The cast turns a negative id into a huge number, so one comparison rejects both ends.
        // Such an axis is left out, and states can be shorter than settings.
        const unsigned id = static_cast<unsigned>(setting.axisId);
        if (id >= kAxisStateCount)
            continue;
        constexpr unsigned kFirst = 4;
        constexpr unsigned kStride = 5;
        // One status byte and four position bytes per axis: axis 2 starts at byte 14 and axis 7
        // ends at byte 43.
        const unsigned at = kFirst + kStride * id;
        const unsigned s = reply[at];
        AxisState state;
        state.axisId = setting.axisId;
        // Bits 0 to 4 mean true when clear, bit 7 when set. A status of 0x82 gives bMoveDone true,
        // bSignal1 false and bSignal7 true.
        state.bMoveDone = (s & 0x01) == 0;
        state.bSignal1 = (s & 0x02) == 0;
        state.bSignal2 = (s & 0x04) == 0;
        state.bSignal3 = (s & 0x08) == 0;
        state.bSignal4 = (s & 0x10) == 0;
        state.bSignal7 = (s & 0x80) != 0;
        state.pulsePos = kAxisPulseOrigin;
        state.relPos = 0;
        if (withPositions) {
            const std::uint32_t pos = std::uint32_t{reply[at + 1]} << 24 | std::uint32_t{reply[at + 2]} << 16
                                      | std::uint32_t{reply[at + 3]} << 8 | reply[at + 4];
            state.pulsePos = static_cast<std::int32_t>(pos);
            // Relative to kAxisPulseOrigin, with the sign set by bRevRot: 0x40000064 is 100 with
            // it and -100 without. The subtraction wraps in unsigned arithmetic and the cast
            // restores the sign.
            state.relPos = setting.bRevRot ? static_cast<std::int32_t>(pos - kAxisPulseOrigin)
                                           : static_cast<std::int32_t>(kAxisPulseOrigin - pos);
        }
        states.push_back(state);
    }
    return true;
}
