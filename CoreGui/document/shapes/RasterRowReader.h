#pragma once
// Forward reading of a RasterRows record (not owned, unchanged while read): next() yields the
// burns in the order of the primitive list the scanner would have written, each with the two
// vertices that list holds (bit for bit: position, power in c0x and c1x, the sweep-start flag)
// and the indices it gives them; a point has the same vertex twice. A reader is a small value.

#include "core/geometry/Point2.h"
#include "document/shapes/PooledLists.h"

#include <cstdint>
#include <cstddef>

class RasterRows;

// A raster output vertex: power in both control-point x fields; sweepStart sets its flag.
inline PathVertex rasterOutputVertex(Point2 position, float power, bool sweepStart)
{
    PathVertex v;
    v.vx = position.x;
    v.vy = position.y;
    v.c0x = power;
    v.c0y = 0.0f;
    v.c1x = power;
    v.c1y = 0.0f;
    v.sm = sweepStart ? 1 : 0;
    return v;
}

struct RasterBurn
{
    PathVertex from;
    PathVertex to;
    int32_t p0 = -1;
    int32_t p1 = -1;
};

class RasterRowReader
{
public:
    explicit RasterRowReader(const RasterRows &rows);

    // Moves on to the next burn; false after the last one, and then the reader stays there.
    bool next();
    // The burn next() moved to.
    const RasterBurn &burn() const { return current; }
    // Its place in the primitive order; -1 before the first next().
    int primitiveIndex() const { return primitive; }
    int burnCount() const;
    // Positions the reader so that next() moves to burn `primitive` (clamped to 0..burnCount()).
    void seek(int primitive);

private:
    // Ready to read row r from its first burn.
    void enterRow(size_t r);
    void readBurn();
    uint64_t getUnsigned()
    {
        // Most deltas and lengths of a photo take one byte.
        const uint8_t b = *at;
        if (b < 0x80u) {
            ++at;
            return b;
        }
        return getLongUnsigned();
    }
    uint64_t getLongUnsigned();
    int64_t getSigned()
    {
        const uint64_t v = getUnsigned();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1u);
    }
    float getFloat();
    float getPower();

    const RasterRows *record;
    size_t row = 0;      // the row being read
    int32_t inRow = 0;   // its burns read so far
    const uint8_t *at = nullptr;
    int32_t prev = 0;    // the grid index last read on the row
    float fixedX = 0.0f; // toDocument of the row's (0, y)
    float fixedY = 0.0f;
    int32_t primitive = -1;
    int32_t vertex = 0; // index the next vertex gets
    RasterBurn current;
};
