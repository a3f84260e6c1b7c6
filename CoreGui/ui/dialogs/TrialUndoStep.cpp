/*
 * Tells whether an attempt recorded an undo step by comparing the head and count of the global
 * undo list before and after it, then uses the head pointer only for comparison.
 */
#include "ui/dialogs/TrialUndoStep.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoStack.h"

void TrialUndoStep::begin()
{
    const UndoStack &stack = appGlobals.undoStack;
    before = stack.undoList.head;
    beforeCount = stack.undoList.count;
    held = nullptr;
}

bool TrialUndoStep::end()
{
    const UndoStack &stack = appGlobals.undoStack;
    // A step merged into the one before it leaves the count alone but replaces the head.
    const bool recorded = stack.undoList.head && (stack.undoList.head != before || stack.undoList.count != beforeCount);
    held = recorded ? stack.undoList.head : nullptr;
    return recorded;
}

bool TrialUndoStep::isNewest() const
{
    return held && appGlobals.undoStack.undoList.head == held;
}

bool TrialUndoStep::undo()
{
    const bool newest = isNewest();
    // Cleared only after isNewest() has compared it with the head.
    held = nullptr;
    if (newest)
        appGlobals.undoStack.undo();
    return newest;
}
