#include "ui/tools/DeformTool.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoGroup.h"

DeformTool::DeformTool() = default;

DeformTool::~DeformTool()
{
    while (appGlobals.undoStack.dropLastOfType(UndoType::ChangeDeformPoints)) {
    }
    // A group that gathered nothing would only be an empty step in the history.
    if (pendingGroup && pendingGroup->children.count > 0)
        appGlobals.undoStack.push(pendingGroup.release());
}

void DeformTool::rebuildDeformed()
{
    if (pendingGroup) {
        pendingGroup->undo();
        pendingGroup.reset();
    }
    pendingGroup = std::make_unique<UndoGroup>();
    pendingGroup->groupName = QStringLiteral("Deform shapes");
}
