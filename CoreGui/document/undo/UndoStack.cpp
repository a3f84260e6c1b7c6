/*
 * Holds applied steps in one list and undone steps in another, the next one to take at the head,
 * and owns the nodes in both and in the open groups. Commands arrive already applied: push files
 * them in the innermost open group or, without one, in the undo list. undo and redo carry a step
 * across from one list to the other. endGroup hands its result to push in turn, so a nested group
 * becomes a child of the one around it.
 */
#include "document/undo/UndoStack.h"

#include "core/LaserEvent.h"
#include "document/undo/UndoGroup.h"

#include <QElapsedTimer>

namespace {

UndoNode *asUndo(MinNode *n) { return static_cast<UndoNode *>(n); }

QStringList stepNames(const MinList &list)
{
    QStringList names;
    for (const MinNode *n = list.head; n; n = n->next)
        names << static_cast<const UndoNode *>(n)->name();
    return names;
}

void notifyRecorded()
{
    sendLaserEvent(LaserEventType::ViewChanged);
    sendLaserEvent(LaserEventType::UndoStackChanged);
}

void notifyUndoneOrRedone()
{
    sendLaserEvent(LaserEventType::ViewChanged);
    sendLaserEvent(LaserEventType::UndoApplied);
}

} // namespace

UndoStack::~UndoStack()
{
    deleteAll(openGroups);
    deleteAll(redoList);
    deleteAll(undoList);
}

// remove answers null once the list is empty, which ends the loop.
void UndoStack::deleteAll(MinList &list)
{
    while (MinNode *n = list.remove(list.head))
        delete n;
}

// Takes ownership of the command, which may be deleted before this returns if it cancels with the
// step before it.
void UndoStack::push(UndoNode *command)
{
    if (!command)
        return;
    // Any new record ends the redo history, also one made into an open group.
    deleteAll(redoList);

    // Merging looks no further than this list, so the first command of an open group is not merged
    // with the step before the group.
    MinList &target = openGroups.head ? static_cast<UndoGroup *>(openGroups.head)->children : undoList;
    if (command->typeId() != UndoType::None && target.head && asUndo(target.head)->typeId() != UndoType::None) {
        UndoNode *previous = asUndo(target.head);
        if (command->cancelsWith(previous)) {
            // Both edits are in effect here, so the newer is taken back first; then neither leaves
            // a record.
            command->undo();
            previous->undo();
            delete target.remove(previous);
            delete command;
            notifyRecorded();
            return;
        }
        // The new command absorbs the previous one and stands for both, so the old node can go.
        if (command->mergeWith(previous))
            delete target.remove(previous);
    }
    target.prepend(command);
    notifyRecorded();
}

// Makes the command part of the newest step, so that one undo takes back both. With a group open
// or no step to join, it is an ordinary push.
void UndoStack::appendToLastStep(UndoNode *command)
{
    if (!command)
        return;
    if (openGroups.head || !undoList.head) {
        push(command);
        return;
    }
    UndoNode *step = asUndo(undoList.head);
    // A single command is first wrapped in a group that takes over its name, so the undo text
    // stays the same.
    if (step->typeId() != UndoType::Group) {
        auto *group = new UndoGroup;
        undoList.remove(step);
        group->groupName = step->name();
        group->children.prepend(step);
        undoList.prepend(group);
        step = group;
    }
    static_cast<UndoGroup *>(step)->children.prepend(command);
}

void UndoStack::beginGroup()
{
    openGroups.prepend(new UndoGroup);
}

// Files a group of two or more as one step. A lone child is pushed by itself and may still merge
// with the step before it; an empty group leaves no trace.
void UndoStack::endGroup()
{
    // An unpaired endGroup is a caller error; it must not take anything down with it.
    auto *group = static_cast<UndoGroup *>(openGroups.remove(openGroups.head));
    if (!group)
        return;
    if (group->children.count >= 2) {
        // The head is the newest child, so an unnamed group is called after its last command.
        if (group->groupName.isEmpty())
            group->groupName = asUndo(group->children.head)->name();
        push(group);
        return;
    }
    if (group->children.count == 1)
        push(asUndo(group->children.remove(group->children.head)));
    delete group;
}

// The tail is the group opened first: the name goes to the outermost group, whatever is nested in
// it. Without an open group the name is dropped.
void UndoStack::setGroupName(const QString &name)
{
    if (openGroups.tail)
        static_cast<UndoGroup *>(openGroups.tail)->groupName = name;
}

// Joins the two newest steps into one. Children are kept newest first, so the newer step goes to
// the head of an older group, and the older step to the tail of a newer one. Two groups do not
// blend: the newer becomes a child of the older. The result goes through push, which also empties
// the redo list.
void UndoStack::mergeLastTwo()
{
    if (undoList.count < 2)
        return;
    UndoNode *newer = asUndo(undoList.remove(undoList.head));
    UndoNode *older = asUndo(undoList.remove(undoList.head));
    if (older->typeId() == UndoType::Group) {
        static_cast<UndoGroup *>(older)->children.prepend(newer);
        push(older);
    } else if (newer->typeId() != UndoType::Group) {
        auto *group = new UndoGroup;
        group->groupName = older->name();
        group->children.prepend(older);
        group->children.prepend(newer);
        push(group);
    } else {
        MinList &children = static_cast<UndoGroup *>(newer)->children;
        children.insertAfter(children.tail, older);
        push(newer);
    }
}

void UndoStack::undo()
{
    UndoNode *step = asUndo(undoList.remove(undoList.head));
    if (!step)
        return;
    step->undo();
    redoList.prepend(step);
    notifyUndoneOrRedone();
}

void UndoStack::redo()
{
    UndoNode *step = asUndo(redoList.remove(redoList.head));
    if (!step)
        return;
    step->redo();
    undoList.prepend(step);
    notifyUndoneOrRedone();
}

QString UndoStack::undoText() const
{
    return undoList.head ? asUndo(undoList.head)->name() : QString();
}

QString UndoStack::redoText() const
{
    return redoList.head ? asUndo(redoList.head)->name() : QString();
}

QStringList UndoStack::undoNames() const
{
    return stepNames(undoList);
}

QStringList UndoStack::redoNames() const
{
    return stepNames(redoList);
}

void UndoStack::clear()
{
    deleteAll(undoList);
    deleteAll(redoList);
}

void UndoStack::clearRedo()
{
    deleteAll(redoList);
}

// Looks at the head of each list, undo first, and deletes at most one step. The edit itself stays
// as it is.
bool UndoStack::dropLastOfType(int32_t typeId)
{
    for (MinList *list : {&undoList, &redoList}) {
        if (list->head && asUndo(list->head)->typeId() == typeId) {
            delete list->remove(list->head);
            return true;
        }
    }
    return false;
}

int64_t UndoStack::mergeStamp()
{
    // Started by the first call and shared by later ones, so stamps can be compared with each
    // other within one run.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

bool UndoStack::stampsMerge(int64_t older, int64_t newer)
{
    // Both ends count: stamps 1000 and 1300 merge, 1000 and 1301 do not, and a newer stamp below
    // the older one does not.
    const int64_t delta = newer - older;
    return delta >= 0 && delta <= kMergeWindowMs;
}
