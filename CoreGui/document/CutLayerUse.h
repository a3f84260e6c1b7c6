#pragma once
// Which layers the document uses and in what order they are cut: the counting walk behind the
// use-count check, the ordering the cut-layer list is rebuilt in, and lookups over the two
// global layer lists. The layers belong to those lists; nothing here owns one.

#include <QList>

#include <cstdint>

class CutSetting;
class GroupShape;
class LaserDocument;

// Sets every layer's `countedUse` of both lists to the number of shapes of `document` on it
// (groups walked, arrays skipped). A null document only zeroes the counts.
void countLayerUse(const LaserDocument *document);
// Counts, then takes the counted uses as the layers' use counts; nothing without a document.
void recountLayerUse(const LaserDocument *document);

// Equal priorities are broken by the first pass's cut type.
bool layerOrderLess(const CutSetting *a, const CutSetting *b);

// The layers of `cutLayers` with a use count above 0, then those of `imageLayers` with one that
// is not 0, placed and sorted for cutting: unplaced layers (priority -1) and the later of two
// equal priorities go behind the others, the order is stable, and the priorities are
// renumbered 0..n-1 to match.
QList<CutSetting *> orderListedLayers(const QList<CutSetting *> &cutLayers,
                                      const QList<CutSetting *> &imageLayers);

// The layer's index in the cut-layer list, else in the image-layer list, else -1.
int32_t cutLayerIndex(const CutSetting *layer);

// Whether some used, output-enabled cut layer has a fill pass that turns between passes.
bool anyLayerRotatesFill();

// After a run: every used, output-enabled layer of both lists advances its passes' Z steps
// (CutSetting::advanceZSteps); true when any layer changed.
bool advanceLayerZSteps();
// Whether advanceLayerZSteps would change a layer; changes nothing.
bool hasLayerZSteps();
