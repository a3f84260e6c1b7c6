/*
 * Matches a colour to a layer slot by scanning the slots for the smallest squared RGB distance;
 * both public lookups share that scan and differ only in the slots they mask out.
 */
#include "document/LayerColorMatch.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"

#include <QColor>

#include <limits>

namespace {

// Bits 30 and 31: the tool layers, left out unless the caller asks for them.
constexpr uint64_t kToolSlotMask = (uint64_t(1) << kFirstToolSlot) | (uint64_t(1) << (kFirstToolSlot + 1));

int32_t nearestSlot(const QColor &colour, uint64_t excludedSlots)
{
    // Alpha plays no part in the match.
    const int32_t r = colour.red();
    const int32_t g = colour.green();
    const int32_t b = colour.blue();
    int32_t best = -1;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < kLayerSlotCount; ++i) {
        if (excludedSlots & (uint64_t(1) << i))
            continue;
        const QColor &slot = layerSlot(i)->color;
        const int32_t dr = slot.red() - r;
        const int32_t dg = slot.green() - g;
        const int32_t db = slot.blue() - b;
        // At most 3 * 255 * 255 = 195075, so 32 bits suffice.
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        // Strictly smaller: of equally near slots the first one stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // A difference of 30 in each channel gives 2700: a match under the loose limit, none under the
    // strict one.
    const int32_t limit = DocumentPrefs::looseColorMatch() ? kLooseColorMatchLimit : kStrictColorMatchLimit;
    // With every slot excluded, bestDistance keeps its maximum and the result is -1.
    return bestDistance < limit ? best : -1;
}

} // namespace

int32_t layerPaletteSize()
{
    return kLayerSlotCount;
}

int32_t nearestLayerColor(const QColor &colour, bool withToolSlots)
{
    return nearestSlot(colour, withToolSlots ? 0 : kToolSlotMask);
}

int32_t nearestLayerColorExcluding(const QColor &colour, uint64_t excludedSlots)
{
    // Tool slots compete here unless the caller sets bits 30 and 31.
    return nearestSlot(colour, excludedSlots);
}
