#pragma once
// Reading raster output paths back in tests: the burning primitives as plain segments with
// their power, the runs of primitives that follow on from each other, and the input shapes a
// test owns while the scanner takes them as a list.

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace testsupport {

// One primitive of raster output between two different vertices, in travel order.
struct RasterPiece
{
    Point2 from;
    Point2 to;
    float power = 0.0f;
    bool followsOn = false; // starts on the vertex the previous primitive ended on
};

inline QList<RasterPiece> rasterPieces(const PathShape &out)
{
    QList<RasterPiece> pieces;
    int32_t lastEnd = -1;
    Point2 lastEndPos;
    for (const PathPrimitive &p : out.prims.items) {
        if (p.p0 == p.p1)
            continue;
        const PathVertex &a = out.verts.at(p.p0);
        const PathVertex &b = out.verts.at(p.p1);
        RasterPiece piece{a.pos(), b.pos(), a.c0x, false};
        // Either the very vertex, or a new one at exactly the same place (ramp runs).
        piece.followsOn = lastEnd >= 0 && (p.p0 == lastEnd || a.pos() == lastEndPos);
        pieces.append(piece);
        lastEnd = p.p1;
        lastEndPos = b.pos();
    }
    return pieces;
}

// A burned stretch on one horizontal line, left end first, for comparing outputs as multisets.
struct FlatStretch
{
    float left = 0.0f;
    float right = 0.0f;
    float y = 0.0f;

    bool operator<(const FlatStretch &o) const { return std::tie(y, left, right) < std::tie(o.y, o.left, o.right); }
    bool operator==(const FlatStretch &o) const = default;
};

inline void PrintTo(const FlatStretch &s, std::ostream *os) { *os << s.left << ">" << s.right << "@" << s.y; }

// The horizontal pieces of the output (connections between lines left out), sorted, with
// pieces that touch end to end on one line joined: the power runs of a ramped stretch, and
// two stretches meeting at an outline vertex, count as one whatever order they came in.
inline std::vector<FlatStretch> flatStretches(const PathShape &out)
{
    std::vector<FlatStretch> all;
    for (const RasterPiece &p : rasterPieces(out)) {
        if (p.from.y == p.to.y)
            all.push_back({std::min(p.from.x, p.to.x), std::max(p.from.x, p.to.x), p.from.y});
    }
    std::sort(all.begin(), all.end());
    std::vector<FlatStretch> joined;
    for (const FlatStretch &s : all) {
        if (!joined.empty() && joined.back().y == s.y && joined.back().right == s.left)
            joined.back().right = std::max(joined.back().right, s.right);
        else
            joined.push_back(s);
    }
    return joined;
}

// Shapes a test owns, in the list the scanner takes.
struct ShapeInput
{
    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape *> list;

    template <typename T>
    T *add(std::unique_ptr<T> s)
    {
        T *raw = s.get();
        owned.push_back(std::move(s));
        list.append(raw);
        return raw;
    }
};

} // namespace testsupport
