/*
 * Answers questions about closed shapes by recursing through groups, stopping at the first child
 * that settles the answer, and compares Distribute keys.
 */
#include "document/shapeops/SelectionPredicates.h"

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

bool groupContainsClosedShape(const GroupShape &group)
{
    for (Shape *child = group.firstChild(); child; child = child->nextShape()) {
        if (child->kind() == ShapeKind::Group) {
            if (groupContainsClosedShape(*static_cast<GroupShape *>(child)))
                return true;
        } else if (child->isClosed()) {
            return true;
        }
    }
    return false;
}

bool allOutlinesClosed(Shape &shape)
{
    if (shape.kind() == ShapeKind::Group) {
        const auto &group = static_cast<const GroupShape &>(shape);
        for (Shape *child = group.firstChild(); child; child = child->nextShape()) {
            if (!allOutlinesClosed(*child))
                return false;
        }
        return true;
    }
    // A shape without an outline path fails here, and with it the groups that contain it.
    PathShape *outline = shape.outlinePath();
    return outline && outline->isClosed();
}

bool distributeKeyLess(const DistributeEntry &a, const DistributeEntry &b)
{
    // Keys 2 and 5 give 3, so a goes first; 5 and 5 give 0, so neither does.
    return b.key - a.key > 0.0f;
}
