#pragma once
// One band of rows of the halftone screen. halftoneImage keeps three on its stack, runs two
// as threads and the third on the calling thread; each writes only the rows of its band.

#include "core/geometry/Matrix2x3.h"

#include <QThread>

#include <atomic>
#include <cstdint>

class QImage;

class HT_Worker : public QThread
{
public:
    // Computes rows inputHeight * band / bands .. inputHeight * (band + 1) / bands - 1.
    void run() override;

    const QImage *input = nullptr; // grey; the value is the first byte of each pixel
    QImage *output = nullptr;      // the bitonal result, shared by the workers
    float cellSize = 0.0f;         // pixels per screen cell
    float angle = 0.0f;            // degrees
    Matrix2x3 screen;              // pixel (x, y) to screen coordinates (u, v)
    int32_t band = 0;
    int32_t bands = 1;

    // The output's pixels, taken once on the thread that owns the image: a non-const access
    // to a QImage from the workers would write its shared bookkeeping from three threads.
    uint8_t *outputBits = nullptr;
    qsizetype outputStride = 0;
    // Set (release) when run has finished its band; the caller reads it (acquire) after wait,
    // which also orders the band's pixels before the caller's reads.
    std::atomic<bool> ran{false};
};
