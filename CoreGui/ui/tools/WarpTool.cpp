#include "ui/tools/WarpTool.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoGroup.h"

WarpTool::WarpTool() = default;

WarpTool::~WarpTool()
{
    while (appGlobals.undoStack.dropLastOfType(UndoType::ChangeWarpPoints)) {
    }
    // A group that gathered nothing would only be an empty step in the history.
    if (pendingGroup && pendingGroup->children.count > 0)
        appGlobals.undoStack.push(pendingGroup.release());
}

void WarpTool::rebuildWarped(bool flag)
{
    (void)flag;
    if (pendingGroup) {
        pendingGroup->undo();
        pendingGroup.reset();
    }
    pendingGroup = std::make_unique<UndoGroup>();
    pendingGroup->groupName = QStringLiteral("Warp shapes");
}
