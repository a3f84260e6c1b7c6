/*
 * Writes one of two stored sets of corner points into the warp tool and has it rebuild its warped
 * result. Construction applies the new set at once; undo and redo go through the same step.
 */
#include "document/undo/UndoChangeWarpPoints.h"

#include "core/LaserEvent.h"

#include <algorithm>

namespace {

// What a command passes on to the warp computation when it rebuilds.
constexpr bool kCommandRebuildFlag = true;

} // namespace

UndoChangeWarpPoints::UndoChangeWarpPoints(WarpTarget *tool, const Corners &oldCorners,
                                           const Corners &newCorners)
    : tool(tool ? tool->guard() : std::weak_ptr<WarpTarget *>())
{
    Q_ASSERT(tool);
    std::copy_n(oldCorners, WarpTarget::kCornerCount, this->oldCorners);
    std::copy_n(newCorners, WarpTarget::kCornerCount, this->newCorners);
    apply(this->newCorners);
}

QString UndoChangeWarpPoints::name() const
{
    return QStringLiteral("Move Warp Points");
}

void UndoChangeWarpPoints::undo()
{
    apply(oldCorners);
}

void UndoChangeWarpPoints::redo()
{
    apply(newCorners);
}

void UndoChangeWarpPoints::apply(const Corners &corners)
{
    // The guard is a shared pointer to the tool's address, so the lock fails once the tool has let
    // go of it, and the step then ends before any corner is written.
    const std::shared_ptr<WarpTarget *> target = tool.lock();
    if (!target)
        return;
    std::copy_n(corners, WarpTarget::kCornerCount, (*target)->corners);
    (*target)->rebuildWarped(kCommandRebuildFlag);
    sendLaserEvent(LaserEventType::ViewChanged);
}
