#pragma once
// The selection summary the main window reads before it enables its commands, and the
// image-mask queries. Stateless free functions; GUI thread only.

#include "core/SelectionSummary.h"

class ShapeSelection;

// Fills every field of out from the selection.
void computeSelectionSummary(const ShapeSelection &selection, SelectionSummary &out);
// The same into appGlobals.selectionSummary.
void computeSelectionSummary(const ShapeSelection &selection);
// Two shapes, one an image without a mask, the other a closed shape on a line or tool layer
// (or a group of such shapes with at least one closed member): the image can be cropped by it.
bool selectionCanApplyCrop(const ShapeSelection &selection);
// The selection holds an image with its mask (alone, or together with the mask shape).
bool selectionHasImageMask(const ShapeSelection &selection);
