/*
 * Keeps a shape list in step with the shapes' selected bits or lifetimes. Clearing and removal by
 * pointer follow the slot's rule, and setShapes goes through clear, so a refill releases the old
 * entries first. insertShapeAt, removeAt and replace do not look at the slot: they change selected
 * bits and delete nothing.
 */
#include "document/shapes/ShapeSelection.h"

#include "document/shapes/Shape.h"

#include <utility>

ShapeSelection::~ShapeSelection()
{
    clear();
}

void ShapeSelection::clear()
{
    // Emptied first, so nothing reached from a destructor sees deleted entries.
    const QList<Shape *> listed = std::exchange(shapes, {});
    for (Shape *s : listed) {
        if (ownsShapes())
            delete s;
        else
            s->setState(ShapeState::selected, false);
    }
}

void ShapeSelection::setShapes(const QList<Shape *> &list)
{
    // Runs before list is read, so list must not be this object's own shapes member, which is
    // empty by then. Repeats in list are kept, unlike in addShapes.
    clear();
    shapes.reserve(list.size());
    for (Shape *s : list) {
        if (!s)
            continue;
        shapes.append(s);
        if (slot == kSelectionSlot)
            s->setState(ShapeState::selected, true);
    }
}

bool ShapeSelection::insertShapeAt(int index, Shape *shape)
{
    if (!shape || index < 0 || index > shapes.size())
        return false;
    shapes.insert(index, shape);
    shape->setState(ShapeState::selected, true);
    return true;
}

bool ShapeSelection::removeShapeFromList(Shape *shape)
{
    const qsizetype i = shapes.indexOf(shape);
    if (i < 0)
        return false;
    // Unlisted before the delete, so the list holds no dangling entry while the destructor runs.
    shapes.removeAt(i);
    if (ownsShapes())
        delete shape;
    else
        shape->setState(ShapeState::selected, false);
    return true;
}

bool ShapeSelection::removeAt(int index)
{
    if (index < 0 || index >= shapes.size())
        return false;
    shapes.at(index)->setState(ShapeState::selected, false);
    shapes.removeAt(index);
    return true;
}

bool ShapeSelection::add(Shape *shape)
{
    if (!shape || shapes.contains(shape))
        return false;
    shapes.append(shape);
    if (slot == kSelectionSlot)
        shape->setState(ShapeState::selected, true);
    return true;
}

void ShapeSelection::replace(Shape *oldShape, Shape *newShape)
{
    const qsizetype i = shapes.indexOf(oldShape);
    if (i < 0 || !newShape)
        return;
    shapes[i] = newShape;
    // Clearing the old bit before setting the new one leaves a shape selected when it replaces
    // itself.
    oldShape->setState(ShapeState::selected, false);
    newShape->setState(ShapeState::selected, true);
}

void ShapeSelection::addShapes(const QList<Shape *> &list)
{
    QSet<Shape *> listed(shapes.cbegin(), shapes.cend());
    for (Shape *s : list) {
        if (!s || listed.contains(s))
            continue;
        // The set grows with the list, so repeats within the argument are skipped too.
        listed.insert(s);
        shapes.append(s);
        if (slot == kSelectionSlot)
            s->setState(ShapeState::selected, true);
    }
}

int ShapeSelection::removeShapesFromList(const QSet<Shape *> &drop)
{
    if (drop.isEmpty())
        return 0;
    // The predicate only records what goes, so no destructor runs while removeIf is still
    // compacting the list.
    QList<Shape *> dropped;
    const qsizetype removed = shapes.removeIf([&](Shape *s) {
        if (!drop.contains(s))
            return false;
        dropped.append(s);
        return true;
    });
    for (Shape *s : std::as_const(dropped)) {
        if (ownsShapes())
            delete s;
        else
            s->setState(ShapeState::selected, false);
    }
    return static_cast<int>(removed);
}
