/*
 * Swaps a project's cut-optimisation values in and out of its preferences record as one undoable
 * step. The constructor takes a snapshot of the current record and applies the new values through
 * redo(); after that undo() and redo() each copy one of the two snapshots over the live record.
 * Both directions use copyOptimization(), so its field list decides what the command can touch.
 */
#include "document/undo/UndoChangeOptimizationSettings.h"

#include "document/LaserDocument.h"

// Must cover the same fields as sameOptimization(); a field copied but not compared would let a
// real change pass as equal.
void copyOptimization(const UIPrefs &from, UIPrefs &to)
{
    to.Optimize_ByLayer = from.Optimize_ByLayer;
    to.Optimize_ByGroup = from.Optimize_ByGroup;
    to.Optimize_ByPriority = from.Optimize_ByPriority;
    to.Optimize_WhichDirection = from.Optimize_WhichDirection;
    to.Optimize_InnerToOuter = from.Optimize_InnerToOuter;
    to.Optimize_ByDirection = from.Optimize_ByDirection;
    to.Optimize_ReduceTravel = from.Optimize_ReduceTravel;
    to.Optimize_HideBacklash = from.Optimize_HideBacklash;
    to.Optimize_ReduceDirChanges = from.Optimize_ReduceDirChanges;
    to.Optimize_ChooseCorners = from.Optimize_ChooseCorners;
    to.Optimize_AllowReverse = from.Optimize_AllowReverse;
    to.Optimize_RemoveOverlaps = from.Optimize_RemoveOverlaps;
    to.Optimize_OptimalEntryPoint = from.Optimize_OptimalEntryPoint;
    to.Optimize_OverlapDist = from.Optimize_OverlapDist;
}

// Compares exactly, the overlap distance included, so even the smallest difference counts as a
// change.
bool sameOptimization(const UIPrefs &a, const UIPrefs &b)
{
    return a.Optimize_ByLayer == b.Optimize_ByLayer && a.Optimize_ByGroup == b.Optimize_ByGroup
           && a.Optimize_ByPriority == b.Optimize_ByPriority && a.Optimize_WhichDirection == b.Optimize_WhichDirection
           && a.Optimize_InnerToOuter == b.Optimize_InnerToOuter && a.Optimize_ByDirection == b.Optimize_ByDirection
           && a.Optimize_ReduceTravel == b.Optimize_ReduceTravel && a.Optimize_HideBacklash == b.Optimize_HideBacklash
           && a.Optimize_ReduceDirChanges == b.Optimize_ReduceDirChanges
           && a.Optimize_ChooseCorners == b.Optimize_ChooseCorners && a.Optimize_AllowReverse == b.Optimize_AllowReverse
           && a.Optimize_RemoveOverlaps == b.Optimize_RemoveOverlaps
           && a.Optimize_OptimalEntryPoint == b.Optimize_OptimalEntryPoint
           && a.Optimize_OverlapDist == b.Optimize_OverlapDist;
}

// The old record is copied before redo() overwrites it. The document is read at once, so it must
// not be null.
UndoChangeOptimizationSettings::UndoChangeOptimizationSettings(LaserDocument *document, const UIPrefs &values)
    : document(document), before(document->uiPrefs), after(values)
{
    redo();
}

QString UndoChangeOptimizationSettings::name() const
{
    return QStringLiteral("Optimization Settings");
}

void UndoChangeOptimizationSettings::undo()
{
    // The snapshot holds the whole record, but only the optimisation fields go back, so other
    // preferences changed since then survive.
    copyOptimization(before, document->uiPrefs);
}

void UndoChangeOptimizationSettings::redo()
{
    copyOptimization(after, document->uiPrefs);
}
