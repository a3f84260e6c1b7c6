#pragma once
// The values a custom G-code block runs with: one entry per numeric template variable (its
// absolute value, a pending relative value, what was last written and whether the next run
// writes it at all), the string variables and the modal flags. Owned by whoever runs blocks
// (the custom driver keeps three, the block editor one); used from one thread.

#include "laser/gcode/GCodeNumber.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

class GCodeTemplateVars
{
public:
    struct Entry
    {
        float value = 0.0f;
        bool valueSet = false;
        // Written instead of `value` by the next run of a block, which then clears it.
        float delta = 0.0f;
        bool deltaSet = false;
        // What the output last received for this variable.
        float last = 0.0f;
        bool lastSet = false;
        // False: the next run leaves this variable's words out once and sets it again.
        bool present = true;
    };

    static constexpr int32_t kX = 0;
    static constexpr int32_t kY = 1;
    static constexpr int32_t kZ = 2;
    static constexpr int32_t kRotary = 3;
    static constexpr int32_t kXProbe = 4;
    static constexpr int32_t kYProbe = 5;
    static constexpr int32_t kZProbe = 6;
    static constexpr int32_t kSpeed = 7;
    static constexpr int32_t kPower = 8;
    static constexpr int32_t kDwell = 9;
    static constexpr int32_t kTool = 10;
    // 1 after a G90 was written, 0 after a G91; no name in block texts.
    static constexpr int32_t kDistanceMode = 11;
    // 0 after a G0 was written, 1 after a G1; no name in block texts.
    static constexpr int32_t kMotionMode = 12;
    static constexpr int32_t kFrequency = 13;
    static constexpr int32_t kQPulse = 14;
    static constexpr int32_t kEntryCount = 15;
    // Index of `strings` element 0.
    static constexpr int32_t kFirstString = 19;

    // The entry of a template variable name ("x", "rot", "feedrate", ...); -1 for a name
    // that is no variable. Names are matched exactly, in lower case.
    static int32_t indexOf(QStringView name);

    // Values, deltas and last values cleared; `present` flags and strings are kept.
    void resetAll();

    // An index outside the table is ignored.
    void setValue(int32_t index, float value, bool asDelta);
    void setSpeed(float value);
    void setPower(float value);
    void setDwell(float value);
    void setLast(int32_t index, float value);
    void clearPresent(int32_t index);

    // The value (asDelta false) or the delta (asDelta true) when set, else 0; the delta does not
    // fall back to the value.
    float value(int32_t index, bool asDelta) const;
    // The value is set and lies within the G-code length tolerance of v.
    bool equals(int32_t index, float v) const;
    float speed() const;

    // The distance mode is relative or was never written.
    bool isRelativeOrUnknown() const;
    void setMotionRapid();
    void setMotionFeed();

    // A copy of the entry; an empty one for an index outside the table.
    Entry entry(int32_t index) const;

    // A G0 or G1 has been written since the last reset, so the motion mode entry holds it.
    bool motionModeKnown = false;
    // Modal words are repeated even when unchanged.
    bool verbose = true;
    std::array<Entry, kEntryCount> entries{};
    QStringList strings{QString()};

private:
    static bool inTable(int32_t index);
};

// The accessors are inline: the job writers call several of them for every move they write.

inline bool GCodeTemplateVars::inTable(int32_t index)
{
    return index >= 0 && index < kEntryCount;
}

inline void GCodeTemplateVars::setValue(int32_t index, float v, bool asDelta)
{
    if (!inTable(index))
        return;
    Entry &e = entries[size_t(index)];
    if (asDelta) {
        e.delta = v;
        e.deltaSet = true;
    } else {
        e.value = v;
        e.valueSet = true;
    }
}

inline void GCodeTemplateVars::setSpeed(float v)
{
    setValue(kSpeed, v, false);
}

inline void GCodeTemplateVars::setPower(float v)
{
    setValue(kPower, v, false);
}

inline void GCodeTemplateVars::setDwell(float v)
{
    setValue(kDwell, v, false);
}

inline void GCodeTemplateVars::setLast(int32_t index, float v)
{
    if (!inTable(index))
        return;
    Entry &e = entries[size_t(index)];
    e.last = v;
    e.lastSet = true;
}

inline void GCodeTemplateVars::clearPresent(int32_t index)
{
    if (inTable(index))
        entries[size_t(index)].present = false;
}

inline float GCodeTemplateVars::value(int32_t index, bool asDelta) const
{
    if (!inTable(index))
        return 0.0f;
    const Entry &e = entries[size_t(index)];
    if (asDelta)
        return e.deltaSet ? e.delta : 0.0f;
    return e.valueSet ? e.value : 0.0f;
}

inline bool GCodeTemplateVars::equals(int32_t index, float v) const
{
    if (!inTable(index))
        return false;
    const Entry &e = entries[size_t(index)];
    return e.valueSet && nearlyEqual(v, e.value);
}

inline float GCodeTemplateVars::speed() const
{
    return value(kSpeed, false);
}

inline bool GCodeTemplateVars::isRelativeOrUnknown() const
{
    const Entry &e = entries[size_t(kDistanceMode)];
    return !e.valueSet || e.value == 0.0f;
}

inline void GCodeTemplateVars::setMotionRapid()
{
    setValue(kMotionMode, 0.0f, false);
}

inline void GCodeTemplateVars::setMotionFeed()
{
    setValue(kMotionMode, 1.0f, false);
}

inline GCodeTemplateVars::Entry GCodeTemplateVars::entry(int32_t index) const
{
    return inTable(index) ? entries[size_t(index)] : Entry{};
}
