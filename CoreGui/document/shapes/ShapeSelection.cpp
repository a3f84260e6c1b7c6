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
