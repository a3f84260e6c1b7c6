#pragma once
// Turns the dark runs of each sampled scan line into line primitives of a raster output path:
// one 3D-slice pass at one threshold. Lives on the stack of RasterScanner::rasterizeSlice.

#include "planning/ScanlineHandler.h"

#include <cstdint>

class PathShape;

class SLH_Threshold_ToPath final : public ScanlineHandler
{
public:
    void handleLine(int lineIndex, const uint8_t *values, const uint8_t *mask, int first, int end,
                    const double startPoint[2], const double endPoint[2]) override;

    uint8_t threshold = 128;    // grey level from which a sample counts as light
    bool invert = false;        // light samples burn instead (the layer's negative)
    bool bidirectional = false; // every handled line flips the walking direction
    bool reversed = false;      // the next line is walked from its end
    PathShape *output = nullptr; // not owned
};
