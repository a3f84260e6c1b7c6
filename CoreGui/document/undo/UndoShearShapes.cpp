/*
 * Folds the shear into the transform of each shape that TransformFilter lets through, and records
 * in list order what undo needs. The constructor applies it at once. redo and undo must alternate,
 * because redo appends to the saved lists and undo empties them.
 */
#include "document/undo/UndoShearShapes.h"

#include "core/LaserEvent.h"
#include "document/shapes/Shape.h"
#include "document/undo/TransformFilter.h"

UndoShearShapes::UndoShearShapes(const QList<Shape *> &shapes, Point2 shear, Point2 centre)
    : shear(shear), centre(centre), shapes(shapes)
{
    redo();
}

QString UndoShearShapes::name() const
{
    return QStringLiteral("Shear Selection");
}

void UndoShearShapes::redo()
{
    const Matrix2x3 s(1.0f, shear.y, shear.x, 1.0f, 0.0f, 0.0f);
    for (Shape *shape : std::as_const(shapes)) {
        if (TransformFilter::skips(shape))
            continue;
        Matrix2x3 m = shape->transform;
        savedTransforms.append(m);
        // With centre (10, 0) and shear (0.5, 0), the point (10, 4) goes to (0, 4), then (2, 4),
        // then (12, 4).
        m.translate(Point2(-centre.x, -centre.y));
        Matrix2x3::multiply(m, &m, s);
        m.translate(centre);
        shape->setTransform(m);
        // Read under the sheared transform; undo hands them back while that transform is still
        // set.
        savedTabs.append(shape->tabPoints(false, false));
    }
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void UndoShearShapes::undo()
{
    // Counts processed shapes, so the filter must skip the same shapes as in redo.
    qsizetype k = 0;
    for (Shape *shape : std::as_const(shapes)) {
        if (TransformFilter::skips(shape))
            continue;
        Q_ASSERT(k < savedTransforms.size());
        if (k >= savedTransforms.size())
            break;
        TransformFilter::restoreManualTabs(shape, savedTabs[k]);
        shape->setTransform(savedTransforms[k]);
        ++k;
    }
    savedTransforms.clear();
    savedTabs.clear();
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}
