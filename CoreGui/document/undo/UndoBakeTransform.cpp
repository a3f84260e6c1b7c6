/*
 * Bakes on construction and repeats the same bake on redo, which relies on undo having put back
 * both the vertices and the transform. A path with an identity transform leaves the command
 * inactive, so undo and redo return without an event.
 */
#include "document/undo/UndoBakeTransform.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"

#include <QCoreApplication>

namespace {

// Maps every vertex and both control points; 1 would keep a pure translation.
constexpr int kBakeWholeTransform = 0;

} // namespace

UndoBakeTransform::UndoBakeTransform(PathShape *path)
    : path(path), savedTransform(path->transform)
{
    if (savedTransform == Matrix2x3::identity())
        return;
    active = true;
    // Copied before the bake rewrites the vertices.
    savedVertices = path->verts;
    path->bakeTransform(kBakeWholeTransform);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

UndoBakeTransform::~UndoBakeTransform()
{
    savedVertices.release();
}

QString UndoBakeTransform::name() const
{
    return QCoreApplication::translate("UndoBakeTransform", "Bake transform",
                                       "undo name for 'Bake vertex transforms'");
}

void UndoBakeTransform::redo()
{
    if (!active)
        return;
    path->bakeTransform(kBakeWholeTransform);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoBakeTransform::undo()
{
    if (!active)
        return;
    // Both must go back: baked vertices under the old transform would have it applied twice.
    path->verts = savedVertices;
    path->setTransform(savedTransform);
    sendLaserEvent(LaserEventType::GeometryChanged);
}
