#include "laser/gcode/CustomGCodeDialect.h"

namespace {

struct Flavor
{
    const char *key;
    // Shown as it stands, in every language.
    const char *displayName;
};

// In flavour-index order from 0; the keys are stored in device files and configuration files,
// so never renamed or reordered.
constexpr Flavor kFlavors[] = {
    {"base", "ERROR"},           {"grbl", "GRBL"},       {"grbl_m3", "GRBL M3"},
    {"grblhal", "grblHAL"},      {"gerbil_stm", "GRBL-STM"}, {"smoothie", "Smoothie"},
    {"marlin", "Marlin"},        {"linuxcnc", "LinuxCNC"}, {"uccnc", "UCCNC"},
    {"rrf", "Duet / RRF"},       {"masso", "Masso"},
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
