#include "document/undo/UndoChangeDeformPoints.h"

#include "core/LaserEvent.h"

#include <algorithm>

UndoChangeDeformPoints::UndoChangeDeformPoints(DeformTarget *tool, const Grid &oldPoints,
                                               const Grid &newPoints)
    : tool(tool ? tool->guard() : std::weak_ptr<DeformTarget *>())
{
    Q_ASSERT(tool);
    std::copy_n(oldPoints, DeformTarget::kPointCount, this->oldPoints);
    std::copy_n(newPoints, DeformTarget::kPointCount, this->newPoints);
    apply(this->newPoints);
}

QString UndoChangeDeformPoints::name() const
{
    return QStringLiteral("Move Deform Points");
}

void UndoChangeDeformPoints::undo()
{
    apply(oldPoints);
}

void UndoChangeDeformPoints::redo()
{
    apply(newPoints);
}

void UndoChangeDeformPoints::apply(const Grid &points)
{
    const std::shared_ptr<DeformTarget *> target = tool.lock();
    if (!target)
        return;
    std::copy_n(points, DeformTarget::kPointCount, (*target)->points);
    (*target)->rebuildDeformed();
    sendLaserEvent(LaserEventType::ViewChanged);
}
