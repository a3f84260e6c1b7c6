#pragma once
// The layer fix-up for projects saved before holding tabs became a per-layer switch: layers
// whose shapes carry tabs get their tabs switched on.

class LaserDocument;
class MinList;

// Walks the list and, recursively, its groups: every shape that is not a group, whose
// layer has no pass with tabs on, and whose tabs are automatic or which holds a manual tab
// point, gets tabs on for every pass of its layer and for the layer.
void fixLegacyCutSettings(LaserDocument *document, const MinList &shapes);
