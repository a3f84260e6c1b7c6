#pragma once
// One of the four workers that resample an image into the four-corner warp's quadrilateral.
// ShapeWarp::warpBitmap keeps them on its stack, runs three as threads and one on the calling
// thread; worker k writes the output rows k, k + step, k + 2 step, ... and nothing else.

#include "document/shapeops/MapResampling.h"

#include <QPointF>
#include <QThread>

#include <atomic>
#include <cstdint>

class WarpMap_Worker : public QThread
{
public:
    WarpMap_Worker();

    // Public so that the caller can run one worker on its own thread.
    void run() override;

    mapresampling::SourcePixels source; // read only
    uint8_t *destBits = nullptr;        // taken on the caller's thread
    qsizetype destStride = 0;
    int destWidth = 0;
    int destHeight = 0;
    // The images of the source pixel corners (0, 0), (width, 0), (width, height) and
    // (0, height), in output pixels.
    QPointF corners[4];
    int firstRow = 0; // 0..rowStep-1
    int rowStep = 1;

    std::atomic<bool> ran{false};
};
