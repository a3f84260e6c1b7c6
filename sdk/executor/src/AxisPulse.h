#pragma once

// The values an extension-axis move or homing puts on the wire, derived from the axis's record:
// pulses per unit, the pulse count, the homing distance, and the speed profile (start and run
// speeds in pulses per second, the acceleration time byte and the pulses of the ramp). Shared
// by both board generations.

#include "param/axis/ExtAxisPar.h"

#include <cstdint>

namespace axispulse {

struct Profile
{
    std::uint16_t startPps = 0;
    std::uint16_t runPps = 0;
    std::uint8_t accByte = 0;
    // The pulses covered while accelerating; capped at 65535 on protocol 7, its low 16 bits on 5.
    std::uint16_t ramp = 0;
};

enum class RampRule { Capped, LowBits };

// pitchPulse / screwPitch in single precision.
float pulsesPerUnit(const AxisSetting &setting);

// The caller's count scaled by the gear ratio of a rotary axis; 0 stays 0 (the idle axis of a
// pair does not move), anything else below 1 becomes 1.
double movePulses(const ExtAxisPar &axis, int count);

// zeroTimeout x zeroRunSpeed x pulses per unit, truncated.
std::uint32_t homingDistance(const AxisSetting &setting);

// The count rounded half away from zero, within 0 to 2^32 - 1.
std::uint32_t roundedPulses(double pulses);

// The homing speeds when homing, else the record's run data.
Profile profile(const ExtAxisPar &axis, bool homing, RampRule rule);

// What sendMovePulse gives the ramp: (start + run) x accMs / 1000 / 2, truncated, within 16 bits.
std::uint16_t directRamp(float startPps, float runPps, std::uint16_t accMs);
// A speed in pulses per second, truncated, within 16 bits.
std::uint16_t speedCount(double value);

void putBe16(std::uint8_t *at, std::uint16_t value);
void putBe32(std::uint8_t *at, std::uint32_t value);

} // namespace axispulse
