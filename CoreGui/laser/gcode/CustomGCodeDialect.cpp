#include "laser/gcode/CustomGCodeDialect.h"

namespace {

struct Flavor
{
    const char *key;
    // Shown as it stands, in every language.
    const char *displayName;
    // The controller keeps the laser dark through these by itself, with the tool on: a rapid
    // (G0, Z steps included) and a dwell (G4). Where it does not, the job switches the tool
    // off before them.
    bool rapidDark;
    bool dwellDark;
};

// In flavour-index order from 0; the keys are stored in device files and configuration files,
// so never renamed or reordered.
// The firmwares that take the power as the S word of a feed move fire, in their laser modes, on
// feed moves alone; at M4's power, which follows the speed, a dwell is dark too, while GRBL's
// M3 holds its power through a dwell. Marlin's fan output and LinuxCNC's analog output stay as
// set until set again, through every move and dwell.
constexpr Flavor kFlavors[] = {
    {"base", "ERROR", false, false},
    {"grbl", "GRBL", true, true},
    {"grbl_m3", "GRBL M3", true, false},
    {"grblhal", "grblHAL", true, true},
    {"gerbil_stm", "GRBL-STM", true, true},
    {"smoothie", "Smoothie", true, true},
    {"marlin", "Marlin", false, false},
    {"linuxcnc", "LinuxCNC", false, false},
    {"uccnc", "UCCNC", true, true},
    {"rrf", "Duet / RRF", true, true},
    {"masso", "Masso", true, true},
};

static_assert(sizeof(kFlavors) / sizeof(kFlavors[0]) == CustomGCodeDialect::kLastFlavor + 1);

bool known(int index)
{
    return index >= CustomGCodeDialect::kBaseFlavor && index <= CustomGCodeDialect::kLastFlavor;
}

} // namespace

QString CustomGCodeDialect::flavorName(int index)
{
    if (index < kFirstFlavor || index > kLastFlavor)
        return QString();
    return flavorKey(index);
}

QString CustomGCodeDialect::flavorKey(int index)
{
    return known(index) ? QLatin1String(kFlavors[index].key) : QString();
}

QString CustomGCodeDialect::displayName(int index)
{
    return known(index) ? QLatin1String(kFlavors[index].displayName) : QString();
}

bool CustomGCodeDialect::rapidIsDark(int index)
{
    return known(index) && kFlavors[index].rapidDark;
}

bool CustomGCodeDialect::dwellIsDark(int index)
{
    return known(index) && kFlavors[index].dwellDark;
}
