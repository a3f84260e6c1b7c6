#pragma once
// A raster output held line by line in a few bytes a burn instead of two vertices and a
// primitive. Each scan line keeps its frame (scan-space y, shift, inset, lead length and the
// grid its crossings lie on); each burn keeps the grid indices of its ends and a power code,
// and its positions are computed again with the scanner's own float arithmetic. A line the
// replay cannot give bit for bit keeps its positions as they came. RasterRowBuilder fills it,
// RasterRowReader reads it back; the scanner that built it hands it over to its caller.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// How scan-space positions become document positions, the same for every line of a raster.
struct RasterRowPlacement
{
    Matrix2x3 toDocument;
    bool vertical = false;   // the document x of every position is that of the line's (0, y)
    bool horizontal = false; // likewise the document y
    bool mapped = true;      // false: positions are (s, y) as they are, with no transform
};

// What the scanner knows of one scan line before it writes the line's burns.
struct RasterRowFrame
{
    float y = 0.0f;        // scan-space y (document y when not mapped)
    float base = 0.0f;     // added to every crossing position: start adjust and line shift
    float inset = 0.0f;    // a stretch starts this far after its crossing and ends as far before
    float lead = 0.0f;     // lead points lie this far beyond the first and last crossings
    float left = 0.0f;     // crossing j lies at left + float(j) * pitch ...
    float pitch = 0.0f;    // ... when pitch is positive; otherwise the line has no grid
    bool reversed = false; // the line is swept towards smaller s
    bool dots = false;     // one point per crossing, at the crossing itself
};

namespace RasterRowReplay {

// Where on the line a vertex lies, as the scanner works it out from its crossing.
enum class At : uint8_t {
    Dot,        // the crossing itself
    AfterInset, // (base + x) + inset: the start of a forward stretch
    BeforeInset,
    BeforeLead, // (base + x) - lead: the lead point before a forward sweep
    AfterLead,
};

inline float crossingX(const RasterRowFrame &f, int32_t j) { return f.left + static_cast<float>(j) * f.pitch; }

inline float scanPosition(const RasterRowFrame &f, At at, int32_t j)
{
    const float x = crossingX(f, j);
    switch (at) {
    case At::Dot:
        return x;
    case At::AfterInset:
        return f.base + x + f.inset;
    case At::BeforeInset:
        return f.base + x - f.inset;
    case At::BeforeLead:
        return f.base + x - f.lead;
    case At::AfterLead:
        return f.base + x + f.lead;
    }
    return x;
}

// The document position of scan position s on the line; fixed is toDocument of (0, y).
inline Point2 documentPosition(const RasterRowPlacement &p, float y, Point2 fixed, float s)
{
    if (!p.mapped)
        return {s, y};
    Point2 q = p.toDocument.map({s, y});
    if (p.vertical)
        q.x = fixed.x;
    if (p.horizontal)
        q.y = fixed.y;
    return q;
}

inline Point2 fixedPoint(const RasterRowPlacement &p, float y)
{
    return p.mapped ? p.toDocument.map({0.0f, y}) : Point2{0.0f, y};
}

} // namespace RasterRowReplay

class RasterRows
{
public:
    // Row flags.
    static constexpr uint8_t kReversed = 1;
    static constexpr uint8_t kDots = 2;
    static constexpr uint8_t kAsGiven = 4; // positions stored as they came
    static constexpr uint8_t kCorner = 8;  // a point before the lead-in, on the previous line's y
    static constexpr uint8_t kLeadIn = 16;
    static constexpr uint8_t kLeadOut = 32;

    static constexpr float kNoPointYet = std::numeric_limits<float>::infinity();

    // A power code below this is an index into the palette; this one has the float after it.
    static constexpr uint8_t kRawPower = 255;

    struct Row
    {
        RasterRowFrame frame;
        uint64_t byteOffset = 0;    // of its first burn in bytes
        int32_t firstPrimitive = 0; // the primitive index its first burn has in the lists
        int32_t firstVertex = 0;
        int32_t burns = 0; // primitives, lead points and corner included
        uint8_t flags = 0;
    };

    RasterRowPlacement placement;
    std::vector<Row> rows;
    std::vector<uint8_t> bytes;
    std::vector<float> palette; // at most kRawPower entries
    int32_t primitiveCount = 0;
    int32_t vertexCount = 0;
    // The box of every burn's positions mapped by the identity and united point by point in
    // burn order (from, then to), as a path holding the record with no transform of its own
    // finds its bounds; known once the builder has written a vertex.
    Rect2 identityBox;
    bool identityBoxKnown = false;
    // The least and greatest x and y of every burn's positions as they are, taken in burn order
    // by std::min and std::max from infinities (a NaN passes unnoticed, as there), and whether
    // any coordinate is NaN.
    Point2 pointsLow{kNoPointYet, kNoPointYet};
    Point2 pointsHigh{-kNoPointYet, -kNoPointYet};
    bool anyNaN = false;

    // Bytes the record holds (capacity, not size).
    size_t heldBytes() const
    {
        return sizeof(*this) + rows.capacity() * sizeof(Row) + bytes.capacity() + palette.capacity() * sizeof(float);
    }
};
