#pragma once
// The document's spatial index of its top-level shapes, so that picking and snapping on a
// large document test only the shapes whose extent reaches the query. Owned by the document,
// which tells it of every add, remove and change; it holds pointers only. GUI thread.

#include "core/geometry/Rect2.h"
#include "document/shapeops/ShapeGrid.h"

#include <QHash>
#include <QSet>

#include <cstdint>
#include <vector>

class Shape;

class DocumentShapeIndex
{
public:
    DocumentShapeIndex() = default;
    DocumentShapeIndex(const DocumentShapeIndex &) = delete;
    DocumentShapeIndex &operator=(const DocumentShapeIndex &) = delete;

    // `shape` now stands in the top-level list right after `before` (null: at the bottom);
    // `after` is the shape that follows it (null: it is the top-most).
    void shapeInserted(Shape *shape, Shape *before, Shape *after);
    void shapeRemoved(Shape *shape);
    // The shape's bounds may differ from those it was registered with.
    void shapeChanged(Shape *shape);
    // Forgets everything; the next query rebuilds from the list starting at `first`.
    void reset();

    // Appends to out every top-level shape whose bounds or control bounds may meet `rect`, in
    // list order (bottom first), starting from the list whose first shape is `first`. A
    // superset: callers keep their exact tests. Shapes whose bounds are not finite are always
    // listed, as the exact tests decide about them.
    void candidates(Shape *first, const Rect2 &rect, std::vector<Shape *> &out);
    // The same for shapes that may meet either rectangle, each listed once.
    void candidatesInEither(Shape *first, const Rect2 &a, const Rect2 &b, std::vector<Shape *> &out);

    // The rectangle a shape is registered under: its bounds united with its control bounds.
    static Rect2 registrationRect(Shape *shape);

    // How much room the grid leaves around the shapes when it is laid out, as a share of the
    // extent, so that shapes moved a little beyond it do not force a rebuild at once.
    static constexpr float kAreaMarginShare = 0.25f;
    static constexpr float kAreaMarginMm = 10.0f;
    // A rebuild is due once this many registrations have been replaced (and the live count).
    static constexpr int32_t kStaleSlotAllowance = 4096;

private:
    void rebuild(Shape *first);
    // Registers a shape not in the grid; false when it lies outside the laid-out area.
    bool place(Shape *shape, const Rect2 &rect);
    void unplace(Shape *shape);
    // Brings the grid up to date with the list before a query.
    void refresh(Shape *first);
    // Appends the candidates of one rectangle; false when they need sorting into list order.
    bool collect(const Rect2 &rect, std::vector<Shape *> &out) const;
    void sortByKey(std::vector<Shape *> &out) const;

    ShapeGrid grid;
    bool built = false;
    bool rebuildDue = true;
    // Whether the grid's slot order is still the list order, so that candidates need no sort.
    bool slotsInListOrder = true;
    bool updating = false;
    Rect2 area;
    int32_t replacedSlots = 0;
    // Position keys in list order, spaced so that an insertion usually finds room between.
    QHash<Shape *, int64_t> keys;
    // Shapes awaiting (re-)registration before the next query.
    QSet<Shape *> pending;
    // Shapes kept beside the grid: those spanning too many cells and those without finite bounds.
    QSet<Shape *> wide;
    QHash<Shape *, Rect2> wideRects;
    QSet<Shape *> unplaceable;
};
