/*
 * Keeps one palette state, built on the first call and shared by every later caller.
 */
#include "document/LayerPaletteState.h"

LayerPaletteState &layerPaletteState()
{
    static LayerPaletteState state;
    return state;
}
