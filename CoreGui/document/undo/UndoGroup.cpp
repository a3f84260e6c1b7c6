/*
 * Undoes from the newest child to the oldest and redoes the other way, because a later child may
 * build on what an earlier one did.
 */
#include "document/undo/UndoGroup.h"

void UndoGroup::undo()
{
    for (MinNode *n = children.head; n; n = n->next)
        static_cast<UndoNode *>(n)->undo();
}

void UndoGroup::redo()
{
    for (MinNode *n = children.tail; n; n = n->prev)
        static_cast<UndoNode *>(n)->redo();
}
