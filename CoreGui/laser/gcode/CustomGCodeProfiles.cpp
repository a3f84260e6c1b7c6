#include "laser/gcode/CustomGCodeProfiles.h"

#include "laser/gcode/CustomGCodeDialect.h"

namespace {

constexpr int kBaseFlavor = 0;
// grbl_m3, the one flavour without variable laser power.
constexpr int kOnOffFlavor = 2;

} // namespace

CustomGCodeProfiles::CustomGCodeProfiles(const CustomGCodeBlocks &) {}

int CustomGCodeProfiles::flavorIndex(const QString &name) const
{
    for (int index = CustomGCodeDialect::kFirstFlavor; index <= CustomGCodeDialect::kLastFlavor;
         ++index) {
        if (CustomGCodeDialect::flavorName(index) == name)
            return index;
    }
    return kBaseFlavor;
}

FlavorDefaults CustomGCodeProfiles::flavorDefaults(int index) const
{
    if (const auto found = defaultsByIndex.constFind(index); found != defaultsByIndex.constEnd())
        return found.value();
    if (const auto base = defaultsByIndex.constFind(kBaseFlavor); base != defaultsByIndex.constEnd())
        return base.value();
    return FlavorDefaults();
}

bool flavorSupportsVariablePower(const CustomGCodeBlocks &, int index)
{
    return index != kOnOffFlavor;
}
