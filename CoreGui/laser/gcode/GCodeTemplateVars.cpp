#include "laser/gcode/GCodeTemplateVars.h"

#include "laser/gcode/GCodeNumber.h"

#include <QLatin1StringView>

namespace {

struct Alias
{
    const char *name;
    int32_t index;
};

constexpr Alias kAliases[] = {
    {"x", GCodeTemplateVars::kX},
    {"y", GCodeTemplateVars::kY},
    {"z", GCodeTemplateVars::kZ},
    {"r", GCodeTemplateVars::kRotary},
    {"a", GCodeTemplateVars::kRotary},
    {"u", GCodeTemplateVars::kRotary},
    {"rot", GCodeTemplateVars::kRotary},
    {"rotation", GCodeTemplateVars::kRotary},
    {"x_probe", GCodeTemplateVars::kXProbe},
    {"y_probe", GCodeTemplateVars::kYProbe},
    {"z_probe", GCodeTemplateVars::kZProbe},
    {"s", GCodeTemplateVars::kSpeed},
    {"speed", GCodeTemplateVars::kSpeed},
    {"feed", GCodeTemplateVars::kSpeed},
    {"feedrate", GCodeTemplateVars::kSpeed},
    {"p", GCodeTemplateVars::kPower},
    {"power", GCodeTemplateVars::kPower},
    {"dwell", GCodeTemplateVars::kDwell},
    {"tool", GCodeTemplateVars::kTool},
    {"freq", GCodeTemplateVars::kFrequency},
    {"qpulse", GCodeTemplateVars::kQPulse},
};

bool inTable(int32_t index)
{
    return index >= 0 && index < GCodeTemplateVars::kEntryCount;
}

} // namespace

int32_t GCodeTemplateVars::indexOf(QStringView name)
{
    for (const Alias &a : kAliases) {
        if (name == QLatin1StringView(a.name))
            return a.index;
    }
    return -1;
}

void GCodeTemplateVars::resetAll()
{
    for (Entry &e : entries) {
        const bool present = e.present;
        e = Entry{};
        e.present = present;
    }
    motionModeKnown = false;
    verbose = true;
}

void GCodeTemplateVars::setValue(int32_t index, float v, bool asDelta)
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

void GCodeTemplateVars::setSpeed(float v)
{
    setValue(kSpeed, v, false);
}

void GCodeTemplateVars::setPower(float v)
{
    setValue(kPower, v, false);
}

void GCodeTemplateVars::setDwell(float v)
{
    setValue(kDwell, v, false);
}

void GCodeTemplateVars::setLast(int32_t index, float v)
{
    if (!inTable(index))
        return;
    Entry &e = entries[size_t(index)];
    e.last = v;
    e.lastSet = true;
}

void GCodeTemplateVars::clearPresent(int32_t index)
{
    if (inTable(index))
        entries[size_t(index)].present = false;
}

float GCodeTemplateVars::value(int32_t index, bool asDelta) const
{
    if (!inTable(index))
        return 0.0f;
    const Entry &e = entries[size_t(index)];
    if (asDelta)
        return e.deltaSet ? e.delta : 0.0f;
    return e.valueSet ? e.value : 0.0f;
}

bool GCodeTemplateVars::equals(int32_t index, float v) const
{
    if (!inTable(index))
        return false;
    const Entry &e = entries[size_t(index)];
    return e.valueSet && nearlyEqual(v, e.value);
}

float GCodeTemplateVars::speed() const
{
    return value(kSpeed, false);
}

bool GCodeTemplateVars::isRelativeOrUnknown() const
{
    const Entry &e = entries[size_t(kDistanceMode)];
    return !e.valueSet || e.value == 0.0f;
}

void GCodeTemplateVars::setMotionRapid()
{
    setValue(kMotionMode, 0.0f, false);
}

void GCodeTemplateVars::setMotionFeed()
{
    setValue(kMotionMode, 1.0f, false);
}

GCodeTemplateVars::Entry GCodeTemplateVars::entry(int32_t index) const
{
    return inTable(index) ? entries[size_t(index)] : Entry{};
}
