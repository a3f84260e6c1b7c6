#pragma once
// The warp tool: warps the selection to follow four corner points. Its warped copies wait in a
// pending undo group, recorded as one step when the tool closes; the corner point commands
// refer to the tool, so it takes them out of the history before it goes.

#include "document/undo/WarpTarget.h"

#include <memory>

class UndoGroup;

class WarpTool : public WarpTarget
{
public:
    WarpTool();
    ~WarpTool() override;

    WarpTool(const WarpTool &) = delete;
    WarpTool &operator=(const WarpTool &) = delete;

    // Takes the pending copies back and starts a new pending group "Warp shapes" for the copies
    // of the present corners.
    void rebuildWarped(bool flag) override;

protected:
    // Applied; owned until the tool records it.
    std::unique_ptr<UndoGroup> pendingGroup;
};
