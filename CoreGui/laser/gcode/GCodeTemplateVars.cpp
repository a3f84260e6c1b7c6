#include "laser/gcode/GCodeTemplateVars.h"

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

void GCodeTemplateVars::setValue(int32_t index, float value, bool relative)
{
    if (!inTable(index))
        return;
    Entry &e = m_entries[size_t(index)];
    if (relative) {
        e.relative = value;
        e.relativeSet = true;
    } else {
        e.absolute = value;
        e.absoluteSet = true;
    }
}

void GCodeTemplateVars::setSpeed(float value)
{
    setValue(kSpeed, value, false);
}

GCodeTemplateVars::Entry GCodeTemplateVars::entry(int32_t index) const
{
    return inTable(index) ? m_entries[size_t(index)] : Entry{};
}
