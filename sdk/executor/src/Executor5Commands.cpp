// What an Executor5 puts on the wire for the laser signals, delays, jumps and marked lines of a
// protocol-5 board, and how it tells the board's model from its FPGA version. Every packet is
// in the 12-byte long form; queued ones go through addCmd, the few immediate ones through the
// command channel.

#include "executor/Executor5.h"

#include "param/LmcParam.h"
#include "param/fly/FlyParam.h"
#include "param/galvo/GalvoParam.h"
#include "param/io/IOParam.h"
#include "param/laser/LaserParam.h"
#include "param/pen/PenParam.h"


#include "CommandCounts.h"
#include "CommandExchange.h"

#include "utils/log/Logger.h"
#include "utils/thread/Thread.h"

#include <cstring>
#include <memory>

using namespace executor_counts;
using namespace executor_exchange;

namespace {

constexpr const char *kLogModule = "Executor";

constexpr std::uint16_t kCodeMopaPulse = 0x0206;
constexpr std::uint16_t kCodeDA = 0x0207;
constexpr std::uint16_t kCodeLightOnDelay = 0x0208;
constexpr std::uint16_t kCodeFiberPower = 0x0210;
constexpr std::uint16_t kCodeLaserMode = 0x0211;
constexpr std::uint16_t kCodeResolution = 0x0212;
constexpr std::uint16_t kCodePortPara = 0x0213;
constexpr std::uint16_t kCodeCO2Preion = 0x0217;
constexpr std::uint16_t kCodePreionFps = 0x0218;
constexpr std::uint16_t kCodeMOOn = 0x0281;
constexpr std::uint16_t kCodeMOOff = 0x0280;
constexpr std::uint16_t kCodeSpiPower = 0x02A0;
constexpr std::uint16_t kCodeMoveAbs = 0x0241;
constexpr std::uint16_t kCodeMoveRel = 0x0242;
constexpr std::uint16_t kCodeLineAbs = 0x0243;
constexpr std::uint16_t kCodeLineRel = 0x0244;
constexpr std::uint16_t kCodeSpiText = 0x01A0;
constexpr std::uint16_t kCodeSpiSend = 0x01A1;
constexpr std::uint16_t kCodeSpiSelect = 0x01A2;
constexpr std::uint16_t kCodeDevType = 0x0110;

// Laser codes of the mode packet, by laser type.
constexpr std::uint8_t kLaserCodes[] = {0x22, 0x33, 0x00, 0x11, 0x44, 0x55, 0x22};
constexpr std::uint8_t kModeRedLight = 0x22;
constexpr std::uint8_t kModeFly = 0x11;
constexpr std::uint8_t kModeBase = 0x41;
constexpr std::uint8_t kModePulseInverted = 0x02;
constexpr std::uint8_t kModeXYSwapped = 0x08;
constexpr int kFlyMarkType = 100;

// The delay chunks: each zero move lasts its time (1) plus its delay.
constexpr std::uint32_t kDelayChunk = 65535;
constexpr std::uint16_t kChunkTime = 1;

// The serial line switching an SPI laser's mode: length, then "SM " + digit + CR LF.
constexpr std::uint16_t kSpiSelectOn = 0x8080;
constexpr std::uint16_t kSpiTextLength = 0x0600;
constexpr std::uint32_t kSpiWaitMs = 200;
constexpr int kSpiModel = 11;

constexpr int kBoardType5 = 2000;

// With a correction file in use, the swap comes from the calibration record; the galvo's own flag
// counts otherwise.
bool xySwapped(const GalvoParam &galvo)
{
    if (galvo.bUseCorFile)
        return galvo.calPar.nXYFlip != 0;
    return galvo.bXYFlip;
}

std::uint16_t moveTime(std::uint16_t time, bool absolute, int dx, int dy)
{
    // A zero time is raised to 1 when the move may cover distance. An absolute move cannot tell
    // from its target whether the beam is already there, so it is raised even for 0, 0; a relative
    // 0, 0 move keeps time 0 and lasts just its delay.
    if (time == 0 && (absolute || dx != 0 || dy != 0))
        return 1;
    return time;
}

// A protocol-5 jump or line: 16-bit coordinates (relative ones as two's complement).
GvcCmd *movePacket(std::uint16_t code, DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    // Casting keeps the low 16 bits, so -5 becomes 0xFFFB, and a coordinate outside the 16-bit
    // range wraps round. The delay sits in the fifth word and the fourth is left unset.
    auto *cmd = new GvcCmd(code, true);
    cmd->setParam1(time);
    cmd->setParam2(static_cast<std::uint16_t>(point.x));
    cmd->setParam3(static_cast<std::uint16_t>(point.y));
    cmd->setParam5(delay);
    return cmd;
}

} // namespace

void Executor5::queuePacket(GvcCmd *cmd)
{
    // The queue's state is read before the packet goes in, because the totals change once it does;
    // queueBuilt gets both. The laser, delay and move packets all pass through here.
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

// Queues nothing: for this board, red light is a mode byte set in sendLenPara.
void Executor5::sendRedSignal(bool)
{
}

bool Executor5::setRedSignal(bool)
{
    return true;
}

void Executor5::sendLenPara(const LmcParam &lmc, bool redLight, MarkType markType)
{
    const LaserParam &laser = lmc.laserParam;
    const GalvoParam &galvo = lmc.galvoParam;
    const int type = laser.laserType;

    std::uint8_t laserCode = 0x00;
    if (type >= 0 && type < static_cast<int>(sizeof kLaserCodes))
        laserCode = kLaserCodes[type];
    std::uint8_t mode = 0x00;
    if (redLight)
        mode = kModeRedLight;
    else if (static_cast<int>(markType) == kFlyMarkType)
        mode = kModeFly;

    std::uint8_t flags = kModeBase;
    if ((type == LaserType_YAG && laser.yagPar.pwmPulseInverse) || (type == LaserType_UV && laser.uvPar.pwmPulseInverse))
        flags |= kModePulseInverted;
    if (xySwapped(galvo))
        flags |= kModeXYSwapped;

    std::int32_t moOnTime = 0;
    switch (type) {
    case LaserType_YAG: moOnTime = laser.yagPar.moOnTime; break;
    case LaserType_UV: moOnTime = laser.uvPar.moOnTime; break;
    case LaserType_Fiber: moOnTime = laser.fiberPar.moOnTime; break;
    case LaserType_Mopa: moOnTime = laser.mopaPar.moOnTime; break;
    default: break;
    }

    auto *modeCmd = new GvcCmd(kCodeLaserMode, true);
    // The laser code takes the high byte and the mode the low one: laser type 1 on a fly mark
    // gives 0x3311. Byte 4, set next, is the high byte of the second word.
    modeCmd->setParam1(static_cast<std::uint16_t>(laserCode << 8 | mode));
    putByte(*modeCmd, 4, flags);
    modeCmd->setParam3(static_cast<std::uint16_t>(clampInt(moOnTime, kMax16)));
    queuePacket(modeCmd);

    auto *resolutionCmd = new GvcCmd(kCodeResolution, true);
    const auto resolution = static_cast<std::uint16_t>(galvo.nResolution);
    resolutionCmd->setParam3(resolution);
    resolutionCmd->setParam4(resolution);
    queuePacket(resolutionCmd);
}

void Executor5::sendPortPara(const IOParam &io)
{
    auto *cmd = new GvcCmd(kCodePortPara, true);
    putByte(*cmd, 7, static_cast<std::uint32_t>(io.triggerMarkGpi.index));
    queuePacket(cmd);
}

void Executor5::sendCO2PreionFPS(const LaserParam &laser, float frequency)
{
    // The packet is queued for every laser type; for one that is not CO2 its words stay as
    // constructed and no enable bit is set.
    auto *cmd = new GvcCmd(kCodeCO2Preion, true);
    if (laser.laserType == LaserType_CO2) {
        const LaserParamCO2 &co2 = laser.co2Par;
        // preionEnable is bit 0 and fpsEnable bit 1 of the high byte, so both together send
        // 0x0300.
        const std::uint16_t enables = static_cast<std::uint16_t>((co2.preionEnable ? 1 : 0) | (co2.fpsEnable ? 2 : 0));
        cmd->setParam1(static_cast<std::uint16_t>(enables << 8));
        cmd->setParam2(static_cast<std::uint16_t>(periodCount(kClock48KHz, co2.preionFreq, kMax16)));
        cmd->setParam3(static_cast<std::uint16_t>(roundedCount(co2.preionPw * kClock48PerUs, kMax16)));
        // The ramp is a share of the pen's period, worked in single precision as the board's
        // own tools do.
        const float period = static_cast<float>(periodCount(kClock48KHz, frequency, kMax32));
        // The period is limited to 32 bits, not 16, so a long one is not cut before the share is
        // taken. A period of 100000 counts with a start power of 10 gives 1000000, then 10000
        // after the division; cut to 65535 first, it would give 6553.
        const float start = period * co2.fpsStartPower;
        const float step = period * co2.fpsPowerStep;
        cmd->setParam4(static_cast<std::uint16_t>(clampCount(std::trunc(start / 100.0), kMax16)));
        cmd->setParam5(static_cast<std::uint16_t>(clampCount(std::trunc(step / 100.0), kMax16)));
    }
    queuePacket(cmd);
}

void Executor5::sendPreionFPS(const LaserParam &laser)
{
    bool fpsEnable = false;
    bool endOpenPwm = false;
    std::int32_t fpsTime = 0;
    if (laser.laserType == LaserType_YAG) {
        fpsEnable = laser.yagPar.fpsEnable;
        endOpenPwm = laser.yagPar.fpsEndOpenPwm;
        fpsTime = laser.yagPar.fpsTime;
    } else if (laser.laserType == LaserType_UV) {
        fpsEnable = laser.uvPar.fpsEnable;
        endOpenPwm = laser.uvPar.fpsEndOpenPwm;
        fpsTime = laser.uvPar.fpsTime;
    }
    // Lasers other than YAG and UV leave fpsEnable false, so they queue nothing, the same as a
    // laser with it switched off.
    if (!fpsEnable)
        return;
    constexpr std::uint8_t kEndOpen = 3;
    constexpr std::uint8_t kEndClosed = 7;
    // Limited to 16 bits so that it fits the two bytes it is split over: 1000 is 0x03E8, so byte 3
    // gets 0x03 and byte 4 gets 0xE8. With endOpenPwm set, the first word becomes 0x0303, without
    // it 0x0703.
    const std::uint32_t time = clampInt(fpsTime, kMax16);
    auto *cmd = new GvcCmd(kCodePreionFps, true);
    // The time starts at the odd byte 3.
    cmd->setParam1(static_cast<std::uint16_t>((endOpenPwm ? kEndOpen : kEndClosed) << 8 | (time >> 8)));
    putByte(*cmd, 4, time);
    queuePacket(cmd);
}

void Executor5::sendLightOnDelay(const PenParam &pen)
{
    auto *cmd = new GvcCmd(kCodeLightOnDelay, true);
    cmd->setParam1(static_cast<std::uint16_t>(clampInt(pen.openBehind, kMax16)));
    cmd->setParam2(static_cast<std::uint16_t>(clampInt(pen.openDelay, kMax16)));
    queuePacket(cmd);
}

void Executor5::sendMOSignal(bool on, std::uint16_t)
{
    queuePacket(new GvcCmd(on ? kCodeMOOn : kCodeMOOff, true));
}

void Executor5::sendSpiPower(std::uint16_t a, std::uint16_t b, std::uint8_t c, std::uint8_t d, bool e)
{
    auto *cmd = new GvcCmd(kCodeSpiPower, true);
    // a and b are percentages, scaled to analog counts; c and d share one word, c in the high
    // byte, so 1 and 2 give 0x0102.
    cmd->setParam1(static_cast<std::uint16_t>(roundedCount(a * kAnalogPerPercent, kMax16)));
    cmd->setParam2(static_cast<std::uint16_t>(roundedCount(b * kAnalogPerPercent, kMax16)));
    cmd->setParam3(static_cast<std::uint16_t>(c << 8 | d));
    cmd->setParam4(e ? 1 : 0);
    queuePacket(cmd);
}

void Executor5::sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power,
                               std::uint16_t waitTime)
{
    std::uint32_t period = 0;
    std::uint32_t pulse = 0;
    if (type == LaserType_QCW) {
        // QCW lasers are timed by a 50 MHz clock.
        constexpr double kQcwPulseNudge = 0.01;
        period = periodCount(kClock50KHz, frequency, kMax16, -1.0);
        pulse = roundedCount(pulseWidth * kClock50PerUs + kQcwPulseNudge, kMax16);
    } else {
        period = periodCount(kClock48KHz, frequency, kMax16);
        pulse = roundedCount(pulseWidth * kClock48PerUs, kMax16);
    }
    constexpr std::uint32_t kPowerScale = 255;
    constexpr std::uint32_t kPercent = 100;
    // Multiplying first keeps the integer division from losing everything below 100 percent: 50
    // gives 12750 / 100 = 127, and 100 gives 255. Powers above 100 are held at the limit.
    const std::uint32_t power8 = std::min<std::uint32_t>(power * kPowerScale / kPercent, kMax8);

    auto *cmd = new GvcCmd(kCodeFiberPower, true);
    // Period and pulse start at the odd byte 5.
    putBytes(*cmd, 5, period, 2);
    putBytes(*cmd, 7, pulse, 2);
    putByte(*cmd, 9, power8);
    // The fifth word is bytes 10 and 11, right behind the power in byte 9, so no field overlaps:
    // the period is in 5 and 6, the pulse in 7 and 8.
    cmd->setParam5(waitTime);
    queuePacket(cmd);
}

void Executor5::sendDASignal(std::uint16_t value, bool, bool)
{
    auto *cmd = new GvcCmd(kCodeDA, true);
    cmd->setParam1(static_cast<std::uint16_t>(roundedCount(value * kAnalogPerPercent, kMax16)));
    queuePacket(cmd);
}

void Executor5::sendMOPALaser(LaserType type, std::uint16_t pulse)
{
    // Queues a packet when the pulse differs from the last one: after 10, the pulses 20, 20, 30
    // give two packets. Other laser types leave the remembered value alone.
    if (type != LaserType_Mopa || pulse == m_lastMopaPulse)
        return;
    m_lastMopaPulse = pulse;
    constexpr std::uint16_t kMopaMarker = 0xA501;
    auto *cmd = new GvcCmd(kCodeMopaPulse, true);
    cmd->setParam1(kMopaMarker);
    cmd->setParam2(pulse);
    queuePacket(cmd);
}

bool Executor5::setSPIMode(std::uint8_t mode)
{
    // Other models count as done: nothing is sent and the call succeeds. On the SPI model the call
    // blocks its thread for two waits of 200 ms.
    if (static_cast<int>(m_devInfo.boardTypeSub) != kSpiModel)
        return true;
    // Every step is sent even after a failed one, so the laser's serial line is never left
    // selected.
    bool ok = true;

    auto select = longPacket(kCodeSpiSelect);
    select->setParam1(kSpiSelectOn);
    // exchangeNow stands left of && so that it runs whatever ok holds; the other way round, one
    // failure would skip every later exchange.
    ok = exchangeNow(m_transfer, std::move(select)) && ok;
    utils::Thread::sleep(kSpiWaitMs);

    auto text = longPacket(kCodeSpiText);
    text->setParam1(kSpiTextLength);
    // Adding the mode to '0' gives one digit, so mode must be 0 to 9; mode 3 sends "SM 3" and the
    // line end. The line is six bytes long, matching the 6 in the high byte of kSpiTextLength, and
    // the two must change together.
    const unsigned char line[] = {'S', 'M', ' ', static_cast<unsigned char>('0' + mode), '\r', '\n'};
    text->setBytes(0, line, sizeof line, true);
    ok = exchangeNow(m_transfer, std::move(text)) && ok;

    ok = exchangeNow(m_transfer, longPacket(kCodeSpiSend)) && ok;
    utils::Thread::sleep(kSpiWaitMs);

    // The same select code without kSpiSelectOn releases the line.
    ok = exchangeNow(m_transfer, longPacket(kCodeSpiSelect)) && ok;
    return ok;
}

void Executor5::sendDelayTime(unsigned n)
{
    // A delay is made of relative moves by 0, 0, so the position stays put. 70000 splits into one
    // chunk of 65535 (time 1, delay 65534) and a rest of 4465 (time 1, delay 4464); 0 queues
    // nothing.
    const unsigned chunks = n / kDelayChunk;
    const unsigned rest = n % kDelayChunk;
    for (unsigned i = 0; i < chunks; ++i)
        sendMoveToRel(DevPoint{0, 0}, kChunkTime, static_cast<std::uint16_t>(kDelayChunk - kChunkTime));
    // The test keeps rest - kChunkTime from going below zero; a rest of 1 becomes time 1 and delay
    // 0.
    if (rest != 0)
        sendMoveToRel(DevPoint{0, 0}, kChunkTime, static_cast<std::uint16_t>(rest - kChunkTime));
}

unsigned Executor5::sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    // The result uses the time as sent, so a caller adding up durations sees the raised value:
    // time 0 with delay 100 returns 101. The sum is unsigned, not 16 bits, so it can pass 65535.
    const std::uint16_t sent = moveTime(time, true, point.x, point.y);
    queuePacket(movePacket(kCodeMoveAbs, point, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

unsigned Executor5::sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    const std::uint16_t sent = moveTime(time, false, point.x, point.y);
    queuePacket(movePacket(kCodeMoveRel, point, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

// Follows the same timing rules as the jumps; the packet code alone tells the board that this is a
// marked line.
unsigned Executor5::sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    const std::uint16_t sent = moveTime(time, true, point.x, point.y);
    queuePacket(movePacket(kCodeLineAbs, point, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

unsigned Executor5::sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    const std::uint16_t sent = moveTime(time, false, point.x, point.y);
    queuePacket(movePacket(kCodeLineRel, point, sent, delay));
    return static_cast<unsigned>(sent) + delay;
}

namespace {

struct Capabilities
{
    int subType = -1; // -1: the caller's model stays
    bool reMark = false;
    bool offline = false;
    bool longOffline = false;
};

// The board model and its offline and re-mark abilities, from the four FPGA version bytes.
Capabilities capabilitiesOf(int a, int b, int c, int d)
{
    Capabilities caps;
    // Each call sets all three flags, so a row that names none leaves them false.
    auto set = [&caps](int model, bool reMark = false, bool offline = false, bool longOffline = false) {
        caps.subType = model;
        caps.reMark = reMark;
        caps.offline = offline;
        caps.longOffline = longOffline;
    };
    if (a == 5) {
        switch (b) {
        case 0: set(c >= 20 ? 1 : 0); break;
        case 2: set(1); break;
        // The first match wins, so the c thresholds for d 12 must run downwards: 74 gives model 3
        // with offline, 71 model 3 without, 40 model 4 with offline and 20 model 4 without.
        // Testing 33 first would catch the higher ones. A d of 1 with c outside 90 to 100 ends at
        // model 2.
        case 5:
            if (d == 1 && c >= 90 && c <= 100)
                set(13, true);
            else if (d == 12 && c >= 73)
                set(3, false, true);
            else if (d == 12 && c >= 70)
                set(3);
            else if (d == 12 && c >= 33)
                set(4, false, true);
            else if (d == 12)
                set(4);
            else if (d == 13 && c >= 119)
                set(5, false, false, true);
            else if (d == 13)
                set(4, false, true, true);
            else
                set(2);
            break;
        case 6: set(6, false, d == 14, d == 14); break;
        case 7:
            if (c >= 1 && c <= 99)
                set(14, true);
            break;
        case 8:
            if (d == 16)
                set(7, false, true);
            else if (d == 17)
                set(8, false, true, true);
            break;
        case 9:
            if (d == 19)
                set(16);
            else
                set(12, true);
            break;
        case 10:
            if (d == 1)
                set(17);
            break;
        case 11:
            if (d == 1)
                set(9, false, true, true);
            break;
        case 12: case 13: case 14: case 15: set(0); break;
        case 16: set(12, true, false, true); break;
        case 17: set(10); break;
        case 18: set(13, true, false, true); break;
        default: set(0); break; // 1, 3, 4 and 19 on
        }
    } else if (a == 7) {
        // Version 7 is recognised for b 5 with c up to 9; any other 7, and any a besides 5, 7 and
        // 8, leaves the caller's model as it is.
        if (b == 5 && c <= 9)
            set(11);
    } else if (a == 8) {
        set(18);
    }
    return caps;
}

} // namespace

bool Executor5::getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &subType, DevSysInfo &info)
{
    unsigned char reply[kReplySize] = {};
    // On a failed exchange the caller's type, subType and info are untouched.
    if (!exchangeNow(m_transfer, longPacket(kCodeDevType), reply))
        return false;
    const int a = reply[2];
    const int b = reply[3];
    const int c = reply[4];
    const int d = reply[5];
    info.boardCode = 0;
    info.versionInfo[4] = static_cast<std::uint16_t>(a);
    info.versionInfo[5] = static_cast<std::uint16_t>(b);
    info.versionInfo[6] = static_cast<std::uint16_t>(c);
    info.versionInfo[7] = static_cast<std::uint16_t>(d);
    Logger(LogLevel::Info, kLogModule, "GetSSVersion FPGA:%d.%d.%d.%d", a, b, c, d);
    type = static_cast<BOARD_TYPE>(kBoardType5);
    const Capabilities caps = capabilitiesOf(a, b, c, d);
    if (caps.subType >= 0)
        subType = static_cast<BOARD_TYPE_SUB>(caps.subType);
    // A capability a row does not name stays as it was.
    info.bReMark = info.bReMark || caps.reMark;
    info.bOfflineSupport = info.bOfflineSupport || caps.offline;
    info.bLongOfflineCmd = info.bLongOfflineCmd || caps.longOffline;
    return true;
}
