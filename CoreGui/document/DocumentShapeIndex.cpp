/*
 * Keeps a grid over the top-level shapes in step with the document's list, doing the costly work
 * late. Insertions and changes only note a position key or a pending entry; the next query calls
 * refresh, which registers the pending shapes again or rebuilds from the list, then collects the
 * hits and sorts them by key if needed. A removal is carried out at once unless a rebuild is
 * already due. A registered shape sits in one place: the grid, the wide set or the unplaceable
 * set.
 */
#include "document/DocumentShapeIndex.h"

#include "document/shapes/Shape.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// Room between neighbouring position keys: about twenty halvings before a renumbering.
constexpr int64_t kKeyGap = int64_t(1) << 20;

bool isFinite(const Rect2 &r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace

Rect2 DocumentShapeIndex::registrationRect(Shape *shape)
{
    Rect2 r = shape->bounds();
    r.unite(shape->controlBounds());
    return r;
}

void DocumentShapeIndex::reset()
{
    grid.build(QList<Shape *>(), ShapeGrid::Bounds);
    keys.clear();
    pending.clear();
    wide.clear();
    wideRects.clear();
    unplaceable.clear();
    built = false;
    rebuildDue = true;
}

void DocumentShapeIndex::shapeInserted(Shape *shape, Shape *before, Shape *after)
{
    // While a rebuild is due the keys are not kept up, so nothing is recorded here: the rebuild
    // reads the list itself.
    if (!built || rebuildDue) {
        rebuildDue = true;
        return;
    }
    const auto beforeKey = before ? keys.constFind(before) : keys.cend();
    const auto afterKey = after ? keys.constFind(after) : keys.cend();
    if ((before && beforeKey == keys.cend()) || (after && afterKey == keys.cend())) {
        rebuildDue = true;
        return;
    }
    // A shape with no neighbour on either side is alone in the list, and key 0 serves.
    int64_t key = 0;
    if (before && after) {
        if (afterKey.value() - beforeKey.value() < 2) {
            rebuildDue = true; // no room left between the two: renumber everything
            return;
        }
        // Halfway between the neighbours: keys 0 and 1048576 give 524288, and a further shape put
        // below that one gets 262144.
        key = beforeKey.value() + (afterKey.value() - beforeKey.value()) / 2;
        slotsInListOrder = false;
    } else if (before) {
        key = beforeKey.value() + kKeyGap; // on top: the newest slot, still in list order
    } else if (after) {
        // Keys may turn negative: beneath a bottom shape with key 0 the new one gets -1048576.
        key = afterKey.value() - kKeyGap;
        slotsInListOrder = false;
    }
    // Only the key is settled now; the bounds are read in refresh, so many edits between two
    // queries cost one registration.
    keys.insert(shape, key);
    pending.insert(shape);
}

void DocumentShapeIndex::shapeRemoved(Shape *shape)
{
    if (!built || rebuildDue) {
        rebuildDue = true;
        return;
    }
    pending.remove(shape);
    unplace(shape);
    keys.remove(shape);
}

void DocumentShapeIndex::shapeChanged(Shape *shape)
{
    // While registering, reading a shape's bounds reports the very change being recorded.
    if (!built || rebuildDue || updating)
        return;
    pending.insert(shape);
}

void DocumentShapeIndex::unplace(Shape *shape)
{
    // The two side sets are asked first, because a shape found in either is not in the grid.
    if (unplaceable.remove(shape))
        return;
    if (wide.remove(shape)) {
        wideRects.remove(shape);
        return;
    }
    grid.remove(shape);
}

bool DocumentShapeIndex::place(Shape *shape, const Rect2 &rect)
{
    // True here means the shape is dealt with: it needs no rebuild, and collect lists it for every
    // query.
    if (!isFinite(rect)) {
        unplaceable.insert(shape);
        return true;
    }
    if (!area.contains(rect))
        return false;
    grid.addWithBounds(shape, rect);
    // A shape across many cells is cheaper to test beside the grid than to list in each.
    if (grid.floaters.contains(shape)) {
        grid.remove(shape);
        wide.insert(shape);
        wideRects.insert(shape, rect);
    }
    return true;
}

void DocumentShapeIndex::rebuild(Shape *first)
{
    updating = true;
    keys.clear();
    pending.clear();
    wide.clear();
    wideRects.clear();
    unplaceable.clear();

    QList<Shape *> listed;
    std::vector<ShapeGrid::BoundsEntry> entries;
    Rect2 extent;
    bool any = false;
    int64_t key = 0;
    for (Shape *s = first; s; s = s->nextShape()) {
        keys.insert(s, key);
        key += kKeyGap;
        const Rect2 rect = registrationRect(s);
        if (!isFinite(rect)) {
            unplaceable.insert(s);
            continue;
        }
        listed.append(s);
        entries.push_back({rect, rect, true});
        if (any)
            extent.unite(rect);
        else
            extent = rect;
        any = true;
    }

    grid.logFloaters = false;
    if (any) {
        area = extent;
        // An extent of 400 by 100 is inflated by 100 (a quarter of the longer side); one of 20 by
        // 20 would give only 5, so the 10 mm minimum applies.
        area.inflate(std::max(kAreaMarginShare * std::max(extent.width, extent.height), kAreaMarginMm));
        // The grid lays itself out over the union of the entries' bounds: one empty entry
        // stretches that union over the margin.
        listed.append(nullptr);
        entries.push_back({area, area, false});
        grid.buildFromBounds(listed, entries);
        // A copy is walked, since the loop takes shapes out of the grid that owns the set.
        const QSet<Shape *> floaters = grid.floaters;
        for (Shape *f : floaters) {
            grid.remove(f);
            wide.insert(f);
            wideRects.insert(f, registrationRect(f));
        }
    } else {
        area = Rect2();
        grid.build(QList<Shape *>(), ShapeGrid::Bounds);
    }
    built = true;
    rebuildDue = false;
    // The entries went in bottom first, so slot order equals list order until a shape is
    // registered again.
    slotsInListOrder = true;
    replacedSlots = 0;
    updating = false;
}

void DocumentShapeIndex::refresh(Shape *first)
{
    if (!built || rebuildDue) {
        rebuild(first);
        return;
    }
    if (pending.isEmpty())
        return;
    updating = true;
    for (Shape *s : std::as_const(pending)) {
        unplace(s);
        // A shape outside the laid-out area ends the loop early; the shapes not yet reached lose
        // nothing, as the rebuild below registers the whole list.
        if (!place(s, registrationRect(s))) {
            rebuildDue = true;
            break;
        }
        ++replacedSlots;
    }
    updating = false;
    pending.clear();
    slotsInListOrder = false;
    // With 1000 shapes the grid is rebuilt once more than 5096 registrations have been replaced
    // since the last rebuild.
    if (rebuildDue || replacedSlots > kStaleSlotAllowance + keys.size())
        rebuild(first);
}

bool DocumentShapeIndex::collect(const Rect2 &rect, std::vector<Shape *> &out) const
{
    grid.visitInSlotOrder(rect, 0, [&](int32_t, Shape *s) {
        out.push_back(s);
        return false;
    });
    // The side sets are hash sets without list order, so a single hit from them makes a sort
    // necessary.
    bool sorted = slotsInListOrder;
    for (Shape *s : std::as_const(wide)) {
        if (wideRects.value(s).intersects(rect)) {
            out.push_back(s);
            sorted = false;
        }
    }
    for (Shape *s : std::as_const(unplaceable)) {
        out.push_back(s);
        sorted = false;
    }
    return sorted;
}

void DocumentShapeIndex::sortByKey(std::vector<Shape *> &out) const
{
    std::sort(out.begin(), out.end(), [this](Shape *a, Shape *b) { return keys.value(a) < keys.value(b); });
}

void DocumentShapeIndex::candidates(Shape *first, const Rect2 &rect, std::vector<Shape *> &out)
{
    out.clear();
    refresh(first);
    if (!collect(rect, out))
        sortByKey(out);
}

void DocumentShapeIndex::candidatesInEither(Shape *first, const Rect2 &a, const Rect2 &b,
                                            std::vector<Shape *> &out)
{
    out.clear();
    refresh(first);
    // Both results are ignored: two runs placed one after the other need sorting even when each is
    // in order.
    collect(a, out);
    collect(b, out);
    sortByKey(out);
    // std::unique drops only neighbouring repeats. It works here because the sort has brought the
    // two entries of a shape, which share one key, side by side.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
