// The extension-axis values of both board generations.

#include "AxisPulse.h"

#include <algorithm>
#include <cmath>

namespace axispulse {
namespace {

constexpr double kMax16 = 65535.0;
constexpr double kMax32 = 4294967295.0;
constexpr float kLongestAccSeconds = 0.255f;
constexpr std::uint8_t kLongestAccByte = 255;

// Truncated towards zero, within 0 to max; NaN gives 0.
double clampTruncated(double value, double max)
{
    if (!(value > 0.0))
        return 0.0;
    return std::min(std::trunc(value), max);
}

std::uint16_t lowBits16(double value)
{
    if (!std::isfinite(value))
        return 0;
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    if (wrapped < 0.0)
        wrapped += 65536.0;
    return static_cast<std::uint16_t>(wrapped);
}

} // namespace

float pulsesPerUnit(const AxisSetting &setting)
{
    return static_cast<float>(setting.pitchPulse) / setting.screwPitch;
}

double movePulses(const ExtAxisPar &axis, int count)
{
    double pulses = static_cast<double>(count);
    if (axis.setting.bRotAxis && axis.setting.gearRatio > 0.0f)
        pulses *= axis.setting.gearRatio;
    if (pulses == 0.0)
        return 0.0;
    return std::max(pulses, 1.0);
}

std::uint32_t homingDistance(const AxisSetting &setting)
{
    const float distance = static_cast<float>(setting.zeroTimeout) * setting.zeroRunSpeed * pulsesPerUnit(setting);
    return static_cast<std::uint32_t>(clampTruncated(distance, kMax32));
}

std::uint32_t roundedPulses(double pulses)
{
    if (!(pulses > 0.0))
        return 0;
    return static_cast<std::uint32_t>(std::min(std::round(pulses), kMax32));
}

std::uint16_t speedCount(double value)
{
    return static_cast<std::uint16_t>(clampTruncated(value, kMax16));
}

Profile profile(const ExtAxisPar &axis, bool homing, RampRule rule)
{
    const AxisSetting &s = axis.setting;
    const float start = homing ? s.zeroStartSpeed : axis.runData.startSpeed;
    const float run = homing ? s.zeroRunSpeed : axis.runData.runSpeed;
    const float acc = homing ? s.zeroAcc : axis.runData.accSpeed;
    const float k = pulsesPerUnit(s);
    const float capped = std::min(s.maxRunSpeed, std::max(start, run));
    const float t = (capped - start) / acc;

    Profile p;
    p.startPps = speedCount(static_cast<double>(k) * start);
    p.runPps = speedCount(static_cast<double>(k) * capped);
    if (t > kLongestAccSeconds)
        p.accByte = kLongestAccByte;
    else if (t > 0.0f)
        p.accByte = static_cast<std::uint8_t>(t * 1000.0f);
    if (rule == RampRule::Capped) {
        const double ramp = static_cast<double>(k) * (start + run) * t * 0.5;
        p.ramp = static_cast<std::uint16_t>(clampTruncated(ramp, kMax16));
    } else {
        const float uncappedTime = (run - start) / acc;
        p.ramp = lowBits16(static_cast<double>(k) * (start + run) * uncappedTime * 0.5);
    }
    return p;
}

std::uint16_t directRamp(float startPps, float runPps, std::uint16_t accMs)
{
    return static_cast<std::uint16_t>(
        clampTruncated((static_cast<double>(startPps) + runPps) * accMs / 1000.0 * 0.5, kMax16));
}

void putBe16(std::uint8_t *at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void putBe32(std::uint8_t *at, std::uint32_t value)
{
    putBe16(at, static_cast<std::uint16_t>(value >> 16));
    putBe16(at + 2, static_cast<std::uint16_t>(value));
}

} // namespace axispulse
