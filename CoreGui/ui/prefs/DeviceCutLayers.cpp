#include "ui/prefs/DeviceCutLayers.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/SettingsFolder.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "ui/prefs/AppPrefs.h"

#include <QHash>

namespace {

const QString kFiberDevice = QStringLiteral("JCZFiber");

int paletteIndex(const CutSetting *layer)
{
    return layer->paletteEntry ? layer->paletteEntry->index : -1;
}

QHash<int, const CutSetting *> byPaletteIndex(const DeviceLayerList &layers)
{
    QHash<int, const CutSetting *> index;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const CutSetting *layer = layers.at(i);
        // The first of an index wins, as a lookup from the front of the list would find it.
        if (!index.contains(paletteIndex(layer)))
            index.insert(paletteIndex(layer), layer);
    }
    return index;
}

// Overwrites each layer that has a counterpart with a copy of it; the others go to `orElse`.
template<typename Fallback>
void copyByPaletteIndex(const QList<CutSetting *> &layers, const DeviceLayerList &from,
                        bool skipToolLayers, Fallback orElse)
{
    const QHash<int, const CutSetting *> source = byPaletteIndex(from);
    for (CutSetting *layer : layers) {
        if (skipToolLayers && layer->isToolLayer())
            continue;
        if (const CutSetting *match = source.value(paletteIndex(layer)))
            *layer = *match;
        else
            orElse(layer);
    }
}

void resetLayer(CutSetting *layer, bool image)
{
    layer->copyParameters(CutSetting(), -1);
    if (image)
        layer->mainSubLayer().type = CutType::Image;
    layer->name = QStringLiteral("C%1").arg(paletteIndex(layer), 2, 10, QLatin1Char('0'));
}

bool loadDefaultsOn()
{
    return !appGlobals.prefs || appGlobals.prefs->LoadDefaultCutLayers;
}

} // namespace

void loadDefaultCutLayers()
{
    if (appGlobals.prefs && !appGlobals.prefs->LoadDefaultCutLayers) {
        restoreCutLayers();
        return;
    }
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    copyByPaletteIndex(cutLayerList(false), device->defaultCutList, true,
                       [](CutSetting *layer) { resetLayer(layer, false); });
    copyByPaletteIndex(cutLayerList(true), device->defaultImageCutList, true,
                       [](CutSetting *layer) { resetLayer(layer, true); });
    sendLaserEvent(LaserEventType::CutListChanged);
}

void restoreCutLayers()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    if (device->Name != kFiberDevice || (device->cutList.isEmpty() && device->imageCutList.isEmpty())) {
        // Reading the saved file refills both global lists; the record itself is not wanted.
        AppPrefs scratch;
        scratch.readFile(settingsFolder() + QStringLiteral("/prefs.ini"));
    } else {
        const auto keep = [](CutSetting *) {};
        copyByPaletteIndex(cutLayerList(false), device->cutList, false, keep);
        copyByPaletteIndex(cutLayerList(true), device->imageCutList, false, keep);
    }
    sendLaserEvent(LaserEventType::CutListChanged);
}

void saveDeviceCutLayers(bool notify)
{
    DeviceDefinition *device = appGlobals.device;
    if (!device || loadDefaultsOn())
        return;
    if (device->Name == kFiberDevice) {
        device->setCutList(cutLayerList(false), false);
        device->setCutList(cutLayerList(true), true);
    }
    if (notify)
        sendLaserEvent(LaserEventType::SettingsChanged);
}
