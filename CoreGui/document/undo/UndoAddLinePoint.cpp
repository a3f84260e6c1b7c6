#include "document/undo/UndoAddLinePoint.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"

#include <QCoreApplication>

UndoAddLinePoint::UndoAddLinePoint(PathShape *path, PathVertex vertex, int32_t kind)
    : vertex(vertex), primKind(kind), path(path)
{
    Q_ASSERT(path);
    redo();
}

UndoAddLinePoint::~UndoAddLinePoint() = default;

QString UndoAddLinePoint::name() const
{
    return QCoreApplication::translate("UndoAddLinePoint", "Add line", "undo name for 'Add line'");
}

void UndoAddLinePoint::redo()
{
    const int32_t n = path->vertCount();
    // The line tool starts a path with its first vertex before it records any point.
    Q_ASSERT(n > 0);
    path->verts.append(vertex);
    path->prims.append(PathPrimitive{primKind, n - 1, n});
    path->updateBounds();
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoAddLinePoint::undo()
{
    auto &prims = path->prims.items;
    // A segment that closed the path onto vertex 0 brought no vertex of its own.
    const bool closedOntoFirst = !prims.isEmpty() && prims.constLast().p1 == 0;
    if (!closedOntoFirst && !path->verts.isEmpty())
        path->verts.items.removeLast();
    if (!prims.isEmpty())
        prims.removeLast();
    path->updateBounds();
    path->markContentChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}
