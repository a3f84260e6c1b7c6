/*
 * Repeats a list of source shapes over a grid while storing only the placements. Adding, removing
 * or replacing sources, and change notices, raise rebuildNeeded; updateArray then lays the grid
 * out into params.cellTransforms. Bounds, output bounds and display bring the layout up to date
 * before they read it. Takers of real shapes always get a forced layout and fresh copies.
 */
#include "document/shapes/ArrayShape.h"

#include <utility>

namespace {
// The mark lives on the source itself, not in this array, so it survives every layout; updateArray
// reads it to leave auxiliary sources out of params.sources.
void setAuxiliary(Shape *s, bool on)
{
    s->extraFlags = on ? (s->extraFlags | ShapeExtra::auxiliarySource)
                       : (s->extraFlags & ~ShapeExtra::auxiliarySource);
}

bool isAuxiliary(const Shape *s)
{
    return (s->extraFlags & ShapeExtra::auxiliarySource) != 0;
}
} // namespace

ArrayShape::ArrayShape() = default;

// The sources are not ours; the generated copies go with params.
ArrayShape::~ArrayShape() = default;

// Visits the placements row by row and skips only row 0, column 0. It reads what the last layout
// left, so callers run updateArray first; with no placements f is not called.
template<typename F>
void ArrayShape::forEachCopyPlacement(F &&f) const
{
    const QList<QList<Matrix2x3>> &rows = params.cellTransforms;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            if (r != 0 || c != 0)
                f(rows[r][c]);
        }
    }
}

// Maps the four corners of r, not of the growing result, through each placement, so turned copies
// are enclosed too. A box spanning x 0 to 10 with one copy shifted by 20 gives 0 to 30.
Rect2 ArrayShape::repeated(const Rect2 &r) const
{
    Point2 corners[4];
    r.corners(corners);
    Rect2 out = r;
    forEachCopyPlacement([&](const Matrix2x3 &m) {
        Rect2 placed = Rect2::atPoint(m.map(corners[0]));
        for (int i = 1; i < 4; ++i)
            placed.uniteWithPoint(m.map(corners[i]));
        out.unite(placed);
    });
    return out;
}

bool ArrayShape::isClosed()
{
    // The answer is kept in two cache bits: closedValue holds it and closedDirty says it must be
    // worked out again.
    if (!hasCache(ShapeCache::closedDirty))
        return hasCache(ShapeCache::closedValue);
    // One open source makes the whole array open; an array without sources counts as closed.
    bool closed = true;
    for (Shape *s : std::as_const(sources)) {
        if (!s->isClosed()) {
            closed = false;
            break;
        }
    }
    cacheFlags = closed ? (cacheFlags | ShapeCache::closedValue) : (cacheFlags & ~ShapeCache::closedValue);
    cacheFlags &= ~ShapeCache::closedDirty;
    return closed;
}

Shape *ArrayShape::clone(CloneObserver *observer)
{
    // Without sources: a source feeds one array only, and a copy that shared them would lose
    // them on the next save. The shape copier gives the copy copies of its own.
    ArrayShape *copy = duplicateLayout();
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void ArrayShape::updateBounds()
{
    // The layout must come first, because repeated() below reads the placements.
    updateArray(false);
    cachedBounds = Rect2();
    cachedControlBounds = Rect2();
    // Without sources both rectangles stay empty rather than keeping the values of an earlier
    // state.
    if (sources.isEmpty())
        return;
    cachedBounds = sources.first()->bounds();
    cachedControlBounds = sources.first()->controlBounds();
    for (qsizetype i = 1; i < sources.size(); ++i) {
        cachedBounds.unite(sources[i]->bounds());
        cachedControlBounds.unite(sources[i]->controlBounds());
    }
    cachedBounds = repeated(cachedBounds);
    cachedControlBounds = repeated(cachedControlBounds);
}

void ArrayShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                   bool anyOutput, bool anyFrame)
{
    if (sources.isEmpty())
        return;
    updateArray(false);
    // Each copy's outlines go through its placement and then the output transform: repeating
    // the first copy's output rectangle would be wrong once the output turns or scales.
    auto addPlaced = [&](const Matrix2x3 *placement) {
        for (Shape *s : std::as_const(sources)) {
            if (selectedOnly && !s->isSelected())
                continue;
            s->addToOutputBounds(placement, bounds, started, anyOutput, anyFrame);
        }
    };
    // The sources' own place gets the output transform alone, which may be null.
    addPlaced(extra);
    forEachCopyPlacement([&](const Matrix2x3 &m) {
        Matrix2x3 combined = m;
        if (extra)
            Matrix2x3::multiply(m, &combined, *extra);
        addPlaced(&combined);
    });
}

bool ArrayShape::isOutputEnabled() const
{
    // One enabled source is enough; without sources the answer is false.
    for (const Shape *s : sources) {
        if (s->isOutputEnabled())
            return true;
    }
    return false;
}

void ArrayShape::notifyDependents()
{
    // The flag is raised before the notice goes on, so a dependant that asks for placements
    // meanwhile gets a new layout.
    rebuildNeeded = true;
    Shape::notifyDependents();
}

void ArrayShape::addSource(Shape *s, bool notify, bool auxiliary)
{
    if (!s)
        return;
    if (sources.contains(s)) {
        if (!auxiliary)
            setAuxiliary(s, false);
        return;
    }
    setAuxiliary(s, auxiliary);
    sources.append(s);
    // The partner joins after s is in the list. If the partner names s in return, the check above
    // ends the recursion. It is added without a notice of its own, since the one below covers
    // both.
    if (Shape *partner = s->partnerInUse())
        addSource(partner, false, true);
    if (notify) {
        markChanged();
        rebuildNeeded = true;
    }
}

// The sources go in silently, so the array is marked once for the whole list. Tying them comes
// last, when the partners are listed as well.
void ArrayShape::addSources(const QList<Shape *> &list)
{
    for (Shape *s : list)
        addSource(s, false, false);
    markChanged();
    rebuildNeeded = true;
    attachSources();
}

bool ArrayShape::removeSource(Shape *s, bool notify)
{
    // The result speaks of the remaining list, not of s: it is true when s was not listed but
    // other sources are, and false once the list is empty.
    if (sources.removeOne(s)) {
        s->markChanged();
        if (notify) {
            markChanged();
            rebuildNeeded = true;
        }
    }
    return !sources.isEmpty();
}

bool ArrayShape::replaceSource(Shape *oldSource, Shape *newSource, bool notify)
{
    const qsizetype i = sources.indexOf(oldSource);
    // A missing old source or a null new one changes nothing. Otherwise the new source takes the
    // same position, so the order of the list holds.
    if (i < 0 || !newSource)
        return false;
    sources[i] = newSource;
    oldSource->arrayOwner = nullptr;
    newSource->arrayOwner = this;
    newSource->markChanged();
    if (notify) {
        markChanged();
        rebuildNeeded = true;
    }
    return true;
}

void ArrayShape::attachSources()
{
    // A copy of the list: a source's change notice comes back to this array.
    const QList<Shape *> list = sources;
    for (Shape *s : list) {
        // The owner is set before the change notice, so that the notice finds this array.
        s->arrayOwner = this;
        s->markChanged();
    }
}

// Only the back pointers go; the source list itself stays filled.
void ArrayShape::detachSources()
{
    const QList<Shape *> list = sources;
    for (Shape *s : list) {
        s->arrayOwner = nullptr;
        s->markChanged();
    }
}

void ArrayShape::updateArray(bool force)
{
    if (!force && !rebuildNeeded)
        return;
    params.clearInstances();
    params.sources.clear();
    for (Shape *s : std::as_const(sources)) {
        if (!isAuxiliary(s))
            params.sources.append(s);
    }
    // The mirror flags go in before the layout and are read back after it, so the members hold
    // what the layout ended with.
    params.mirroredXAtLayout = mirrorXSeen != 0;
    params.mirroredYAtLayout = mirrorYSeen != 0;
    params.layoutPlacements();
    mirrorXSeen = params.mirroredXAtLayout ? 1 : 0;
    mirrorYSeen = params.mirroredYAtLayout ? 1 : 0;
    rebuildNeeded = false;
}

QList<QList<Matrix2x3>> ArrayShape::displayInstances()
{
    updateArray(false);
    return params.cellTransforms;
}

QList<Shape *> ArrayShape::takeInstances()
{
    // Forced, so the copies are built from the present sources and settings even when no change
    // was announced.
    updateArray(true);
    params.rebuild(selectedOnly);
    // Emptying params.copies passes ownership to the caller; left in the list, the copies would
    // also be freed with params.
    return std::exchange(params.copies, {});
}

// The new array starts with rebuildNeeded set and no sources, so its first use lays out afresh
// from the copied settings.
ArrayShape *ArrayShape::duplicateLayout() const
{
    auto *copy = new ArrayShape;
    copy->copyBaseFrom(*this);
    copy->mirrorXSeen = mirrorXSeen;
    copy->mirrorYSeen = mirrorYSeen;
    copy->params = params.copySettings();
    return copy;
}
