#pragma once
// Receives the sampled scan lines of an image, one call per line, from ImageLineSampler.
// Handlers live on the stack of the code that runs the scan, so there is no virtual destructor.

#include <cstdint>

class ScanlineHandler
{
public:
    // values[k] (and mask[k] when mask is not null) for first <= k < end are one line's grey
    // and alpha samples in order along the line. startPoint and endPoint are the document
    // positions where the sampled span begins and ends; the span holds end - first equal parts,
    // one per sample. lineIndex counts from the last line of the scan. The arrays are valid only
    // during the call.
    virtual void handleLine(int lineIndex, const uint8_t *values, const uint8_t *mask, int first, int end,
                            const double startPoint[2], const double endPoint[2]) = 0;

protected:
    ~ScanlineHandler() = default;
};
