#pragma once
// The colours of the 32 layer slots: the built-in palette, optionally recoloured by the
// user's "/palette.json" in the settings folder. The file is only ever read.

#include "document/CutLayerLists.h"

#include <QString>

#include <array>
#include <cstdint>

// One 0xRRGGBB colour per slot.
using LayerPalette = std::array<uint32_t, kLayerSlotCount>;

LayerPalette defaultLayerPalette();

// The built-in palette with the entries of `settingsFolder` + "/palette.json" applied. The file
// is taken only when it holds a JSON array of 1 to 32 values; within it, value i recolours slot
// i when it is a string of hexadecimal digits, and any other value leaves that slot alone. A
// file that is there but not taken is reported in the SettingsFileReport and left in place.
LayerPalette readLayerPalette(const QString &settingsFolder);

// Fills the slots with `colours` and builds both layer lists, as buildDefaultCutLayers() does
// with the built-in palette.
void buildDefaultCutLayers(const LayerPalette &colours);
