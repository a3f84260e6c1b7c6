#pragma once
// The deform tool: deforms the selection by a 4 by 4 grid of control points. Its deformed
// copies wait in a pending undo group, recorded as one step when the tool closes; the grid
// point commands refer to the tool, so it takes them out of the history before it goes.

#include "document/undo/DeformTarget.h"

#include <memory>

class UndoGroup;

class DeformTool : public DeformTarget
{
public:
    DeformTool();
    ~DeformTool() override;

    DeformTool(const DeformTool &) = delete;
    DeformTool &operator=(const DeformTool &) = delete;

    // Takes the pending copies back and starts a new pending group "Deform shapes" for the
    // copies of the present grid.
    void rebuildDeformed() override;

protected:
    // Applied; owned until the tool records it.
    std::unique_ptr<UndoGroup> pendingGroup;
};
