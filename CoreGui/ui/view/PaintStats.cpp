/*
 * Holds zeroed paint counters, no cached pen and debug switches turned off.
 */
#include "ui/view/PaintStats.h"

int32_t paintPointCount = 0;
int32_t paintShapeCount = 0;
int32_t lastPenPaletteIndex = -1;

bool debugDrawing = false;
bool debugBezierPoints = false;
bool debugBoundingBox = false;
bool debugClosingSegments = false;
