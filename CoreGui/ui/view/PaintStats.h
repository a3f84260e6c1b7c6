#pragma once
// The design view's process-wide paint statistics and debug drawing switches. The paint cycle
// zeroes the statistics at the start of every paint; the main window's debug menu sets the
// switches. GUI thread only.

#include <cstdint>

// Points handed to polyline drawing, and shapes drawn, in the current paint.
extern int32_t paintPointCount;
extern int32_t paintShapeCount;
// The palette index whose plain outline pen the painter holds, -1 for none; every paint
// starts at -1, and whoever sets another pen between shapes puts it back or resets this.
extern int32_t lastPenPaletteIndex;

// The last three draw only while debugDrawing is on too.
extern bool debugDrawing;
extern bool debugBezierPoints;
extern bool debugBoundingBox;
extern bool debugClosingSegments;
