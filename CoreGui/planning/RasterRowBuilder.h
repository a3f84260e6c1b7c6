#pragma once
// Writes raster output into a RasterRows record (not owned) instead of vertex and primitive
// lists: RasterOutputLine hands it a line's frame and then its points and stretches, and at
// each flush the line is stored as grid indices when replaying them gives every position bit
// for bit, and as the positions themselves otherwise. A scanner whose crossings are the grid's
// own (left + j x pitch, as the replay works them out) hands the indices instead of positions,
// and the line is stored from them as they are. One scanner call, one thread.

#include "core/geometry/Point2.h"
#include "document/shapes/RasterRows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class RasterRowBuilder
{
public:
    // Starts target afresh with placement.
    RasterRowBuilder(RasterRows &target, const RasterRowPlacement &placement);

    // The frame of the line whose points and stretches follow, up to the next flush.
    void beginRow(const RasterRowFrame &frame) { this->frame = frame; }
    // A single-point burn and a burn between two vertices of its own, as RasterOutputLine
    // writes them to the lists.
    void point(Point2 position, float power, bool sweepStart)
    {
        pending.push_back({position, position, power, false, sweepStart});
        lastY = position.y;
    }
    void stretch(Point2 from, Point2 to, float power, bool sweepStart)
    {
        pending.push_back({from, to, power, true, sweepStart});
        lastY = to.y;
    }
    // Whether a line with this frame can be handed as grid indices: its grid is usable and the
    // placement maps scan positions onto document ones along a line.
    bool takesGridIndices(const RasterRowFrame &frame) const;
    // A line's burns by the grid indices of their crossings, for a frame takesGridIndices
    // accepts; every position is the one the replay gives for it. Lead points and stretches
    // come in the order they are swept: the lead-in (the sweep start), the stretches (the
    // first one the sweep start when there is no lead-in), the lead-out; a dot line has dots
    // only, the first the sweep start. A point() before the lead-in may stand for the corner
    // on the previous line. from and to are the indices of the crossings the stretch starts
    // after and ends before, in the order the stretch is swept.
    void gridLeadIn(int32_t j, float power)
    {
        gridPending.push_back({j, j, power, kGridLeadIn});
    }
    void gridStretch(int32_t from, int32_t to, float power, bool sweepStart)
    {
        gridPending.push_back({from, to, power, uint8_t(sweepStart ? kGridStretch | kGridSweepStart : kGridStretch)});
    }
    void gridLeadOut(int32_t j, float power) { gridPending.push_back({j, j, power, kGridLeadOut}); }
    void gridDot(int32_t j, float power, bool sweepStart)
    {
        gridPending.push_back({j, j, power, uint8_t(sweepStart ? kGridDot | kGridSweepStart : kGridDot)});
    }

    // Stores the line gathered since the last flush.
    void flush();

    bool noVertexYet() const { return pending.empty() && gridPending.empty() && out.vertexCount == 0; }
    float lastVertexY() const { return lastY; }

    // Gives the record's buffers back what they do not use; call once after the last flush.
    void finish();

private:
    struct Item
    {
        Point2 from;
        Point2 to;
        float power;
        bool stretch;
        bool sweepStart;
    };

    // The most bytes one burn takes in either form: a flag byte, four floats and a raw power.
    static constexpr size_t kMaxBurnBytes = 32;
    // Open-addressed slots for the palette's powers: sixteen times the palette, so a lookup
    // nearly always ends at its first slot.
    static constexpr uint32_t kPowerSlots = 4096;

    // What a grid item is.
    static constexpr uint8_t kGridLeadIn = 1;
    static constexpr uint8_t kGridStretch = 2;
    static constexpr uint8_t kGridLeadOut = 4;
    static constexpr uint8_t kGridDot = 8;
    static constexpr uint8_t kGridSweepStart = 16;
    struct GridItem
    {
        int32_t from;
        int32_t to;
        float power;
        uint8_t kind;
    };

    bool storeOnGrid(RasterRows::Row &row);
    // Stores a line handed as grid indices; false (nothing kept) if its items are not in the
    // order gridLeadIn and the rest describe.
    bool storeGridIndices(RasterRows::Row &row);
    // The record's identity box (see RasterRows::identityBox) grown by one vertex, by the
    // positions of the line's position items in order, and by a grid line's vertices.
    void uniteBoxX(float x);
    void uniteBoxY(float y);
    void uniteBoxPoint(Point2 p);
    // The record's points' range (see RasterRows::pointsLow) grown by one coordinate.
    void notePointX(float x);
    void notePointY(float y);
    void uniteBoxItems(size_t first);
    void uniteBoxGridLine();
    // Where the replay puts a grid item's first vertex (at its start) or its last.
    Point2 gridPosition(const GridItem &item, bool last) const;
    // Hands a line's grid items to the position route as the positions the replay gives.
    void replayGridItems();
    template <bool reversed> bool storeStretches(size_t first, size_t end, bool leads, int32_t &prev);
    void storeAsGiven(RasterRows::Row &row);
    // The grid index whose replay at `at` gives exactly p; false if none does.
    template <RasterRowReplay::At at> bool indexOf(Point2 p, int32_t &index) const;
    // Fibonacci hashing of a power's bits into kPowerSlots.
    static uint32_t powerSlot(uint32_t bits)
    {
        static_assert(kPowerSlots == 1u << 12 && kPowerSlots > 2 * RasterRows::kRawPower);
        return (bits * 2654435761u) >> 20;
    }
    uint8_t powerCode(uint32_t bits, float power);
    void putPower(float power);
    void putFloat(float v);
    void putUnsigned(uint64_t v);
    void putSigned(int64_t v) { putUnsigned((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }

    RasterRows &out;
    RasterRowFrame frame;
    std::vector<Item> pending;
    std::vector<GridItem> gridPending;
    // Of the grid line being stored: the least and greatest grid index of the vertices at each
    // place on the line (lead-in, stretch starts, stretch ends, lead-out; dots as starts).
    struct IndexRange
    {
        int32_t low;
        int32_t high;
        bool any;
    };
    std::array<IndexRange, 4> gridRanges{};
    float lastY = 0.0f;
    // The line being encoded, written through put* at `cursor` and appended to the record's
    // bytes in one copy when it is whole; a line the grid cannot give starts over here.
    std::vector<uint8_t> lineBytes;
    uint8_t *cursor = nullptr;
    std::vector<int32_t> lineIndices; // the grid indices of a line's stretch ends
    // Of the current line: toDocument of (0, y), and the scan position of a document one,
    // s = (p - origin) . along, to estimate a vertex's grid index before replaying it.
    Point2 fixed;
    double originX = 0.0;
    double originY = 0.0;
    double alongX = 1.0;
    double alongY = 0.0;
    // The palette index of a power by its bits; kRawPower marks an empty slot.
    std::array<uint32_t, kPowerSlots> powerSlotBits{};
    std::array<uint8_t, kPowerSlots> powerSlotCode;
    uint32_t lastPowerBits = 0;
    uint8_t lastPowerCode = RasterRows::kRawPower;
    bool lastPowerKnown = false;
};
