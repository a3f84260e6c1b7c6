#pragma once
// The one undo history of the program (held in AppGlobals): steps that can be undone and
// steps that can be redone, groups being gathered, and merging of quick successive edits.
// GUI thread only.

#include "core/MinList.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class UndoNode;
class UndoGroup;

class UndoStack
{
public:
    UndoStack() = default;
    UndoStack(const UndoStack &) = delete;
    UndoStack &operator=(const UndoStack &) = delete;
    ~UndoStack();

    void push(UndoNode *command);
    void appendToLastStep(UndoNode *command);
    void beginGroup();
    void endGroup();
    void setGroupName(const QString &name);
    void mergeLastTwo();
    void undo();
    void redo();
    bool canUndo() const { return undoList.count > 0; }
    bool canRedo() const { return redoList.count > 0; }
    QString undoText() const;
    QString redoText() const;
    // The step names of each list, the step undo or redo would take first.
    QStringList undoNames() const;
    QStringList redoNames() const;
    void clear();
    void clearRedo();
    bool dropLastOfType(int32_t typeId);

    // Merge time stamps of quick successive edits (moves, vertex edits): milliseconds of a
    // monotonic clock, so midnight or a clock set back can neither merge nor split a drag.
    static int64_t mergeStamp();
    // True when an edit stamped `newer` may merge with one stamped `older`.
    static bool stampsMerge(int64_t older, int64_t newer);
    static constexpr int64_t kMergeWindowMs = 300;

    MinList undoList;
    MinList redoList;
    MinList openGroups;

private:
    static void deleteAll(MinList &list);
};
