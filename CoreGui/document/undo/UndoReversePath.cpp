#include "document/undo/UndoReversePath.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"

#include <QCoreApplication>

#include <algorithm>

UndoReversePath::UndoReversePath(PathShape *path) : path(path)
{
    Q_ASSERT(path);
    reverse();
}

UndoReversePath::~UndoReversePath() = default;

QString UndoReversePath::name() const
{
    return QCoreApplication::translate("UndoReversePath", "Reverse path", "undo name for 'Reverse path'");
}

void UndoReversePath::undo()
{
    reverse();
}

void UndoReversePath::redo()
{
    reverse();
}

void UndoReversePath::reverse()
{
    // Control points swap, the primitive order and each primitive's ends turn round.
    path->reverse();
    // The vertex order turns too, so that the step is its own inverse on both lists.
    auto &verts = path->verts.items;
    std::reverse(verts.begin(), verts.end());
    const int32_t last = path->vertCount() - 1;
    for (PathPrimitive &p : path->prims.items) {
        p.p0 = last - p.p0;
        p.p1 = last - p.p1;
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
}
