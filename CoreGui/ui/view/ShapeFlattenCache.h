#pragma once
// The design view's cache of shape outlines flattened to view pixels: one entry per shape,
// valid for one linear part of the shape-to-view transform (scale, rotation, mirror flags)
// and one display tolerance, and reused under a pan, or for another translated array copy,
// by shifting its points. An entry holds the full flattening of every cubic together with the
// cubic's control rectangle, so the drawing can still leave out the cubics that lie off the
// view, exactly as a fresh flattening would. Owned by the view; GUI thread only.

#include <QList>
#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

class PathShape;
class Shape;

class ShapeFlattenCache
{
public:
    // One step of an outline walk, over a range of `Entry::points`.
    struct Op
    {
        enum : uint8_t {
            Start,  // a new sub-path begins at point `first`
            Points, // `count` points appended as they are (lines, chords)
            Curve,  // a flattened cubic with its end point, inside the control rectangle
        };
        uint8_t type = Start;
        int32_t first = 0;
        int32_t count = 0;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0; // Curve only
    };

    struct Entry
    {
        QList<QPointF> points;
        QList<Op> ops;
        // First point of every sub-path, then points.size(): sub-path k is
        // [runStarts[k], runStarts[k + 1]).
        QList<int32_t> runStarts;
        // Everything the points and control rectangles cover.
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;

    private:
        friend class ShapeFlattenCache;
        const Shape *shape = nullptr;
        size_t lastPos = SIZE_MAX; // where the last paint's order holds it (its latest use)
        uint64_t mark = 0;
        const void *primData = nullptr;
        const void *vertData = nullptr;
        int32_t primCount = -1;
        int32_t vertCount = -1;
        double m11 = 0.0, m12 = 0.0, m21 = 0.0, m22 = 0.0, dx = 0.0, dy = 0.0;
        double toleranceSq = -1.0;
        bool flattened = false;
        uint32_t usedInPaint = 0;
    };

    // The entry of `shape` (whose outline is `path`) for shape-to-view transform `t`: reused
    // as it is, shifted, or built afresh. `flatten` false draws cubics as chords.
    const Entry &lookUp(Shape *shape, PathShape &path, const QTransform &t, bool flatten,
                        double toleranceSq);

    // Starts a paint; endPaint drops entries the paint did not use once they outnumber the
    // used ones, so deleted shapes do not pile up.
    void beginPaint();
    void endPaint();
    void clear();
    size_t size() const { return index.size(); }

    // Diagnostics for tests and benchmarks: entries built and shifted since the last clear.
    int builds = 0;
    int shifts = 0;

private:
    static void build(Entry &e, PathShape &path, const QTransform &t, bool flatten, double toleranceSq);
    static void shift(Entry &e, double ddx, double ddy);

    Entry &entryOf(const Shape *shape);

    // Entries stay where they are made, in the order the paints first asked for them, so a
    // paint that walks the document as the last one did reads them front to back.
    std::deque<Entry> store;
    std::unordered_map<const Shape *, Entry *> index;
    // The last paint's lookups in order, and this paint's so far: the next lookup is tried
    // against lastOrder[cursor] before the index.
    std::vector<Entry *> lastOrder;
    std::vector<Entry *> order;
    size_t cursor = 0;
    uint32_t paint = 0;
    size_t usedCount = 0;
};

// The walk rule both the cache and the fresh drawing share: a line end this close to the last
// emitted point (|dx| + |dy|, view pixels) is dropped.
inline constexpr double kMinLineStepPx = 0.5;
