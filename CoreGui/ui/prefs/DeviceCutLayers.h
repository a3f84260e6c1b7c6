#pragma once

// The cut layers that belong to the machine rather than to the program: a device's default
// layers, which the layer lists are reset to while "LoadDefaultCutLayers" is on, and the layers
// a "JCZFiber" device keeps as the operator left them. All of it works on the global layer
// lists in place: shapes point at those settings, so a layer is overwritten, never swapped for
// another object. GUI thread only.

// Resets the lists to the current device's default layers (a layer without a default gets a
// fresh layer's parameters and the name "C%02d"); with "LoadDefaultCutLayers" off it restores
// them instead. Sends the cut-list event, except without a device.
void loadDefaultCutLayers();

// Brings the lists back to their stored state: a "JCZFiber" device's own layers, or else the
// layers of the last saved "prefs.ini" (unsaved layer edits go). Sends the cut-list event,
// except without a device.
void restoreCutLayers();

// Stores the lists in a "JCZFiber" device. Nothing without a device or while
// "LoadDefaultCutLayers" is on; otherwise, with notify, the settings-changed event follows.
void saveDeviceCutLayers(bool notify);
