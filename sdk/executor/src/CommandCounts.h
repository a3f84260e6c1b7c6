#pragma once

// Conversions of the laser and marking commands into board counts, shared by both board
// generations, and the writer of big-endian values at a packet's byte numbers.
//
// A count never wraps inside its field: a period of round(48000 / 0.5) = 96000 written as its low
// 16 bits would be 30464, a laser pulsing three times too fast without a word. A count too large
// for its field is sent as the field's largest value, a negative or NaN count as 0, and a
// frequency that is not a positive finite number as the largest period. Counts that fit keep
// their exact value.

#include "executor/Executor.h"
#include "executor/GvcCmd.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace executor_counts {

// Clock counts per microsecond, and per microsecond times kHz for periods.
inline constexpr double kClock48PerUs = 48.0;
inline constexpr double kClock48KHz = 48000.0;
inline constexpr double kClock50PerUs = 50.0;
inline constexpr double kClock50KHz = 50000.0;
// Percent onto the 12-bit analogue scale.
inline constexpr double kAnalogPerPercent = 40.95;

inline constexpr std::uint32_t kMax8 = 0xFFu;
inline constexpr std::uint32_t kMax16 = 0xFFFFu;
inline constexpr std::uint32_t kMax24 = 0xFFFFFFu;
inline constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;

// Halves away from zero, as the field-calibration library rounds.
inline double roundHalfAway(double x)
{
    return std::round(x);
}

// value (already an integer or to be truncated) into 0 .. max: NaN and negatives give 0.
inline std::uint32_t clampCount(double value, std::uint32_t max)
{
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(max))
        return max;
    return static_cast<std::uint32_t>(value);
}

// round(value) into 0 .. max.
inline std::uint32_t roundedCount(double value, std::uint32_t max)
{
    return clampCount(roundHalfAway(value), max);
}

// round(clockKHz / frequency + offset) into 0 .. max; a frequency that is not positive and
// finite gives max, the longest period the field can say.
inline std::uint32_t periodCount(double clockKHz, double frequencyKHz, std::uint32_t max, double offset = 0.0)
{
    if (!(frequencyKHz > 0.0) || !std::isfinite(frequencyKHz))
        return max;
    return roundedCount(clockKHz / frequencyKHz + offset, max);
}

// An integer value into 0 .. max.
inline std::uint32_t clampInt(long long value, std::uint32_t max)
{
    if (value < 0)
        return 0;
    if (static_cast<unsigned long long>(value) > max)
        return max;
    return static_cast<std::uint32_t>(value);
}

// Writes the low width bytes of value, most significant first, at byte number byte (4 or more)
// of the packet.
inline void putBytes(GvcCmd &cmd, int byte, std::uint32_t value, int width)
{
    unsigned char bigEndian[4] = {};
    for (int i = 0; i < width; ++i)
        bigEndian[i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
    cmd.setBytes(byte - 4, bigEndian, width, true);
}

inline void putByte(GvcCmd &cmd, int byte, std::uint32_t value)
{
    putBytes(cmd, byte, value & 0xFFu, 1);
}

// What addCmd decides a packet's fate by, read from the executor by its generation.
struct QueueRoom
{
    bool usable = false;       // a transport and an enabled card
    bool offline = false;
    std::uint32_t offlineTotal = 0;
    std::uint32_t sramMax = 0;
    std::uint32_t total = 0;
    std::uint32_t blockSize = 0;
    std::uint32_t bufferSize = 0;
};

// Hands a built packet to the queue, or deletes it when the queue will not take it. addCmd's
// false means two things: refused before queuing (the packet is still ours) or a failed flush
// after queuing (the queue owns it, and may have deleted it already). So the refusals are
// decided here first, the flush that would come before queuing included; a packet that passes
// them belongs to the queue whatever addCmd then answers.
inline void queueBuilt(Executor &executor, GvcCmd *cmd, const QueueRoom &room)
{
    std::unique_ptr<GvcCmd> owned(cmd);
    const std::uint64_t length = cmd->length();
    bool refused = !room.usable;
    if (!refused && room.offline)
        refused = length + room.offlineTotal > room.sramMax;
    else if (!refused)
        refused = length > room.blockSize || (length + room.total > room.bufferSize && !executor.exeCurCmd(false));
    if (refused)
        return;
    executor.addCmd(owned.release());
}

} // namespace executor_counts
