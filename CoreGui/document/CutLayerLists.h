#pragma once

#include <QList>

#include <cstdint>

class CutSetting;
struct LayerPaletteEntry;

// The program-wide layer state: 32 layer slots, the cut-layer list (colour layers, the two
// tool layers, the virtual-array layer) and the image-layer list (one Image twin per colour
// slot). The lists live in the application state (`cutLayers`, and `toolLayers` for the
// image layers) and the current index is its `currentCutIndex`; the settings stay allocated
// for the whole run and are only ever changed in place.

constexpr int32_t kLayerSlotCount = 32;
constexpr int32_t kColourLayerCount = 30;  // slots 0-29; 30 and 31 are tool layers
constexpr int32_t kFirstToolSlot = 30;

// Fills the slots with their defaults and builds both lists. Called once at start-up, before
// any shape points to a layer: settings of an earlier build are deleted.
void buildDefaultCutLayers();

// Entry `index` of the image-layer list (image) or of the cut-layer list; entry 0 for an
// index outside the list. Null only while the list is empty.
CutSetting *cutSettingAt(int32_t index, bool image);
// The same for the current layer index; in the image list the tool indices give entry 0.
CutSetting *currentCutSetting(bool image);
// A copy of the chosen list (the pointers, not the settings).
QList<CutSetting *> cutLayerList(bool image);
// The slot at `index`; slot 0 for an index outside 0-31.
LayerPaletteEntry *layerSlot(int32_t index);
LayerPaletteEntry *currentLayerSlot();

// Default colour of slot `index` (0-31) as 0xRRGGBB.
uint32_t defaultLayerColour(int32_t index);
