/*
 * Walks linked shapes without recursion, resuming after an entered group from a stack.
 */
#include "document/shapes/ShapeIterator.h"

#include "document/shapes/GroupShape.h"

bool ShapeIterator::next(bool descend)
{
    if (cur) {
        if (descend && cur->kind() == ShapeKind::Group) {
            if (Shape *sibling = cur->nextShape())
                pending.append(sibling);
            cur = static_cast<GroupShape *>(cur)->firstChild();
        } else {
            cur = cur->nextShape();
        }
        // An empty group leaves cur null, so the walk falls back to the stack.
        if (cur)
            return true;
    }
    if (pending.isEmpty())
        return false;
    cur = pending.takeLast();
    return cur != nullptr;
}
