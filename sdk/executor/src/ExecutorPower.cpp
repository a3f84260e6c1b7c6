// Mark and pen parameters, and the power of a pen mapped through the laser's tables.

#include "executor/Executor.h"

#include "param/LmcParam.h"
#include "param/laser/LaserParam.h"
#include "param/pen/PenParam.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPercentStep = 10.0f;
constexpr float kPercentMax = 100.0f;
constexpr float kAmpereMax = 10.0f;
constexpr int kMapIntervals = 10;
constexpr float kMicrosecondsPerKhz = 1000.0f;
constexpr float kPercent = 100.0f;
// A pulse this close to the whole period counts as the whole period.
constexpr float kPeriodTolerance = 0.001f;
constexpr float kShortestPulse = 1.0f;
constexpr double kPrrFactor = 1.0;

// Halves away from zero, as the calibration library rounds.
std::uint16_t roundToWord(float v)
{
    const double d = static_cast<double>(v);
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(d > 0 ? std::floor(d + 0.5) : std::ceil(d - 0.5)));
}

} // namespace

std::uint16_t Executor::calcPower(const std::array<float, 11> &table, float x)
{
    x = std::clamp(x, 0.0f, kPercentMax);
    int i = 0;
    while (i < kMapIntervals - 1 && !(x <= kPercentStep * static_cast<float>(i + 1)))
        ++i;
    const auto s = static_cast<float>((static_cast<double>(table[i + 1]) - static_cast<double>(table[i])) / 10.0);
    const float v = (x - kPercentStep * static_cast<float>(i)) * s + table[i];
    return roundToWord(v);
}

std::uint16_t Executor::calcCurrentPower(const std::array<float, 11> &table, float x)
{
    x = std::clamp(x, 0.0f, kAmpereMax);
    int i = 0;
    while (i < kMapIntervals - 1 && !(x <= static_cast<float>(i + 1)))
        ++i;
    const float v = (table[i + 1] - table[i]) * (x - static_cast<float>(i)) + table[i];
    return roundToWord(v);
}

void Executor::sendMarkPara(const LmcParam &lmc, bool redLight, MarkType markType)
{
    if (!isEnable())
        return;
    sendRedSignal(redLight);
    sendLenPara(lmc, redLight, markType);
    sendPortPara(lmc.ioParam);
    sendPreionFPS(lmc.laserParam);
    exeCurCmd(false);
}

void Executor::sendPenPara(const LaserParam &laser, const PenParam &pen)
{
    sendCO2PreionFPS(laser, pen.laserFreq);
    sendLightOnDelay(pen);
    sendPRRSignal(laser.laserType, pen.laserFreq, kPrrFactor);
    setPower(laser, pen, -1, static_cast<std::uint16_t>(pen.effectWaitTime));
    sendMOPALaser(laser.laserType, static_cast<std::uint16_t>(pen.mopaPulse));
}

void Executor::setPower(const LaserParam &laser, const PenParam &pen, std::int16_t power, std::uint16_t waitTime)
{
    const bool usePen = power < 0;
    const auto penPower = static_cast<std::int16_t>(static_cast<std::uint16_t>(pen.laserPower));
    std::uint16_t p = static_cast<std::uint16_t>(usePen ? penPower : power);
    const LaserType type = laser.laserType;
    switch (type) {
    case LaserType_CO2:
        p = calcPower(laser.co2Par.powerMap, static_cast<float>(static_cast<std::int16_t>(p)));
        break;
    case LaserType_Fiber:
        p = calcPower(laser.fiberPar.powerMap, static_cast<float>(static_cast<std::int16_t>(p)));
        break;
    case LaserType_Mopa:
        p = calcPower(laser.mopaPar.powerMap, static_cast<float>(static_cast<std::int16_t>(p)));
        break;
    default:
        break;
    }

    const float period = kMicrosecondsPerKhz / pen.laserFreq;
    const float duty = static_cast<float>(static_cast<std::int16_t>(p)) / kPercent;
    double w = 0.0;
    switch (type) {
    case LaserType_CO2:
        w = period * duty;
        break;
    case LaserType_YAG:
    case LaserType_UV: {
        float width = (laser.uvPar.powerEnable || !usePen) ? period * duty : pen.pulseWidth;
        if (width > period || std::fabs(width - period) <= kPeriodTolerance)
            width = period - 1.0f;
        if (width < kShortestPulse)
            width = kShortestPulse;
        w = width;
        break;
    }
    case LaserType_SpiPower:
        w = !usePen ? period * duty : period * static_cast<float>(pen.mopaPulse) / kPercent;
        break;
    case LaserType_QCW:
        w = pen.pulseWidth;
        break;
    default:
        w = 0.0;
        break;
    }

    if (type == LaserType_SpiPower)
        sendSpiPower(p, 0, 1, 0, false);
    else
        sendFiberPower(type, pen.laserFreq, w, p, waitTime);
    sendPWMSignal(laser, pen.laserFreq, w, usePen, false);

    const float given = static_cast<float>(power);
    std::uint16_t d = 0;
    switch (type) {
    case LaserType_CO2:
        if (laser.co2Par.daEnable)
            d = calcPower(laser.co2Par.daPowerMap, usePen ? static_cast<float>(pen.laserPower) : given);
        break;
    case LaserType_QCW:
        if (laser.qcwPar.daEnable)
            d = calcPower(laser.qcwPar.daPowerMap, usePen ? static_cast<float>(pen.laserPower) : given);
        break;
    case LaserType_YAG:
        if (laser.yagPar.daEnable)
            d = usePen ? calcCurrentPower(laser.yagPar.daCurrentMap, pen.current)
                       : calcPower(laser.yagPar.daCurrentMap, given);
        break;
    case LaserType_UV:
        if (laser.uvPar.daEnable)
            d = power > 0 ? calcPower(laser.uvPar.daCurrentMap, given)
                          : calcCurrentPower(laser.uvPar.daCurrentMap, pen.current);
        break;
    default:
        break;
    }
    sendDASignal(d, false, false);
}
