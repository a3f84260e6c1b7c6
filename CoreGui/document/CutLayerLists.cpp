/*
 * Builds and owns the program's layers and answers lookups by index. One static LayerState holds
 * the slot entries and the settings; appGlobals receives plain pointers to those settings, in the
 * same order. The settings of slot layers point into the slot array, so a colour changed in a slot
 * shows in the cut layer and its image twin alike. buildDefaultCutLayers has to run before the
 * list lookups give anything but null, while the slots have their defaults from the first use of
 * the state.
 */
#include "document/CutLayerLists.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteFile.h"

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::array<uint32_t, kLayerSlotCount> kDefaultColours{
    0x000000, 0x0000FF, 0xFF0000, 0x00E000, 0xD0D000, 0xFF8000, 0x00E0E0, 0xFF00FF,
    0xB4B4B4, 0x0000A0, 0xA00000, 0x00A000, 0xA0A000, 0xC08000, 0x00A0FF, 0xA000A0,
    0x808080, 0x7D87B9, 0xBB7784, 0x4A6FE3, 0xD33F6A, 0x8CD78C, 0xF0B98D, 0xF6C4E1,
    0xFA9ED4, 0x500A78, 0xB45A00, 0x004754, 0x86FA88, 0xFFDB66, 0xF36926, 0x0C96D9,
};

constexpr int32_t kVirtualArrayIndex = -1;

using SettingList = std::vector<std::unique_ptr<CutSetting>>;

// Owns the settings of both lists; the application state holds the lists themselves, so
// every part of the program sees one set of layers.
struct LayerState
{
    std::array<LayerPaletteEntry, kLayerSlotCount> slotEntries;
    SettingList cutLayers;
    SettingList imageLayers;

    LayerState() { resetSlots(kDefaultColours); }

    void resetSlots(const std::array<uint32_t, kLayerSlotCount> &colours)
    {
        for (int32_t i = 0; i < kLayerSlotCount; ++i) {
            LayerPaletteEntry &e = slotEntries[size_t(i)];
            // Entries are overwritten in place, so settings that already point to a slot keep a
            // valid pointer.
            e = LayerPaletteEntry();
            e.index = i;
            // The table has no alpha; without the added bits the colours would carry an alpha of
            // 0.
            e.color = QColor(QRgb(colours[size_t(i)] | 0xFF000000u));
            e.kind = i < kColourLayerCount ? LayerPaletteEntry::KindColour
                                           : LayerPaletteEntry::KindTool;
            // A setting deletes an entry marked as owned. These are elements of an array, so the
            // mark must be off before a setting lets go of one.
            e.owned = false;
        }
    }
};

LayerState &state()
{
    static LayerState s;
    return s;
}

// The image-layer list is the application state's `toolLayers`.
const QList<CutSetting *> &listFor(bool image)
{
    return image ? appGlobals.toolLayers : appGlobals.cutLayers;
}

QList<CutSetting *> pointersOf(const SettingList &list)
{
    QList<CutSetting *> out;
    for (const auto &s : list)
        out.append(s.get());
    return out;
}

std::unique_ptr<CutSetting> makeToolLayer(const QString &name)
{
    auto setting = std::make_unique<CutSetting>();
    setting->name = name;
    setting->mainSubLayer().type = CutType::Tool;
    setting->doOutput = false;
    // -1 means not yet placed in the cutting order; a new CutSetting starts at 0, which would
    // count as a place.
    setting->priority = -1;
    return setting;
}

} // namespace

void buildDefaultCutLayers()
{
    buildDefaultCutLayers(kDefaultColours);
}

void buildDefaultCutLayers(const std::array<uint32_t, kLayerSlotCount> &colours)
{
    LayerState &s = state();
    s.resetSlots(colours);
    s.cutLayers.clear();
    s.imageLayers.clear();

    // Cut-list positions 0 to 31 equal the slot indices, and the image list follows slots 0 to 29.
    // Lookups by index rely on this order.
    for (int32_t i = 0; i < kLayerSlotCount; ++i) {
        if (i < kColourLayerCount) {
            const QString name = QString::asprintf("C%02d", i);
            auto colour = std::make_unique<CutSetting>();
            colour->name = name;
            colour->setPaletteEntry(&s.slotEntries[size_t(i)]);
            colour->priority = -1;
            s.cutLayers.push_back(std::move(colour));

            auto twin = std::make_unique<CutSetting>();
            twin->name = name;
            twin->mainSubLayer().type = CutType::Image;
            twin->setPaletteEntry(&s.slotEntries[size_t(i)]);
            twin->priority = -1;
            s.imageLayers.push_back(std::move(twin));
        } else {
            // Slot 30 gives T1 and slot 31 gives T2.
            auto tool = makeToolLayer(QString::asprintf("T%01d", i - (kFirstToolSlot - 1)));
            tool->setPaletteEntry(&s.slotEntries[size_t(i)]);
            s.cutLayers.push_back(std::move(tool));
        }
    }

    auto virtArray = makeToolLayer(QStringLiteral("VirtArray"));
    virtArray->paletteEntry->index = kVirtualArrayIndex; // its own private entry
    s.cutLayers.push_back(std::move(virtArray));

    // After a rebuild the published lists still point to the settings cleared above until they are
    // replaced here, so nothing before this may read them.
    appGlobals.cutLayers = pointersOf(s.cutLayers);
    appGlobals.toolLayers = pointersOf(s.imageLayers);
    appGlobals.layerSlots.clear();
    for (const LayerPaletteEntry &e : s.slotEntries)
        appGlobals.layerSlots.append(LayerSlot{e.index, e.color});
}

CutSetting *cutSettingAt(int32_t index, bool image)
{
    const QList<CutSetting *> &list = listFor(image);
    if (list.isEmpty())
        return nullptr;
    // Index 30 gives a tool layer in the cut list but entry 0 in the image list, which ends at 29.
    if (index < 0 || index >= list.size())
        index = 0;
    return list.at(index);
}

CutSetting *currentCutSetting(bool image)
{
    return cutSettingAt(appGlobals.currentCutIndex, image);
}

QList<CutSetting *> cutLayerList(bool image)
{
    return listFor(image);
}

LayerPaletteEntry *layerSlot(int32_t index)
{
    if (index < 0 || index >= kLayerSlotCount)
        index = 0;
    return &state().slotEntries[size_t(index)];
}

LayerPaletteEntry *currentLayerSlot()
{
    return layerSlot(appGlobals.currentCutIndex);
}

uint32_t defaultLayerColour(int32_t index)
{
    if (index < 0 || index >= kLayerSlotCount)
        return 0;
    // Read from the built-in table, so colours passed to a build do not show here.
    return kDefaultColours[size_t(index)];
}
