#pragma once

// Correction records for the file tests: a record with two grids of 5 and 9 points per side,
// and random records that use every field the binary form carries.

#include "TarvoCal/CalData.h"

#include <cstring>
#include <random>
#include <string>

namespace sdktest {

inline CalGrid countingGrid(int n, float base)
{
    CalGrid g;
    g.n = n;
    g.enabled = n % 2;
    for (int i = 0; i < n * n; ++i)
        g.points.push_back({base + float(i), -float(i), base + float(i) + 0.25f, -float(i) - 0.25f});
    return g;
}

inline tagLenPar twoGridRecord()
{
    tagLenPar rec;
    for (int i = 0; i < 9; ++i)
        rec.cal.PNT[i] = {float((i % 3 - 1) * 40), float((1 - i / 3) * 40), float((i % 3 - 1) * 40.5),
                          float((1 - i / 3) * 39.5)};
    rec.grids.push_back(countingGrid(5, 100.0f));
    rec.grids.push_back(countingGrid(9, 200.0f));
    return rec;
}

// Every value the binary form keeps, drawn at random; the header values are ones the reader
// takes as they are (sizes above 1, a resolution of at least 65535, options 0 or 1).
inline tagLenPar randomRecord(std::mt19937 &rng, int maxGrids = 3, int maxSide = 17)
{
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> bit(0, 1);
    tagLenPar rec;
    rec.galvoSize = std::uniform_real_distribution<double>(1.5, 500)(rng);
    rec.valSize = std::uniform_real_distribution<double>(1.5, 500)(rng);
    rec.nResolution = std::uniform_int_distribution<int>(65535, 1 << 24)(rng);
    rec.nCenter = (rec.nResolution + 1) / 2;
    rec.resolutionSq = double(rec.nResolution) * rec.nResolution;
    rec.bXYFlip = bit(rng);
    rec.calXYFlip = bit(rng);
    rec.bXInvert = bit(rng);
    rec.calXInvert = bit(rng);
    rec.bYInvert = bit(rng);
    rec.calYInvert = bit(rng);
    // The block as raw doubles and floats of every kind, NaNs included: it is stored as an image.
    unsigned char *block = reinterpret_cast<unsigned char *>(&rec.cal);
    for (std::size_t i = 0; i < sizeof rec.cal; ++i) block[i] = static_cast<unsigned char>(rng());
    rec.calEquiScale = bit(rng);
    rec.lineCount = std::uniform_int_distribution<int>(-3, 120)(rng);
    for (int i = 0; i < kEqualStepTableSize; ++i) {
        rec.XT[i] = wide(rng);
        rec.YT[i] = wide(rng);
        rec.XA[i] = wide(rng);
        rec.YA[i] = wide(rng);
    }
    const int grids = std::uniform_int_distribution<int>(0, maxGrids)(rng);
    for (int g = 0; g < grids; ++g) {
        CalGrid grid;
        grid.n = std::uniform_int_distribution<int>(2, maxSide)(rng);
        grid.enabled = bit(rng);
        for (int i = 0; i < grid.n * grid.n; ++i)
            grid.points.push_back({float(wide(rng)), float(wide(rng)), float(wide(rng)), float(wide(rng))});
        rec.grids.push_back(grid);
    }
    return rec;
}

inline bool sameBytes(const void *a, const void *b, std::size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

} // namespace sdktest
