#pragma once
// One of the four workers that resample an image through the mesh deform's 33 x 33 grid.
// DeformMap::deformBitmap keeps them on its stack, runs three as threads and one on the
// calling thread. Every worker walks all grid cells in the same order (bands by Y index,
// cells by X index) but writes only its own output rows, so a pixel that neighbouring cells
// share ends up exactly as a single thread leaves it: from the last cell that sampled it.

#include "document/shapeops/MapResampling.h"

#include <QPointF>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class DeformMap_Worker : public QThread
{
public:
    // Grid points per side: 32 cells and their far edge.
    static constexpr int kGridSide = 33;
    static constexpr int kCells = kGridSide - 1;

    DeformMap_Worker();

    // Public so that the caller can run one worker on its own thread.
    void run() override;

    mapresampling::SourcePixels source; // read only
    uint8_t *destBits = nullptr;        // taken on the caller's thread
    qsizetype destStride = 0;
    int destWidth = 0;
    int destHeight = 0;
    int firstRow = 0; // 0..rowStep-1
    int rowStep = 1;
    // Destination pixel positions of the grid, row Y (image fraction Y / 32) after row.
    std::array<QPointF, kGridSide * kGridSide> grid{};

    std::atomic<bool> ran{false};

private:
    void resampleCell(int cellX, int cellY);

    // Scratch of one pixel row of a cell: sample positions, their parameters, and per pixel
    // the channel sums and sample count.
    std::vector<double> xs, sOut, tOut, keepOut;
    std::vector<uint32_t> accumulator;
};
