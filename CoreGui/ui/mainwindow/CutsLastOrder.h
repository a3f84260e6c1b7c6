#pragma once
// The order "Sort Cuts Last" gives the used layers: fills and images first, lines after them,
// tool layers last, and inside each group the gentler layer first, so that parts are cut free
// only once everything on them is done. Plain values only, so that the comparator can be
// built and checked on its own.

#include <cstdint>

// What the order reads of a layer's first pass.
struct CutsLastKey
{
    int32_t type = 0;      // the pass's cut type
    int32_t slot = 0;      // the layer's palette slot
    int32_t numPasses = 1;
    float power = 0.0f;    // of the laser the pass uses
    float speed = 0.0f;
};

// 0 fills and images, 1 lines, 2 tool layers.
int cutsLastRank(int32_t type);
// Passes x power / speed; never NaN: no work gives 0, work at a speed of 0 or less (or one
// that is no number) gives infinity.
float cutsLastEnergy(const CutsLastKey &key);
// A strict weak ordering: by rank, then tool layers by slot and the others by energy.
bool cutsLastLess(const CutsLastKey &a, const CutsLastKey &b);

// Gives the used layers of both layer lists the order above, stably, as one "Sort Layer Order"
// undo step; nothing is recorded when every layer already has its place.
void sortLayersCutsLast();
