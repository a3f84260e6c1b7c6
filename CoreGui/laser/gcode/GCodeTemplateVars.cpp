/*
 * Resolves the names used in block texts to table indices by a linear, exact-match search of a
 * constant alias list, and clears the table without losing its write flags or strings. Names that
 * mean the same variable share one entry, so a value set through one is read through the others.
 */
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

} // namespace

// "a" and "rotation" both give 3, while "X" gives -1, an index that setValue() and value()
// tolerate.
int32_t GCodeTemplateVars::indexOf(QStringView name)
{
    for (const Alias &a : kAliases) {
        if (name == QLatin1StringView(a.name))
            return a.index;
    }
    return -1;
}

// `present` is carried across a whole-entry reset. The distance mode becomes unset too, so
// isRelativeOrUnknown() holds until a mode is recorded again.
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
