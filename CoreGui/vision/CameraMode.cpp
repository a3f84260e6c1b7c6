/*
 * Chooses among one mode's frame rates the nearest to a requested one and turns it into a device
 * mode index.
 */
#include "vision/CameraMode.h"

#include <cmath>

int CameraMode::nearestRate(float rate, float *outDiff, float *outRate) const
{
    if (rates.isEmpty()) {
        if (outDiff)
            *outDiff = 0;
        if (outRate)
            *outRate = 0;
        return -1;
    }
    float best = rates.first();
    float bestDiff = std::fabs(best - rate);
    for (float candidate : rates) {
        const float diff = std::fabs(candidate - rate);
        if (diff < bestDiff) {
            best = candidate;
            bestDiff = diff;
        }
    }
    if (outDiff)
        *outDiff = bestDiff;
    if (outRate)
        *outRate = best;
    // A listed rate without a map entry also gives -1, with both outputs already filled.
    const auto it = rateModes.find(best);
    return it == rateModes.end() ? -1 : it->second;
}
