#pragma once
// Which layer slot an outside colour belongs to: the importers give each colour of a file the
// layer whose palette colour is nearest, and a colour too far from every slot a layer of its own.

#include <cstdint>

class QColor;

// Squared distance of 8-bit red, green and blue below which a palette colour matches, with
// "LooseColorMatch" on and off.
inline constexpr int32_t kLooseColorMatchLimit = 15360;
inline constexpr int32_t kStrictColorMatchLimit = 2560;

// The number of layer slots a colour can match: 30 colour layers and the two tool layers.
int32_t layerPaletteSize();

// The slot of the nearest palette colour among the colour layers (and the tool layers when
// withToolSlots is set); an exact match wins at once and the lower slot wins a tie. -1 when
// the nearest is not within the limit "LooseColorMatch" selects.
int32_t nearestLayerColor(const QColor &colour, bool withToolSlots);

// The same over all slots, skipping every slot i whose bit i is set in excludedSlots.
int32_t nearestLayerColorExcluding(const QColor &colour, uint64_t excludedSlots);
