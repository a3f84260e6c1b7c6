#pragma once
// What the palette's start-up keeps beside the layer lists for the whole run: the framed
// swatch of each slot (the plain ones are the application state's layerIcons), the two copied
// layer settings and the registry of every default layer. GUI thread only.

#include "document/CutSetting.h"

#include <QIcon>
#include <QList>

struct LayerPaletteState
{
    // Marks the current layer in the layer editor; indexed by slot.
    QList<QIcon> layerFrameIcons;
    // Copied layer settings: a vector layer's and an image layer's.
    CutSetting cutClipboard;
    CutSetting imageCutClipboard;
    // Every layer of both lists, each once, in the order entered.
    QList<CutSetting *> cutSettingRegistry;
};

LayerPaletteState &layerPaletteState();
