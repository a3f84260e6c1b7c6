#include "ui/mainwindow/CutsLastOrder.h"

#include <cmath>
#include <limits>

namespace {

// The cut types, as the layer record numbers them; repeated here so that this file needs
// nothing but the standard library.
constexpr int32_t kLineType = 0;
constexpr int32_t kLegacyScanCutType = 3;
constexpr int32_t kToolType = 5;

constexpr int kFillRank = 0;
constexpr int kLineRank = 1;
constexpr int kToolRank = 2;

} // namespace

int cutsLastRank(int32_t type)
{
    if (type == kToolType)
        return kToolRank;
    if (type == kLineType || type == kLegacyScanCutType)
        return kLineRank;
    return kFillRank;
}

float cutsLastEnergy(const CutsLastKey &key)
{
    const float work = static_cast<float>(key.numPasses) * key.power;
    // Written so that a NaN input lands in one of the guarded cases: a NaN energy would
    // compare false both ways and break the ordering the sort relies on.
    if (!(work > 0.0f))
        return 0.0f;
    if (!(key.speed > 0.0f))
        return std::numeric_limits<float>::infinity();
    const float energy = work / key.speed;
    return std::isnan(energy) ? std::numeric_limits<float>::infinity() : energy;
}

bool cutsLastLess(const CutsLastKey &a, const CutsLastKey &b)
{
    const int rankA = cutsLastRank(a.type);
    const int rankB = cutsLastRank(b.type);
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == kToolRank)
        return a.slot < b.slot;
    return cutsLastEnergy(a) < cutsLastEnergy(b);
}
